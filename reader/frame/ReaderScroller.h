#pragma once

// The document window's auto-scroller: it scrolls the page upwards on a
// timer, a strip at a time, and shows the whole reading surface turned by
// a quarter or half turn in software. Both go through one page image of the
// logical (unturned) surface: while the path is on (a turned screen, a
// scroll, or a kept image) the surface draws into the image and the
// scroller copies what is pending to the screen, turned; otherwise painting
// goes straight to the window. Pointer positions are mapped back through
// it, and the keys 21 and 22 change the speed while it scrolls.

#include <cstdint>
#include <optional>

#include "gui/surface/AutoScroller.h"
#include "gui/surface/GdiBitmapDc.h"
#include "reader/app/KeyRecords.h"
#include "reader/frame/ScrollSpeed.h"
#include "reader/view/ScreenOrientation.h"

namespace nubrio {

class ReaderController;

class ReaderScroller final : public AutoScroller {
 public:
  // The scroller's timer on the surface's window.
  static constexpr std::uint32_t kTimerId = 1;
  // The battery idle time-out while it scrolls, in seconds.
  static constexpr std::uint32_t kScrollingIdleTimeout = 3600;

  ReaderScroller() = default;
  ~ReaderScroller() override { Destroy(); }
  ReaderScroller(const ReaderScroller&) = delete;
  ReaderScroller& operator=(const ReaderScroller&) = delete;

  // Once only: attaches to the surface with the logical size.
  void Start(DrawingSurface* surface, ReaderController* controller, std::int32_t width, std::int32_t height,
             bool keepImage);
  // The window's new client size; exchanged for the quarter turns.
  void Resize(std::int32_t width, std::int32_t height);
  // Stops, restores the idle time-out, frees the image and detaches.
  void Destroy();
  // One tick of the timer.
  void OnTimer();
  // While scrolling, a pointer release stops it where the text stands and
  // is consumed.
  [[nodiscard]] bool OnPointerUp();
  // Paints a rectangle of the screen through the page image (the main
  // window's WM_PAINT while the path is on).
  void PaintScreenRect(const Rect& screen);

  [[nodiscard]] bool IsStarted() const { return m_started; }
  [[nodiscard]] ScreenTurn Turn() const { return ScreenTurn{m_orientation, m_active}; }
  [[nodiscard]] bool IsScrollingActive() const { return m_scrolling && m_active; }
  [[nodiscard]] std::uint8_t GetOrientation() const { return m_orientation; }
  [[nodiscard]] const ScrollSpeed& GetSpeed() const { return m_speed; }
  [[nodiscard]] const Rect& GetScrollArea() const { return m_scrollArea; }
  [[nodiscard]] std::int32_t GetRemaining() const { return m_remaining; }
  [[nodiscard]] Size GetSize() const { return Size{m_width, m_height}; }

  // AutoScroller
  void AddDirtyRect(const Rect* rect, bool shifted) override;
  void FlushDirty() override;
  void MapRect(Rect& rect, bool toPage) override;
  void MapPoint(Point& point, bool toPage) override;
  [[nodiscard]] bool IsActive() const override { return m_active; }
  [[nodiscard]] bool IsScrolling() const override { return m_scrolling; }
  void SelectTarget(bool select) override;
  [[nodiscard]] bool HandleKey(const KeyEvent& key) override;
  void HandleAction(std::uint32_t action) override;
  void Stop() override { StopScrolling(false); }
  [[nodiscard]] bool GetTransform(Transform& out) const override;
  [[nodiscard]] bool HoldsPageImages() const override { return m_active && !m_image.IsEmpty(); }
  void AdjustClientSize(Size& size) override;

 private:
  void SetOrientation(std::uint8_t requested);
  void StartScrolling();
  // Action 80, or 81 with keepText: the text under the eyes stays.
  void StopScrolling(bool keepText);
  void Step();
  [[nodiscard]] bool PrepareNextPage();
  // The path on or off as the orientation, a scroll and the kept image
  // ask; false when the image it needs cannot be made.
  [[nodiscard]] bool UpdatePath();
  void FreeImage();
  void ApplySize(std::int32_t windowWidth, std::int32_t windowHeight);
  void RepaintAll();
  void RestoreIdleTimeout();
  void CopyToScreen(const Rect& logical, std::int32_t shift);
  [[nodiscard]] Rect WholeSurface() const { return Rect{0, 0, m_width, m_height}; }

  DrawingSurface* m_surface = nullptr;
  ReaderController* m_controller = nullptr;
  ScrollSpeed m_speed;
  std::uint8_t m_orientation = kOrientationNormal;
  Rect m_dirty;
  Rect m_deferred;
  Rect m_scrollArea;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  std::int32_t m_remaining = 0;
  // The view's page is the one after the page the scroll began with.
  bool m_pageTurned = false;
  Transform m_toScreen;
  Transform m_toLogical;
  GdiBitmapDc m_image;
  Size m_imageSize;
  std::int64_t m_savedIdleTimeout = -1;
  bool m_started = false;
  bool m_scrolling = false;
  bool m_active = false;
  bool m_needsPage = false;
  bool m_keepImage = false;
  // While the scroller copies to the screen itself, the surface draws
  // there and not into the image.
  bool m_selfDrawing = false;
  bool m_flushing = false;
};

}  // namespace nubrio
