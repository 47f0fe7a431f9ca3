/*
 * Holds a database's tables as owned pointers in a paged array, where a table's index serves as
 * its number. Dropping a table empties its slot instead of moving the others, so their numbers
 * stay good; only empty slots at the end are cut off. The methods that take names look up the
 * number first, then do the work and report a DatabaseError. A document's URL supplies the path
 * and, if needed, the name.
 */
#include "database/engine/Database.h"

#include <new>

#include "core/text/TextString.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kFileExtension = u".ebase";

// The file name of a path without its folders and without the database
// extension (exactly ".ebase", from the last '.' on).
std::u16string_view NameOfFile(std::u16string_view path) {
  // Both separators count, so "data/old\shop.ebase" gives "shop".
  const size_t slash = path.find_last_of(u"\\/");
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  // The comparison is case-sensitive and covers the last extension only: "a.b.ebase" becomes
  // "a.b", while "a.EBASE" stays whole.
  if (dot != std::u16string_view::npos && name.substr(dot) == kFileExtension) {
    name = name.substr(0, dot);
  }
  return name;
}

}  // namespace

Database::Database() = default;

// Values that still hold the object let go of it before its parts go.
Database::~Database() {
  DetachFromValues();
  // Slots of dropped tables are null, which delete accepts. The tables were built on m_pool, so
  // they go here, while it still exists.
  for (std::uint32_t t = 0; t < m_tables.Count(); ++t) {
    delete static_cast<DatabaseTable*>(m_tables.Get(t));
  }
}

DatabaseTable* Database::GetTable(std::int32_t table) const {
  // Null stands for a number out of range as well as for a dropped table, so callers need just one
  // check.
  if (table < 0 || static_cast<std::uint32_t>(table) >= m_tables.Count()) {
    return nullptr;
  }
  return static_cast<DatabaseTable*>(m_tables.Get(static_cast<std::uint32_t>(table)));
}

std::int32_t Database::NextUsedTable(std::int32_t from) const {
  // A negative start turns into a huge unsigned value and ends the search at once.
  for (auto t = static_cast<std::uint32_t>(from); t < m_tables.Count(); ++t) {
    if (m_tables.Get(t) != nullptr) {
      return static_cast<std::int32_t>(t);
    }
  }
  return kNoTable;
}

std::int32_t Database::FindTable(std::u16string_view name) const {
  for (std::int32_t t = FirstTable(); t != kNoTable; t = NextTable(t)) {
    if (GetTable(t)->Name().View() == name) {
      return t;
    }
  }
  return kNoTable;
}

StringSlice Database::TableName(std::int32_t table) const {
  const DatabaseTable* found = GetTable(table);
  return found != nullptr ? found->Name() : StringSlice();
}

std::uint32_t Database::TableCount() const {
  std::uint32_t count = 0;
  for (std::int32_t t = FirstTable(); t != kNoTable; t = NextTable(t)) {
    ++count;
  }
  return count;
}

std::int32_t Database::CreateTable(const StringSlice& name) {
  // The count limit keeps each index within int32: the last table that can be added gets
  // 0x7FFFFFFE.
  if (name.IsEmpty() || FindTable(name.View()) != kNoTable || m_tables.Count() >= 0x7FFFFFFF) {
    return kNoTable;
  }
  auto* table = new (std::nothrow) DatabaseTable(m_pool);
  if (table == nullptr || !table->SetName(name)) {
    delete table;
    return kNoTable;
  }
  // Until Append succeeds the table belongs to this method, which must delete it on failure.
  if (m_tables.Append(table) == PagedArray::kNoIndex) {
    delete table;
    return kNoTable;
  }
  // New tables go at the end; an empty slot between used ones is not filled again.
  return static_cast<std::int32_t>(m_tables.Count() - 1);
}

std::uint32_t Database::DropTable(std::int32_t table) {
  DatabaseTable* found = GetTable(table);
  if (found == nullptr) {
    return 0;
  }
  // A table in use is refused with 1. A number without a table returns 0, the same as a completed
  // drop.
  if (found->UseCount() > 0) {
    return 1;
  }
  // Its pooled cells let go of their texts, which a save then leaves out.
  for (std::int32_t c = found->FirstColumn(); c != TableAccess::kNoColumn; c = found->NextColumn(c)) {
    found->DeleteColumn(c);
  }
  delete found;
  // The slot must be null before TrimTables runs, since that is how it recognizes an empty one.
  m_tables.At(static_cast<std::uint32_t>(table)) = nullptr;
  TrimTables();
  return 0;
}

