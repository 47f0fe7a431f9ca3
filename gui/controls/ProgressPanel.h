#pragma once

// A panel with rounded corners stacking a title label and a second label
// over a row that holds a progress bar and a value label, the row's two
// parts centred on each other. The audio status view shows title, author,
// position and duration in it, and seeks by dragging the bar.

#include <cstdint>

#include "core/geometry/RgbColor.h"
#include "core/text/StringSlice.h"
#include "gui/controls/ProgressBar.h"
#include "gui/controls/TextLabel.h"
#include "gui/surface/FontDescriptor.h"
#include "gui/view/ContainerView.h"

namespace nubrio {

class ProgressPanel;

// Turns a value and its maximum into the value label's text.
class ProgressFormatter {
 public:
  virtual ~ProgressFormatter() = default;
  virtual void FormatProgress(std::uint32_t value, std::uint32_t maximum, StringSlice& text) = 0;
};

class ProgressPanelListener {
 public:
  virtual ~ProgressPanelListener() = default;
  // The pen dragged the bar to value out of maximum.
  virtual void OnSeek(std::uint32_t value, std::uint32_t maximum) = 0;
  // The pen came up on the value label.
  virtual void OnValueTapped(const Point& /*point*/) {}
  // The panel was laid out again; its size may have changed.
  virtual void OnPanelLaidOut(ProgressPanel& /*panel*/) {}
};

class ProgressPanel final : public ContainerView, private ProgressBarListener, private TextLabelListener {
 public:
  static constexpr std::int32_t kMinBarWidth = 10;

  // The labels scroll on the timers, which must outlive the panel.
  explicit ProgressPanel(TimerList* timers);
  ~ProgressPanel() override;

  void SetTitleText(const StringSlice& text, bool redraw) { m_title.SetText(text, redraw); }
  void SetLabelText(const StringSlice& text, bool redraw) { m_second.SetText(text, redraw); }
  // Sets the bar and, with a formatter, the value text; the panel is laid
  // out again when that text's size changed.
  void SetProgress(std::uint32_t value, std::uint32_t maximum, bool redraw);
  // A new formatter formats the current value at once; none empties the
  // value text.
  void SetFormatter(ProgressFormatter* formatter, bool redraw);
  // The title and the value take the font, the second label its bold form.
  void SetFont(const FontDescriptor& font, bool redraw);
  void SetTextColor(RgbColor color, bool redraw);
  void SetBackColor(RgbColor color, bool redraw);
  void SetBarColors(RgbColor fill, RgbColor back, RgbColor frame, bool redraw);
  void SetBarShading(bool backShaded, bool fillShaded, bool redraw);
  void SetScrollModes(std::uint32_t title, std::uint32_t second, bool redraw);
  void SetAlignments(std::uint32_t title, std::uint32_t second, bool redraw);
  void SetBarInteractive(bool interactive) { m_bar.SetInteractive(interactive); }
  void SetLabelsShown(bool title, bool second, bool value, bool redraw);
  // Each of these lays the panel out again and redraws it, when asked and
  // the value differs.
  void SetCornerRadius(std::int32_t radius, bool redraw);
  void SetMargin(std::int32_t margin, bool redraw);
  void SetGap(std::int32_t gap, bool redraw);
  void SetShowTitle(bool show, bool redraw);
  void SetShowSecond(bool show, bool redraw);
  void SetShowBar(bool show, bool redraw);
  void SetShowValue(bool show, bool redraw);
  void SetListener(ProgressPanelListener* listener) { m_listener = listener; }

  [[nodiscard]] Size GetSize() const { return Size{m_rect.width, m_rect.height}; }
  // The height the panel needs at that width.
  [[nodiscard]] std::int32_t MeasureHeight(std::int32_t width);
  [[nodiscard]] const Rect& GetRect() const { return m_rect; }
  [[nodiscard]] TextLabel& Title() { return m_title; }
  [[nodiscard]] TextLabel& Second() { return m_second; }
  [[nodiscard]] ProgressBar& Bar() { return m_bar; }
  [[nodiscard]] TextLabel& Value() { return m_value; }

  [[nodiscard]] bool AcceptsPointer(const Point& point) override;
  void Draw(const Rect* dirty) override;
  // Takes the offered rect's origin and width; the height is the panel's
  // own.
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] bool Intersects(const Rect& rect) override { return m_rect.Intersects(rect); }

 private:
  void OnBarValueChanged(ProgressBar& bar, std::uint32_t value, std::uint32_t maximum) override;
  void OnLabelTapped(TextLabel& label, const Point& point) override;
  std::int32_t Layout(std::int32_t width, bool place);
  void Format(bool redraw);
  void Relayout(bool redraw);

  Rect m_rect;
  FontDescriptor m_font{16, 0, 1};
  RgbColor m_backColor{0xFFFFFF};
  std::int32_t m_cornerRadius = 5;
  std::int32_t m_margin = 4;
  std::int32_t m_gap = 5;
  bool m_showTitle = true;
  bool m_showSecond = true;
  bool m_showBar = true;
  bool m_showValue = true;
  Size m_valueSize;
  ProgressFormatter* m_formatter = nullptr;
  ProgressPanelListener* m_listener = nullptr;
  TextLabel m_title;
  TextLabel m_second;
  ProgressBar m_bar;
  TextLabel m_value;
};

}  // namespace nubrio
