/*
 * Holds one annotation for the list, flattening its text for display and sorting by load order.
 */
#include "library/annotations/AnnotationRow.h"

#include <algorithm>

#include "library/annotations/AnnotationKind.h"

namespace nubrio {

AnnotationRow::AnnotationRow(std::u16string text, std::uint32_t kindBit, std::uint32_t ordinal, std::uint32_t key)
    : m_iconIndex(AnnotationKinds::IconOf(kindBit)),
      m_text(std::move(text)),
      m_kindBit(kindBit),
      m_ordinal(ordinal),
      m_key(key) {}

// Works on a copy, so the stored text keeps its breaks; "a\r\nb" shows with two blanks.
std::u16string AnnotationRow::GetShownText() const {
  std::u16string shown = m_text;
  std::replace_if(
      shown.begin(), shown.end(), [](char16_t c) { return c == u'\n' || c == u'\v' || c == u'\r'; }, u' ');
  return shown;
}

void AnnotationRow::GetColumnText(TextString& out, int /*kind*/) const {
  const std::u16string shown = GetShownText();
  out.AssignWide(shown.c_str());
}

// The other row must be an AnnotationRow too. Comparing instead of subtracting avoids unsigned
// wrap-around: ordinals 1 and 2 give -1 ascending, 1 descending.
int AnnotationRow::Compare(const ListRow& other, int /*kind*/, bool ascending) const {
  const auto& row = static_cast<const AnnotationRow&>(other);
  const int order = m_ordinal < row.m_ordinal ? -1 : m_ordinal > row.m_ordinal ? 1 : 0;
  return ascending ? order : -order;
}

}  // namespace nubrio
