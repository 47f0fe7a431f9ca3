/*
 * Draws a titled panel in the library's place and logs the frame's requests as short text lines.
 * Create must come first, because it stores the surface that Repaint and Draw use; Layout gives
 * the rectangle that painting and pointer tests share. Until both have run, and while the panel is
 * hidden, Draw paints nothing.
 */
#include "reader/frame/LibraryWindowStandIn.h"

#include "core/text/TextString.h"
#include "gui/surface/DrawingSurface.h"
#include "reader/app/ReaderTheme.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kTitleBarColor = 39;
constexpr std::uint32_t kTitleTextColor = 40;
constexpr std::uint32_t kPanelColor = 42;
constexpr std::uint32_t kTextColor = 38;
constexpr std::uint32_t kTitleHeightMetric = 7;
constexpr char16_t kTitle[] = u"Library";
constexpr std::uint32_t kCentredSingleLine = 0x01 | 0x04 | 0x20;

// Converts a copy, as the conversion changes the string it is called on. Code page 65001 is UTF-8;
// a failed conversion gives an empty string.
std::string Utf8(const TextString& text) {
  TextString copy(text);
  std::string out;
  if (copy.ConvertToCodePage(65001)) {
    const char* bytes = copy.GetBytes();
    out.assign(bytes != nullptr ? bytes : "", copy.GetViewByteLength());
  }
  return out;
}

}  // namespace

bool LibraryWindowStandIn::Create(DrawingSurface& surface) {
  m_surface = &surface;
  m_calls.push_back("create");
  return SetParent(&surface);
}

// Every call is logged, but only a real change repaints: two shows in a row log "show" twice and
// invalidate once.
void LibraryWindowStandIn::Show(bool shown) {
  m_calls.push_back(shown ? "show" : "hide");
  if (m_shown != shown) {
    m_shown = shown;
    Repaint();
  }
}

void LibraryWindowStandIn::SelectByPath(const TextString& path) { m_calls.push_back("select " + Utf8(path)); }

void LibraryWindowStandIn::Layout(const Rect& rect) {
  m_rect = rect;
  SetArranged(true);
}

// A hidden panel refuses the pointer even inside its rectangle; the down and up handlers answer by
// the same test.
bool LibraryWindowStandIn::AcceptsPointer(const Point& point) { return m_shown && m_rect.ContainsPoint(point); }

Rect& LibraryWindowStandIn::Arrange(Rect& out, const Rect& available) {
  out = available;
  return out;
}

void LibraryWindowStandIn::Repaint() {
  if (m_surface != nullptr) {
    m_surface->Invalidate(&m_rect);
  }
}

void LibraryWindowStandIn::Draw(const Rect* /*dirty*/) {
  if (!m_shown || m_surface == nullptr || m_rect.width <= 0 || m_rect.height <= 0) {
    return;
  }
  DrawingSurface& surface = *m_surface;
  surface.SetBackColor(ReaderTheme::Color(kPanelColor));
  surface.SetForeColor(ReaderTheme::Color(kPanelColor));
  surface.DrawRect(m_rect, true);
  // The bar lies over the top of the panel, so it has to be painted after it.
  Rect bar{m_rect.x, m_rect.y, m_rect.width, ReaderTheme::Metric(kTitleHeightMetric) + 4};
  surface.SetBackColor(ReaderTheme::Color(kTitleBarColor));
  surface.SetForeColor(ReaderTheme::Color(kTitleBarColor));
  surface.DrawRect(bar, true);
  surface.SetTextColor(ReaderTheme::Color(kTitleTextColor));
  surface.SelectFontSizeFace(static_cast<std::int8_t>(ReaderTheme::Metric(3)), 0);
  // The array's size includes the closing null, which is not drawn: 8 less 1 leaves the 7 letters.
  surface.DrawTextInRect(kTitle, static_cast<std::uint32_t>(std::size(kTitle) - 1), bar, kCentredSingleLine);
  surface.SetTextColor(ReaderTheme::Color(kTextColor));
}

}  // namespace nubrio
