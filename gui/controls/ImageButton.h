#pragma once

// A button that shows an image on a background colour and reports to its
// listener: kPressed when the pen goes down on it and again on each repeat
// while it stays down (the first after 400 ms, then at the button's repeat
// interval, on the timer list), and kReleased when the pen comes up. A
// disabled button shows its background only and ignores the pen. The page
// form's image button builds on it.

#include <cstdint>

#include "core/containers/RefCounted.h"
#include "core/geometry/RgbColor.h"
#include "core/time/TimerList.h"
#include "gui/image/InlineDrawable.h"
#include "gui/view/View.h"

namespace nubrio {

class ImageButton;

class ImageButtonListener {
 public:
  virtual ~ImageButtonListener() = default;
  // The listener may destroy the button.
  virtual void OnButtonEvent(ImageButton& button, std::uint32_t event) = 0;
};

class ImageButton : public View, private TimerListener {
 public:
  static constexpr std::uint32_t kPressed = 1;
  static constexpr std::uint32_t kReleased = 6;
  static constexpr std::uint32_t kFirstRepeatMs = 400;

  // Shares the image. Without a timer list the button does not repeat.
  ImageButton(InlineDrawable* image, RgbColor background, std::uint32_t repeatMs, TimerList* timers);
  ~ImageButton() override;

  void SetListener(ImageButtonListener* listener) { m_listener = listener; }
  void SetRect(const Rect& rect) { m_rect = rect; }
  [[nodiscard]] const Rect& GetRect() const { return m_rect; }
  // Moves the image from the centre of the button.
  void SetContentOffset(const Point& offset) { m_offset = offset; }
  void SetBackColor(RgbColor color) { m_background = color; }
  // Disabling stops the repeats; a press already made still ends with
  // kReleased.
  void SetEnabled(bool enabled);
  [[nodiscard]] bool IsEnabled() const { return m_enabled; }
  void SetShown(bool shown) { m_shown = shown; }
  [[nodiscard]] bool IsPressed() const { return m_pressed; }
  // 0 by 0 without an image.
  [[nodiscard]] Size GetImageSize() const;
  void Paint(DrawingSurface& surface);

  [[nodiscard]] bool AcceptsPointer(const Point& point) override;
  bool OnPointerDown(const Point& point) override;
  bool OnPointerUp(const Point& point) override;
  void Draw(const Rect* dirty) override;
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] bool Intersects(const Rect& rect) override { return m_rect.Intersects(rect); }
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }

 private:
  void OnTimer(TimerList& list, std::uint32_t timerId) override;
  void StopRepeats();
  // False when the listener destroyed the button.
  bool Report(std::uint32_t event);

  RefPtr<InlineDrawable> m_image;
  RgbColor m_background;
  std::uint32_t m_repeatMs;
  TimerList* m_timers;
  std::uint32_t m_timer = TimerList::kNoTimer;
  bool m_repeating = false;
  ImageButtonListener* m_listener = nullptr;
  Rect m_rect;
  Point m_offset;
  bool m_enabled = true;
  bool m_shown = true;
  bool m_pressed = false;
};

}  // namespace nubrio
