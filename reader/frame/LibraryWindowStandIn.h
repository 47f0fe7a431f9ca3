#pragma once

// The library window until the library is built: a panel titled "Library"
// over the content area while it is shown. What the frame asks of it is
// recorded for the tests.

#include <string>
#include <vector>

#include "gui/view/View.h"

namespace nubrio {

class DrawingSurface;
class TextString;

class LibraryWindowStandIn final : public View {
 public:
  // Joins the surface's view tree, hidden.
  [[nodiscard]] bool Create(DrawingSurface& surface);
  void Show(bool shown);
  [[nodiscard]] bool IsShown() const { return m_shown; }
  void SelectByPath(const TextString& path);
  void Layout(const Rect& rect);
  [[nodiscard]] const std::vector<std::string>& Calls() const { return m_calls; }

  [[nodiscard]] bool AcceptsPointer(const Point& point) override;
  bool OnPointerDown(const Point& point) override { return AcceptsPointer(point); }
  bool OnPointerUp(const Point& point) override { return AcceptsPointer(point); }
  void Draw(const Rect* dirty) override;
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }

 private:
  void Repaint();

  DrawingSurface* m_surface = nullptr;
  Rect m_rect;
  bool m_shown = false;
  std::vector<std::string> m_calls;
};

}  // namespace nubrio
