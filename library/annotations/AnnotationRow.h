#pragma once

// One annotation of the list: the text it shows (with its page number),
// its kind, the order in which it was loaded and its record's key in the
// side file.

#include <cstdint>
#include <string>

#include "gui/controls/ListRow.h"

namespace nubrio {

class AnnotationRow final : public ListRow {
 public:
  AnnotationRow(std::u16string text, std::uint32_t kindBit, std::uint32_t ordinal, std::uint32_t key);

  // The text with line feeds, vertical tabs and carriage returns as blanks.
  [[nodiscard]] std::u16string GetShownText() const;
  [[nodiscard]] const std::u16string& GetText() const { return m_text; }
  void SetText(std::u16string text) { m_text = std::move(text); }
  [[nodiscard]] std::uint32_t GetKindBit() const { return m_kindBit; }
  [[nodiscard]] std::uint32_t GetOrdinal() const { return m_ordinal; }
  [[nodiscard]] std::uint32_t GetKey() const { return m_key; }

  void GetColumnText(TextString& out, int kind) const override;
  [[nodiscard]] int Compare(const ListRow& other, int kind, bool ascending) const override;
  [[nodiscard]] int GetIconIndex() const override { return m_iconIndex; }

 private:
  std::int32_t m_iconIndex;
  std::u16string m_text;
  std::uint32_t m_kindBit;
  std::uint32_t m_ordinal;
  std::uint32_t m_key;
};

}  // namespace nubrio
