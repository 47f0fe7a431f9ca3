// The item list's hit test, selection marks and pen.
#include "gui/controls/ItemListControl.h"

namespace nubrio {

// Goes through the laid-out entries and stops at the first one that contains the point. Later
// tests override earlier ones, so in the repainting modes a point in the highlight is the main
// part even where the leading part also matches. A row that cannot be selected ends the search
// with an empty hit. The index counts entries, not records; the row's position is in the entry.
ItemListHit ItemListControl::HitTest(const Point& point) const {
  for (std::uint32_t i = 0; i < m_entries.Count(); ++i) {
    const ItemListEntry& entry = m_entries.Get(i);
    std::uint32_t part = ItemListHit::kNone;
    if (entry.mainText.ContainsPoint(point)) {
      part = ItemListHit::kMainPart;
    }
    if (m_leadingIsHitPart && entry.leading.ContainsPoint(point)) {
      part = ItemListHit::kLeadingPart;
    }
    if (m_markByRepaint && entry.highlight.ContainsPoint(point)) {
      part = ItemListHit::kMainPart;
    }
    if (part != ItemListHit::kNone) {
      return entry.selectable ? ItemListHit{i, part} : ItemListHit{};
    }
  }
  return ItemListHit{};
}

bool ItemListControl::IsDirty(std::uint32_t index) const {
  for (std::uint32_t i = 0; i < m_dirty.Count(); ++i) {
    if (m_dirty.Get(i) == index) {
      return true;
    }
  }
  return false;
}

// Mode 0 toggles the inverted frame at once; the other modes note the row
// and repaint it with the next marked-only run.
void ItemListControl::Mark(const ItemListHit& hit) {
  // Invalid hits are dropped here, so callers may pass m_selection without asking whether anything
  // is selected.
  if (!IsValid(hit)) {
    return;
  }
  if (!m_markByRepaint) {
    DrawInvertedFrame(nullptr, hit);
  } else if (!IsDirty(hit.index)) {
    (void)m_dirty.Append(hit.index);
  }
}

// Marking twice undoes itself in mode 0. In the other modes the row only needs repainting, and
// PaintEntry picks the colours from m_selection at that time.
void ItemListControl::Unmark(const ItemListHit& hit) { Mark(hit); }

void ItemListControl::ClearSelection() {
  // The old hit is needed to find the frame or row, so it is unmarked before being reset.
  Unmark(m_selection);
  m_selection = ItemListHit{};
}

void ItemListControl::DropStaleHits() {
  if (!IsValid(m_selection)) {
    m_selection = ItemListHit{};
  }
  if (!IsValid(m_pressed)) {
    m_pressed = ItemListHit{};
  }
}

void ItemListControl::RepaintMarked() { (void)LayoutAndPaint(nullptr, nullptr, false, false, false, true); }

void ItemListControl::RedrawAll() {
  // Hidden, the rows are still laid out again, so that the entries always
  // name the rows from the top, and the selection keeps to them.
  (void)LayoutAndPaint(nullptr, nullptr, false, !m_visible, false, false);
  if (!m_visible) {
    DropStaleHits();
  }
}

bool ItemListControl::ArrowHoldsPen() {
  View* target = GetPointerTarget();
  return IsTargetLocked() && target != nullptr && (target == m_upArrow || target == m_downArrow);
}

bool ItemListControl::IsArrowAt(const Point& point) {
  // HasArrows is asked first because the arrow pointers are used right after it.
  return HasArrows() && (m_upArrow->AcceptsPointer(point) || m_downArrow->AcceptsPointer(point));
}

bool ItemListControl::OnPointerDown(const Point& point) {
  if (!m_visible) {
    return false;
  }
  if (IsArrowAt(point)) {
    (void)ContainerView::OnPointerDown(point);
    return true;
  }
  // Taking the focus can run code that destroys this list. The guard tells, and once it is dead no
  // member may be touched.
  LifetimeGuard guard(&Lifetime());
  SetFocus();
  if (!guard.IsAlive()) {
    return true;
  }
  const ItemListHit hit = HitTest(point);
  if (IsValid(hit)) {
    // The old mark goes before the new one is set. Tapping the selected row again in mode 0 takes
    // its frame away and redraws it, so it ends up framed.
    Unmark(m_selection);
    m_selection = hit;
    m_pressed = hit;
    Mark(hit);
    CapturePointer(false);
    RepaintMarked();
    return true;
  }
  if (!m_keepSelection) {
    ClearSelection();
  }
  m_pressed = ItemListHit{};
  RepaintMarked();
  // The listener may destroy the list in this call, so it comes last and nothing but the return
  // follows.
  if (!m_rect.ContainsPoint(point) && m_listener != nullptr) {
    (void)m_listener->OnListCommand(0);
  }
  return false;
}

bool ItemListControl::OnPointerMove(bool buttonDown, const Point& point) {
  if (ArrowHoldsPen()) {
    (void)ContainerView::OnPointerMove(buttonDown, point);
    return false;
  }
  const ItemListHit hit = HitTest(point);
  // In hover mode a raised pen that leaves the rows takes the selection with it.
  if (m_hoverSelect && !buttonDown && hit.IsNone()) {
    ClearSelection();
    m_pressed = ItemListHit{};
  }
  // The container sees moves that are over no row, except while a pressed row is being dragged.
  // That call is guarded because the list may not survive it.
  if (hit.IsNone() && !(buttonDown && IsValid(m_pressed))) {
    LifetimeGuard guard(&Lifetime());
    (void)ContainerView::OnPointerMove(buttonDown, point);
    if (!guard.IsAlive()) {
      return false;
    }
  }
  if (!buttonDown && !m_trackMoves) {
    RepaintMarked();
    return false;
  }
  if (m_hoverSelect) {
    if (IsValid(hit) && !(hit == m_selection)) {
      Unmark(m_selection);
      m_selection = hit;
      // The pressed row follows the selection, so lifting the pen on the new row still activates
      // it.
      m_pressed = hit;
      Mark(hit);
    }
  } else if (!m_markByRepaint && buttonDown && IsValid(m_pressed)) {
    // Mode 0: leaving the pressed row takes the frame away, coming back
    // onto it puts it back.
    if (hit == m_pressed) {
      // Marking toggles the frame, so it is done only when the frame is off; otherwise each
      // further move on the row would flip it. m_pressed survives leaving the row, which is what
      // makes coming back possible.
      if (m_selection.IsNone()) {
        m_selection = m_pressed;
        Mark(m_selection);
      }
    } else {
      ClearSelection();
    }
  }
  RepaintMarked();
  return false;
}

bool ItemListControl::OnPointerUp(const Point& point) {
  if (ArrowHoldsPen()) {
    (void)ContainerView::OnPointerUp(point);
    return true;
  }
  if (!m_pressed.IsNone()) {
    ReleasePointer(0);
    if (!m_keepSelection) {
      ClearSelection();
    }
  }
  const ItemListHit hit = HitTest(point);
  if (!IsValid(hit)) {
    m_pressed = ItemListHit{};
    RepaintMarked();
    return false;
  }
  // The pen came up on something other than what it went down on: the event is used up, but
  // nothing is activated.
  if (!(hit == m_pressed)) {
    RepaintMarked();
    return true;
  }
  m_pressed = ItemListHit{};
  RepaintMarked();
  // The position is copied and all state and painting are finished before the listener is called,
  // because it may destroy the list.
  const RowPosition row = m_entries.Get(hit.index).position;
  if (m_listener != nullptr) {
    if (hit.part == ItemListHit::kMainPart) {
      m_listener->OnItemActivated(row);
    } else {
      m_listener->OnLeadingPartActivated(row);
    }
  }
  return true;
}

}  // namespace nubrio
