/*
 * Stores looked-up index entries as rows of a database table and turns each row back into text or
 * a link by reopening the book's index. Nearly every public call goes through Open, which does its
 * work once and then returns at once; m_open being true means m_database holds a database and
 * m_table is the table's number in it. AddEntry keeps the rows in order of visit, so table order
 * is age order, and the cursor methods convert between row numbers, ordinals and display indexes.
 * The text methods read the row's cells, open the index table through OpenRowTable and look the
 * entry up there. Changes stay in memory until Close saves them.
 */
#include "pages/history/ReadingHistory.h"

#include "book/document/DocumentManager.h"
#include "book/index/IndexEntryReader.h"
#include "book/index/IndexLookup.h"
#include "core/system/ParsedUrl.h"
#include "database/engine/Database.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kNoRow = TableAccess::kNoRow;
constexpr char16_t kEntryColumn[] = u"ent";
constexpr char16_t kTableColumn[] = u"tab";
constexpr char16_t kBookColumn[] = u"book";
constexpr char16_t kTableIdPart[] = u"$tableid=";
constexpr char16_t kPositionAnchor[] = u"##-pos";
constexpr char16_t kUnknownEntry[] = u"?";
// The tag that holds an entry's text position.
constexpr std::uint32_t kPositionTag = 1;

// The text a row keeps of a book: its URL, the device path encoded as a
// URL's path is, so that a '#' or '$' in a file name is not taken for an
// anchor when the row's URL is read back.
bool BookUrlOf(const StringSlice& path, StringSlice& url) {
  url = path;
  return url.EscapeUri(true, true);
}

// Whether a stored book is the book of that path. Rows may hold the path
// itself: the history kept paths from look-ups and URLs from the word-search
// page before it kept one form.
bool IsBookOf(const StringSlice& stored, const StringSlice& path) {
  if (stored.View() == path.View()) {
    return true;
  }
  // Decoding works on a copy, so the stored text is untouched: a stored "a%23b" matches the path
  // "a#b".
  StringSlice decoded = stored;
  return decoded.EscapeUri(false, true) && decoded.View() == path.View();
}

// Stops at the first column that cannot be added; both callers then treat the table as unusable.
bool MakeColumns(DatabaseTable& table) {
  return table.AddField(StringSlice(kEntryColumn), static_cast<std::uint32_t>(CellType::kUInt)) >= 0 &&
         table.AddField(StringSlice(kTableColumn), static_cast<std::uint32_t>(CellType::kUInt)) >= 0 &&
         table.AddField(StringSlice(kBookColumn), static_cast<std::uint32_t>(CellType::kPooledString)) >= 0;
}

}  // namespace

ReadingHistory::~ReadingHistory() = default;

std::uint32_t ReadingHistory::Open() {
  if (m_open) {
    return 0;
  }
  if (m_manager == nullptr) {
    return 1;
  }
  ParsedUrl url;
  if (!url.Parse(StringSlice(kDatabaseUrl), false)) {
    return 1;
  }
  // OpenDatabase may give nothing; OpenIn checks that and sets the members.
  return OpenIn(m_manager->OpenDatabase(url));
}

std::uint32_t ReadingHistory::OpenIn(RefPtr<Document> document) {
  if (!document || !document->IsDatabase()) {
    return 1;
  }
  auto& database = static_cast<Database&>(*document);
  // Only a table made here gets its columns here. An existing one is taken as found, and
  // FindColumns checks its columns at each use.
  std::int32_t table = database.FindTable(kTableName);
  if (table < 0) {
    table = database.CreateTable(StringSlice(kTableName));
    if (table < 0 || !MakeColumns(*database.GetTable(table))) {
      return 1;
    }
  }
  // The members are set only once the table is ready, so a failed call leaves a history that was
  // already open on its former database.
  m_database = document;
  m_table = table;
  m_open = true;
  return 0;
}

DatabaseTable* ReadingHistory::GetTable() const {
  // The cast relies on OpenIn having checked IsDatabase before it set m_open.
  return m_open ? static_cast<Database&>(*m_database).GetTable(m_table) : nullptr;
}

