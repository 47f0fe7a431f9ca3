/*
 * Scrolls a reading surface on a timer and shows it turned, by drawing pages into one off-screen
 * image and copying parts of it to the window. Two rectangles in logical coordinates carry the
 * work: m_deferred is what still has to be drawn into the image, m_dirty is what the image holds
 * but the screen does not. FlushDirty empties both, in that order, and CopyToScreen does the
 * turning. UpdatePath decides from orientation, scroll state and m_keepImage whether the image
 * exists, so it has to run after a change to one of them. Start comes first, and Destroy takes it
 * back so that Start can run again.
 */
#include "reader/frame/ReaderScroller.h"

#include <algorithm>

#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/KeyTables.h"
#include "library/AppStrings.h"
#include "library/ReaderSettings.h"
#include "platform/TimerHost.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/shim/DeviceServices.h"
#include "platform/win/Paint.h"
#include "reader/frame/ReaderController.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

// The input mode of the key tables in which the arrows are the speed keys.
constexpr std::uint32_t kSpeedKeyMode = 3;
constexpr std::uint32_t kFasterKey = 21;
constexpr std::uint32_t kSlowerKey = 22;
// A page turn forward, as the page content counts its moves.
constexpr std::int32_t kTurnForward = 2;

// Both kOrientationNormal and kOrientationOff count as unturned, so with either one coordinates
// pass through unmapped.
bool IsTurned(std::uint8_t orientation) { return orientation != kOrientationNormal && orientation != kOrientationOff; }

