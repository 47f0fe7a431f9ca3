/*
 * Answers a table's questions about rows from a row count and a sparse map of extras keyed by row
 * index. Stepping works on the position and the count alone, while the methods that fetch text,
 * style, icon or short text look the row up and fall back to a default when it has no entry. The
 * setters add entries without looking at the count, so extras set for a row past the end stay
 * hidden until the count grows.
 */
#include "tests/gui/support/TestRowSource.h"

#include <string>

namespace nubrio::test {

void TestRowSource::SetStyle(std::uint32_t row, std::uint8_t set, std::uint8_t clear, std::uint8_t flip) {
  // Creates the entry if needed; hasText stays false, so a row that is only styled still reads
  // "Row N".
  TableItemRecord& record = m_extras[row].record;
  record.bytes[0] = set;
  record.bytes[1] = clear;
  record.bytes[2] = flip;
}

const TestRowSource::Extras* TestRowSource::ExtrasOf(const RowPosition& position) const {
  auto found = m_extras.find(position.index);
  return found != m_extras.end() ? &found->second : nullptr;
}

RowPosition TestRowSource::Previous(const RowPosition& position) {
  ++m_steps;
  // With 5 rows the end steps back to index 4; with none it goes straight to before the start.
  if (position.atEnd != 0) {
    return m_count > 0 ? RowPosition::At(m_count - 1) : RowPosition::BeforeStart();
  }
  if (!IsRow(position) || position.index == 0) {
    return RowPosition::BeforeStart();
  }
  return RowPosition::At(position.index - 1);
}

RowPosition TestRowSource::Next(const RowPosition& position) {
  ++m_steps;
  if (position.beforeStart != 0) {
    return m_count > 0 ? RowPosition::At(0) : RowPosition::AtEnd();
  }
  // Also catches a row that a smaller SetRowCount has cut off.
  if (!IsRow(position) || position.index + 1 >= m_count) {
    return RowPosition::AtEnd();
  }
  return RowPosition::At(position.index + 1);
}

void TestRowSource::GetFormatted(const RowPosition& position, StringSlice& text) {
  ++m_fetches;
  text.Clear();
  if (!IsRow(position)) {
    return;
  }
  const Extras* extras = ExtrasOf(position);
  if (extras != nullptr && extras->hasText) {
    (void)text.AppendChars(extras->text);
    return;
  }
  std::string number = std::to_string(position.index);
  std::u16string row = u"Row " + std::u16string(number.begin(), number.end());
  (void)text.AppendChars(row);
}

void TestRowSource::GetItemRecord(const RowPosition& position, TableItemRecord& item) {
  const Extras* extras = IsRow(position) ? ExtrasOf(position) : nullptr;
  item = extras != nullptr ? extras->record : TableItemRecord{};
}

std::uint32_t TestRowSource::GetIcon(const RowPosition& position) {
  const Extras* extras = IsRow(position) ? ExtrasOf(position) : nullptr;
  return extras != nullptr && extras->icon != kNoIcon ? extras->icon : m_defaultIcon;
}

void TestRowSource::GetShortId(const RowPosition& position, StringSlice& text) {
  text.Clear();
  const Extras* extras = IsRow(position) ? ExtrasOf(position) : nullptr;
  if (extras != nullptr) {
    (void)text.AppendChars(extras->shortText);
  }
}

std::uint32_t TestRowSource::Ordinal(const RowPosition& position) {
  // Ordinals count from 1, so row 0 gives 1, and FromOrdinal can read 0 as before the start.
  return position.IsRow() ? position.index + 1 : position.Get();
}

RowPosition TestRowSource::FromOrdinal(std::uint32_t ordinal) {
  if (ordinal == RowPosition::kBeforeStart || ordinal == RowPosition::kAtEnd || ordinal == 0) {
    return ordinal == RowPosition::kAtEnd ? RowPosition::AtEnd() : RowPosition::BeforeStart();
  }
  return RowPosition::At(ordinal - 1);
}

std::uint32_t TestRowSource::IndexOf(const RowPosition& position) {
  return IsRow(position) ? position.index : kUnknown;
}

}  // namespace nubrio::test
