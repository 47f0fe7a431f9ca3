#pragma once

// A framed bar showing value out of maximum, filled from the left, that
// the pen can drag: a press or a drag sets the value under the pen (0 at
// the left edge, the maximum at the right one, and the same beyond them).

#include <cstdint>

#include "core/geometry/RgbColor.h"
#include "gui/view/View.h"

namespace nubrio {

class ProgressBar;

class ProgressBarListener {
 public:
  virtual ~ProgressBarListener() = default;
  // The pen set the value. The listener may destroy the bar.
  virtual void OnBarValueChanged(ProgressBar& bar, std::uint32_t value, std::uint32_t maximum) = 0;
};

class ProgressBar final : public View {
 public:
  ProgressBar() = default;
  ~ProgressBar() override;

  // Stores and redraws (when asked) when either differs.
  void SetValue(std::uint32_t value, std::uint32_t maximum, bool redraw);
  [[nodiscard]] std::uint32_t GetValue() const { return m_value; }
  [[nodiscard]] std::uint32_t GetMaximum() const { return m_maximum; }
  // The value on a scale of scale instead of the maximum; the value itself
  // when the scale is the maximum or the maximum is 0.
  [[nodiscard]] std::uint32_t ScaleValue(std::uint32_t scale) const;
  // The filled part's width in an inner box of the given width: all of it
  // for a maximum of 0.
  [[nodiscard]] std::int32_t FillWidth(std::int32_t innerWidth) const;
  // The value a pen at x gives.
  [[nodiscard]] std::uint32_t ValueAt(std::int32_t x) const;

  // Each stores a value that differs and redraws when asked.
  void SetFillColor(RgbColor color, bool redraw);
  // No colour leaves the surface's background showing.
  void SetBackColor(RgbColor color, bool redraw);
  void SetFrameColor(RgbColor color, bool redraw);
  void SetInset(std::int32_t inset, bool redraw);
  void SetBackShaded(bool shaded, bool redraw);
  void SetFillShaded(bool shaded, bool redraw);
  void SetShown(bool shown, bool redraw);
  void SetInteractive(bool interactive) { m_interactive = interactive; }
  void SetListener(ProgressBarListener* listener) { m_listener = listener; }

  [[nodiscard]] const Rect& GetRect() const { return m_rect; }
  [[nodiscard]] Rect InnerBox() const;

  [[nodiscard]] bool AcceptsPointer(const Point& point) override { return m_rect.ContainsPoint(point); }
  bool OnPointerDown(const Point& point) override;
  bool OnPointerMove(bool buttonDown, const Point& point) override;
  bool OnPointerUp(const Point& point) override;
  void Draw(const Rect* dirty) override;
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] bool Intersects(const Rect& rect) override { return m_rect.Intersects(rect); }
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }

 private:
  void Redraw();
  bool TakePen(std::int32_t x);

  std::uint32_t m_value = 0;
  std::uint32_t m_maximum = 0;
  Rect m_rect;
  RgbColor m_fillColor{255 | (50 << 8) | (50 << 16)};
  RgbColor m_backColor{0xFFFFFF};
  RgbColor m_frameColor{0};
  bool m_backShaded = true;
  bool m_fillShaded = true;
  std::int32_t m_inset = 0;
  bool m_shown = true;
  bool m_interactive = true;
  ProgressBarListener* m_listener = nullptr;
};

}  // namespace nubrio
