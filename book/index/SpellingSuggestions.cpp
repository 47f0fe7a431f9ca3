// Spelling suggestions of the word look-up: when no key equals the word,
// the entries of its variants (a character dropped, two exchanged, a
// wildcard before or in place of one), scored by the index's spelling
// tables.
#include <algorithm>
#include <limits>

#include "book/index/IndexReader.h"
#include "book/index/KeyCodes.h"
#include "book/index/LigatureTable.h"
#include "book/index/WordLookup.h"
#include "core/encoding/Encoding.h"
#include "core/encoding/SearchFolding.h"

namespace nubrio {

namespace {

// Exact entries rank above every suggestion.
constexpr int32_t kExactScore = std::numeric_limits<int32_t>::max();
constexpr char16_t kWildcard = u'_';
// A form that would fill the whole key buffer is already too long; IndexForm empties it and
// LookupWord then gives up.
constexpr size_t kLongestWord = IndexReader::kKeyBufferSize - 1;

}  // namespace

// The word as the index stores keys, the bytes its spelling is scored on,
// and its segmentations, made once for all candidates.
struct WordLookup::SuggestionWord {
  std::vector<uint8_t> form;
  // These are offsets into form, not into scored, which has half as many bytes when codes take
  // two.
  std::vector<size_t> ends;  // where each character of the form ends
  std::vector<uint8_t> scored;
  std::vector<Segmentation> segmentations;
  // The length of scored as TrimmedLength gives it, compared with that of each key to choose the
  // floor.
  uint32_t trimmed = 0;
};

// Gives one byte for each whole code, so the result keeps the word's character count; an odd byte
// left at the end of two-byte codes is ignored.
std::vector<uint8_t> CodesToFoldedBytes(std::span<const uint8_t> codes, const IndexCollation& collation) {
  const uint32_t width = collation.CodeWidth();
  std::vector<uint8_t> bytes;
  bytes.reserve(codes.size() / width);
  for (size_t at = 0; at + width <= codes.size(); at += width) {
    const uint32_t code = width == 1 ? codes[at] : static_cast<uint32_t>(codes[at] << 8 | codes[at + 1]);
    char16_t folded = 0;
    if (code < collation.CodeCharCount()) folded = FoldCharForSearch(collation.CodeChar(code));
    // A code outside the character table, or a folded character above 0xFF, becomes 0 rather than
    // being dropped, so the bytes after it keep their places.
    bytes.push_back(folded <= 0xFF ? static_cast<uint8_t>(folded) : 0);
  }
  return bytes;
}

namespace {

// Brings the word into the form the index stores: codes, substituted ligatures or the bytes as
// given. An empty result means that no suggestions can be made.
std::vector<uint8_t> IndexForm(std::span<const uint8_t> word, int32_t codePage, const IndexReader& index) {
  const IndexCollation& collation = index.GetCollation();
  std::vector<uint8_t> form(IndexReader::kKeyBufferSize);
  if (collation.codeForm) {
    const CodeMapping mapping = MapKeyToCodes(word, codePage, form, collation);
    // The mapped size is held to the buffer, and then half a code at the end is cut off: 7 bytes
    // of two-byte codes leave 6.
    const size_t written = std::min(mapping.size, form.size());
    form.resize(written - written % collation.CodeWidth());
  } else if (!index.GetHeaderView().ligatures.empty()) {
    form.resize(SubstituteLigatures(word, form, index.GetHeaderView().ligatures, true).size);
  } else {
    form.assign(word.begin(), word.end());
  }
  if (form.size() > kLongestWord) form.clear();
  return form;
}

// The variants are cut at these offsets, so that a character of several bytes is dropped or moved
// whole. In UTF-8, a one-byte character followed by a two-byte one gives 1 and 3.
std::vector<size_t> CharacterEndsOf(std::span<const uint8_t> form, const IndexReader& index) {
  const IndexCollation& collation = index.GetCollation();
  std::vector<size_t> ends;
  for (size_t at = 0; at < form.size();) {
    size_t length = 1;
    if (collation.codeForm) {
      length = collation.CodeWidth();
    } else if (index.GetCodePage() == kCodePageUtf8) {
      bool supported = true;
      length += GetTrailByteCount(kCodePageUtf8, form[at], supported);
    }
    // A last character whose trail bytes are cut short ends with the form, which keeps every
    // offset within it.
    at = std::min(form.size(), at + length);
    ends.push_back(at);
  }
  return ends;
}

// The weight a pattern character has in the index's order; 0 makes it
// ignorable.
uint32_t PatternWeight(std::span<const uint8_t> character, const IndexCollation& collation) {
  if (collation.codeForm && !collation.oneByteCodes) {
    return CodeWeight(static_cast<uint32_t>(character[0] << 8 | character[1]), collation.codeWeights,
                      collation.CodeWeightCount());
  }
  if (collation.codeForm) return ByteWeight(character[0], collation.codeWeights, collation.CodeWeightCount());
  return ByteWeight(character[0], collation.byteWeights, collation.byteWeights != nullptr ? 256 : 0);
}

}  // namespace

// Takes the entries equal to the word if there are some; otherwise tries variants of its index
// form, first by exact search and then by wildcard scan. In that second case the result tells
// whether out holds anything.
bool WordLookup::LookupWord(std::span<const uint8_t> word, int32_t codePage, CandidateList& out,
                            bool scoreEqualKeysOnce) {
  if (word.empty() || !m_main.IsOpen()) return false;
  IndexSearchOptions search;
  search.keyCodePage = codePage;
  IndexPosition position;
  if (m_main.Search(word, position, search)) {
    do {
      if (!Step()) break;
      if (IsCounted(position)) out.Add(position, kExactScore, m_main.KeyAt(position.record, position.entry));
    } while (m_main.NextMatch(position, true));
    // The word is a key, so the answer is true even when none of its entries was counted or Step()
    // ended the walk early. Suggestions are not mixed with exact entries.
    return true;
  }
  const IndexRecordView& header = m_main.GetHeaderView();
  if (!m_spelling.Parse(header.bytes, header.headerLength)) return false;
  const IndexCollation& collation = m_main.GetCollation();
  SuggestionWord target;
  target.form = IndexForm(word, codePage, m_main);
  if (target.form.empty()) return false;
  target.ends = CharacterEndsOf(target.form, m_main);
  // Stored keys go through the same conversion in ScoreEntry, so the word and the key are compared
  // in the same kind of bytes.
  target.scored = collation.codeForm ? CodesToFoldedBytes(target.form, collation) : target.form;
  (void)m_spelling.SegmentWord(target.scored, SpellingTables::kLookupSegmentations, target.segmentations);
  target.trimmed = TrimmedLength(target.scored, m_spelling.GetClasses());

  const std::vector<uint8_t>& form = target.form;
  const std::vector<size_t>& ends = target.ends;
  auto startOf = [&](size_t c) { return c == 0 ? size_t{0} : ends[c - 1]; };
  std::vector<uint8_t> variant;
  // For cat the passes search at and act, then ct and cta, then ca; the last character has no
  // neighbour to change places with.
  for (size_t c = 0; c < ends.size(); ++c) {
    variant.assign(form.begin(), form.begin() + static_cast<ptrdiff_t>(startOf(c)));
    variant.insert(variant.end(), form.begin() + static_cast<ptrdiff_t>(ends[c]), form.end());
    // Dropping the only character of a word leaves nothing to search for.
    if (!variant.empty()) ScoreEqualRun(variant, target, out);
    if (c + 1 == ends.size()) continue;
    variant.assign(form.begin(), form.begin() + static_cast<ptrdiff_t>(startOf(c)));
    variant.insert(variant.end(), form.begin() + static_cast<ptrdiff_t>(ends[c]),
                   form.begin() + static_cast<ptrdiff_t>(ends[c + 1]));
    variant.insert(variant.end(), form.begin() + static_cast<ptrdiff_t>(startOf(c)),
                   form.begin() + static_cast<ptrdiff_t>(ends[c]));
    variant.insert(variant.end(), form.begin() + static_cast<ptrdiff_t>(ends[c + 1]), form.end());
    ScoreEqualRun(variant, target, out);
  }

  std::vector<uint8_t> wildcard = {static_cast<uint8_t>(kWildcard)};
  if (collation.codeForm) {
    const int32_t code = FindCodeOfChar(collation, kWildcard);
    // An index with no code for the wildcard cannot hold such a pattern, so the dropped and
    // exchanged variants are the whole result.
    if (code < 0) return !out.Empty();
    wildcard = collation.oneByteCodes
                   ? std::vector<uint8_t>{static_cast<uint8_t>(code)}
                   : std::vector<uint8_t>{static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
  }
  // An even i puts the wildcard before character c, an odd one puts it in place of c. For cat this
  // gives _cat, _at, c_at, c_t, ca_t, ca_ and cat_. In the last pass c equals ends.size(), which
  // is within reach because startOf reads ends[c - 1] and ends[c] is read only when replacing.
  for (size_t i = 0; i <= 2 * ends.size(); ++i) {
    const size_t c = i / 2;
    const bool replace = i % 2 != 0;
    variant.assign(form.begin(), form.begin() + static_cast<ptrdiff_t>(startOf(c)));
    variant.insert(variant.end(), wildcard.begin(), wildcard.end());
    const size_t restAt = replace ? ends[c] : startOf(c);
    variant.insert(variant.end(), form.begin() + static_cast<ptrdiff_t>(restAt), form.end());
    ScanWildcardVariant(variant, startOf(c), target, scoreEqualKeysOnce, out);
  }
  return !out.Empty();
}

void WordLookup::ScoreEqualRun(std::span<const uint8_t> variant, const SuggestionWord& word,
                               CandidateList& out) {
  IndexSearchOptions search;
  // The variant is cut from the form, already in the index's own bytes, so it must not be
  // converted from a code page again.
  search.raw = true;
  IndexPosition position;
  if (!m_main.Search(variant, position, search)) return;
  do {
    ScoreEntry(position, word, out);
  } while (!Exhausted() && m_main.NextMatch(position, true));
}

// The pattern is one segment: its significant characters and the
// wildcard. Its matches share the characters before the wildcard, so the
// scan starts where they sort and ends past them.
SearchPattern WordLookup::BuildWildcardPattern(std::span<const uint8_t> pattern, size_t wildcardAt) const {
  const IndexCollation& collation = m_main.GetCollation();
  const uint32_t width = collation.codeForm ? collation.CodeWidth() : 1;
  SearchPattern built;
  for (size_t at = 0; at + width <= pattern.size(); at += width) {
    const std::span<const uint8_t> character = pattern.subspan(at, width);
    // The wildcard is known by its place, so it stays in the pattern even if its weight is 0.
    // wildcardAt must therefore fall on a character start, as startOf gives it.
    const bool isWildcard = at == wildcardAt;
    if (!isWildcard && PatternWeight(character, collation) == 0) continue;
    built.bytes.insert(built.bytes.end(), character.begin(), character.end());
    // For c_at the prefix is c and the bytes are c_at. Ignorable characters enter neither.
    if (at < wildcardAt) built.prefix.insert(built.prefix.end(), character.begin(), character.end());
  }
  const std::span<const uint8_t> wildcard = pattern.subspan(wildcardAt, width);
  built.wildcard = width == 1 ? wildcard[0] : static_cast<uint16_t>(wildcard[0] << 8 | wildcard[1]);
  // The same segment is measured twice, first in bytes with a limit of 255, then in characters:
  // four two-byte codes give 8 and 4.
  built.segmentLengths.push_back(static_cast<uint8_t>(std::min<size_t>(built.bytes.size(), 0xFF)));
  built.segmentLengths16.push_back(static_cast<uint16_t>(built.bytes.size() / width));
  return built;
}

void WordLookup::ScanWildcardVariant(std::span<const uint8_t> pattern, size_t wildcardAt,
                                     const SuggestionWord& word, bool scoreEqualKeysOnce,
                                     CandidateList& out) {
  const SearchPattern built = BuildWildcardPattern(pattern, wildcardAt);
  // With no significant character before the wildcard there is no place to start from, so the scan
  // begins at the first entry.
  IndexPosition position = m_main.PositionFromOrdinal(0);
  if (!built.prefix.empty()) {
    IndexSearchOptions search;
    search.raw = true;
    (void)m_main.Search(built.prefix, position, search);
    // Whether an entry equals the prefix does not matter, only where it would go; a sentinel here
    // means there is no entry to scan.
    if (position.IsSentinel()) return;
    position = m_main.PositionFromOrdinal(m_main.OrdinalFromPosition(position));
  }
  std::vector<uint8_t> last;
  bool scoredOne = false;
  while (!position.IsSentinel()) {
    if (!Step()) return;
    const PatternMatch match = m_main.MatchEntry(built, position);
    // Other entries that do not match are stepped over, since later ones within the range may
    // still match.
    if (match == PatternMatch::kAfterRange) return;
    if (match == PatternMatch::kMatch) {
      const KeyBytes key = m_main.KeyAt(position.record, position.entry);
      // Only the last key passed on is remembered, which is enough for equal keys that follow one
      // another: of cat, cat, cot the second is passed over. scoredOne keeps an empty first key
      // from being taken for a repeat of the still empty last.
      if (!scoreEqualKeysOnce || !scoredOne || !std::ranges::equal(key, last)) {
        if (scoreEqualKeysOnce) last.assign(key.begin(), key.end());
        scoredOne = true;
        ScoreEntry(position, word, out);
      }
    }
    if (m_main.MovePosition(position, 1) != 0) return;
  }
}

// Never below the floor: 0, less the class score when the key is not
// longer than the word (both trimmed by the letter classes).
void WordLookup::ScoreEntry(const IndexPosition& position, const SuggestionWord& word, CandidateList& out) {
  // A wildcard match uses two steps, one in the scan and one here; an entry that is not counted
  // uses its step as well.
  if (!Step() || !IsCounted(position)) return;
  const KeyBytes stored = m_main.KeyAt(position.record, position.entry);
  if (stored.data() == nullptr) return;
  const std::vector<uint8_t> key(stored.begin(), stored.end());
  const IndexCollation& collation = m_main.GetCollation();
  const std::vector<uint8_t> scored = collation.codeForm ? CodesToFoldedBytes(key, collation) : key;
  const int64_t lowered = -int64_t{m_spelling.GetWord(SpellingTables::kSameClassesScore)};
  // With a class score of 30 and a word trimmed to 5, a key trimmed to 5 has the floor -30 and one
  // trimmed to 6 has 0.
  const int32_t floor =
      TrimmedLength(scored, m_spelling.GetClasses()) <= word.trimmed
          ? static_cast<int32_t>(std::max<int64_t>(lowered, std::numeric_limits<int32_t>::min()))
          : 0;
  // The floor stands when the word or the key has no segmentation. Once both have one, the score
  // is at least 0, so a negative score marks a key that could not be compared by units.
  int32_t score = floor;
  // SegmentWord clears m_keySegmentations before filling it, so the list can be used again for
  // each entry without keeping anything of the key before.
  if (!word.segmentations.empty() &&
      m_spelling.SegmentWord(scored, SpellingTables::kLookupSegmentations, m_keySegmentations)) {
    score = m_spelling.ScoreSegmentations(word.segmentations, m_keySegmentations, floor);
  }
  out.Add(position, score, key);
}

}  // namespace nubrio
