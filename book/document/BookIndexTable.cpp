/*
 * Opens a book's index as a resource and answers look-ups in it. The three Open functions create a
 * table, let the book's reader or the index itself open it by kind, record number or name, and
 * pass the result through Adopted. Related tables are asked for by resource name through the book,
 * so one that is already open is found again instead of being opened twice. ReadTagNumber and
 * FindValueInTag work on whichever index reader they are given.
 */
#include "book/document/BookIndexTable.h"

#include <new>
#include <vector>

#include "book/document/BookDatabase.h"
#include "book/index/IndexEntryReader.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kTableIdPrefix = u"tableid=";
constexpr std::u16string_view kNamedPrefixes[] = {u"table=", u"special_table=", u"key_table="};
constexpr uint32_t kMainIndexKind = 0;
constexpr uint32_t kNoNumber = 0xFFFFFFFF;
// FindValueInTag answers this when it finds nothing, so a stored 255 looks the same as a missing
// value.
constexpr uint32_t kNoValue = 255;
constexpr uint32_t kNoLanguage = 0xFFFF;

bool StartsWith(const StringSlice& text, std::u16string_view prefix) { return text.View().starts_with(prefix); }

bool FindEntry(std::u16string_view key, IndexReader& reader, IndexEntryReader& entry) {
  IndexPosition position;
  return reader.FindKey(key, position, true) && entry.Seek(position);
}

}  // namespace

BookIndexTable::BookIndexTable(BookDatabase& book) : m_book(&book) {}

// The index gives its records back while the book is surely alive.
BookIndexTable::~BookIndexTable() { IndexReader::Close(); }

// The table is adopted even when it failed to open, so that resetting the reference disposes of it
// and the caller gets null.
RefPtr<BookIndexTable> BookIndexTable::Adopted(BookIndexTable* table, bool opened) {
  RefPtr<BookIndexTable> adopted;
  adopted.Adopt(table);
  if (!opened) adopted.Reset();
  return adopted;
}

RefPtr<BookIndexTable> BookIndexTable::OpenByKind(BookDatabase& book, uint32_t kind) {
  auto* table = new (std::nothrow) BookIndexTable(book);
  return table == nullptr ? RefPtr<BookIndexTable>()
                          : Adopted(table, book.GetBookReader().OpenIndex(kind, *table));
}

RefPtr<BookIndexTable> BookIndexTable::OpenByNumber(BookDatabase& book, uint32_t record) {
  auto* table = new (std::nothrow) BookIndexTable(book);
  PalmDatabase* database = book.GetBookReader().GetDatabase();
  if (table == nullptr) return {};
  const bool opened = database != nullptr && table->Open(*database, record);
  // Opening by number goes past the book's reader, so the link base is set here from the header.
  if (opened) table->SetLinkBase(book.GetBookReader().GetHeader().GetIndexBase());
  return Adopted(table, opened);
}

RefPtr<BookIndexTable> BookIndexTable::OpenByName(BookDatabase& book, const StringSlice& name, uint32_t mode) {
  auto* table = new (std::nothrow) BookIndexTable(book);
  return table == nullptr ? RefPtr<BookIndexTable>()
                          : Adopted(table, book.GetBookReader().OpenNamedIndex(name.View(), *table, mode));
}

RefPtr<BookIndexTable> BookIndexTable::FromTable(RefPtr<BookResource> resource) {
  // The type code is what makes the cast below valid, so it must be checked first.
  if (!resource || resource->TypeCode() != kResourceTypeIndexTable) return {};
  return RefPtr<BookIndexTable>(static_cast<BookIndexTable*>(resource.Get()));
}

// Orders a requested name against this table. The named forms compare the whole text with the
// stored name; "tableid=" compares numbers, so with first record 120, "tableid=118" gives -1 and
// "tableid=120" gives 0. Other names, and digits that do not parse, give 1, never a match.
int BookIndexTable::CompareTableName(const StringSlice& part) const {
  for (std::u16string_view prefix : kNamedPrefixes) {
    if (StartsWith(part, prefix)) return m_tableName.CompareChars(part.View(), false);
  }
  if (!StartsWith(part, kTableIdPrefix)) return 1;
  StringSlice digits;
  digits.AssignTail(part, static_cast<uint32_t>(kTableIdPrefix.size()));
  uint32_t number = 0;
  if (!digits.ParseUnsigned(10, number)) return 1;
  const uint32_t first = GetFirstRecord();
  if (number == first) return 0;
  return number < first ? -1 : 1;
}

