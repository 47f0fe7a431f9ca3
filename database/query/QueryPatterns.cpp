// Pattern nodes: a like, anagram or key text turned into the stored form
// of the queried index (its code page, its ligatures, or its character
// codes) and compiled. A text the index cannot represent cannot match a
// key: it becomes a constant node.
#include <charconv>

#include "book/index/KeyCodes.h"
#include "book/index/LigatureTable.h"
#include "core/encoding/Encoding.h"
#include "database/query/QueryResult.h"

namespace nubrio {

namespace {

constexpr char16_t kOneWildcard = u'_';
constexpr char16_t kManyWildcard = u'%';
constexpr char16_t kBlankTile = u'?';
// Keys hold at most this many bytes with one-byte lengths; a longer
// pattern segment could not be told apart from a shorter one.
constexpr std::size_t kMaxPatternBytes = 255;

// The characters of a run of text in index form; false when memory runs
// out. A character without a form of its own sets unmappable.
bool ConvertRun(BookIndexTable& table, std::u16string_view run, std::vector<std::uint32_t>& out, bool& unmappable) {
  if (run.empty()) return true;
  const IndexCollation& collation = table.GetCollation();
  // Four bytes for each unit plus 8, so a run of 3 gets 20. A code mapping that reports a larger
  // size did not fit and counts as a failure.
  std::vector<std::uint8_t> bytes(run.size() * 4 + 8);
  std::span<const std::uint8_t> stored;
  if (collation.codeForm) {
    const std::span<const std::uint8_t> units(reinterpret_cast<const std::uint8_t*>(run.data()), run.size() * 2);
    const CodeMapping mapping = MapKeyToCodes(units, kCodePageUtf16, bytes, collation);
    if (mapping.size > bytes.size()) return false;
    unmappable = unmappable || mapping.unmappable;
    const std::uint32_t width = collation.CodeWidth();
    // Each code becomes one element. Two-byte codes are stored high byte first, so the bytes 01 02
    // give 0x0102.
    for (std::size_t i = 0; i + width <= mapping.size; i += width) {
      out.push_back(width == 1 ? bytes[i] : ReadBigEndian16(bytes.data() + i));
    }
    return true;
  }
  std::size_t size = bytes.size();
  bool usedDefault = false;
  // A failed conversion still returns true: unmappable makes the caller add a constant node
  // instead of refusing the query. The flag is only ever raised, so one bad run marks the whole
  // text.
  if (!ConvertFromWide(run, table.GetCodePage(), bytes.data(), size, &usedDefault)) {
    unmappable = true;
    return true;
  }
  unmappable = unmappable || usedDefault;
  stored = std::span<const std::uint8_t>(bytes).first(size);
  // Declared outside the branch because stored may point into it until the copy at the end.
  std::vector<std::uint8_t> substituted;
  const std::span<const std::uint8_t> ligatures = table.GetHeaderView().ligatures;
  if (!ligatures.empty()) {
    substituted.resize(size * 2 + 2);
    const LigatureResult result = SubstituteLigatures(stored, substituted, ligatures, true);
    unmappable = unmappable || !result.complete;
    stored = std::span<const std::uint8_t>(substituted).first(result.size);
  }
  out.insert(out.end(), stored.begin(), stored.end());
  return true;
}

// What stands for "_" in a compiled body: its code where the index has
// one, else a value that no character takes.
std::uint32_t OneWildcardMarker(const IndexCollation& collation) {
  if (!collation.codeForm) return kOneWildcard;
  const std::int32_t code = FindCodeOfChar(collation, kOneWildcard);
  if (code >= 0) return static_cast<std::uint32_t>(code);
  // With 40 one-byte codes the marker is 40; the cap at 0xFF keeps it within a byte.
  if (collation.oneByteCodes) return collation.codeCount < 0x100 ? collation.codeCount : 0xFF;
  return 0xFFFF;
}

}  // namespace

// Text between wildcards is converted run by run, so a ligature cannot form across a wildcard.
// "ab_c%" gives the characters of "ab", a kOne, those of "c" and a kMany. Wildcards are told by
// kind, so their value 0 cannot be mistaken for a character.
bool QueryResult::PatternChars(std::u16string_view text, std::vector<PatternChar>& chars, bool& unmappable) {
  std::vector<std::uint32_t> converted;
  std::size_t runStart = 0;
  // The extra step past the end flushes the last run; after a closing wildcard that run is empty
  // and adds nothing.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool wildcard = i < text.size() && (text[i] == kOneWildcard || text[i] == kManyWildcard);
    if (i < text.size() && !wildcard) continue;
    converted.clear();
    if (!ConvertRun(*m_table, text.substr(runStart, i - runStart), converted, unmappable)) return false;
    for (std::uint32_t c : converted) chars.push_back({c, PatternChar::Kind::kChar});
    if (wildcard) {
      chars.push_back({0, text[i] == kOneWildcard ? PatternChar::Kind::kOne : PatternChar::Kind::kMany});
    }
    runStart = i + 1;
  }
  return true;
}

