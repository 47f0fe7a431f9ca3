/*
 * Draws a framed label or an image and turns pointer, key and timer input into release and click
 * events for the control's handler. A press captures the pointer and starts tracking; moves then
 * switch the pressed look as the point leaves and comes back, and the release ends tracking and
 * decides whether it was a click. With a positive repeat interval and a timer list, a timer also
 * clicks while the button is held. Measuring and drawing share the same margins, so a change to
 * one needs the other.
 */
#include "layout/forms/PushButtonControl.h"

#include <algorithm>

#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/KeyTables.h"
#include "gui/view/Theme.h"
#include "layout/forms/FormDrawing.h"

namespace nubrio {
namespace {

using namespace form_drawing;

constexpr std::uint32_t kConfirmKey = 23;
// Room around a label: width, height, and the baseline's share.
constexpr std::int32_t kExtraWidth = 14;
// These match the insets in Draw: 1 for the black frame, 1 for the white one, then 5 across and 3
// down. That is 7 on each side, or 14 in width, and 5 above and below, or 10 in height.
constexpr std::int32_t kExtraHeight = 10;
constexpr std::int32_t kExtraBaseline = 5;

}  // namespace

PushButtonControl::PushButtonControl(const Theme* theme, TimerList* timers)
    : m_view(*this), m_theme(theme), m_timers(timers) {
  if (theme != nullptr) {
    m_labelColor = theme->GetColor(kLabelColor);
  }
}

PushButtonControl::~PushButtonControl() {
  // The timer list holds this object as a listener, so the timer has to stop before the object
  // goes.
  StopRepeat();
  DetachFromForm();
  m_view.Detach();
}

void PushButtonControl::SetLabel(std::u16string_view label) {
  m_label = label;
  m_imageOnly = false;
}

void PushButtonControl::SetImage(InlineDrawable* image, bool keepLabel) {
  m_image.Adopt(image);
  m_imageOnly = !keepLabel;
  m_label.clear();
  if (!m_pressed) {
    Refresh();
  }
}

void PushButtonControl::SetPressedImage(InlineDrawable* image) {
  m_pressedImage.Adopt(image);
  if (m_pressed) {
    Refresh();
  }
}

void PushButtonControl::SetColors(RgbColor face, RgbColor pressed) {
  m_face = face;
  m_pressedFace = pressed.IsNone() ? face : pressed;
}

void PushButtonControl::PlaceAt(const Rect& rect) {
  FormControl::PlaceAt(rect);
  // A face never set takes the page's colour behind the button.
  if (m_face.IsNone()) {
    m_face = kWhite;
  }
  if (m_pressedFace.IsNone()) {
    m_pressedFace = m_face;
  }
}

bool PushButtonControl::Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) {
  if (clip != nullptr && !clip->Intersects(rect)) {
    return true;
  }
  const RgbColor face = m_pressed ? m_pressedFace : m_face;
  Rect inner = rect;
  if (!m_imageOnly) {
    Frame(surface, inner, kBlack);
    inner = Shrunk(inner, 1, 1);
    // The highlight frame moves the content in by one pixel, and the focus offset of -1 below
    // moves a label back, so it does not jump when the button gains focus.
    if (m_highlighted) {
      Frame(surface, inner, kBlack);
      inner = Shrunk(inner, 1, 1);
    }
    Frame(surface, inner, kWhite);
    inner = Shrunk(inner, 1, 1);
    Fill(surface, inner, face.IsNone() ? kWhite : face);
    inner = Shrunk(inner, 5, 3);
  } else {
    Fill(surface, inner, face.IsNone() ? kWhite : face);
  }
  Point offset;
  if (m_pressed) {
    offset = Point{1, 1};
  } else if (m_view.HasFocus()) {
    offset = Point{-1, -1};
  }
  InlineDrawable* image = m_pressed && m_pressedImage ? m_pressedImage.Get() : m_image.Get();
  if (image != nullptr) {
    Size size;
    bool widthKnown = false;
    bool heightKnown = false;
    (void)image->GetNaturalSize(size, widthKnown, heightKnown);
    // An image is centred: 8 wide in a room of 20 starts 6 in. One larger than the room starts at
    // its edge, since the difference is held at 0.
    const std::int32_t x = inner.x + std::max(0, inner.width - size.width) / 2 + offset.x;
    const std::int32_t y = inner.y + std::max(0, inner.height - size.height) / 2 + offset.y;
    return image->Draw(surface, Rect{x, y, size.width, size.height}, clip);
  }
  if (!m_label.empty()) {
    SelectFont(surface);
    surface.SetTextColor(m_labelColor);
    surface.SetBackColor(face.IsNone() ? kWhite : face);
    surface.DrawText(m_label.data(), static_cast<std::uint32_t>(m_label.size()),
                     Point{inner.x + offset.x, inner.y + offset.y});
  }
  return true;
}