// Depths the software turn copies.
bool TurnableDepth(platform::HWND window) {
  platform::HDC dc = platform::GetDC(window);
  // Without a DC the depth is unknown, and the answer is no, which makes SetOrientation fall back
  // to the normal orientation.
  if (dc == nullptr) {
    return false;
  }
  const int bits = platform::GetDeviceCaps(dc, platform::BITSPIXEL);
  platform::ReleaseDC(window, dc);
  return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

void ReaderScroller::Start(DrawingSurface* surface, ReaderController* controller, std::int32_t width,
                           std::int32_t height, bool keepImage) {
  if (m_started) {
    return;
  }
  m_started = true;
  m_surface = surface;
  m_controller = controller;
  m_keepImage = keepImage;
  if (m_surface != nullptr) {
    m_surface->AttachScroller(this);
  }
  // m_controller has to be set by now, because ApplySize may lay out content through it. The path
  // is still off here, so ApplySize makes no image and the UpdatePath call after it does.
  ApplySize(width, height);
  (void)UpdatePath();
}

void ReaderScroller::Resize(std::int32_t width, std::int32_t height) {
  ApplySize(width, height);
  RepaintAll();
}

void ReaderScroller::Destroy() {
  if (!m_started) {
    return;
  }
  // The timer belongs to the surface's window, so it is killed while m_surface is still set. The
  // pointers are cleared last because the steps between need them.
  if (m_surface != nullptr && m_surface->GetWindowHandle() != nullptr) {
    platform::KillTimer(m_surface->GetWindowHandle(), kTimerId);
  }
  m_scrolling = false;
  RestoreIdleTimeout();
  FreeImage();
  if (m_surface != nullptr) {
    m_surface->SetOverrideDc(nullptr);
    // Detaches only itself: a scroller that has since taken its place on the surface stays
    // attached.
    if (m_surface->GetScroller() == this) {
      m_surface->AttachScroller(nullptr);
    }
  }
  m_surface = nullptr;
  m_controller = nullptr;
  m_started = false;
  m_active = false;
}

void ReaderScroller::ApplySize(std::int32_t windowWidth, std::int32_t windowHeight) {
  // m_width and m_height are logical. A 240 by 320 window under a quarter turn gives a logical
  // surface of 320 by 240, and the transforms are built from that size.
  const bool quarter = TurnsQuarter(m_orientation);
  m_width = std::max(0, quarter ? windowHeight : windowWidth);
  m_height = std::max(0, quarter ? windowWidth : windowHeight);
  m_toScreen = ScreenTransform(m_orientation, m_width, m_height);
  m_toLogical = m_toScreen.Invert();
  // An image in use has the old size, so UpdatePath replaces it. With the path off nothing is made
  // here; callers that may switch it on call UpdatePath themselves.
  if (m_active && !UpdatePath()) {
    FreeImage();
  }
  // A turned surface lays its content out at the logical size.
  if (m_controller != nullptr && IsTurned(m_orientation)) {
    m_controller->LayOutContent(WholeSurface(), true);
  }
}

// True means the path is in the state asked for, which includes being off because nothing wants
// it. False comes only from a failed image creation, and then m_active is false as well.
bool ReaderScroller::UpdatePath() {
  const bool wanted = m_started && m_surface != nullptr && (IsTurned(m_orientation) || m_scrolling || m_keepImage);
  if (!wanted) {
    m_active = false;
    FreeImage();
    if (m_surface != nullptr) {
      m_surface->SetOverrideDc(nullptr);
    }
    return true;
  }
  const Size size{m_width, m_height};
  // An image of the right size is kept with its pixels, so repeated calls cost little and do not
  // force a redraw.
  if (!m_image.IsEmpty() && !(m_imageSize == size)) {
    FreeImage();
  }
  if (m_image.IsEmpty()) {
    if (!m_surface->CreateDeviceDibHolder(m_image, size)) {
      m_active = false;
      return false;
    }
    m_imageSize = size;
    // A new image holds nothing yet.
    m_deferred = WholeSurface();
  }
  m_active = true;
  // The surface picks its target when an update begins, so the image is its
  // target from now on, not only once an update has begun.
  m_surface->SetOverrideDc(m_image.dc);
  return true;
}

void ReaderScroller::FreeImage() {
  if (m_surface != nullptr && !m_image.IsEmpty()) {
    // The surface must let go of the image's DC before that DC is freed, or it would go on drawing
    // into a dead handle.
    m_surface->SetOverrideDc(nullptr);
  }
  m_image.Free();
  m_image = GdiBitmapDc{};
  m_imageSize = Size{};
}

void ReaderScroller::RepaintAll() {
  // Older dirty parts can be dropped: the whole surface is deferred instead, and FlushDirty adds
  // what it draws from there to m_dirty again.
  m_dirty = Rect{};
  if (m_active) {
    m_deferred = WholeSurface();
  }
  if (m_surface != nullptr && m_surface->GetWindowHandle() != nullptr) {
    platform::InvalidateRect(m_surface->GetWindowHandle(), nullptr, platform::FALSE);
  }
}

void ReaderScroller::HandleAction(std::uint32_t action) {
  // An action that maps to an orientation never reaches the switch below.
  if (std::optional<std::uint8_t> orientation = OrientationForAction(action, m_orientation)) {
    // A display that turns itself takes the turn; the page image is turned
    // only where it cannot (or refuses this one).
    if (m_controller != nullptr && m_controller->CanRotate() &&
        (action == ReaderAction::kRotateNext ? m_controller->RotateNext()
                                             : m_controller->SetOrientation(*orientation))) {
      return;
    }
    SetOrientation(*orientation);
    return;
  }
  switch (action) {
    case ReaderAction::kStartScrolling:
      StartScrolling();
      break;
    case ReaderAction::kStopScrolling:
      StopScrolling(false);
      break;
    case ReaderAction::kStopScrollingKeepText:
      StopScrolling(true);
      break;
    case ReaderAction::kToggleScrolling:
      if (m_scrolling) {
        StopScrolling(true);
      } else {
        StartScrolling();
      }
      break;
    default: break;
  }
}

void ReaderScroller::SetOrientation(std::uint8_t requested) {
  ReaderSettings* settings = m_controller != nullptr ? m_controller->GetSettings() : nullptr;
  // With no window to turn, the request is only recorded in the settings.
  if (!m_started || m_surface == nullptr || m_surface->GetWindowHandle() == nullptr) {
    if (settings != nullptr) {
      settings->Options().orientation = requested;
    }
    return;
  }
  const bool barsAllow = m_controller == nullptr || m_controller->BarsShown();
  if (!barsAllow || !TurnableDepth(m_surface->GetWindowHandle())) {
    requested = kOrientationNormal;
  }
  // The scroll area and the remaining height are measured in the old logical coordinates, so a
  // scroll cannot run on across a turn.
  StopScrolling(false);
  const std::uint8_t before = m_orientation;
  Size window;
  m_surface->GetClientSize(window, true);
  m_orientation = requested;
  // Takes the window's own size, not the logical one, since ApplySize exchanges the sides itself.
  ApplySize(window.width, window.height);
  if (!UpdatePath()) {
    // Without the image nothing can be turned: back to the window as it is.
    m_orientation = kOrientationNormal;
    ApplySize(window.width, window.height);
    (void)UpdatePath();
    if (m_controller != nullptr) {
      Rect client{0, 0, window.width, window.height};
      m_controller->LayOutContent(client, true);
      (void)m_controller->ShowMessage(kNoCaption, StringId::kNotEnoughMemory, MessageBoxStyle::kError);
    }
  } else if (m_controller != nullptr && !IsTurned(m_orientation)) {
    // ApplySize lays out content only for a turned surface, so going back to unturned needs its
    // own layout at the window size.
    m_controller->LayOutContent(Rect{0, 0, window.width, window.height}, true);
  }
  // Told once the turn is settled, so that no view hears of a turn that
  // the missing image took back.
  if (m_orientation != before) {
    m_surface->BroadcastSlot16(m_orientation);
  }
  if (settings != nullptr) {
    // Stores the orientation in effect, which is kOrientationNormal when the requested one could
    // not be had.
    settings->Options().orientation = m_orientation;
  }
  RepaintAll();
}

void ReaderScroller::StartScrolling() {
  if (!m_started || m_scrolling || m_surface == nullptr || m_surface->GetWindowHandle() == nullptr) {
    return;
  }
  Rect area = m_controller != nullptr ? m_controller->GetContentRect() : WholeSurface();
  // The content area is clipped to the surface; if nothing is left, there is nothing to scroll and
  // no state has changed except m_scrollArea.
  if (!area.Intersect(WholeSurface(), m_scrollArea) || m_scrollArea.IsEmpty()) {
    return;
  }
  // Set before UpdatePath, which reads it to decide that an image is wanted, and taken back if the
  // image cannot be made.
  m_scrolling = true;
  if (!UpdatePath()) {
    m_scrolling = false;
    if (m_controller != nullptr) {
      (void)m_controller->ShowMessage(kNoCaption, StringId::kNotEnoughMemory, MessageBoxStyle::kError);
    }
    return;
  }
  // The full height remaining means that no row of the next page shows yet. The page itself is
  // fetched by the first tick, through m_needsPage.
  m_remaining = m_scrollArea.height;
  m_needsPage = true;
  // A second start keeps the time-out saved by the first.
  if (m_savedIdleTimeout < 0) {
    platform::DWORD timeout = 0;
    if (platform::SystemParametersInfoW(platform::SPI_GETBATTERYIDLETIMEOUT, 0, &timeout, 0)) {
      m_savedIdleTimeout = timeout;
    }
  }
  (void)platform::SystemParametersInfoW(platform::SPI_SETBATTERYIDLETIMEOUT, kScrollingIdleTimeout, nullptr,
                                        platform::SPIF_SENDCHANGE);
  (void)platform::SetTimer(m_surface->GetWindowHandle(), kTimerId, static_cast<platform::UINT>(m_speed.interval));
}

void ReaderScroller::StopScrolling(bool keepText) {
  if (!m_scrolling) {
    return;
  }
  if (m_surface != nullptr && m_surface->GetWindowHandle() != nullptr) {
    platform::KillTimer(m_surface->GetWindowHandle(), kTimerId);
  }
  // Taken before m_remaining is cleared: with an area 300 high and 180 remaining, 120 rows of the
  // next page are on screen.
  const std::int32_t scrolled = m_scrollArea.height - m_remaining;
  // Cleared before the UpdatePath call below, which can then drop the image if neither a turn nor
  // m_keepImage needs it.
  m_scrolling = false;
  m_needsPage = true;
  m_remaining = 0;
  RestoreIdleTimeout();
  ReaderView* view = m_controller != nullptr ? m_controller->GetDocumentView() : nullptr;
  PageContent* content = view != nullptr ? view->GetPageContent() : nullptr;
  // m_pageTurned tells that the content has already moved past the page the scroll began with;
  // without that there is no position to go back to.
  if (keepText && scrolled > 1 && m_pageTurned && content != nullptr) {
    // On to the page whose first line stood at the top of the screen, a
    // line of the page the screen still shows: the one a turn back reaches.
    (void)content->ScrollToLine(scrolled, -kTurnForward);
  }
  m_pageTurned = false;
  (void)UpdatePath();
  // The screen may hold parts of two pages at this point, so all of it is painted anew.
  RepaintAll();
}

void ReaderScroller::RestoreIdleTimeout() {
  // Negative means nothing is saved. The field is 64 bits wide, so no DWORD time-out can be
  // mistaken for that mark.
  if (m_savedIdleTimeout < 0) {
    return;
  }
  (void)platform::SystemParametersInfoW(platform::SPI_SETBATTERYIDLETIMEOUT,
                                        static_cast<platform::UINT>(m_savedIdleTimeout), nullptr,
                                        platform::SPIF_SENDCHANGE);
  m_savedIdleTimeout = -1;
}

void ReaderScroller::OnTimer() {
  // KillTimer does not remove a WM_TIMER that is already queued, so a tick can still arrive after
  // the scroll has stopped.
  if (m_scrolling) {
    Step();
  }
}

void ReaderScroller::Step() {
  if (m_needsPage && !PrepareNextPage()) {
    StopScrolling(false);
    return;
  }
  // The last strip may be shorter: with a step of 7 and 3 rows remaining it is 3. So m_remaining
  // ends at exactly 0, which the test below relies on.
  const std::int32_t amount = std::min(m_speed.step, m_remaining);
  if (amount > 0) {
    // The content moves towards the logical top, wherever that is on screen.
    const Rect screen = m_toScreen.MapRect(m_scrollArea);
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    // ScrollDC works in screen coordinates, so the logical upward move becomes a move towards the
    // screen edge where the page's top lies.
    switch (m_orientation) {
      case kOrientationTopAtLeft: dx = -amount; break;
      case kOrientationTopAtRight: dx = amount; break;
      case kOrientationHalfTurn: dy = amount; break;
      default: dy = -amount; break;
    }
    platform::HWND window = m_surface->GetWindowHandle();
    if (platform::HDC dc = platform::GetDC(window)) {
      const platform::RECT area{screen.x, screen.y, static_cast<platform::LONG>(screen.Right()),
                                static_cast<platform::LONG>(screen.Bottom())};
      (void)platform::ScrollDC(dc, dx, dy, &area, &area, nullptr, nullptr);
      platform::ReleaseDC(window, dc);
    }
    // Uses m_remaining before it is reduced. With an area at y 0, 300 high, 180 remaining and a
    // strip of 4, rows 120 to 123 of the next page become dirty. m_remaining drops to 176, and
    // FlushDirty copies them to rows 296 to 299, the bottom strip that ScrollDC has just vacated.
    m_dirty.UnionWith(Rect{m_scrollArea.x, m_scrollArea.y + m_scrollArea.height - m_remaining, m_scrollArea.width,
                           amount});
    m_remaining -= amount;
    FlushDirty();
  }
  // Once a page is fully up, the following one is prepared in the same tick, so the next tick
  // starts with a full height again.
  if (m_remaining == 0 && !PrepareNextPage()) {
    StopScrolling(false);
  }
}

// The next page goes into the image while the screen still shows the one
// before; the strips then bring it up from the bottom.
bool ReaderScroller::PrepareNextPage() {
  ReaderView* view = m_controller != nullptr ? m_controller->GetDocumentView() : nullptr;
  PageContent* content = view != nullptr ? view->GetPageContent() : nullptr;
  // Scrolling goes on only while the page content is what the view currently shows.
  if (content == nullptr || view->GetCurrentContent() != content) {
    return false;
  }
  if (!content->Step(kTurnForward)) {
    return false;
  }
  m_pageTurned = true;
  m_needsPage = false;
  Rect area = m_controller->GetContentRect();
  Rect inside;
  if (area.Intersect(WholeSurface(), inside)) {
    // The area only grows during a scroll, so it covers both the old page and a next page with a
    // different content rectangle.
    m_scrollArea.UnionWith(inside);
  }
  // Set before drawing: the revealed part then has height 0, so a flush during Draw cannot bring
  // the new page to the screen early.
  m_remaining = m_scrollArea.height;
  const Rect whole = WholeSurface();
  m_deferred = Rect{};
  m_surface->Draw(&whole);
  return true;
}

void ReaderScroller::PaintScreenRect(const Rect& screen) {
  // m_deferred is logical, so a rectangle of a turned screen is mapped back first.
  m_deferred.UnionWith(IsTurned(m_orientation) ? m_toLogical.MapRect(screen) : screen);
  FlushDirty();
}

void ReaderScroller::AddDirtyRect(const Rect* rect, bool /*shifted*/) {
  if (m_active) {
    // A null rectangle stands for the whole surface. With the path off there is no image to copy
    // from, so nothing is collected.
    m_dirty.UnionWith(rect != nullptr ? *rect : WholeSurface());
  }
}

void ReaderScroller::FlushDirty() {
  if (!m_started || !m_active || m_image.IsEmpty() || m_flushing || m_surface == nullptr) {
    return;
  }
  // Drawing and copying below can lead back into this method; the flag makes such a call return at
  // once instead of recursing.
  m_flushing = true;
  if (!m_deferred.IsEmpty()) {
    const Rect deferred = m_deferred;
    // Emptied before Draw, so that whatever is deferred during the drawing waits for the next
    // flush and is not lost.
    m_deferred = Rect{};
    m_surface->Draw(&deferred);
    m_dirty.UnionWith(deferred);
  }
  Rect pending;
  const bool any = m_dirty.Intersect(WholeSurface(), pending) && !pending.IsEmpty();
  m_dirty = Rect{};
  if (any && m_scrolling) {
    // Only the part of the next page that the scroll has brought up shows,
    // as far down as the scroll has moved it.
    const Rect revealed{m_scrollArea.x, m_scrollArea.y, m_scrollArea.width, m_scrollArea.height - m_remaining};
    Rect shown;
    // Dirty parts below the revealed rows are dropped here without harm to the picture: the image
    // holds them, and Step marks their strips dirty when they come up.
    if (pending.Intersect(revealed, shown) && !shown.IsEmpty()) {
      CopyToScreen(shown, m_remaining);
    }
  } else if (any) {
    CopyToScreen(pending, 0);
  }
  m_flushing = false;
}

void ReaderScroller::CopyToScreen(const Rect& logical, std::int32_t shift) {
  // Only the destination is shifted; the source stays at its logical place in the image.
  const Rect placed{logical.x, logical.y + shift, logical.width, logical.height};
  const Rect screen = m_toScreen.MapRect(placed);
  // Keeps SelectTarget from making the image the target again during this update, which would copy
  // the image onto itself.
  m_selfDrawing = true;
  m_surface->SetOverrideDc(nullptr);
  m_surface->BeginUpdate(false);
  m_surface->BlitRotated(m_image, Point{logical.x, logical.y}, screen, CopyRotation(m_orientation));
  m_surface->EndUpdate();
  m_selfDrawing = false;
  m_surface->SetOverrideDc(m_image.dc);
}

void ReaderScroller::SelectTarget(bool select) {
  if (m_surface == nullptr || !m_active || m_selfDrawing) {
    return;
  }
  m_surface->SetOverrideDc(select && !m_image.IsEmpty() ? m_image.dc : nullptr);
}

// With toPage the mapping runs from screen to logical coordinates, otherwise the other way. A
// plain scroll leaves the rectangle as it is.
void ReaderScroller::MapRect(Rect& rect, bool toPage) {
  if (m_active && IsTurned(m_orientation)) {
    rect = (toPage ? m_toLogical : m_toScreen).MapRect(rect);
  }
}

void ReaderScroller::MapPoint(Point& point, bool toPage) {
  if (m_active && IsTurned(m_orientation)) {
    point = (toPage ? m_toLogical : m_toScreen).MapPoint(point);
  }
}

bool ReaderScroller::GetTransform(Transform& out) const {
  if (!m_active) {
    return false;
  }
  out = m_toScreen;
  return true;
}

void ReaderScroller::AdjustClientSize(Size& size) {
  if (m_active) {
    // Replaces the window's size with the logical one, so that sides are exchanged under a quarter
    // turn.
    size = Size{m_width, m_height};
  }
}

bool ReaderScroller::HandleKey(const KeyEvent& key) {
  if (!m_scrolling) {
    return false;
  }
  const std::uint32_t code = ResolveKeyCode(key, kSpeedKeyMode);
  if (code == kFasterKey || code == kSlowerKey) {
    // Setting a timer with the same window and id replaces the running one, so the new interval
    // applies without a separate KillTimer.
    if (code == kFasterKey) {
      m_speed.Faster(m_height);
    } else {
      m_speed.Slower();
    }
    (void)platform::SetTimer(m_surface->GetWindowHandle(), kTimerId, static_cast<platform::UINT>(m_speed.interval));
    return true;
  }
  // Any other key ends the scroll with the text kept, and is consumed so that it does nothing
  // else.
  StopScrolling(true);
  return true;
}

bool ReaderScroller::OnPointerUp() {
  if (!m_scrolling) {
    return false;
  }
  StopScrolling(true);
  return true;
}

}  // namespace nubrio