void BookIndexTable::CloseIndex() {
  // What was gathered about inflections belongs to the index being closed, so it is reset along
  // with it, the tried mark included.
  IndexReader::Close();
  m_inflections.Reset();
  m_inflectionsTried = false;
  m_inflectionKeys = InflectionKeys();
}

void BookIndexTable::SetTableName(const StringSlice& name) {
  m_tableName.Release();
  (void)m_tableName.AppendChars(name.View());
}

bool BookIndexTable::IsMainIndex() {
  const uint16_t main = m_book->GetBookReader().GetIndexRecord(kMainIndexKind);
  // A book without a main index answers kNoRecord, which must not be taken for a match.
  return IsOpen() && main != kNoRecord && GetFirstRecord() == main;
}

RefPtr<BookIndexTable> BookIndexTable::OpenFollowingTable() {
  if (!IsOpen() || !GetHeaderView().followingIndex) return {};
  // The next index starts after this one's header record, data records and string records: first
  // record 100 with 5 data and 2 string records gives 108. The mask keeps the number within 16
  // bits.
  const uint64_t record =
      (uint64_t{GetFirstRecord()} + GetDataRecordCount() + GetStringRecordCount() + 1) & 0xFFFF;
  StringSlice name(kTableIdPrefix);
  if (!name.AppendUnsigned(static_cast<uint32_t>(record), 10)) return {};
  return FromTable(m_book->OpenResourceByName(name));
}

RefPtr<BookIndexTable> BookIndexTable::OpenNamingTable() {
  return FromTable(m_book->OpenResourceByName(StringSlice(u"special_table=naming")));
}

// Takes the first language that is set: the index's own, then for the main index the book's input
// language, then the book's language. A zero counts as unset for the input language but is
// accepted from the index itself.
uint32_t BookIndexTable::GetHeaderCode() {
  const uint32_t own = GetHeaderView().language;
  if (IsOpen() && own < kNoLanguage) return own;
  BookReader& reader = m_book->GetBookReader();
  uint16_t input = 0;
  uint16_t output = 0;
  reader.GetLanguages(input, output);
  if (IsMainIndex() && input != 0 && input < kNoLanguage) return input;
  return reader.GetLanguage();
}

// A table has no plain bytes to hand out; it succeeds with an empty range.
bool BookIndexTable::GetData(const uint8_t*& data, uint64_t& size) {
  data = nullptr;
  size = 0;
  return true;
}

uint32_t BookIndexTable::ReadTagNumber(std::u16string_view key, IndexReader& reader, uint32_t kind) {
  IndexEntryReader entry(reader);
  if (!FindEntry(key, reader, entry)) return kNoNumber;
  uint32_t length = 0;
  uint32_t perEntry = 0;
  uint32_t value = 0;
  // Kind 2 reads tag 2 alone and kind 0 tries tag 1, then tag 2. Other kinds read tag 1 alone.
  const uint32_t tag = kind == 2 ? 2 : 1;
  if (entry.FindTag(tag, length, perEntry) && entry.ReadValue(value)) return value;
  if (kind == 0 && entry.FindTag(2, length, perEntry) && entry.ReadValue(value)) return value;
  return kNoNumber;
}

uint32_t BookIndexTable::FindValueInTag(std::u16string_view key, IndexReader& reader, uint32_t value, bool tag7) {
  IndexEntryReader entry(reader);
  uint32_t length = 0;
  uint32_t perEntry = 0;
  // Groups of fewer than two values are refused because the answer is the second value of a group.
  if (!FindEntry(key, reader, entry) || !entry.FindTag(tag7 ? 7 : 6, length, perEntry) || perEntry < 2) {
    return kNoValue;
  }
  std::vector<uint32_t> group(perEntry);
  // The first group that begins with the value wins: with groups (3, 40) and (5, 72), value 5
  // gives 72.
  while (entry.ReadValues(group, true)) {
    if (group[0] == value) return group[1];
  }
  return kNoValue;
}

}  // namespace nubrio
