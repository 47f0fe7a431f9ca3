#include "layout/forms/DropDownPopup.h"

#include <algorithm>

#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "layout/forms/FormDrawing.h"
#include "layout/forms/SelectControl.h"

namespace nubrio {
namespace {

using namespace form_drawing;

constexpr std::uint32_t kUp = 3;
constexpr std::uint32_t kDown = 4;
constexpr std::uint32_t kChoose = 23;
constexpr std::uint32_t kCancel = 24;
constexpr std::uint32_t kNextLink = 1035;
constexpr std::uint32_t kPreviousLink = 1036;
// Room kept between a list cut to the window and the window's edges.
constexpr std::int32_t kWindowMargin = 2;

}  // namespace

DropDownPopup::DropDownPopup(ContainerView* host, SelectControl& select)
    : PopupView(host, false, false), m_select(select), m_list(*this) {
  m_selectGuard.Attach(&select.GetView()->Lifetime());
  (void)m_list.SetParent(this);
}

DropDownPopup::~DropDownPopup() {
  m_list.Detach();
  m_selectGuard.Detach();
}

bool DropDownPopup::Open(const Point& below, const Point& above, View* anchor, std::int32_t width) {
  if (IsOpen()) {
    return true;
  }
  m_lineHeight = std::max(1, m_select.RowHeight());
  const auto count = std::max<std::uint32_t>(1, m_select.CountOptions());
  Size size{width, static_cast<std::int32_t>(std::min<std::uint32_t>(count, 0x10000)) * m_lineHeight + 2};
  if (size.width <= 0) {
    size.width = m_select.GetPlacement().width;
  }
  Rect screen;
  GetScreenRect(screen, anchor);
  Rect list{below.x, below.y, size.width, size.height};
  if (screen.y + screen.height - below.y < size.height) {
    if (above.y - screen.y < size.height) {
      // Fits on neither side: from the window's top, cut to the window.
      list.y = kWindowMargin;
      list.height = std::min(size.height, screen.height - 2 * kWindowMargin);
    } else {
      list.y = above.y - size.height;
    }
  }
  PlaceAt(list, anchor, true);
  m_listRect = GetRect();
  m_highlighted = m_select.GetSelectedIndex() < m_select.CountOptions() ? m_select.GetSelectedIndex() : 0;
  m_first = 0;
  const std::uint32_t visible = static_cast<std::uint32_t>(std::max(1, (m_listRect.height - 2) / m_lineHeight));
  if (m_highlighted >= visible) {
    m_first = m_highlighted - visible + 1;
  }
  (void)SetOpen(true);
  if (!IsOpen()) {
    return false;
  }
  m_list.SetFocus();
  Paint();
  return true;
}

std::uint32_t DropDownPopup::RowAt(const Point& point) const {
  if (!m_listRect.ContainsPoint(point) || m_lineHeight <= 0) {
    return kNone;
  }
  const std::uint32_t row = m_first + static_cast<std::uint32_t>(std::max(0, point.y - m_listRect.y - 1) / m_lineHeight);
  return row < m_select.CountOptions() ? row : kNone;
}

void DropDownPopup::Highlight(std::uint32_t row) {
  if (row == m_highlighted || row >= m_select.CountOptions()) {
    return;
  }
  m_highlighted = row;
  const std::uint32_t visible = static_cast<std::uint32_t>(std::max(1, (m_listRect.height - 2) / m_lineHeight));
  if (row < m_first) {
    m_first = row;
  } else if (row >= m_first + visible) {
    m_first = row - visible + 1;
  }
  Paint();
}

void DropDownPopup::Finish(std::uint32_t row) {
  (void)SetOpen(false);
  if (m_selectGuard.IsAlive()) {
    m_select.OnDropDownChosen(row);
  }
}

void DropDownPopup::Paint() { m_list.Draw(nullptr); }

bool DropDownPopup::ListView::OnPointerDown(const Point& point) {
  CapturePointer(true);
  m_popup.Highlight(m_popup.RowAt(point));
  return true;
}

bool DropDownPopup::ListView::OnPointerMove(bool buttonDown, const Point& point) {
  if (buttonDown) {
    m_popup.Highlight(m_popup.RowAt(point));
  }
  return true;
}

bool DropDownPopup::ListView::OnPointerUp(const Point& point) {
  if (HasCapture()) {
    ReleasePointer(0);
  }
  const std::uint32_t row = m_popup.RowAt(point);
  if (row != kNone) {
    m_popup.Finish(row);
  }
  return true;
}

bool DropDownPopup::ListView::HandleKey(const KeyEvent& key) {
  switch (key.code) {
    case kUp:
      m_popup.Highlight(m_popup.m_highlighted > 0 ? m_popup.m_highlighted - 1 : 0);
      return true;
    case kDown:
      m_popup.Highlight(m_popup.m_highlighted + 1);
      return true;
    case kChoose:
    case kNextLink:
    case kPreviousLink:
      m_popup.Finish(m_popup.m_highlighted);
      return true;
    case kCancel:
      m_popup.Finish(kNone);
      return true;
    default:
      return false;
  }
}

void DropDownPopup::ListView::Draw(const Rect* /*dirty*/) {
  if (!m_popup.IsOpen()) {
    return;
  }
  DrawingSurface* surface = BeginUpdate(false);
  if (surface == nullptr) {
    return;
  }
  const Rect& rect = m_popup.m_listRect;
  Fill(*surface, rect, kWhite);
  Frame(*surface, rect, kBlack);
  if (surface->PushState()) {
    const Rect inner = Shrunk(rect, 1, 1);
    surface->IntersectClip(inner);
    m_popup.m_select.DrawRows(*surface, inner, m_popup.m_first, m_popup.m_highlighted);
    surface->PopState();
  }
  EndUpdate();
}

}  // namespace nubrio
