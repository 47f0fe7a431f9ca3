#pragma once

// The document window's auto-scroller until auto-scroll and screen turning
// are built: it never becomes active, so painting goes straight to the
// window, pointer positions and keys pass unchanged and nothing is
// consumed; the scroll and orientation actions it is handed (74 to 82) are
// recorded for the tests.

#include <cstdint>
#include <vector>

#include "gui/surface/AutoScroller.h"
#include "reader/app/KeyRecords.h"

namespace nubrio {

class ReaderController;

class AutoScrollerStandIn final : public AutoScroller {
 public:
  // The scroller's timer on the surface's window.
  static constexpr std::uint32_t kTimerId = 1;

  // Once only; remembers the surface and the controller and attaches to the
  // surface.
  void Start(DrawingSurface* surface, ReaderController* controller, std::int32_t width, std::int32_t height,
             bool keepImage);
  void Resize(std::int32_t width, std::int32_t height);
  // Detaches from the surface and forgets it.
  void Destroy();

  [[nodiscard]] bool IsStarted() const { return m_started; }
  [[nodiscard]] ScreenTurn Turn() const { return ScreenTurn{}; }
  [[nodiscard]] bool IsScrollingActive() const { return false; }
  [[nodiscard]] const std::vector<std::uint32_t>& RecordedActions() const { return m_actions; }
  [[nodiscard]] Size GetSize() const { return m_size; }

  void AddDirtyRect(const Rect* /*rect*/, bool /*shifted*/) override {}
  void FlushDirty() override {}
  void MapRect(Rect& /*rect*/, bool /*toPage*/) override {}
  void MapPoint(Point& /*point*/, bool /*toPage*/) override {}
  [[nodiscard]] bool IsActive() const override { return false; }
  [[nodiscard]] bool IsScrolling() const override { return false; }
  void SelectTarget(bool /*select*/) override {}
  [[nodiscard]] bool HandleKey(const KeyEvent& /*key*/) override { return false; }
  void HandleAction(std::uint32_t action) override { m_actions.push_back(action); }
  void Stop() override {}
  [[nodiscard]] bool GetTransform(Transform& /*out*/) const override { return false; }
  [[nodiscard]] bool HoldsPageImages() const override { return false; }
  void AdjustClientSize(Size& /*size*/) override {}

 private:
  DrawingSurface* m_surface = nullptr;
  ReaderController* m_controller = nullptr;
  bool m_started = false;
  bool m_keepImage = false;
  Size m_size;
  std::vector<std::uint32_t> m_actions;
};

}  // namespace nubrio