bool PushButtonControl::MeasureControl(Size& size, std::int32_t& baseline) {
  size = Size{};
  baseline = 0;
  if (m_image) {
    bool widthKnown = false;
    bool heightKnown = false;
    if (!m_image->GetNaturalSize(size, widthKnown, heightKnown)) {
      return false;
    }
  } else if (!m_label.empty()) {
    const SurfaceUpdate update(GetSurface());
    DrawingSurface* surface = update.Get();
    if (surface == nullptr) {
      return false;
    }
    SelectFont(*surface);
    (void)surface->MeasureText(m_label.data(), static_cast<std::uint32_t>(m_label.size()), size);
    baseline = surface->GetFontDescent();
  }
  if (!m_imageOnly) {
    size.width += kExtraWidth;
    size.height += kExtraHeight;
    baseline += kExtraBaseline;
  }
  return true;
}

bool PushButtonControl::PointerDown(const Point& /*point*/) {
  if (!m_view.IsVisible()) {
    return false;
  }
  // With the pointer captured, moves and the release still arrive here after the pen has left the
  // button.
  m_view.CapturePointer(true);
  if (m_focusOnPress) {
    m_view.SetFocus();
  }
  m_tracking = true;
  m_pressed = true;
  if (m_repeatMs > 0 && m_timers != nullptr) {
    (void)m_timers->StartRepeating(this, static_cast<std::uint32_t>(m_repeatMs), &m_timer);
  }
  Refresh();
  return true;
}

// Leaving the button stops the repeat and coming back starts it anew, while tracking goes on until
// the release.
bool PushButtonControl::PointerMove(const Point& point) {
  if (!m_tracking) {
    return false;
  }
  const bool inside = GetPlacement().ContainsPoint(point);
  if (inside != m_pressed) {
    m_pressed = inside;
    if (!inside) {
      StopRepeat();
    } else if (m_repeatMs > 0 && m_timers != nullptr) {
      (void)m_timers->StartRepeating(this, static_cast<std::uint32_t>(m_repeatMs), &m_timer);
    }
    Refresh();
  }
  return true;
}

bool PushButtonControl::PointerUp(const Point& point) {
  if (!m_tracking) {
    return false;
  }
  m_tracking = false;
  StopRepeat();
  // The events may end the button: hold it until they are done.
  RefPtr<InlineDrawable> keep(this);
  if (m_view.HasCapture()) {
    m_view.ReleasePointer(0);
  }
  // A tracked release raises this event wherever it happens; the click follows only when the point
  // lies inside the button.
  RaiseEvent(ControlEvent::kReleased);
  if (GetPlacement().ContainsPoint(point)) {
    m_pressed = false;
    Refresh();
    RaiseEvent(ControlEvent::kClick);
  }
  m_pressed = false;
  return true;
}

bool PushButtonControl::Key(const KeyEvent& key) {
  if (ResolveKeyCode(key, kKeyModeFormControl) != kConfirmKey) {
    return false;
  }
  RefPtr<InlineDrawable> keep(this);
  RaiseEvent(ControlEvent::kClick);
  return true;
}

void PushButtonControl::FocusChanged(bool gained) {
  m_highlighted = gained;
  Refresh();
}

// Ticks come on top of the click at release: an interval of 100 held for 350 gives about three
// ticks and, when released inside, a fourth click.
void PushButtonControl::OnTimer(TimerList& /*list*/, std::uint32_t /*timerId*/) { RaiseEvent(ControlEvent::kClick); }

void PushButtonControl::StopRepeat() {
  if (m_timers != nullptr && m_timer != TimerList::kNoTimer) {
    m_timers->Stop(this, &m_timer);
  }
}

}  // namespace nubrio
