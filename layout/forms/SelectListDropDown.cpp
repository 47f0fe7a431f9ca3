// The list part's drop-down, its keys, and its view's operations.
#include <algorithm>
#include <new>

#include "gui/controls/ItemListControl.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/KeyTables.h"
#include "layout/forms/DropDownPopup.h"
#include "layout/forms/FormDrawing.h"
#include "layout/forms/SelectListPart.h"

namespace nubrio {
namespace {

using form_drawing::Shrunk;

// Reader actions.
constexpr std::int32_t kUp = 3;
constexpr std::int32_t kDown = 4;
constexpr std::int32_t kPageDown = 11;
constexpr std::int32_t kPageUp = 12;
constexpr std::int32_t kCancel = 24;
constexpr std::int32_t kNextLink = 1035;
constexpr std::int32_t kPreviousLink = 1036;
// The list's column of the key tables.
constexpr std::uint32_t kKeyColumn = 6;
// Room kept between a list cut to the window and the window's edges.
constexpr std::int32_t kWindowMargin = 2;

}  // namespace

// The guard is asked before the popup is touched: m_popup is a bare pointer, and the popup can end
// while the pointer still holds its address.
bool SelectListPart::IsDropDownOpen() const {
  return m_popup != nullptr && m_popupGuard.IsAlive() && m_popup->IsOpen();
}

// Fails without changing anything when there is no item list, no surface or no measured size. A
// drop-down that is already open stays where it is and the answer is true.
bool SelectListPart::OpenDropDown(const Point& below, const Point& above, View* anchor, std::int32_t width,
                                  bool takeFocus) {
  if (m_itemList == nullptr || GetSurface() == nullptr) {
    return false;
  }
  if (IsDropDownOpen()) {
    return true;
  }
  Size measured;
  if (!MeasureList(measured)) {
    return false;
  }
  // Taken before the popup is built, so that OnDropDownGone can put the view back here if it is
  // left without a parent.
  m_home = m_view.GetParent();
  m_itemList->SetDisplayMode(kDropDownMode);
  auto* popup = new (std::nothrow) DropDownPopup(GetSurface(), *this);
  if (popup == nullptr) {
    // Also serves as the undo for a failed opening: it puts the display mode and the placement
    // back.
    OnDropDownGone();
    return false;
  }
  m_popup = popup;
  m_popupGuard.Attach(&popup->Lifetime());
  (void)m_itemList->SetVisible(true);

  Rect list{below.x, below.y, width > 0 ? width : measured.width, measured.height};
  Rect screen;
  popup->GetScreenRect(screen, anchor);
  // With a screen from 0 to 480, below.y 400, above.y 380 and a list 120 high, only 80 remain
  // below, but 380 are free above, so the list starts at 260.
  if (screen.y + screen.height - below.y < list.height) {
    if (above.y - screen.y < list.height) {
      // Fits on neither side: from the window's top, cut to the window.
      list.y = kWindowMargin;
      list.height = std::min(list.height, std::max(0, screen.height - 2 * kWindowMargin));
    } else {
      list.y = above.y - list.height;
    }
  }
  popup->PlaceAt(list, anchor, true);
  // The list follows the rectangle the popup reports after placing, not the one asked for.
  PlaceList(popup->GetRect());
  (void)popup->SetOpen(true);
  // Opening can end the popup, so its lifetime is tested before IsOpen. It is deleted here only if
  // it still exists.
  if (!m_popupGuard.IsAlive() || !popup->IsOpen()) {
    if (m_popupGuard.IsAlive()) {
      delete popup;
    }
    OnDropDownGone();
    return false;
  }
  if (takeFocus) {
    m_itemList->SetFocus();
  }
  if (HasRow()) {
    ShowSelectedRow();
  } else {
    (void)m_itemList->EnsureSelection();
  }
  m_view.Draw(nullptr);
  return true;
}

bool SelectListPart::CloseDropDown() {
  if (!IsDropDownOpen()) {
    return false;
  }
  // The popup ends itself; its end brings OnDropDownGone.
  (void)m_popup->SetOpen(false);
  return true;
}

// The pointer and guard are cleared first, so IsDropDownOpen is false for everything called below.
void SelectListPart::OnDropDownGone() {
  m_popup = nullptr;
  m_popupGuard.Detach();
  if (m_itemList == nullptr) {
    return;
  }
  (void)m_itemList->SetVisible(false);
  m_itemList->SetDisplayMode(kInPlaceMode);
  if (m_home != nullptr && m_view.GetParent() == nullptr) {
    (void)m_view.SetParent(m_home);
  }
  // Must come before PlaceList, which overwrites m_listRect with the place on the page; the area
  // to repaint is the one the drop-down covered.
  if (DrawingSurface* surface = GetSurface(); surface != nullptr && !m_listRect.IsEmpty()) {
    surface->Invalidate(&m_listRect);
  }
  PlaceList(GetPlacement());
}

// code receives the resolved action even when the answer is false.
bool SelectListPart::TranslateKey(const KeyEvent& key, std::int32_t& code) {
  const std::uint32_t action = ResolveKeyCode(key, kKeyColumn);
  code = static_cast<std::int32_t>(action);
  switch (code) {
    case kUp:
    case kDown:
    case kCancel:
      return true;
    case kPageDown:
    case kPageUp:
      // Only the open drop-down pages; the page view keeps them otherwise.
      return !IsDropDownOpen();
    default:
      return false;
  }
}

// Gives 1 when the command took effect here and 0 when it did not, as with a cancel while nothing
// is open.
std::int32_t SelectListPart::OnListCommand(std::int32_t code) {
  if (code == kPageDown || code == kPageUp) {
    return 0;
  }
  if (code == kCancel) {
    if (!IsDropDownOpen()) {
      return 0;
    }
    // Closing may end the part itself. The view is a member, so its lifetime stands for the
    // part's, and no event is raised once it is gone.
    LifetimeGuard alive(&m_view.Lifetime());
    (void)CloseDropDown();
    if (alive.IsAlive()) {
      RaiseEvent(ControlEvent::kCancel);
    }
    return 1;
  }
  if (code == 0) {
    // The pen went down outside the list.
    return 0;
  }
  const bool forward = code == kDown;
  if (IsDropDownOpen()) {
    // Up and down move the highlight as the link keys do.
    KeyEvent step;
    step.code = static_cast<std::uint32_t>(forward ? kNextLink : kPreviousLink);
    return m_itemList->HandleKey(step) ? 1 : 0;
  }
  // While closed, a step changes the choice at once and raises the change event; while open, only
  // the highlight moves.
  return StepSelection(forward) ? 1 : 0;
}

// The view keeps no visibility of its own: the item list's flag is the single state, which
// IsVisible reads back.
bool SelectListPart::PartView::SetVisible(bool visible) {
  if (m_part.m_itemList == nullptr) {
    return false;
  }
  (void)m_part.m_itemList->SetVisible(visible);
  if (!visible && HasFocus()) {
    KillFocus();
  }
  return true;
}

bool SelectListPart::PartView::IsVisible() {
  return m_part.m_itemList != nullptr && m_part.m_itemList->IsVisible();
}

void SelectListPart::PartView::OnBroadcast(std::uint32_t code) {
  // Another popup opening closes the drop-down.
  if (code == 0 && IsVisible() && m_part.IsDropDownOpen()) {
    (void)m_part.CloseDropDown();
    return;
  }
  ContainerView::OnBroadcast(code);
}

// The dirty area is ignored and the whole list rectangle is redrawn. EndUpdate is called only for
// an update that gave a surface.
void SelectListPart::PartView::Draw(const Rect* /*dirty*/) {
  if (!IsVisible()) {
    return;
  }
  if (DrawingSurface* surface = BeginUpdate(false)) {
    (void)m_part.Draw(*surface, m_part.m_listRect, nullptr);
    EndUpdate();
  }
}

// Losing the focus closes the drop-down. Gaining it passes it to the item list, unless a child
// already has it.
void SelectListPart::PartView::OnFocusChanged(bool gained) {
  if (!gained) {
    (void)m_part.CloseDropDown();
  } else if (m_part.m_itemList != nullptr && GetFocusedChild() == nullptr) {
    m_part.m_itemList->SetFocus();
  }
}

void SelectListPart::PartView::SetActive(bool active, std::uint32_t argument) {
  if (m_part.m_itemList != nullptr) {
    m_part.m_itemList->SetActive(active, argument);
  }
}

// Claims no space: PlaceList sets the list's rectangle, not the parent's layout.
Rect& SelectListPart::PartView::Arrange(Rect& out, const Rect& /*available*/) {
  out = Rect{};
  return out;
}

bool SelectListPart::PartView::Intersects(const Rect& rect) { return m_part.m_listRect.Intersects(rect); }

}  // namespace nubrio
