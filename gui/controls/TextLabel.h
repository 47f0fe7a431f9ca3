#pragma once

// One line of text that scrolls sideways when it does not fit: every 60 ms
// it moves a pixel to the left, and a second copy follows the first after a
// gap of 25 pixels, so the text runs round without a break.

#include <cstdint>

#include "core/geometry/RgbColor.h"
#include "core/text/StringSlice.h"
#include "core/time/TimerList.h"
#include "gui/surface/FontDescriptor.h"
#include "gui/view/View.h"

namespace nubrio {

class TextLabel;

class TextLabelListener {
 public:
  virtual ~TextLabelListener() = default;
  // The pen came up on the label. The listener may destroy it.
  virtual void OnLabelTapped(TextLabel& label, const Point& point) = 0;
};

class TextLabel final : public View, private TimerListener {
 public:
  static constexpr std::uint32_t kScrollIntervalMs = 60;
  static constexpr std::int32_t kScrollGap = 25;
  // Alignments.
  static constexpr std::uint32_t kLeft = 0;
  static constexpr std::uint32_t kCentred = 1;
  static constexpr std::uint32_t kRight = 2;
  // Scroll modes.
  static constexpr std::uint32_t kNeverScroll = 0;
  static constexpr std::uint32_t kAlwaysScroll = 1;
  static constexpr std::uint32_t kScrollWhenTooWide = 2;

  // The timers drive the scrolling; they may be null and must outlive the
  // label.
  explicit TextLabel(TimerList* timers);
  ~TextLabel() override;

  // Each setter stores a value that differs and redraws when asked.
  void SetText(const StringSlice& text, bool redraw);
  // The font is measured again at once; the scroll mode at the next
  // measure.
  void SetFont(const FontDescriptor& font, bool redraw);
  void SetAlignment(std::uint32_t alignment, bool redraw);
  void SetTextColor(RgbColor color, bool redraw);
  // No colour leaves the surface's background showing.
  void SetBackColor(RgbColor color, bool redraw);
  void SetShown(bool shown, bool redraw);
  void SetScrollMode(std::uint32_t mode, bool redraw);
  void SetListener(TextLabelListener* listener) { m_listener = listener; }
  // The text's size in the label's font; 0 by 0 for no text or no surface.
  [[nodiscard]] Size GetTextSize();

  [[nodiscard]] const StringSlice& GetText() const { return m_text; }
  [[nodiscard]] const Rect& GetRect() const { return m_rect; }
  [[nodiscard]] std::int32_t GetScrollOffset() const { return m_scrollOffset; }
  [[nodiscard]] std::int32_t GetTextWidth() const { return m_textWidth; }
  [[nodiscard]] bool IsScrolling() const { return m_scrolling; }
  [[nodiscard]] bool HasTimer() const { return m_timer != TimerList::kNoTimer; }

  [[nodiscard]] bool AcceptsPointer(const Point& point) override { return m_rect.ContainsPoint(point); }
  bool OnPointerUp(const Point& point) override;
  void Draw(const Rect* dirty) override;
  // Takes the whole rect and measures.
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] bool Intersects(const Rect& rect) override { return m_rect.Intersects(rect); }
  [[nodiscard]] std::int32_t GetDepth() override { return 0; }

 private:
  void OnTimer(TimerList& list, std::uint32_t timerId) override;
  void Measure();
  void StartScrolling();
  void StopScrolling();
  void Redraw();
  void DrawScrolling(DrawingSurface& surface);

  StringSlice m_text;
  FontDescriptor m_font{16, 0, 1};
  RgbColor m_textColor{0};
  RgbColor m_backColor{RgbColor::kNone};
  std::uint32_t m_alignment = kLeft;
  Rect m_rect;
  std::int32_t m_scrollOffset = 0;
  std::int32_t m_textWidth = 0;
  bool m_scrolling = false;
  TimerList* m_timers;
  std::uint32_t m_timer = TimerList::kNoTimer;
  bool m_shown = true;
  std::uint32_t m_scrollMode = kScrollWhenTooWide;
  TextLabelListener* m_listener = nullptr;
};

}  // namespace nubrio
