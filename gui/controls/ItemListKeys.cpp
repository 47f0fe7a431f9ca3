// The item list's keys, commands, scrolling, arrow buttons and the showing
// of a given row.
#include <algorithm>
#include <cstdlib>

#include "gui/controls/ItemListControl.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/KeyTables.h"
#include "gui/view/ListIndexStepping.h"

namespace nubrio {

namespace {

bool SamePosition(const RowPosition& a, const RowPosition& b) {
  return a.Get() == b.Get() && a.extra == b.extra;
}

// Adds without wrapping: a held arrow's counter only grows.
std::uint32_t SaturatingAdd(std::uint32_t a, std::uint32_t b) { return a > 0xFFFFFFFFu - b ? 0xFFFFFFFFu : a + b; }

}  // namespace

std::uint32_t ItemListControl::KeyCode(const KeyEvent& key) const {
  // A record whose code word is a table of codes by context is read at the
  // list's own column of the key tables.
  const std::uint32_t code = ResolveKeyCode(key, m_keyColumn);
  return code != KeyEvent::kNoAction ? code : 0;
}

bool ItemListControl::HandleKey(const KeyEvent& key) {
  if (!m_visible) {
    return false;
  }
  if (m_listener != nullptr) {
    LifetimeGuard guard(&Lifetime());
    std::int32_t code = 0;
    const bool translated = m_listener->TranslateKey(key, code);
    if (!guard.IsAlive()) {
      return true;
    }
    if (translated) {
      return m_listener->OnListCommand(code) != 0;
    }
  }
  if (m_entries.Count() == 0) {
    return false;
  }
  const std::uint32_t code = KeyCode(key);
  if (code >= kKeyPageForward && code <= kKeyThreeRowsBack) {
    return SendScrollCommand(static_cast<ItemListCommand>(
        static_cast<std::uint32_t>(ItemListCommand::kPageForward) + code - kKeyPageForward));
  }
  switch (code) {
    case kKeyActivate: {
      RowPosition row;
      if (!GetSelectedPosition(row)) {
        return false;
      }
      if (m_listener != nullptr) {
        m_listener->OnItemActivated(row);
      }
      return true;
    }
    case kKeyNext:
    case kKeyNextAlternate: return MoveSelection(true);
    case kKeyPrevious:
    case kKeyPreviousAlternate: return MoveSelection(false);
    default: return false;
  }
}

// The scroll keys' commands go to the parent when it scrolls the list (a
// table view keeps its own page state); the key counts as used when the
// first row shown changed.
bool ItemListControl::SendScrollCommand(ItemListCommand command) {
  const RowPosition before = m_entries.Count() > 0 ? m_entries.Get(0).position : RowPosition::AtEnd();
  LifetimeGuard guard(&Lifetime());
  ContainerView* parent = GetParent();
  if (m_scrollViaParent && parent != nullptr) {
    (void)parent->DoCommand(static_cast<std::uint32_t>(command), 0);
  } else {
    (void)DoCommand(static_cast<std::uint32_t>(command), 0);
  }
  if (!guard.IsAlive()) {
    return true;
  }
  return m_entries.Count() == 0 || !SamePosition(m_entries.Get(0).position, before);
}

bool ItemListControl::MoveSelection(bool forward) {
  const std::uint32_t count = m_entries.Count();
  ListStep step;
  (void)StepListIndex(forward, IsValid(m_selection) ? m_selection.index : kNoListIndex, count, step);
  std::uint32_t next = step.next;
  if (!step.pastEnd && !m_entries.Get(next).selectable) {
    next = forward ? next + 1 : next - 1;
  }
  if (next >= count) {
    return m_pageOnSelectionMove ? TurnPageForSelection(forward) : ScrollForSelection(forward);
  }
  Unmark(m_selection);
  m_selection = ItemListHit{next, ItemListHit::kMainPart};
  Mark(m_selection);
  RepaintMarked();
  return true;
}

bool ItemListControl::TurnPageForSelection(bool forward) {
  const RowPosition beyond = forward ? m_source->Next(m_entries.Get(m_entries.Count() - 1).position)
                                     : m_source->Previous(m_entries.Get(0).position);
  if (!beyond.IsRow()) {
    return false;
  }
  ClearSelection();
  m_scrolling = true;
  LifetimeGuard guard(&Lifetime());
  (void)SendScrollCommand(forward ? ItemListCommand::kPageForward : ItemListCommand::kPageBack);
  if (!guard.IsAlive()) {
    return true;
  }
  m_scrolling = false;
  if (m_entries.Count() > 0) {
    Unmark(m_selection);
    m_selection = ItemListHit{forward ? 0 : m_entries.Count() - 1, ItemListHit::kMainPart};
    Mark(m_selection);
    RepaintMarked();
  }
  return true;
}

// One row scrolls in and takes the selection; a row that cannot be
// selected makes it scroll once more, except at the first row, where the
// selection goes to the row after it.
bool ItemListControl::ScrollForSelection(bool forward) {
  if (!ScrollBy(forward ? 1 : -1, true) || m_entries.Count() == 0) {
    return false;
  }
  auto landing = [&] { return forward ? m_entries.Count() - 1 : 0u; };
  std::uint32_t index = landing();
  if (!m_entries.Get(index).selectable) {
    if (!forward && !m_source->Previous(m_entries.Get(0).position).IsRow()) {
      index = std::min(1u, m_entries.Count() - 1);
    } else if (ScrollBy(forward ? 1 : -1, true)) {
      index = landing();
    }
  }
  Unmark(m_selection);
  m_selection = ItemListHit{index, ItemListHit::kMainPart};
  Mark(m_selection);
  RepaintMarked();
  return true;
}

// Moves the top n rows (back for n < 0) and answers how many it moved.
// Forward the top moves only while a row follows the last one shown, so
// the last page is never left short.
std::uint32_t ItemListControl::StepRows(std::int32_t n) {
  if (!m_source || n == 0) {
    return 0;
  }
  std::uint32_t moved = 0;
  const std::uint32_t wanted = static_cast<std::uint32_t>(std::abs(static_cast<std::int64_t>(n)));
  if (n < 0) {
    while (moved < wanted) {
      RowPosition previous = m_source->Previous(m_top);
      if (!previous.IsRow()) {
        break;
      }
      m_top = previous;
      ++moved;
    }
    return moved;
  }
  if (m_entries.Count() == 0 || !m_top.IsRow()) {
    return 0;
  }
  RowPosition last = m_entries.Get(m_entries.Count() - 1).position;
  while (moved < wanted) {
    RowPosition next = m_source->Next(last);
    RowPosition top = m_source->Next(m_top);
    if (!next.IsRow() || !top.IsRow()) {
      break;
    }
    last = next;
    m_top = top;
    ++moved;
  }
  return moved;
}

// The selection keeps to its row while it stays in view: forward by m it
// moves up m entries (to the first when its row went), back by m down m
// entries (to the last at most).
void ItemListControl::FollowSelection(std::int32_t moved) {
  if (!IsValid(m_selection) || moved == 0) {
    return;
  }
  const std::uint32_t steps = static_cast<std::uint32_t>(std::abs(static_cast<std::int64_t>(moved)));
  if (moved > 0) {
    m_selection.index = m_selection.index >= steps ? m_selection.index - steps : 0;
  } else {
    m_selection.index = std::min(SaturatingAdd(m_selection.index, steps), m_entries.Count() - 1);
  }
}

bool ItemListControl::ScrollBy(std::int32_t n, bool keepSelectionIndex) {
  const std::uint32_t moved = StepRows(n);
  if (moved == 0) {
    return false;
  }
  if (!keepSelectionIndex) {
    FollowSelection(n > 0 ? static_cast<std::int32_t>(moved) : -static_cast<std::int32_t>(moved));
  }
  RedrawAll();
  return true;
}

void ItemListControl::PageForward() {
  const RowPosition next = m_source->Next(m_entries.Get(m_entries.Count() - 1).position);
  if (!next.IsRow()) {
    return;
  }
  m_top = next;
  ClearSelection();
  m_pressed = ItemListHit{};
  RedrawAll();
}

// The page before: the rows that fit, counted back from the row above the
// top, the uppermost of them the new top.
void ItemListControl::PageBack() {
  const RowPosition previous = m_source->Previous(m_top);
  if (!previous.IsRow()) {
    return;
  }
  ClearSelection();
  m_pressed = ItemListHit{};
  m_top = previous;
  (void)LayoutAndPaint(nullptr, nullptr, true, true, false, false);
  if (m_entries.Count() > 0) {
    m_top = m_entries.Get(m_entries.Count() - 1).position;
  }
  RedrawAll();
}

bool ItemListControl::DoCommand(std::uint32_t command, std::uint32_t /*argument*/) {
  (void)BeginUpdate(false);
  bool known = true;
  const bool haveRows = m_source && m_entries.Count() > 0;
  std::int32_t step = 0;
  switch (static_cast<ItemListCommand>(command)) {
    case ItemListCommand::kPageForward:
      if (haveRows) {
        PageForward();
      }
      break;
    case ItemListCommand::kPageBack:
      if (haveRows) {
        PageBack();
      }
      break;
    case ItemListCommand::kRowForward: step = 1; break;
    case ItemListCommand::kRowBack: step = -1; break;
    case ItemListCommand::kThreeRowsForward: step = m_entries.Count() >= 3 ? 3 : 0; break;
    case ItemListCommand::kThreeRowsBack: step = -3; break;
    case ItemListCommand::kToFirstRow:
      Unmark(m_selection);
      m_top = RowPosition::BeforeStart();
      m_selection = ItemListHit{0, ItemListHit::kMainPart};
      RedrawAll();
      break;
    default: known = false; break;
  }
  if (haveRows && step != 0) {
    (void)ScrollBy(step, false);
  }
  EndUpdate();
  return known;
}

void ItemListControl::OnButtonEvent(ImageButton& button, std::uint32_t event) {
  if (event == ImageButton::kReleased) {
    m_repeatCount = 0;
    return;
  }
  if (event != ImageButton::kPressed) {
    return;
  }
  // Each press and repeat adds an eighth more: the step grows while the
  // arrow is held.
  m_repeatCount = SaturatingAdd(m_repeatCount, m_repeatCount / 8 + 1);
  const std::int32_t rows = static_cast<std::int32_t>(m_repeatCount / 8 + 1);
  (void)ScrollBy(&button == m_downArrow ? rows : -rows, false);
}

void ItemListControl::ShowPosition(DrawingSurface* surface, const RowPosition& position, bool scroll) {
  if ((!m_visible && surface == nullptr) || m_rect.IsEmpty()) {
    m_pending = position;
    return;
  }
  m_pending = RowPosition::AtEnd();
  ClearSelection();
  if (!position.IsRow() || !m_source) {
    RepaintMarked();
    return;
  }
  if (scroll) {
    ScrollAround(surface, position);
    return;
  }
  if (m_top.IsRow()) {
    const std::uint32_t row = m_source->IndexOf(position);
    const std::uint32_t top = m_source->IndexOf(m_top);
    const std::int64_t offset = std::int64_t{row} - std::int64_t{top};
    // Only a row among those shown can be selected.
    if (row != RowSource::kUnknown && top != RowSource::kUnknown && offset >= 0 &&
        offset < m_entries.Count()) {
      m_selection = ItemListHit{static_cast<std::uint32_t>(offset), ItemListHit::kMainPart};
      Mark(m_selection);
    }
  }
  RepaintMarked();
}

// The row goes near the middle: when every row back to the first fits above
// it, the list starts at the first row; otherwise the row that lies at the
// middle of a run back from it becomes the top, moved back again when the
// rows from there leave room at the bottom.
void ItemListControl::ScrollAround(DrawingSurface* surface, const RowPosition& position) {
  const bool hidden = surface != nullptr;
  m_top = position;
  const bool filled = LayoutAndPaint(surface, nullptr, true, true, false, false);
  if (!filled) {
    if (m_entries.Count() > 0) {
      m_top = m_entries.Get(m_entries.Count() - 1).position;
    }
  } else {
    const std::int64_t middle = m_rect.y + m_rect.height / 2;
    for (std::uint32_t i = 0; i < m_entries.Count(); ++i) {
      const Rect& row = m_entries.Get(i).highlight;
      if (row.y <= middle && middle < row.Bottom()) {
        m_top = m_entries.Get(i).position;
        break;
      }
    }
    if (!LayoutAndPaint(surface, nullptr, false, true, false, false) && m_entries.Count() > 0) {
      const ItemListEntry& last = m_entries.Get(m_entries.Count() - 1);
      MoveTopBackIntoSpace(surface, m_rect.Bottom() - last.highlight.Bottom());
    }
  }
  (void)LayoutAndPaint(surface, nullptr, false, false, hidden, false);
  for (std::uint32_t i = 0; i < m_entries.Count(); ++i) {
    if (SamePosition(m_entries.Get(i).position, position)) {
      m_selection = ItemListHit{i, ItemListHit::kMainPart};
      Mark(m_selection);
      break;
    }
  }
  (void)LayoutAndPaint(surface, nullptr, false, false, hidden, true);
}

void ItemListControl::MoveTopBackIntoSpace(DrawingSurface* surface, std::int64_t space) {
  const RowPosition top = m_top;
  const RowPosition previous = m_source->Previous(m_top);
  if (space <= 0 || !previous.IsRow()) {
    return;
  }
  m_top = previous;
  (void)LayoutAndPaint(surface, nullptr, true, true, false, false);
  m_top = top;
  std::int64_t used = 0;
  for (std::uint32_t i = 0; i < m_entries.Count(); ++i) {
    used += m_entries.Get(i).highlight.height;
    if (used > space) {
      break;
    }
    m_top = m_entries.Get(i).position;
  }
}

}  // namespace nubrio
