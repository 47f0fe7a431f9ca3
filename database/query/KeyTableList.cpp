/*
 * Opens key tables by name on first use and hands out their place in the list as the identifier
 * that field descriptors carry. ResolveField finds or opens the table and looks up its tag;
 * FieldTable turns the identifier back into the table. The two vectors grow together, so a place
 * in one is the same place in the other.
 */
#include "database/query/KeyTableList.h"

#include <algorithm>

#include "book/document/Document.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kKeyTablePrefix = u"key_table=";
// A book names few key tables; more than this is a page gone astray.
constexpr std::size_t kMaxKeyTables = 256;

}  // namespace

std::int32_t KeyTableList::FindOrOpen(std::u16string_view name) {
  const auto found = std::ranges::find(m_names, name);
  if (found != m_names.end()) return static_cast<std::int32_t>(found - m_names.begin());
  Document* document = m_source != nullptr ? m_source->GetDocument() : nullptr;
  // The limit stops new tables only; names already in the list were answered above.
  if (document == nullptr || m_tables.size() >= kMaxKeyTables) return kNotFound;
  StringSlice resource(kKeyTablePrefix);
  if (!resource.AppendChars(name)) return kNotFound;
  RefPtr<BookIndexTable> table = BookIndexTable::FromTable(document->OpenResourceByName(resource));
  // A failed open is not remembered, so the next request for the name tries again.
  if (!table) return kNotFound;
  m_tables.push_back(std::move(table));
  m_names.emplace_back(name);
  return static_cast<std::int32_t>(m_tables.size() - 1);
}

RefPtr<BookIndexTable> KeyTableList::At(std::uint32_t index) const {
  return index < m_tables.size() ? m_tables[index] : RefPtr<BookIndexTable>();
}

IndexReader* KeyTableList::FieldTable(std::uint32_t identifier) {
  return identifier < m_tables.size() ? m_tables[identifier].Get() : nullptr;
}

bool KeyTableList::ResolveField(IndexReader& naming, std::u16string_view name, FieldDescriptor& field) {
  StringSlice indexName;
  if (m_source == nullptr || !m_source->GetName(indexName)) return false;
  const std::int32_t index = FindOrOpen(name);
  if (index == kNotFound) return false;
  // The record is sought relative to the naming index's link base: a table whose first record is
  // 120 becomes 20 when the base is 100.
  const std::uint32_t record = m_tables[static_cast<std::size_t>(index)]->GetFirstRecord() - naming.GetLinkBase();
  const std::uint32_t tag = BookIndexTable::FindValueInTag(indexName.View(), naming, record, true);
  if (tag == kNoLinkedTag) return false;
  field = {tag, static_cast<std::uint32_t>(index), kFieldModeText, kFieldKindKeyOfTable, 0};
  return true;
}

// Places start again from 0, so a field descriptor resolved before this may name another table or
// none.
void KeyTableList::Clear() {
  m_tables.clear();
  m_names.clear();
}

}  // namespace nubrio
