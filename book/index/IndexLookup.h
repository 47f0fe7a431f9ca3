#pragma once

// IndexLookup: turns an index entry into the text a reader shows: the
// entry rendered by its display template (tag 5, a string reference) when
// it names one, else its marked headword. Templates are parsed once and
// kept while entries name the same one.

#include <cstdint>
#include <memory>
#include <vector>

#include "book/index/EntryTemplate.h"
#include "book/index/IndexCursor.h"

namespace nubrio {

class IndexLookup {
 public:
  static constexpr std::size_t kCapacity = 256;
  static constexpr std::u16string_view kBadTemplate = u"error:incorrect identifier";

  // The index's entries, the naming index that resolves template fields
  // (none: only "orth") and the tables of kind 3 fields. All three must
  // outlive the lookup.
  void Attach(IndexReader& index, IndexReader* naming, FieldTables* tables);
  void Reset();

  // The entry as text; "error:incorrect identifier" when its template
  // cannot be read or parsed.
  [[nodiscard]] bool GetFieldText(const IndexPosition& position, StringSlice& text);
  // The entry's displayed headword without its homograph mark (what word
  // lists and history rows compare); false when the entry cannot be read.
  [[nodiscard]] bool GetField137Text(const IndexPosition& position, StringSlice& text);

 private:
  [[nodiscard]] bool PrepareEntry(const IndexPosition& position);

  std::unique_ptr<IndexCursor> m_cursor;
  std::unique_ptr<IndexEntryReader> m_entry;
  std::unique_ptr<EntryFormatter> m_formatter;
  IndexReader* m_index = nullptr;
  FieldTables* m_tables = nullptr;
  std::vector<TemplateItem> m_items;
  std::uint32_t m_template = kNoTemplate;
  bool m_formatted = false;

  static constexpr std::uint32_t kNoTemplate = 0xFFFFFFFF;
};

}  // namespace nubrio
