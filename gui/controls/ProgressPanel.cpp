/*
 * Arranges two labels, a bar and a value label in a stack, and keeps the value text in step with
 * the bar. The bar holds the only copy of the value and maximum; Format reads them back from it
 * and asks for a new layout when the text's size changes. Layout does both the measuring and the
 * placing, and Relayout and Arrange go through it. Listener calls can come out of a layout or a
 * drag, so code that goes on to use the panel afterwards checks a LifetimeGuard first.
 */
#include "gui/controls/ProgressPanel.h"

#include <algorithm>

#include "gui/surface/DrawingSurface.h"
#include "gui/view/StackLayout.h"

namespace nubrio {

namespace {

// Layout passes this text's length as a literal 4, so the two must change together.
constexpr char16_t kLineSample[] = u"Toto";

// Stores a differing value and reports whether it did. The setters test this before redraw, so
// with redraw false the value is still kept and shows up at the next layout.
template <class T>
bool Change(T& field, const T& value) {
  if (field == value) {
    return false;
  }
  field = value;
  return true;
}

}  // namespace

ProgressPanel::ProgressPanel(TimerList* timers) : m_title(timers), m_second(timers), m_value(timers) {
  for (View* child : {static_cast<View*>(&m_title), static_cast<View*>(&m_second), static_cast<View*>(&m_bar),
                      static_cast<View*>(&m_value)}) {
    (void)child->SetParent(this);
  }
  m_bar.SetListener(this);
  m_value.SetListener(this);
  // These two calls hand the panel's default font and colour on to the labels, without painting.
  SetFont(m_font, false);
  SetBackColor(m_backColor, false);
}

ProgressPanel::~ProgressPanel() {
  Lifetime().ReleaseAll();
  // The children are members: they leave the panel before it goes.
  m_value.Detach();
  m_bar.Detach();
  m_second.Detach();
  m_title.Detach();
}

void ProgressPanel::SetProgress(std::uint32_t value, std::uint32_t maximum, bool redraw) {
  // The bar goes first, because Format takes the value and maximum from it.
  m_bar.SetValue(value, maximum, redraw);
  if (m_formatter != nullptr) {
    Format(redraw);
  }
}

void ProgressPanel::SetFormatter(ProgressFormatter* formatter, bool redraw) {
  if (!Change(m_formatter, formatter)) {
    return;
  }
  Format(redraw);
}

void ProgressPanel::Format(bool redraw) {
  // Without a formatter this stays empty, which clears the label.
  StringSlice text;
  if (m_formatter != nullptr) {
    m_formatter->FormatProgress(m_bar.GetValue(), m_bar.GetMaximum(), text);
  }
  m_value.SetText(text, redraw);
  // m_valueSize is the text size at the last placing. The bar gets the width the text leaves, so a
  // new size moves both: with 200 pixels inside and a gap of 5, text growing from 40 to 48 cuts
  // the bar from 155 to 147.
  if (m_value.GetTextSize() != m_valueSize) {
    Relayout(redraw);
  }
}

void ProgressPanel::SetFont(const FontDescriptor& font, bool redraw) {
  m_font = font;
  FontDescriptor bold = font;
  bold.style = static_cast<std::uint8_t>(bold.style | FontDescriptor::kBold);
  m_title.SetFont(font, false);
  m_second.SetFont(bold, false);
  m_value.SetFont(font, false);
  if (redraw) {
    Relayout(true);
  }
}

void ProgressPanel::SetTextColor(RgbColor color, bool redraw) {
  m_title.SetTextColor(color, redraw);
  m_second.SetTextColor(color, redraw);
  m_value.SetTextColor(color, redraw);
}

void ProgressPanel::SetBackColor(RgbColor color, bool redraw) {
  // The labels are coloured before the comparison, since the constructor passes m_backColor
  // itself: Change then finds no difference, yet the labels still need the colour.
  m_title.SetBackColor(color, false);
  m_second.SetBackColor(color, false);
  m_value.SetBackColor(color, false);
  if (Change(m_backColor, color) && redraw) {
    Relayout(true);
  }
}

void ProgressPanel::SetBarColors(RgbColor fill, RgbColor back, RgbColor frame, bool redraw) {
  m_bar.SetFillColor(fill, redraw);
  m_bar.SetBackColor(back, redraw);
  m_bar.SetFrameColor(frame, redraw);
}

void ProgressPanel::SetBarShading(bool backShaded, bool fillShaded, bool redraw) {
  m_bar.SetBackShaded(backShaded, redraw);
  m_bar.SetFillShaded(fillShaded, redraw);
}

void ProgressPanel::SetScrollModes(std::uint32_t title, std::uint32_t second, bool redraw) {
  m_title.SetScrollMode(title, redraw);
  m_second.SetScrollMode(second, redraw);
}

void ProgressPanel::SetAlignments(std::uint32_t title, std::uint32_t second, bool redraw) {
  m_title.SetAlignment(title, redraw);
  m_second.SetAlignment(second, redraw);
}

// Layout goes by the m_show flags and not by these, so hiding a label here leaves the other parts
// where they are. SetShowTitle and its like take the part out of the stack.
void ProgressPanel::SetLabelsShown(bool title, bool second, bool value, bool redraw) {
  m_title.SetShown(title, redraw);
  m_second.SetShown(second, redraw);
  m_value.SetShown(value, redraw);
}

void ProgressPanel::SetCornerRadius(std::int32_t radius, bool redraw) {
  if (Change(m_cornerRadius, radius) && redraw) {
    Relayout(true);
  }
}

void ProgressPanel::SetMargin(std::int32_t margin, bool redraw) {
  if (Change(m_margin, margin) && redraw) {
    Relayout(true);
  }
}

void ProgressPanel::SetGap(std::int32_t gap, bool redraw) {
  if (Change(m_gap, gap) && redraw) {
    Relayout(true);
  }
}

void ProgressPanel::SetShowTitle(bool show, bool redraw) {
  if (Change(m_showTitle, show) && redraw) {
    Relayout(true);
  }
}

void ProgressPanel::SetShowSecond(bool show, bool redraw) {
  if (Change(m_showSecond, show) && redraw) {
    Relayout(true);
  }
}

void ProgressPanel::SetShowBar(bool show, bool redraw) {
  if (Change(m_showBar, show) && redraw) {
    Relayout(true);
  }
}

void ProgressPanel::SetShowValue(bool show, bool redraw) {
  if (Change(m_showValue, show) && redraw) {
    Relayout(true);
  }
}

// With place false the layout stops after measuring: no rectangle changes and the listener is not
// told.
std::int32_t ProgressPanel::MeasureHeight(std::int32_t width) { return Layout(width, false); }

// Two labels a line high over a row of the bar (half a line high, as wide
// as the value label leaves it, at least 10) and the value label at its
// text's size; a vertical stack with the margin round it and the gap
// between. Placing gives every shown part its rectangle and the others
// empty ones.
std::int32_t ProgressPanel::Layout(std::int32_t width, bool place) {
  Size line;
  if (DrawingSurface* surface = BeginUpdate(false)) {
    surface->SetFont(m_font);
    (void)surface->MeasureText(kLineSample, 4, line);
  }
  EndUpdate();
  const std::int32_t inner = std::max(0, width - 2 * m_margin);
  const Size valueSize = m_value.GetTextSize();
  Rect title{0, 0, inner, line.height};
  Rect second{0, 0, inner, line.height};
  Rect value{0, 0, valueSize.width, valueSize.height};
  // For a width of 208 and a margin of 4, inner is 200; a value 40 wide and a gap of 5 leave the
  // bar 155. In a very narrow panel the minimum wins, and the row can be wider than inner.
  Rect bar{0, 0, m_showValue ? std::max(inner - m_gap - valueSize.width, kMinBarWidth) : inner, line.height / 2};
  // The items work on the local rectangles above: setting the stack's position fills in the
  // origins that are read from them further down.
  StackLayoutItem titleItem(title);
  StackLayoutItem secondItem(second);
  StackLayoutItem barItem(bar);
  StackLayoutItem valueItem(value);
  StackLayout row(0, m_gap, false);
  StackLayout stack(m_margin, m_gap, true);
  // Once one add fails the later ones are skipped, and nothing is placed.
  bool ok = true;
  if (m_showBar) {
    ok = ok && row.AddItem(&barItem, static_cast<std::uint32_t>(StackAlignment::kCentre));
  }
  if (m_showValue) {
    ok = ok && row.AddItem(&valueItem, static_cast<std::uint32_t>(StackAlignment::kCentre));
  }
  if (m_showTitle) {
    ok = ok && stack.AddItem(&titleItem, static_cast<std::uint32_t>(StackAlignment::kStart));
  }
  if (m_showSecond) {
    ok = ok && stack.AddItem(&secondItem, static_cast<std::uint32_t>(StackAlignment::kStart));
  }
  // An empty row is left out, so that it adds no gap under the labels.
  if (m_showBar || m_showValue) {
    ok = ok && stack.AddItem(&row, static_cast<std::uint32_t>(StackAlignment::kStart));
  }
  stack.Measure();
  const Size size = *stack.GetSize();
  if (!place || !ok) {
    return size.height;
  }
  m_rect.width = size.width;
  m_rect.height = size.height;
  // Needs the sizes from Measure, and the origin that Arrange stored in m_rect.
  stack.SetPosition(Point{m_rect.x, m_rect.y});
  const Rect none{m_rect.x, m_rect.y, 0, 0};
  Rect rest;
  (void)m_title.Arrange(rest, m_showTitle ? title : none);
  (void)m_second.Arrange(rest, m_showSecond ? second : none);
  (void)m_bar.Arrange(rest, m_showBar ? bar : none);
  (void)m_value.Arrange(rest, m_showValue ? value : none);
  // Recorded only when placing, and before the listener runs, so that Format compares against what
  // is really laid out.
  m_valueSize = valueSize;
  // The listener may destroy the panel, so only the local size is read after this.
  if (m_listener != nullptr) {
    m_listener->OnPanelLaidOut(*this);
  }
  return size.height;
}

void ProgressPanel::Relayout(bool redraw) {
  if (!IsArranged()) {
    return;
  }
  // Layout tells the listener, which may destroy the panel; the guard decides whether there is
  // still something to draw.
  LifetimeGuard guard(&Lifetime());
  (void)Layout(m_rect.width, true);
  if (guard.IsAlive() && redraw) {
    Draw(nullptr);
  }
}

bool ProgressPanel::AcceptsPointer(const Point& point) { return m_rect.ContainsPoint(point); }

void ProgressPanel::Draw(const Rect* dirty) {
  if (m_rect.IsEmpty()) {
    return;
  }
  if (DrawingSurface* surface = BeginUpdate(false)) {
    if (m_backColor.IsNone()) {
      surface->FillBackground(m_rect);
    } else {
      // The outline in the fill's colour: without one the shape would
      // stop a pixel short of the right and bottom edges.
      surface->SetForeColor(m_backColor);
      surface->SetBackColor(m_backColor);
      surface->DrawRoundRect(m_rect, m_cornerRadius);
    }
    // The children go on top of the background, within the same update.
    ContainerView::Draw(dirty);
  }
  EndUpdate();
}

Rect& ProgressPanel::Arrange(Rect& out, const Rect& available) {
  // The origin must be set before Layout, which reads it. The height stays 0 if Layout cannot
  // place the parts, and Draw then paints nothing.
  m_rect = Rect{available.x, available.y, available.width, 0};
  SetArranged(true);
  (void)Layout(available.width, true);
  out = Rect{available.x, static_cast<std::int32_t>(available.Bottom()), available.width, 0};
  return out;
}

void ProgressPanel::OnBarValueChanged(ProgressBar& /*bar*/, std::uint32_t value, std::uint32_t maximum) {
  LifetimeGuard guard(&Lifetime());
  // The bar already has this value, so in effect this only renews the text. That can lead to a new
  // layout and a listener call, hence the guard before OnSeek.
  SetProgress(value, maximum, true);
  if (guard.IsAlive() && m_listener != nullptr) {
    m_listener->OnSeek(value, maximum);
  }
}

// The constructor makes the panel listener of the value label alone, so the label needs no check.
void ProgressPanel::OnLabelTapped(TextLabel& /*label*/, const Point& point) {
  if (m_listener != nullptr) {
    m_listener->OnValueTapped(point);
  }
}

}  // namespace nubrio
