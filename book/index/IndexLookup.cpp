/*
 * Produces an entry's text in two stages. PrepareEntry puts the cursor on the entry and sets
 * m_formatted when its template is ready; GetFieldText then renders the parsed items, or reads the
 * marked headword, through that same cursor. Attach must come before an entry can be read.
 * GetField137Text shares only the cursor and leaves the kept template as it was.
 */
#include "book/index/IndexLookup.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kTemplateTag = 5;

}  // namespace

void IndexLookup::Attach(IndexReader& index, IndexReader* naming, FieldTables* tables) {
  m_index = &index;
  m_tables = tables;
  m_cursor = std::make_unique<IndexCursor>(index);
  m_entry = std::make_unique<IndexEntryReader>(index);
  m_formatter = std::make_unique<EntryFormatter>(naming, tables);
  Reset();
}

void IndexLookup::Reset() {
  m_items.clear();
  m_template = kNoTemplate;
  m_formatted = false;
}

bool IndexLookup::PrepareEntry(const IndexPosition& position) {
  m_formatted = false;
  if (m_index == nullptr || position.IsSentinel() || !m_entry->Seek(position)) return false;
  m_cursor->SetPosition(position);
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  std::uint32_t reference = 0;
  // An entry whose template tag is absent, empty or unreadable is no failure: true with
  // m_formatted still false sends GetFieldText to the headword.
  if (!m_entry->FindTag(kTemplateTag, length, perEntry) || length == 0 || !m_entry->ReadValue(reference)) return true;
  m_formatted = true;
  if (reference == m_template) return true;
  // Parse writes into m_items, so the old reference is dropped first. After a failure the next
  // entry naming this template parses again instead of matching a half-filled list.
  m_template = kNoTemplate;
  StringSlice text;
  if (!m_index->GetString(reference, text) ||
      m_formatter->Parse(text.View(), m_index->GetFirstRecord(), m_items) == TemplateParse::kError) {
    m_items.clear();
    return false;
  }
  m_template = reference;
  return true;
}

bool IndexLookup::GetFieldText(const IndexPosition& position, StringSlice& text) {
  text.Release();
  // A sentinel or an entry that does not load ends here too, so a true result does not prove that
  // the entry was read.
  if (!PrepareEntry(position)) return text.AppendChars(kBadTemplate);
  if (m_formatted) {
    const std::u16string rendered = RenderTemplate(m_items, *m_cursor, m_tables, kCapacity);
    return text.AppendChars(rendered);
  }
  FieldValue headword;
  const FieldDescriptor marked{0xFFFFFFFF, kNoFieldTable, 0, kFieldKindPseudo, kFieldHeadwordMarked};
  if (!m_cursor->ReadFieldText(marked, 0, m_tables, headword)) return false;
  text = headword.text;
  return true;
}

bool IndexLookup::GetField137Text(const IndexPosition& position, StringSlice& text) {
  text.Release();
  if (m_cursor == nullptr || position.IsSentinel()) return false;
  m_cursor->SetPosition(position);
  FieldValue headword;
  const FieldDescriptor plain{0xFFFFFFFF, kNoFieldTable, 0, kFieldKindPseudo, kFieldHeadword};
  if (!m_cursor->ReadFieldText(plain, 0, m_tables, headword)) return false;
  text = headword.text;
  return true;
}

}  // namespace nubrio