bool ReadingHistory::FindColumns(Columns& columns) const {
  const DatabaseTable* table = GetTable();
  if (table == nullptr) {
    return false;
  }
  columns.entry = table->FindColumn(kEntryColumn);
  columns.table = table->FindColumn(kTableColumn);
  columns.book = table->FindColumn(kBookColumn);
  // The types are checked as well as the names, because the table may come from a saved database
  // with other columns.
  return columns.entry >= 0 && columns.table >= 0 && columns.book >= 0 && table->IsNumberColumn(columns.entry) &&
         table->IsNumberColumn(columns.table) && table->IsStringColumn(columns.book);
}

void ReadingHistory::AddEntry(const StringSlice& bookPath, std::uint32_t tableNumber, std::uint32_t entry) {
  Columns columns;
  StringSlice book;
  if (Open() != 0 || !FindColumns(columns) || !BookUrlOf(bookPath, book)) {
    return;
  }
  DatabaseTable& table = *GetTable();
  std::uint32_t count = 0;
  std::uint32_t same = kNoRow;
  std::uint32_t last = kNoRow;
  // The whole table is walked, without stopping at a match, because the count and the last row are
  // needed too.
  for (std::uint32_t row = table.FirstRow(); row != kNoRow; row = table.NextRow(row)) {
    ++count;
    last = row;
    if (table.GetNumber(row, columns.entry) == entry && table.GetNumber(row, columns.table) == tableNumber &&
        IsBookOf(table.GetString(row, columns.book), bookPath)) {
      same = row;
    }
  }
  // The entry is already the newest, so there is nothing to move.
  if (same != kNoRow && same == last) {
    return;
  }
  if (same != kNoRow) {
    // A repeated visit is moved by deleting its row and adding a new one at the end, which keeps
    // table order equal to age order.
    table.DeleteRow(same);
    --count;
  }
  const std::uint32_t row = table.AddNew();
  if (row == kNoRow) {
    return;
  }
  if (!table.SetString(row, columns.book, book.View()) || !table.SetNumber(row, columns.table, tableNumber) ||
      !table.SetNumber(row, columns.entry, entry)) {
    // A row without its cells would name nothing.
    table.DeleteRow(row);
    return;
  }
  // With 100 rows and a new entry the count reaches 101 and the oldest row goes. A repeated entry
  // goes from 100 to 99 and back to 100, so nothing is dropped.
  if (++count > kMaxRows) {
    table.DeleteRow(table.FirstRow());
  }
}

void ReadingHistory::Clear() {
  if (Open() != 0) {
    return;
  }
  auto& database = static_cast<Database&>(*m_database);
  (void)database.DropTable(m_table);
  const std::int32_t table = database.CreateTable(StringSlice(kTableName));
  if (table < 0 || !MakeColumns(*database.GetTable(table))) {
    // Without a usable table the history counts as closed, and the next call that needs it starts
    // again with Open.
    m_open = false;
    m_database = RefPtr<Document>();
    return;
  }
  // The new table may have another number than the dropped one.
  m_table = table;
}

void ReadingHistory::SetFilterText(const StringSlice& text) {
  if (m_open) {
    // Open is not called here, so setting a title never brings the database into being.
    static_cast<Database&>(*m_database).SetTitle(text);
  }
}

void ReadingHistory::Close() {
  // Saving does not end the session: m_open stays true and later calls go on with the same
  // database.
  if (m_open) {
    (void)static_cast<Database&>(*m_database).Save();
  }
}

std::uint32_t ReadingHistory::GetRowCount() {
  const DatabaseTable* table = Open() == 0 ? GetTable() : nullptr;
  return table != nullptr ? table->LiveRowCount() : 0;
}

bool ReadingHistory::IsRowCursor(const RowPosition& position) const {
  const DatabaseTable* table = GetTable();
  // A mark is no row, and a cursor kept from earlier may point to a row that has since been
  // deleted; both are turned down here.
  return table != nullptr && position.IsRow() && table->IsLiveRow(position.index);
}

std::int32_t ReadingHistory::GetRowOrdinal(const RowPosition& position) {
  if (Open() != 0 || !IsRowCursor(position)) {
    return -1;
  }
  // The table counts live rows from 1, this class from 0; CursorAt adds the 1 back.
  return static_cast<std::int32_t>(GetTable()->LiveRowOrdinal(position.index)) - 1;
}

