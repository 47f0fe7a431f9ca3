#pragma once

// The books the reader generates as pages: the cart (the items of a named
// list, behind a contents list that links to each) and the interactions
// found between a list's items. Both are written from string-table
// templates in the interface language, whose fields stand between "###"
// marks.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nubrio {

class BookWriter;

// String-table ids of the templates (the French texts at + 1000).
enum class PageTemplate : uint32_t {
  kCartHead = 5800,
  kCartContentsEntry = 5801,
  kCartContentsEnd = 5802,
  kCartItem = 5803,
  kCartEmpty = 5804,
  kCartEnd = 5805,
  kInteractionsHead = 5810,
  kInteractionsRow = 5811,
  kInteractionsNone = 5812,
  kInteractionsEnd = 5813,
};

// One interaction: two items, the class of each through which they
// interact, and the link to its description.
struct InteractionRow {
  std::u16string first;
  std::u16string second;
  std::u16string firstClass;
  std::u16string secondClass;
  std::u16string href;
};

// Each writes the page and record 0 through a created writer, the title
// in the header too; the caller closes the writer. False when the writer
// failed.
[[nodiscard]] bool WriteCartBook(BookWriter& writer, std::u16string_view name, std::u16string_view title,
                                 std::span<const std::u16string> items);
[[nodiscard]] bool WriteInteractionsBook(BookWriter& writer, std::u16string_view title,
                                         std::span<const InteractionRow> rows);

}  // namespace nubrio