// The mode picks the builder, and strict matters only for a like that is not negated. False means
// that no node could be added, while a text the index cannot represent still succeeds.
bool QueryResult::AddPattern(std::u16string_view text, std::uint32_t mode, bool strict) {
  if (!m_table || m_nodes.size() >= kMaxNodes) return false;
  switch (mode) {
    case kModeLike:
    case kModeNotLike: {
      std::vector<PatternChar> chars;
      bool unmappable = false;
      if (!PatternChars(text, chars, unmappable)) return false;
      // True asks for the node that matches nothing: one unmappable character settles the test for
      // all keys, whatever wildcards surround it.
      if (unmappable) return AddConstant(mode == kModeLike);
      return AddLike(chars, mode == kModeNotLike, strict);
    }
    case kModeAnagram:
    case kModeNotAnagram:
      return AddAnagram(text, mode == kModeNotAnagram);
    case kModeEqual:
    case kModeNotEqual:
      return AddKeyPattern(text, mode == kModeNotEqual);
    default:
      return false;
  }
}

bool QueryResult::AddLike(std::vector<PatternChar>& chars, bool negated, bool strict) {
  QueryNode node;
  node.kind = negated ? QueryNodeKind::kNotLike : QueryNodeKind::kLike;
  node.pattern = std::make_unique<LikePattern>();
  const IndexCollation& collation = m_table->GetCollation();
  node.pattern->Compile(chars, OneWildcardMarker(collation), WeightRegime::Of(collation));
  if (node.pattern->Search().bytes.size() > kMaxPatternBytes) return AddConstant(!negated);
  // The node is stored first because Accelerate works on the stored pattern. The count taken here
  // lets a failure remove everything added since, not just this node. Negated likes are not
  // accelerated.
  const std::uint32_t before = NodeCount();
  if (!Append(std::move(node), 0)) return false;
  if (negated) return true;
  if (!Accelerate(*m_nodes.back().pattern, strict)) {
    while (NodeCount() > before) RemoveLast();
    return false;
  }
  return true;
}

// "letters%N": N letters may be left over; every "?" is a blank tile.
bool QueryResult::AddAnagram(std::u16string_view text, bool negated) {
  std::uint32_t allowance = 0;
  const std::size_t percent = text.find(kManyWildcard);
  std::u16string_view letters = text;
  // For "sta?e%2" the allowance is 2, the letters are s, t, a and e, and there is one blank. A
  // second "%" fails the digit test, a missing number is refused, and so is 4294967296, which
  // overflows the allowance.
  if (percent != std::u16string_view::npos) {
    std::string digits;
    for (char16_t c : text.substr(percent + 1)) {
      if (c < u'0' || c > u'9') return false;
      digits.push_back(static_cast<char>(c));
    }
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), allowance);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return false;
    letters = text.substr(0, percent);
  }
  std::u16string kept;
  // Blanks are counted and taken out before conversion, which would otherwise treat "?" as a
  // letter.
  std::uint32_t blanks = 0;
  for (char16_t c : letters) {
    if (c == kBlankTile) {
      ++blanks;
    } else {
      kept.push_back(c);
    }
  }
  std::vector<std::uint32_t> converted;
  bool unmappable = false;
  if (!ConvertRun(*m_table, kept, converted, unmappable)) return false;
  if (unmappable) return AddConstant(!negated);
  QueryNode node;
  node.kind = negated ? QueryNodeKind::kNotAnagram : QueryNodeKind::kAnagram;
  node.anagram = std::make_unique<AnagramSet>();
  node.anagram->Compile(converted, allowance, blanks, WeightRegime::Of(m_table->GetCollation()));
  return Append(std::move(node), 0);
}

// The text is converted whole, so "_" and "%" are ordinary characters here. The weight regime
// writes the converted characters into one byte key, which must follow the index's own form to be
// comparable; SetKey takes it in place of a compiled pattern.
bool QueryResult::AddKeyPattern(std::u16string_view text, bool negated) {
  std::vector<std::uint32_t> converted;
  bool unmappable = false;
  if (!ConvertRun(*m_table, text, converted, unmappable)) return false;
  if (unmappable) return AddConstant(!negated);
  const WeightRegime regime = WeightRegime::Of(m_table->GetCollation());
  std::vector<std::uint8_t> key;
  for (std::uint32_t c : converted) regime.AppendChar(c, key);
  QueryNode node;
  node.kind = negated ? QueryNodeKind::kNotEqual : QueryNodeKind::kEqual;
  node.pattern = std::make_unique<LikePattern>();
  node.pattern->SetKey(key);
  return Append(std::move(node), 0);
}

}  // namespace nubrio
