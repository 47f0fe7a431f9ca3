/*
 * Turns the spelling tables of an index header record into views that can be queried, matches
 * single rules against a word and maps their sound codes. Parse comes first and takes all six
 * tables or none. MatchRule has ReadRule cut one rule into fields and ContextsMatch hold them
 * against the word through ByteMatches, then appends the rule's output. The views borrow the
 * header's bytes, so that record must outlive the object.
 */
#include "book/index/SpellingTables.h"

#include <algorithm>

#include "book/decode/RecordBytes.h"

namespace nubrio {

namespace {

// The directory ends at 60 + 22 * 4 = 148, so a header of this size holds all of it.
constexpr uint32_t kMinimumHeader = 164;
constexpr uint32_t kSpellingFlagAt = 16;
constexpr uint32_t kDirectoryAt = 60;
constexpr uint32_t kMagicSize = 4;
constexpr uint32_t kByteTableSize = 256;
constexpr uint32_t kChainTableSize = 512;

// Directory words that hold table offsets.
constexpr uint32_t kClassesWord = 0;
constexpr uint32_t kGroupsWord = 1;
constexpr uint32_t kFirstMapWord = 2;
constexpr uint32_t kSecondMapWord = 3;
constexpr uint32_t kRulesWord = 4;
constexpr uint32_t kChainsWord = 5;

// A rule's first byte is this plus its length.
constexpr uint8_t kRuleLengthBase = 43;

// The 256-byte table after a magic at `at`; null when it does not fit.
const uint8_t* ByteTable(const RecordBytes& in, uint32_t at, const char (&magic)[5]) {
  if (!in.HasMagic(at, magic) || !in.Has(at, kMagicSize + kByteTableSize)) return nullptr;
  return in.Data() + at + kMagicSize;
}

}  // namespace

// Starts from an empty object, so a failed parse also drops what an earlier one had set.
bool SpellingTables::Parse(std::span<const uint8_t> header, uint32_t headerLength) {
  *this = SpellingTables();
  RecordBytes in(header);
  uint32_t flag = 0;
  if (header.size() < kMinimumHeader || headerLength < kMinimumHeader ||
      !in.ReadBe32(kSpellingFlagAt, flag) || flag == 0) {
    return false;
  }
  for (uint32_t word = 0; word < kWordCount; ++word) {
    if (!in.ReadBe32(kDirectoryAt + uint64_t{word} * 4, m_words[word])) return false;
  }
  const uint32_t rulesAt = m_words[kRulesWord];
  const uint32_t chainsAt = m_words[kChainsWord];
  const uint32_t rulesSize = m_words[kRulesSize];
  m_classes = ByteTable(in, m_words[kClassesWord], "SPL1");
  m_groups = ByteTable(in, m_words[kGroupsWord], "SPL2");
  m_firstMap = ByteTable(in, m_words[kFirstMapWord], "SPL4");
  m_secondMap = ByteTable(in, m_words[kSecondMapWord], "SPL5");
  const bool tablesFit = m_classes != nullptr && m_groups != nullptr && m_firstMap != nullptr &&
                         m_secondMap != nullptr && rulesAt != 0 && in.HasMagic(rulesAt, "SPL3") &&
                         in.Has(rulesAt, uint64_t{kMagicSize} + rulesSize) && in.HasMagic(chainsAt, "SPL6") &&
                         in.Has(chainsAt, kMagicSize + kChainTableSize);
  if (!tablesFit) {
    *this = SpellingTables();
    return false;
  }
  m_rules = in.Sub(uint64_t{rulesAt} + kMagicSize, rulesSize);
  m_chainStarts = in.Data() + chainsAt + kMagicSize;
  m_valid = true;
  return true;
}

// Four fields after the length byte, each a count digit and that many
// bytes, all inside the rule and the rules.
bool SpellingTables::ReadRule(uint32_t at, Rule& rule) const {
  // A length of at least 1 puts next past at, which keeps a walk along the chain moving forward.
  if (at >= m_rules.size() || m_rules[at] <= kRuleLengthBase) return false;
  // The length counts its own byte: a first byte of 50 at offset 100 gives 7 bytes and an end of
  // 107, with the fields from 101. Four count digits then leave two bytes for their contents.
  const uint64_t end = uint64_t{at} + m_rules[at] - kRuleLengthBase;
  if (end > m_rules.size()) return false;
  uint64_t field = uint64_t{at} + 1;
  std::span<const uint8_t>* fields[] = {&rule.left, &rule.match, &rule.right, &rule.output};
  for (std::span<const uint8_t>* out : fields) {
    if (field >= end || m_rules[field] < '0' || m_rules[field] > '9') return false;
    const uint32_t count = m_rules[field] - '0';
    if (field + 1 + count > end) return false;
    *out = m_rules.subspan(static_cast<size_t>(field + 1), count);
    field += 1 + count;
  }
  rule.next = static_cast<uint32_t>(end);
  return true;
}

// An offset outside the rules gives an empty chain.
uint32_t SpellingTables::ChainStart(uint8_t byte) const {
  // A class is a byte, so its entry always lies within the 512 bytes. Class 3 reads bytes 6 and 7,
  // and 0x01 0x2C there gives offset 300.
  const uint8_t* entry = m_chainStarts + size_t{m_classes[byte]} * 2;
  return static_cast<uint32_t>(entry[0] << 8 | entry[1]);
}

// A context value from lowest to highest, both included, names a group and any other names a
// class. With bounds 200 and 210, 205 is compared with the group of the byte's class and 20 with
// the class itself.
bool SpellingTables::ByteMatches(uint8_t context, uint8_t byte) const {
  const uint32_t lowest = m_words[kLowestGroupedClass];
  const uint32_t highest = m_words[kHighestGroupedClass];
  if (context >= lowest && context <= highest) return m_groups[m_classes[byte]] == context;
  return m_classes[byte] == context;
}

// The boundary marker stands for the place before the word's first byte
// (first byte of a left context) or after its last (last byte of a right
// context), and for nothing else.
bool SpellingTables::ContextsMatch(const Rule& rule, std::span<const uint8_t> word, uint32_t position) const {
  const uint32_t marker = m_words[kBoundaryMarker];
  const int64_t length = static_cast<int64_t>(word.size());
  // Signed, since the context may begin before the word: two left bytes at position 1 start at -1,
  // where a marker fits, and the second is compared with word[0].
  const int64_t leftStart = int64_t{position} - static_cast<int64_t>(rule.left.size());
  for (size_t k = 0; k < rule.left.size(); ++k) {
    const int64_t at = leftStart + static_cast<int64_t>(k);
    if (rule.left[k] == marker) {
      if (k != 0 || at != -1) return false;
    } else if (at < 0 || !ByteMatches(rule.left[k], word[static_cast<size_t>(at)])) {
      return false;
    }
  }
  if (int64_t{position} + static_cast<int64_t>(rule.match.size()) > length) return false;
  for (size_t k = 0; k < rule.match.size(); ++k) {
    if (!ByteMatches(rule.match[k], word[position + k])) return false;
  }
  const int64_t rightStart = int64_t{position} + static_cast<int64_t>(rule.match.size());
  for (size_t k = 0; k < rule.right.size(); ++k) {
    const int64_t at = rightStart + static_cast<int64_t>(k);
    if (rule.right[k] == marker) {
      if (k + 1 != rule.right.size() || at != length) return false;
    } else if (at >= length || !ByteMatches(rule.right[k], word[static_cast<size_t>(at)])) {
      return false;
    }
  }
  return true;
}

uint32_t SpellingTables::MatchRule(uint32_t at, std::span<const uint8_t> word, uint32_t position,
                                   RuleOutput mode, std::span<uint8_t> codes, uint32_t& codeCount,
                                   bool& overflow) const {
  Rule rule;
  // An empty match is refused because 0 already means no match, and a caller advancing by the
  // result would stand still.
  if (!m_valid || !ReadRule(at, rule) || rule.match.empty() || !ContextsMatch(rule, word, position)) return 0;
  for (uint8_t out : rule.output) {
    uint8_t code = out;
    if (mode == RuleOutput::kFirstMap) code = m_firstMap[out];
    if (mode == RuleOutput::kSecondMap) code = m_secondMap[out];
    // A zero drops out only after mapping; a plain copy keeps it.
    if (mode != RuleOutput::kCopy && code == 0) continue;
    if (codeCount >= codes.size()) {
      // The codes that fit stay and the match length is still returned, so the caller has to look
      // at overflow, which is set here but never cleared.
      overflow = true;
      continue;
    }
    codes[codeCount++] = code;
  }
  return static_cast<uint32_t>(rule.match.size());
}

bool SpellingTables::SameContexts(const Rule& a, const Rule& b) {
  return std::ranges::equal(a.left, b.left) && std::ranges::equal(a.match, b.match) &&
         std::ranges::equal(a.right, b.right);
}

uint32_t SpellingTables::UnitCodes(std::span<const SpellingUnit> units, std::span<uint8_t> out,
                                   bool& overflow) const {
  uint32_t length = 0;
  if (!m_valid) return 0;
  bool first = true;
  for (const SpellingUnit& unit : units) {
    for (uint8_t code : unit.Codes()) {
      // The first map goes to the first code read, even when the result is zero: for codes 5 and 9
      // with m_firstMap[5] zero, only m_secondMap[9] can be written.
      const uint8_t mapped = first ? m_firstMap[code] : m_secondMap[code];
      first = false;
      if (mapped == 0) continue;
      if (length >= out.size()) {
        overflow = true;
        return length;
      }
      out[length++] = mapped;
    }
  }
  return length;
}

}  // namespace nubrio
