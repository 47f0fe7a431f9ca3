#include "book/index/IndexReader.h"

#include <memory>
#include <new>

#include "book/index/KeyCodes.h"
#include "book/index/LigatureTable.h"
#include "core/encoding/Encoding.h"

namespace nubrio {

namespace {

constexpr uint32_t kNotFound = 0xFFFFFFFF;
// Search keys up to this many characters convert without a heap buffer.
constexpr size_t kStackKeyChars = 128;
// A UTF-16 unit takes at most three bytes in UTF-8, two in the double-byte
// code pages.
constexpr size_t kBytesPerUnit = 3;

}  // namespace

bool IndexReader::FindKey(std::u16string_view key, IndexPosition& position, bool preferExact) {
  position = IndexPosition::None();
  if (!IsOpen()) return false;
  IndexSearchOptions options;
  options.preferExact = preferExact;
  options.keyCodePage = m_header.codePage;
  if (m_header.codePage == kCodePageUtf16) {
    return Search({reinterpret_cast<const uint8_t*>(key.data()), key.size() * 2}, position, options);
  }
  uint8_t onStack[kStackKeyChars * kBytesPerUnit];
  std::unique_ptr<uint8_t[]> onHeap;
  uint8_t* converted = onStack;
  size_t size = key.size() * kBytesPerUnit;
  if (key.size() > kStackKeyChars) {
    onHeap.reset(new (std::nothrow) uint8_t[size]);
    if (!onHeap) return false;
    converted = onHeap.get();
  }
  if (!key.empty() && !ConvertFromWide(key, m_header.codePage, converted, size, nullptr)) return false;
  return Search({converted, key.empty() ? 0 : size}, position, options);
}

// The key in the form the index stores: character codes in a code-form
// index, ligatures substituted where the index has a ligature table.
// Transformed keys live in the key buffer; one that does not fit it
// could only find its own cut-off prefix, so it finds nothing.
IndexReader::TransformedKey IndexReader::TransformKey(std::span<const uint8_t> key,
                                                      const IndexSearchOptions& options) {
  TransformedKey result{key};
  if (options.raw) return result;
  if (m_header.collation.codeForm) {
    CodeMapping mapping = MapKeyToCodes(key, options.keyCodePage, m_keyBuffer, m_header.collation, &m_asciiCodes);
    result.bytes = std::span<const uint8_t>(m_keyBuffer).first(std::min(mapping.size, m_keyBuffer.size()));
    result.found = mapping.size <= m_keyBuffer.size();
    result.unmappable = mapping.unmappable;
  } else if (!m_header.ligatures.empty()) {
    LigatureResult ligatures = SubstituteLigatures(key, m_keyBuffer, m_header.ligatures, true);
    result.bytes = std::span<const uint8_t>(m_keyBuffer).first(ligatures.size);
    result.found = ligatures.complete;
  }
  return result;
}

// The binary search of one record's entries; true when an entry equals the
// key. index is the entry found or where the key belongs, kNotFound for an
// empty view.
bool IndexReader::SearchRecord(const IndexRecordView& view, KeyBytes key, uint32_t limit,
                               const IndexCollation& collation, uint32_t& index) const {
  index = kNotFound;
  if (view.entryCount == 0) return false;
  auto compare = [&](uint32_t entry) { return CompareKeys(key, view.KeyOf(entry), collation, limit); };
  uint32_t lo = 0;
  uint32_t hi = view.entryCount - 1;
  uint32_t mid = hi / 2;
  for (;;) {
    const int order = compare(mid);
    if (order == 0) {
      index = mid;
      return true;
    }
    (order < 0 ? hi : lo) = mid;
    mid = lo + (hi - lo) / 2;
    if (mid == lo || mid == hi) break;
  }
  const int atLo = compare(lo);
  if (atLo <= 0) {
    index = lo;
    return atLo == 0;
  }
  const int atHi = compare(hi);
  index = atHi <= 0 ? hi : hi + 1;
  return atHi == 0;
}

IndexCollation IndexReader::SearchCollation(const IndexSearchOptions& options) const {
  IndexCollation collation = m_header.collation;
  if (options.byWeight) collation.keepBinaryOrder = false;
  return collation;
}

bool IndexReader::Search(std::span<const uint8_t> key, IndexPosition& position, const IndexSearchOptions& options) {
  position = IndexPosition::None();
  if (!IsOpen()) return false;
  const TransformedKey transformed = TransformKey(key, options);
  if (!transformed.found) return false;
  const IndexCollation collation = SearchCollation(options);
  uint32_t headerIndex = 0;
  (void)SearchRecord(m_header, transformed.bytes, options.limit, collation, headerIndex);
  if (headerIndex == kNotFound) return false;
  const uint32_t record = headerIndex == m_header.entryCount ? headerIndex : headerIndex + 1;
  const IndexRecordView* view = LoadDataRecord(record);
  if (view == nullptr) return false;
  uint32_t entry = 0;
  const bool found = SearchRecord(*view, transformed.bytes, options.limit, collation, entry);
  if (entry == kNotFound) return false;
  position = {record, entry};
  if (found && !options.noTieWalk) {
    WalkTies(position, options.firstOfRun, collation);
  }
  if (!found) return false;
  if (!options.noTieWalk && options.preferExact && options.firstOfRun) {
    PreferExact(position, transformed.bytes);
  }
  return !transformed.unmappable;
}

void IndexReader::WalkTies(IndexPosition& position, bool firstOfRun, const IndexCollation& collation) {
  while (StepToEqual(position, !firstOfRun, collation)) {
  }
}

// From the first of an equal run, the first entry whose stored bytes are
// the search key's; the run's first when none is.
void IndexReader::PreferExact(IndexPosition& position, KeyBytes key) {
  // The key may live in the key buffer, which NextMatch does not touch.
  IndexPosition at = position;
  do {
    if (CompareBytes(key, KeyAt(at.record, at.entry), 0) == 0) {
      position = at;
      return;
    }
  } while (NextMatch(at, true));
}

bool IndexReader::NextMatch(IndexPosition& position, bool forward) {
  return StepToEqual(position, forward, m_header.collation);
}

bool IndexReader::StepToEqual(IndexPosition& position, bool forward, const IndexCollation& collation) {
  KeyBytes current = KeyAt(position.record, position.entry);
  if (current.data() == nullptr) return false;
  IndexPosition next = position;
  if (MovePosition(next, forward ? 1 : -1) != 0) return false;
  // Moving to another record unmaps this one's key.
  if (next.record != position.record) {
    m_keyCopy.assign(current.begin(), current.end());
    current = KeyBytes(m_keyCopy.data(), m_keyCopy.size());
  }
  KeyBytes neighbour = KeyAt(next.record, next.entry);
  if (neighbour.data() == nullptr || CompareKeys(current, neighbour, collation, 0) != 0) return false;
  position = next;
  return true;
}

PatternMatch IndexReader::MatchEntry(const SearchPattern& pattern, const IndexPosition& position) {
  ++m_patternTests;
  const IndexCollation& collation = m_header.collation;
  if (!pattern.prefix.empty()) {
    // The range of a prefix holds every key that weighs as it does, as the
    // pattern's characters match by weight.
    const int order = CompareKeyWeights(pattern.prefix, KeyAt(position.record, position.entry), collation,
                                        static_cast<uint32_t>(pattern.prefix.size()));
    if (order > 0) return PatternMatch::kBeforeRange;
    if (order < 0) return PatternMatch::kAfterRange;
  }
  KeyBytes key = KeyAt(position.record, position.entry);
  bool matched = false;
  if (collation.codeForm && collation.oneByteCodes) {
    matched = MatchPattern(pattern.bytes, pattern.segmentLengths, static_cast<uint8_t>(pattern.wildcard), key,
                           collation.codeWeights, collation.CodeWeightCount());
  } else if (collation.codeForm) {
    matched = MatchPattern16(pattern.bytes, pattern.segmentLengths16, pattern.wildcard, key, collation.codeWeights,
                             collation.CodeWeightCount());
  } else {
    const uint32_t n = collation.byteWeights != nullptr ? 256 : 0;
    matched = MatchPattern(pattern.bytes, pattern.segmentLengths, static_cast<uint8_t>(pattern.wildcard), key,
                           collation.byteWeights, n);
  }
  return matched ? PatternMatch::kMatch : PatternMatch::kNoMatch;
}

size_t IndexReader::SignificantLength(std::span<const uint8_t> key, int32_t keyCodePage) const {
  const IndexCollation& collation = m_header.collation;
  if (collation.codeForm) {
    uint8_t unused[1];
    return MapKeyToCodes(key, keyCodePage, std::span<uint8_t>(unused, 0), collation, &m_asciiCodes).significantLength;
  }
  const uint32_t n = collation.byteWeights != nullptr ? 256 : 0;
  size_t length = key.size();
  while (length > 0 && ByteWeight(key[length - 1], collation.byteWeights, n) == 0) --length;
  return length;
}

}  // namespace nubrio