RowPosition ReadingHistory::CursorAt(std::uint32_t ordinal) {
  const DatabaseTable* table = Open() == 0 ? GetTable() : nullptr;
  if (table == nullptr || ordinal >= table->LiveRowCount()) {
    return RowPosition::AtEnd();
  }
  return RowPosition::At(table->RowFromOrdinal(ordinal + 1));
}

std::int32_t ReadingHistory::GetDisplayIndex(const RowPosition& position) {
  const std::int32_t ordinal = GetRowOrdinal(position);
  // With 5 rows the oldest has ordinal 0 and shows as 5, the newest has ordinal 4 and shows as 1.
  // The number of a given entry therefore rises as newer ones are added.
  return ordinal < 0 ? -1 : static_cast<std::int32_t>(GetRowCount()) - ordinal;
}

RowPosition ReadingHistory::Next(const RowPosition& position) {
  const DatabaseTable* table = Open() == 0 ? GetTable() : nullptr;
  if (table == nullptr || position.atEnd != 0) {
    return RowPosition::AtEnd();
  }
  // From the mark before the start the first step lands on the oldest row. Previous mirrors this,
  // entering from the end mark at the newest.
  const std::uint32_t row = position.beforeStart != 0 ? table->FirstRow() : table->NextRow(position.index);
  return row == kNoRow ? RowPosition::AtEnd() : RowPosition::At(row);
}

RowPosition ReadingHistory::Previous(const RowPosition& position) {
  const DatabaseTable* table = Open() == 0 ? GetTable() : nullptr;
  if (table == nullptr || position.beforeStart != 0) {
    return RowPosition::BeforeStart();
  }
  const std::uint32_t row = position.atEnd != 0 ? table->LastRow() : table->PreviousRow(position.index);
  return row == kNoRow ? RowPosition::BeforeStart() : RowPosition::At(row);
}

std::uint32_t ReadingHistory::Ordinal(const RowPosition& position) {
  if (!position.IsRow()) {
    // A mark keeps its own value. Rows are numbered from 1, which leaves 0 for the mark before the
    // start, as FromOrdinal expects; a deleted row gives the end mark.
    return position.Get();
  }
  const std::int32_t ordinal = GetRowOrdinal(position);
  return ordinal < 0 ? RowPosition::kAtEnd : static_cast<std::uint32_t>(ordinal) + 1;
}

RowPosition ReadingHistory::FromOrdinal(std::uint32_t ordinal) {
  // Undoes Ordinal: 1 becomes CursorAt(0), the oldest row, and a number past the last row becomes
  // the end mark.
  return ordinal == 0 ? RowPosition::BeforeStart() : CursorAt(ordinal - 1);
}

std::uint32_t ReadingHistory::IndexOf(const RowPosition& position) {
  const std::int32_t ordinal = GetRowOrdinal(position);
  return ordinal < 0 ? kUnknown : static_cast<std::uint32_t>(ordinal);
}

void ReadingHistory::GetShortId(const RowPosition& position, StringSlice& text) {
  text.Clear();
  const std::int32_t index = GetDisplayIndex(position);
  // A cursor outside the rows has display index -1, and its text stays empty.
  if (index > 0) {
    (void)text.AppendUnsigned(static_cast<std::uint32_t>(index), 10);
  }
}

bool ReadingHistory::GetRowValues(const RowPosition& position, std::uint32_t& entry, std::uint32_t& tableNumber,
                                  StringSlice& book) {
  Columns columns;
  if (Open() != 0 || !IsRowCursor(position) || !FindColumns(columns)) {
    return false;
  }
  // GetTable cannot be null here, since IsRowCursor and FindColumns have both just used it.
  const DatabaseTable& table = *GetTable();
  entry = table.GetNumber(position.index, columns.entry);
  tableNumber = table.GetNumber(position.index, columns.table);
  book = table.GetString(position.index, columns.book);
  return true;
}

