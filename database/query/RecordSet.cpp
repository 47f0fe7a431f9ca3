/*
 * Ties a query result and its cursor to the tables that give field names and field values.
 * Construction opens the naming table, and ResolveField searches it before the key tables to turn
 * a name into a packed field code. Fields are read through a second index cursor that is set to
 * the query cursor's position at each use. The text getters empty their output first and report an
 * absent text by returning false.
 */
#include "database/query/RecordSet.h"

#include "book/document/Document.h"
#include "book/index/IndexEntryReader.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kFormatTag = 5;

}  // namespace

RecordSet::RecordSet(RefPtr<QueryResult> result, QueryCursor&& cursor)
    : m_result(std::move(result)), m_cursor(std::move(cursor)) {
  // Without a table the naming table stays null, and ResolveField then finds no name at all.
  if (BookIndexTable* table = m_result ? m_result->GetTable() : nullptr) {
    m_naming = table->OpenNamingTable();
    m_keyTables.SetSource(table);
  }
}

// The lookups and cursors read through the tables: they go first.
RecordSet::~RecordSet() {
  m_lookup.reset();
  m_fields.reset();
  m_keyTables.Clear();
  m_cursor.Invalidate();
  m_naming.Reset();
  m_result.Reset();
}

void RecordSet::Notify(ScriptNotification event, ScriptHeap& /*heap*/) {
  if (event == ScriptNotification::kUnreferenced) delete this;
}

IndexCursor& RecordSet::FieldCursor() {
  if (!m_fields) m_fields = std::make_unique<IndexCursor>(*m_result->GetTable());
  // The position is copied at every call, because the query cursor may have moved since the last
  // read.
  m_fields->SetPosition(m_cursor.GetPosition());
  return *m_fields;
}

std::uint32_t RecordSet::GetOrdinal() const {
  const IndexPosition& at = m_cursor.GetPosition();
  // Only a position on a real entry of a real table reaches OrdinalFromPosition; the other cases
  // end in one of the two sentinels.
  if (at.IsNone()) return kNoOrdinal;
  if (at.IsSentinel() || m_result->GetTable() == nullptr) return kPastEndOrdinal;
  return m_result->GetTable()->OrdinalFromPosition(at);
}

bool RecordSet::GetTableName(StringSlice& text) const {
  text.Release();
  return m_result->GetTable() != nullptr && m_result->GetTable()->GetName(text);
}

bool RecordSet::GetFormatText(StringSlice& text) {
  text.Release();
  BookIndexTable* table = m_result->GetTable();
  if (table == nullptr || m_cursor.GetPosition().IsSentinel()) return false;
  IndexEntryReader entry(*table);
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  std::uint32_t reference = 0;
  // The order matters: Seek picks the entry, FindTag finds the tag in it, and ReadValue then reads
  // a string reference, not the text itself. A tag of length 0 counts as absent.
  return entry.Seek(m_cursor.GetPosition()) && entry.FindTag(kFormatTag, length, perEntry) && length > 0 &&
         entry.ReadValue(reference) && table->GetString(reference, text);
}

bool RecordSet::GetBookName(StringSlice& text) {
  text.Release();
  // The local reference holds the document while its reader is in use.
  RefPtr<Document> document = m_result->GetDocument();
  TextStream* reader = document ? document->GetReader() : nullptr;
  return reader != nullptr && reader->GetDatabaseName(text);
}

bool RecordSet::GetBookShortName(StringSlice& text) {
  text.Release();
  RefPtr<Document> document = m_result->GetDocument();
  TextStream* reader = document ? document->GetReader() : nullptr;
  return reader != nullptr && reader->GetShortName(text);
}

bool RecordSet::ResolveField(std::u16string_view name, std::uint32_t& code) {
  BookIndexTable* table = m_result->GetTable();
  if (!m_naming || table == nullptr) return false;
  std::uint32_t mode = 0;
  // A name linked to this index, known by its first record, wins over one that a key table
  // resolves.
  const std::uint32_t tag = FindLinkedEntry(name, *m_naming, mode, table->GetFirstRecord());
  if (tag != kNoLinkedTag) {
    code = MakeFieldCode(tag, mode, kFieldKindString, 0);
    return true;
  }
  FieldDescriptor field;
  if (!m_keyTables.ResolveField(*m_naming, name, field)) return false;
  code = field.Code();
  return true;
}

bool RecordSet::BuildAnchor(StringSlice& text, std::uint32_t position, std::uint32_t sub, std::uint32_t subSub,
                            std::uint32_t entry) const {
  text.Release();
  BookIndexTable* table = m_result->GetTable();
  if (table == nullptr) return false;
  // Position 120, first record 7, entry 3, sub 0x0102 and subSub 0 give
  // "##-pos120-tableid7-entry3-sub2.0". The first append that fails stops the rest.
  bool built = text.AppendChars(u"##-pos") && text.AppendUnsigned(position, 10) && text.AppendChars(u"-tableid") &&
               text.AppendUnsigned(table->GetFirstRecord(), 10) && text.AppendChars(u"-entry") &&
               text.AppendUnsigned(entry, 10);
  // Only the low byte is written, so a caller can pass a whole field code and get its tag.
  if (built && sub != 0xFFFFFFFF) built = text.AppendChars(u"-sub") && text.AppendUnsigned(sub & 0xFF, 10);
  if (built && subSub != 0xFFFFFFFF) built = text.AppendChars(u".") && text.AppendUnsigned(subSub, 10);
  return built;
}

}  // namespace nubrio