// With slots 1 and 2 of three empty, the count falls to 1, and the next table created gets number
// 1 again. Numbers of dropped tables must therefore not be kept.
void Database::TrimTables() {
  std::uint32_t count = m_tables.Count();
  while (count > 0 && m_tables.Get(count - 1) == nullptr) {
    --count;
  }
  m_tables.SetCount(count);
}

DatabaseError Database::CreateTableNamed(const StringSlice& name) {
  return CreateTable(name) == kNoTable ? DatabaseError::kTableExists : DatabaseError::kNone;
}

DatabaseError Database::DropTableNamed(std::u16string_view name) {
  const std::int32_t table = FindTable(name);
  if (table == kNoTable) {
    return DatabaseError::kTableNotFound;
  }
  return DropTable(table) != 0 ? DatabaseError::kTableLocked : DatabaseError::kNone;
}

DatabaseError Database::AddFieldNamed(std::u16string_view tableName, const StringSlice& column,
                                      std::uint32_t type) {
  // A failed search is not tested separately: this relies on GetTable returning null for kNoTable.
  DatabaseTable* table = GetTable(FindTable(tableName));
  if (table == nullptr) {
    return DatabaseError::kTableNotFound;
  }
  // The use check comes before the column lookup, so a table in use reports kTableLocked even if
  // the column already exists.
  if (table->UseCount() > 0) {
    return DatabaseError::kTableLocked;
  }
  const std::int32_t existing = table->FindColumn(column.View());
  if (existing != TableAccess::kNoColumn) {
    // Adding a column that exists with the same type succeeds and changes nothing, so the call can
    // be repeated.
    return static_cast<std::uint32_t>(table->ColumnType(existing)) == type
               ? DatabaseError::kNone
               : DatabaseError::kColumnTypeDiffers;
  }
  return table->AddField(column, type) == TableAccess::kNoColumn ? DatabaseError::kNoMemory
                                                                 : DatabaseError::kNone;
}

DatabaseError Database::RemoveFieldNamed(std::u16string_view tableName, std::u16string_view column) {
  DatabaseTable* table = GetTable(FindTable(tableName));
  if (table == nullptr) {
    return DatabaseError::kTableNotFound;
  }
  if (table->UseCount() > 0) {
    return DatabaseError::kTableLocked;
  }
  return table->RemoveField(column) != 0 ? DatabaseError::kColumnNotFound : DatabaseError::kNone;
}

bool Database::SetName(const StringSlice& name) {
  m_name = name;
  // An empty name counts as success whatever MakeUnique returns.
  return m_name.MakeUnique() || name.IsEmpty();
}

// A database opened from a file keeps the file's path for saving, and
// takes its name from the file when it has none of its own.
void Database::SetUrl(const ParsedUrl& url) {
  Document::SetUrl(url);
  // For other kinds of URL the base class still gets the URL, but path and name stay as they were.
  if (!url.IsDocumentKind()) {
    return;
  }
  TextString formatted;
  if (!url.Format(formatted)) {
    return;
  }
  std::span<const std::uint8_t> bytes = formatted.GetViewBytes();
  // The bytes hold UTF-16, two per character. A copy is needed because the slashes are replaced in
  // place.
  std::u16string path(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
  for (char16_t& c : path) {
    c = c == u'/' ? u'\\' : c;
  }
  // This has to come before the move below, because NameOfFile returns a view into path.
  if (m_name.IsEmpty()) {
    (void)SetName(StringSlice(NameOfFile(path)));
  }
  m_path = std::move(path);
}

bool Database::GetTitle(StringSlice& title) {
  title = m_title;
  return true;
}

// A database offers no items here; both outputs are cleared so that the caller is not left with
// old pointers.
bool Database::CreateItemSource(ItemSource*& source, Paginator** paginator) {
  source = nullptr;
  if (paginator != nullptr) {
    *paginator = nullptr;
  }
  return false;
}

}  // namespace nubrio
