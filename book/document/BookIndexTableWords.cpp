// The word look-up of a dictionary's main index and its inflection table.
#include <algorithm>

#include "book/document/BookDatabase.h"
#include "book/document/BookIndexTable.h"
#include "book/index/IndexEntryReader.h"
#include "core/encoding/Encoding.h"

namespace nubrio {

namespace {

constexpr uint32_t kNoCode = BookIndexTable::kNoInflectionCode;
constexpr uint32_t kFormsTag = 5;
constexpr uint32_t kCodesTag = 26;
// The wide key of FindInflectionCodeWide is converted into this many bytes.
constexpr size_t kCodeKeyRoom = 256;
// A UTF-16 unit takes at most this many UTF-8 bytes.
constexpr size_t kUtf8BytesPerUnit = 3;

// Walks the entry in two steps: FindTag selects the tag, then ReadValue yields its values until it
// returns false. The list is cleared first, so an absent tag leaves it empty. The reader works on
// one selected tag at a time, so a tag's values are drained before the next FindTag on the same
// entry.
void ReadValues(IndexEntryReader& entry, uint32_t tag, std::vector<uint32_t>& values) {
  values.clear();
  uint32_t length = 0;
  uint32_t perEntry = 0;
  if (!entry.FindTag(tag, length, perEntry)) return;
  for (uint32_t value = 0; entry.ReadValue(value);) values.push_back(value);
}

}  // namespace

bool BookIndexTable::OpenInflectionTable() {
  // The tried flag is set before the open, so a dictionary without the table is asked once and not
  // on every look-up. It stays false while the index is closed or is not the main one, so a later
  // call can still try.
  if (!m_inflectionsTried && IsOpen() && IsMainIndex()) {
    m_inflectionsTried = true;
    m_inflections = FromTable(m_book->OpenResourceByName(StringSlice(u"special_table=inflex")));
  }
  return static_cast<bool>(m_inflections);
}

bool BookIndexTable::GetKeyByOrdinal(uint32_t ordinal, StringSlice& text) {
  text.Release();
  if (!OpenInflectionTable()) return false;
  const IndexPosition position = m_inflections->PositionFromOrdinal(ordinal);
  return !position.IsSentinel() && m_inflections->GetKeyText(position, text, false);
}

InflectionKind BookIndexTable::GetInflectionKind() {
  return OpenInflectionTable() ? HeldInflectionKeys().Kind() : InflectionKind::kNone;
}

const InflectionKeys& BookIndexTable::HeldInflectionKeys() {
  // The keys are read again only when they do not belong to the present table, so repeated
  // look-ups share one reading. Callers open the inflection table first.
  if (!m_inflectionKeys.IsFor(m_inflections.Get())) m_inflectionKeys.Read(m_inflections.Get());
  return m_inflectionKeys;
}

uint32_t BookIndexTable::FindInflectionCode(uint32_t ordinal, std::span<const uint8_t> key) {
  if (!OpenInflectionTable()) return kNoCode;
  IndexEntryReader entry(*m_inflections);
  if (!entry.Seek(m_inflections->PositionFromOrdinal(ordinal))) return kNoCode;
  std::vector<uint32_t> forms;
  std::vector<uint32_t> codes;
  ReadValues(entry, kFormsTag, forms);
  ReadValues(entry, kCodesTag, codes);
  // The two lists run in parallel, and the shorter one bounds the loop. With forms {40, 52} and
  // codes {7, 9}, a key equal to the string at 52 returns 9. A string that cannot be read is
  // passed over, and the first equal form wins.
  for (size_t at = 0; at < forms.size() && at < codes.size(); ++at) {
    std::span<const uint8_t> text;
    if (m_inflections->ReadString(forms[at], text) && std::ranges::equal(text, key)) return codes[at];
  }
  return kNoCode;
}

uint32_t BookIndexTable::FindInflectionCodeWide(uint32_t ordinal, std::u16string_view key) {
  std::vector<uint8_t> bytes;
  // The limit counts converted bytes, not UTF-16 units: 100 units of three bytes each make 300
  // bytes and are refused.
  if (!WordBytes(key, bytes) || bytes.size() > kCodeKeyRoom) return kNoCode;
  return FindInflectionCode(ordinal, bytes);
}

void BookIndexTable::CollectLinkedPositions(std::vector<IndexPosition>& list, IndexEntryReader& entry,
                                            uint32_t tag) {
  uint32_t length = 0;
  uint32_t perEntry = 0;
  // Only single-value entries are taken, since with larger groups some values would not be
  // ordinals.
  if (!entry.FindTag(tag, length, perEntry) || perEntry != 1) return;
  for (uint32_t ordinal = 0; entry.ReadValue(ordinal);) {
    // The ordinal is resolved in this index, whichever index the entry reader walks. Ordinals
    // without a position are skipped.
    const IndexPosition position = PositionFromOrdinal(ordinal);
    if (!position.IsSentinel()) list.push_back(position);
  }
}

int32_t BookIndexTable::GetWordCodePage() const {
  return GetCodePage() == kCodePageUtf8 ? kCodePageUtf8 : kCodePageWindows1252;
}

bool BookIndexTable::WordBytes(std::u16string_view word, std::vector<uint8_t>& bytes) const {
  bytes.assign(word.size() * kUtf8BytesPerUnit, 0);
  // Holds the room going in and the bytes written coming out, which the final resize relies on.
  size_t size = bytes.size();
  if (word.empty() || !ConvertFromWide(word, GetWordCodePage(), bytes.data(), size, nullptr)) {
    bytes.clear();
    return false;
  }
  bytes.resize(size);
  return true;
}

bool BookIndexTable::FindWord(std::u16string_view word, std::vector<IndexPosition>& out,
                              const WordSearchOptions& options) {
  std::vector<uint8_t> bytes;
  return WordBytes(word, bytes) && FindWordEntries(bytes, GetWordCodePage(), options, out);
}

bool BookIndexTable::FindWordEntries(std::span<const uint8_t> key, int32_t codePage,
                                     const WordSearchOptions& options, std::vector<IndexPosition>& out) {
  // The table is opened only when the options ask for inflections. If it does not open, the
  // look-up goes on with this index alone.
  const bool inflections = options.inflections && OpenInflectionTable();
  WordLookup lookup(*this, inflections ? m_inflections.Get() : nullptr, GetHeaderCode());
  if (inflections) lookup.UseInflectionKeys(&HeldInflectionKeys());
  return lookup.FindWordEntries(key, codePage, options, out);
}

bool BookIndexTable::SearchAs1252(std::u16string_view word, CandidateList& out, bool scoreEqualKeysOnce) {
  std::vector<uint8_t> bytes;
  return WordBytes(word, bytes) && LookupWord(bytes, GetWordCodePage(), out, scoreEqualKeysOnce);
}

bool BookIndexTable::LookupWord(std::span<const uint8_t> word, int32_t codePage, CandidateList& out,
                                bool scoreEqualKeysOnce) {
  // No inflection table is passed, so this search uses this index alone.
  WordLookup lookup(*this, nullptr, GetHeaderCode());
  return lookup.LookupWord(word, codePage, out, scoreEqualKeysOnce);
}

}  // namespace nubrio