BookIndexTable* ReadingHistory::Remember(RefPtr<BookIndexTable> table) {
  for (const RefPtr<BookIndexTable>& cached : m_cache) {
    // A table already held is returned without moving m_cachePosition, so one table does not fill
    // several slots.
    if (cached.Get() == table.Get()) {
      return cached.Get();
    }
  }
  // Slots are reused in turn. The position starts at 3, so the first table goes to slot 0, and a
  // fifth different one replaces it. The cache holds the reference behind the plain pointer
  // returned.
  m_cachePosition = (m_cachePosition + 1) % kCacheSize;
  m_cache[m_cachePosition] = table;
  return table.Get();
}

BookIndexTable* ReadingHistory::OpenRowTable(const RowPosition& position, std::uint32_t& entry) {
  std::uint32_t tableNumber = 0;
  StringSlice book;
  if (!GetRowValues(position, entry, tableNumber, book)) {
    return nullptr;
  }
  StringSlice text;
  ParsedUrl url;
  // The index is addressed as the book's URL plus its table number, for example the book followed
  // by "$tableid=7".
  if (m_manager == nullptr || !text.Append(book) || !text.AppendChars(kTableIdPart) || !text.AppendUnsigned(tableNumber, 10) ||
      !url.SetText(text, nullptr)) {
    return nullptr;
  }
  // Error reports are off while the book opens, so a book that is gone only yields null; the
  // former setting is put back before returning.
  const bool previous = m_manager->SetReportErrors(false);
  RefPtr<BookIndexTable> table = BookIndexTable::FromTable(m_manager->OpenResource(url));
  m_manager->RestoreReportErrors(previous);
  return table ? Remember(table) : nullptr;
}

void ReadingHistory::GetRowText(const RowPosition& position, StringSlice& text, TextMode mode) {
  text.Clear();
  std::uint32_t entry = 0;
  BookIndexTable* table = OpenRowTable(position, entry);
  if (table != nullptr) {
    if (mode == TextMode::kTableTitle) {
      (void)table->GetName(text);
    } else {
      // Some indexes have a second table for naming; when there is none, the lookup is attached
      // with null in its place.
      BookIndexTable* naming = nullptr;
      RefPtr<BookIndexTable> opened = table->OpenNamingTable();
      if (opened) {
        naming = Remember(opened);
      }
      IndexLookup lookup;
      lookup.Attach(*table, naming, nullptr);
      const IndexPosition place = table->PositionFromOrdinal(entry);
      const bool read = mode == TextMode::kHeadword ? lookup.GetField137Text(place, text)
                                                    : lookup.GetFieldText(place, text);
      // A failed read may leave part of a text behind, so it is cleared.
      if (!read) {
        text.Clear();
      }
    }
  }
  // Only the formatted text falls back to "?", and only for a row that exists; the headword and
  // the title stay empty, as does the text of a mark.
  if (mode == TextMode::kFormatted && text.IsEmpty() && IsRowCursor(position)) {
    (void)text.AppendChars(kUnknownEntry);
  }
}

void ReadingHistory::GetEntryUrl(const RowPosition& position, StringSlice& url) {
  url.Clear();
  std::uint32_t entry = 0;
  BookIndexTable* table = OpenRowTable(position, entry);
  if (table == nullptr) {
    return;
  }
  IndexEntryReader reader(*table);
  IndexPosition place = table->PositionFromOrdinal(entry);
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  std::uint32_t textPosition = 0;
  // The reader has to stand on the entry before its links are resolved and its tags searched.
  if (!reader.IsValid() || !reader.Seek(place)) {
    return;
  }
  (void)reader.ResolveLinks(place);
  // An entry without a text position has no place to link to, so the URL stays empty.
  if (!reader.FindTag(kPositionTag, length, perEntry) || !reader.ReadValue(textPosition)) {
    return;
  }
  std::uint32_t tableNumber = 0;
  StringSlice book;
  // The row is read again for the book's URL, which OpenRowTable does not hand out. A position of
  // 1234 ends the link in "##-pos1234"; if a step fails, the half-built text is cleared.
  if (!GetRowValues(position, entry, tableNumber, book) || !url.Append(book) || !url.AppendChars(kPositionAnchor) ||
      !url.AppendUnsigned(textPosition, 10)) {
    url.Clear();
  }
}

}  // namespace nubrio
