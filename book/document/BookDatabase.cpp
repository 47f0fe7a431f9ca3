/*
 * Answers a document's requests from the book's reader. A resource name beginning with "eo=" is
 * looked up as a path in the metadata by ResolveSubpath and becomes a run of records; the table
 * prefixes lead to OpenIndexTable, which picks one of the OpenIndexBy methods. Requests by name or
 * number first look among the open resources, and what they create is registered there. The
 * OpenIndexBy methods themselves register nothing, so a direct caller gets a table of its own.
 */
#include "book/document/BookDatabase.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "book/document/BookIndexTable.h"
#include "book/document/BookRecordResource.h"
#include "book/document/DocumentHandlers.h"

namespace nubrio {

namespace {

// The metadata kind that maps paths inside a book to places in it.
constexpr uint32_t kPathMetadata = 8;
// A record run is counted in 16 bits.
constexpr uint64_t kMaxRunLength = 0xFFFF;
// Unique ids from here up (all ones, all ones but one) mean the book has none.
constexpr uint32_t kNoUniqueIdLimit = 0xFFFFFFFE;

// How the text after a table prefix is read: as an index name in one of two look-up modes, as a
// decimal record number, or as one of the names in kSpecialTables.
enum class TableNameForm { kName, kKeyName, kRecordNumber, kSpecial };

struct TablePrefix {
  std::u16string_view prefix;
  TableNameForm form;
};
// In this order of priority.
constexpr TablePrefix kTablePrefixes[] = {
    {u"table=", TableNameForm::kName},
    {u"key_table=", TableNameForm::kKeyName},
    {u"tableid=", TableNameForm::kRecordNumber},
    {u"special_table=", TableNameForm::kSpecial},
};

constexpr uint32_t kIndexByName = BookReader::kNamedIndexByName;
constexpr uint32_t kIndexByKeyName = BookReader::kNamedIndexByKeyName;

// A fixed name and the index kind the reader opens for it. The text after "special_table=" must
// match the name in full.
struct SpecialTable {
  std::u16string_view name;
  uint32_t indexKind;
};
constexpr SpecialTable kSpecialTables[] = {
    {u"naming", 6}, {u"default", 0}, {u"lookup_key", 8}, {u"inflex", 5}, {u"forms", 4},
};

bool StartsWith(const StringSlice& text, std::u16string_view prefix) { return text.View().starts_with(prefix); }

}  // namespace

bool BookDatabase::GetTitle(StringSlice& title) {
  return m_reader->GetTitle(title) || m_reader->GetDatabaseName(title);
}

BookIdentity BookDatabase::GetIdentity() {
  const uint32_t id = m_reader->GetHeader().uniqueId;
  // 0xFFFFFFFE and 0xFFFFFFFF fall back to the base class; 0xFFFFFFFD still counts as an id.
  if (id >= kNoUniqueIdLimit) {
    return Document::GetIdentity();
  }
  // The text key is passed as a function, not a value. It captures this book, so it must not be
  // called once the book is gone.
  return BookIdentity(id, [this] { return ComputeDocumentKey(kNoDocumentKey, m_reader.get()); });
}

RefPtr<BookResource> BookDatabase::OpenResourceByNumber(uint32_t n) {
  if (RefPtr<BookResource> open = FindResourceByNumber(n)) {
    return open;
  }
  PalmDatabase* database = m_reader->GetDatabase();
  // One record, without a name: this resource is asked for by its number.
  RefPtr<BookResource> resource =
      database != nullptr ? BookRecordResource::Create(*database, StringSlice(), n, 1) : RefPtr<BookResource>();
  if (resource) {
    RegisterResource(*resource);
  }
  return resource;
}

RefPtr<BookResource> BookDatabase::OpenResourceByName(const StringSlice& name) {
  if (RefPtr<BookResource> open = FindResourceByName(name)) {
    return open;
  }
  constexpr std::u16string_view kRecordRun = u"eo=";
  if (StartsWith(name, kRecordRun)) {
    StringSlice path;
    // The path is what follows "eo=", but the whole name goes along too, since the resource is
    // created under it.
    path.AssignTail(name, static_cast<uint32_t>(kRecordRun.size()));
    return OpenRecordRun(name, path);
  }
  return OpenIndexTable(name);
}

// The run of records the book's metadata gives for a path: a run that does
// not lie inside the book's records after record 0, or is longer than a
// 16-bit count, is refused.
RefPtr<BookResource> BookDatabase::OpenRecordRun(const StringSlice& name, const StringSlice& path) {
  SubpathTarget target;
  PalmDatabase* database = m_reader->GetDatabase();
  // A reversed run is refused here because the subtraction below would wrap to a huge count.
  if (database == nullptr || !ResolveSubpath(path, target) || target.end < target.start) {
    return {};
  }
  // The metadata counts from the record after record 0 and its end is exclusive. Start 4 and end 7
  // give first 5 and count 3, records 5 to 7, which need a database of at least 8 records. The
  // sums are made in 64 bits so that a start near the 32-bit limit cannot wrap past the check.
  const uint64_t first = uint64_t{target.start} + 1;
  const uint64_t count = uint64_t{target.end} - target.start;
  if (count == 0 || count > kMaxRunLength || first + count > database->GetRecordCount()) {
    return {};
  }
  RefPtr<BookResource> resource = BookRecordResource::Create(*database, name, static_cast<uint32_t>(first),
                                                             static_cast<uint32_t>(count));
  if (resource) {
    RegisterResource(*resource);
  }
  return resource;
}

RefPtr<BookResource> BookDatabase::OpenIndexTable(const StringSlice& name) {
  const TablePrefix* match =
      std::ranges::find_if(kTablePrefixes, [&](const TablePrefix& row) { return StartsWith(name, row.prefix); });
  if (match == std::end(kTablePrefixes)) {
    return {};
  }
  StringSlice value;
  value.AssignTail(name, static_cast<uint32_t>(match->prefix.size()));
  RefPtr<BookResource> table;
  switch (match->form) {
    case TableNameForm::kName:
      table = OpenIndexByName(value, kIndexByName);
      break;
    case TableNameForm::kKeyName:
      table = OpenIndexByName(value, kIndexByKeyName);
      break;
    case TableNameForm::kRecordNumber: {
      uint32_t record = 0;
      // Text that is not a decimal number leaves the table null, and the request then fails like
      // one for a missing index.
      if (value.ParseUnsigned(10, record)) {
        table = OpenIndexByNumber(record);
      }
      break;
    }
    case TableNameForm::kSpecial: {
      const SpecialTable* special = std::ranges::find(kSpecialTables, value.View(), &SpecialTable::name);
      if (special != std::end(kSpecialTables)) {
        table = OpenIndexByKind(special->indexKind, nullptr);
      }
      break;
    }
  }
  if (RefPtr<BookIndexTable> index = BookIndexTable::FromTable(table)) {
    // The full name, prefix included, is stored, because BookIndexTable::CompareTableName compares
    // whole names for the named forms. A table that did not open is null here and is neither named
    // nor registered.
    index->SetTableName(name);
    RegisterResource(*index);
    // The dictionary's table looks words up through their inflections.
    if (match->form == TableNameForm::kSpecial && value.View() == u"default") (void)index->OpenInflectionTable();
  }
  return table;
}

RefPtr<BookResource> BookDatabase::OpenIndexByKind(uint32_t kind, StringSlice* name) {
  RefPtr<BookIndexTable> table = BookIndexTable::OpenByKind(*this, kind);
  // The table is returned even when its name cannot be read.
  if (table && name != nullptr) (void)table->GetName(*name);
  return RefPtr<BookResource>(table.Get());
}

RefPtr<BookResource> BookDatabase::OpenIndexByNumber(uint32_t record) {
  return RefPtr<BookResource>(BookIndexTable::OpenByNumber(*this, record).Get());
}

RefPtr<BookResource> BookDatabase::OpenIndexByName(const StringSlice& name, uint32_t mode) {
  return RefPtr<BookResource>(BookIndexTable::OpenByName(*this, name, mode).Get());
}

bool BookDatabase::ResolveSubpath(const StringSlice& path, SubpathTarget& target) {
  // The path is brought into the form the metadata is searched by: no query, URI escapes applied,
  // and forward slashes for backslashes. The target is written after the search succeeds, so a
  // failure leaves it as it was.
  StringSlice key = path;
  StripUrlQuery(key);
  if (!key.EscapeUri(false, true) || !key.ReplaceChar(u'\\', u'/', UINT32_MAX)) {
    return false;
  }
  EntryInfo item;
  if (!m_reader->FindMetadata(key.View(), kPathMetadata, item, 0)) {
    return false;
  }
  // A path's kind is the fourth number: below 32 a place in a section of
  // the text, from 32 on a run of records.
  target.kind = item.numbers[3];
  target.value = item.value;
  target.start = item.numbers[0];
  target.end = item.numbers[1];
  target.extra = item.numbers[2];
  return true;
}

// Describes the text to the shared item source factory according to the reader's document kind.
// Other kinds set source to null and fail, leaving the paginator untouched.
bool BookDatabase::CreateItemSource(ItemSource*& source, Paginator** paginator) {
  ItemSourceRequest request;
  request.stream = m_reader.get();
  switch (m_reader->GetDocumentKind()) {
    case TextStream::kPlainTextDocument:
      request.kind = ItemSourceKind::kPlainText;
      request.byteMode = false;
      break;
    case TextStream::kMarkupDocument:
      request.kind = ItemSourceKind::kMarkup;
      request.oldMarkup = m_reader->GetVersion() < 2;
      // Byte mode is on for markup books except the reader's own pages: type 2 turns it on, type
      // 800 turns it off.
      request.byteMode = !IsReaderPageBookType(m_reader->GetBookType());
      break;
    default:
      source = nullptr;
      return false;
  }
  // The qualifier is needed: inside this method the plain name would find the member and hide the
  // free function.
  return nubrio::CreateItemSource(request, source, paginator, PaginatorKind::kBookFormatter);
}

}  // namespace nubrio
