/*
 * Turns the history round by asking it for the opposite step: a walk from BeforeStart with Next
 * runs from the newest entry to the oldest and finishes at AtEnd. Ordinals count from 1 and
 * IndexOf from 0, both taken from the history's display index. No order is stored here, so each
 * answer follows the history as it stands.
 */
#include "pages/list/NewestFirstRows.h"

namespace nubrio {

// The marks swap too: before the newest row is after the history's last.
RowPosition NewestFirstRows::Next(const RowPosition& position) {
  if (position.atEnd != 0) {
    return RowPosition::AtEnd();
  }
  const RowPosition from = position.beforeStart != 0 ? RowPosition::AtEnd() : position;
  const RowPosition row = m_history->Previous(from);
  // Running out backwards has to read as the end here, so whatever mark the history returns is
  // replaced by AtEnd.
  return row.IsRow() ? row : RowPosition::AtEnd();
}

RowPosition NewestFirstRows::Previous(const RowPosition& position) {
  if (position.beforeStart != 0) {
    return RowPosition::BeforeStart();
  }
  const RowPosition from = position.atEnd != 0 ? RowPosition::BeforeStart() : position;
  const RowPosition row = m_history->Next(from);
  return row.IsRow() ? row : RowPosition::BeforeStart();
}

// The newest row is 1, as the history numbers its rows for display.
std::uint32_t NewestFirstRows::Ordinal(const RowPosition& position) {
  if (!position.IsRow()) {
    return position.Get();
  }
  const std::int32_t index = m_history->GetDisplayIndex(position);
  return index < 0 ? RowPosition::kAtEnd : static_cast<std::uint32_t>(index);
}

RowPosition NewestFirstRows::FromOrdinal(std::uint32_t ordinal) {
  const std::uint32_t count = m_history->GetRowCount();
  if (ordinal == 0 || ordinal >= RowPosition::kAtEnd) {
    return RowPosition::At(ordinal == 0 ? RowPosition::kBeforeStart : ordinal);
  }
  if (ordinal > count) {
    return RowPosition::AtEnd();
  }
  // With 5 rows, ordinal 1 gives cursor 4, the newest, and ordinal 5 gives cursor 0, the oldest.
  return m_history->CursorAt(count - ordinal);
}

std::uint32_t NewestFirstRows::IndexOf(const RowPosition& position) {
  const std::int32_t index = m_history->GetDisplayIndex(position);
  return index <= 0 ? kUnknown : static_cast<std::uint32_t>(index - 1);
}

}  // namespace nubrio
