#pragma once

// A book's forms table: an index whose entries are the book's forms, keyed
// by form name, and their fields, keyed "FORM.FIELD". Entries keyed by a
// decimal text position link (tag 21) to the form that holds a control
// there. Books hold their controls without FORM tags; this table says which
// form each belongs to, where and how it is sent, and what a field holds
// while no page shows its control.
//
// The reading is bounded by the entry's own bytes: any table, sound or not,
// gives an entry or a refusal.

#include <cstdint>
#include <string>
#include <string_view>

#include "book/index/IndexPosition.h"

namespace nubrio {

class IndexReader;

// What a form's entry says.
struct FormTableEntry {
  std::u16string name;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::u16string action;
  std::u16string encodingText;
  std::u16string methodText;
  std::u16string submitScript;
  bool autoSubmit = false;
  bool persistent = false;
};

// What a field's entry says.
struct FieldTableEntry {
  std::uint32_t kind = 0;
  std::int32_t id = -1;
  std::u16string value;
  bool checked = false;
  std::int32_t selected = -1;
};

class FormTable {
 public:
  // The link from a position's entry to its form's.
  static constexpr std::uint32_t kLinkTag = 21;

  explicit FormTable(IndexReader& index) : m_index(index) {}

  // The entry whose key is the text; false when there is none.
  [[nodiscard]] bool Find(std::u16string_view key, IndexPosition& position);
  // Moves to the entry the position's link tag names.
  [[nodiscard]] bool FollowLink(IndexPosition& position);
  // False when the entry cannot be read or names no form.
  [[nodiscard]] bool ReadForm(const IndexPosition& position, FormTableEntry& out);
  // False when the entry has no kind, a kind outside 2 to 14, or a text
  // that cannot be read.
  [[nodiscard]] bool ReadField(const IndexPosition& position, FieldTableEntry& out);

 private:
  // A text of the index's strings, by reference and length.
  [[nodiscard]] bool Text(std::uint32_t reference, std::uint32_t length, std::u16string& out);

  IndexReader& m_index;
};

}  // namespace nubrio
