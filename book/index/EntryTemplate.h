#pragma once

// Display templates of dictionary entries: literal text (quoted between
// single quotes where it holds letters; two quotes give one) and field
// names, each field optionally followed by "|SEPARATOR|", which repeats it
// for every value it has with the separator between them. Names resolve
// to fields through the book's naming index.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "book/index/EntryField.h"
#include "book/index/IndexCursor.h"

namespace nubrio {

struct TemplateItem {
  enum class Type : std::uint8_t { kLiteral = 1, kField = 2, kSeparator = 3 };
  Type type = Type::kLiteral;
  FieldDescriptor field;
  std::u16string text;  // the literal or separator
};

enum class TemplateParse : std::uint8_t { kDone = 0, kError = 1, kEndsWithBar = 2 };

// Resolves a field name of a template: "orth" is the marked headword; any
// other name goes through the naming index (tag 11 of the name's entry
// for the index being shown), then through the tables.
class EntryFormatter {
 public:
  EntryFormatter(IndexReader* naming, FieldTables* tables) : m_naming(naming), m_tables(tables) {}

  [[nodiscard]] bool ResolveFieldName(std::u16string_view name, std::uint32_t number, FieldDescriptor& field);
  [[nodiscard]] TemplateParse Parse(std::u16string_view text, std::uint32_t number, std::vector<TemplateItem>& items);

 private:
  IndexReader* m_naming;
  FieldTables* m_tables;
};

// The items rendered for the cursor's entry, at most `capacity` - 1
// characters in all.
[[nodiscard]] std::u16string RenderTemplate(const std::vector<TemplateItem>& items, IndexCursor& cursor,
                                            FieldTables* tables, std::size_t capacity);

}  // namespace nubrio
