#pragma once

// KeyTableList: the tables of a book opened through "key_table=NAME" for
// the fields of one record set (or entry formatter), each opened once and
// known by its place in the list. Field codes of kind 3 name them by that
// place.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "book/document/BookIndexTable.h"
#include "book/index/EntryField.h"

namespace nubrio {

class KeyTableList final : public FieldTables {
 public:
  static constexpr std::int32_t kNotFound = -1;

  // The table whose key tables these are, and whose index name the naming
  // index knows them by.
  void SetSource(BookIndexTable* source) { m_source = source; }

  // The place of the key table of that name, opened through the source's
  // book when it is not in the list yet; kNotFound when it cannot be.
  [[nodiscard]] std::int32_t FindOrOpen(std::u16string_view name);
  [[nodiscard]] RefPtr<BookIndexTable> At(std::uint32_t index) const;
  // A field named after a key table: the tag that the naming index's entry
  // of the source's index gives (tag 7) for the key table's record.
  [[nodiscard]] bool ResolveField(IndexReader& naming, std::u16string_view name, FieldDescriptor& field);
  void Clear();

  [[nodiscard]] IndexReader* FieldTable(std::uint32_t identifier) override;
  [[nodiscard]] bool ResolveKeyField(IndexReader& naming, std::u16string_view name, FieldDescriptor& field) override {
    return ResolveField(naming, name, field);
  }

 private:
  BookIndexTable* m_source = nullptr;
  std::vector<RefPtr<BookIndexTable>> m_tables;
  std::vector<std::u16string> m_names;
};

}  // namespace nubrio
