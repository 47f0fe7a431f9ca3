#include "database/query/LikePattern.h"

#include <array>

namespace nubrio {

void LikePattern::Compile(std::span<const PatternChar> chars, std::uint32_t oneMarker, const WeightRegime& regime) {
  m_search.Clear();
  m_probe.clear();
  m_chars.clear();
  m_prefixChars = 0;
  m_longPrefix = false;
  m_lead = LeadingWeights();
  // A prefix narrows the scan to the keys between two weight sequences,
  // which are neighbours only where the index orders its keys by weight.
  // Elsewhere (keys in byte order) the first letters are tested as the
  // rest of the pattern is: by weight, whatever their letter case.
  bool inPrefix = regime.weightOrdered;
  // There the keys that begin with those letters lie in a range for each
  // way of spelling them, which a scan passes from one to the next.
  bool inLead = !regime.weightOrdered && !regime.wide;
  std::vector<std::uint8_t> lead;
  bool anyWildcard = false;
  std::uint32_t segment = 0;
  std::vector<std::uint32_t> segments;
  for (const PatternChar& c : chars) {
    if (c.kind == PatternChar::Kind::kChar && regime.Weight(c.value) == 0) continue;
    m_chars.push_back(c);
    if (c.kind == PatternChar::Kind::kMany) {
      inPrefix = false;
      inLead = false;
      anyWildcard = true;
      segments.push_back(segment);
      segment = 0;
      continue;
    }
    ++segment;
    if (c.kind == PatternChar::Kind::kOne) {
      inPrefix = false;
      inLead = false;
      anyWildcard = true;
      regime.AppendChar(oneMarker, m_search.bytes);
      continue;
    }
    regime.AppendChar(c.value, m_search.bytes);
    if (inPrefix) {
      regime.AppendChar(c.value, m_search.prefix);
      ++m_prefixChars;
    }
    if (inLead) lead.push_back(static_cast<std::uint8_t>(regime.Weight(c.value)));
  }
  if (!anyWildcard && m_search.bytes.empty()) {
    m_chars.clear();
    return;
  }
  segments.push_back(segment);
  for (std::uint32_t length : segments) {
    m_search.segmentLengths.push_back(static_cast<std::uint8_t>(length * regime.Width() > 255 ? 255 : length * regime.Width()));
    m_search.segmentLengths16.push_back(static_cast<std::uint16_t>(length > 0xFFFF ? 0xFFFF : length));
  }
  m_search.wildcard = static_cast<std::uint16_t>(oneMarker);
  m_longPrefix = m_prefixChars >= kLongPrefixChars;
  if (!lead.empty()) {
    std::array<std::uint8_t, 256> byteWeights{};
    for (std::uint32_t b = 0; b < byteWeights.size(); ++b) byteWeights[b] = static_cast<std::uint8_t>(regime.Weight(b));
    m_lead.Set(byteWeights, lead);
  }
  m_probe = m_search.prefix;
  regime.AppendChar(regime.LowestSignificant(), m_probe);
}

}  // namespace nubrio
