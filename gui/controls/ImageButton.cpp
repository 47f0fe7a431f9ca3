/*
 * Turns a pen press into button events for a listener, repeated by timers while the pen stays
 * down. OnPointerDown starts a one-shot timer, OnTimer replaces it with the faster repeating one,
 * and OnPointerUp or disabling stops either. Events go out through Report, during which the
 * listener may destroy the button, so callers touch no member after it.
 */
#include "gui/controls/ImageButton.h"

#include "gui/surface/DrawingSurface.h"

namespace nubrio {

ImageButton::ImageButton(InlineDrawable* image, RgbColor background, std::uint32_t repeatMs, TimerList* timers)
    : m_image(image), m_background(background), m_repeatMs(repeatMs), m_timers(timers) {}

ImageButton::~ImageButton() {
  StopRepeats();
  Lifetime().ReleaseAll();
}

void ImageButton::SetEnabled(bool enabled) {
  m_enabled = enabled;
  if (!enabled) {
    StopRepeats();
  }
}

Size ImageButton::GetImageSize() const {
  Size size;
  bool widthKnown = false;
  bool heightKnown = false;
  if (m_image && m_image->GetNaturalSize(size, widthKnown, heightKnown)) {
    return size;
  }
  return Size{};
}

void ImageButton::Paint(DrawingSurface& surface) {
  if (!m_shown || m_rect.IsEmpty()) {
    return;
  }
  surface.SetBackColor(m_background);
  surface.FillRect(m_rect);
  if (!m_enabled || !m_image) {
    return;
  }
  Size size = GetImageSize();
  // Centres the image, then shifts it: a 20-pixel image in a 50-pixel button at x 100 starts at
  // 115. A wider image gets a negative margin and starts left of the button.
  Rect at{m_rect.x + (m_rect.width - size.width) / 2 + m_offset.x,
          m_rect.y + (m_rect.height - size.height) / 2 + m_offset.y, size.width, size.height};
  (void)m_image->Draw(surface, at, &m_rect);
}

bool ImageButton::AcceptsPointer(const Point& point) { return m_shown && m_rect.ContainsPoint(point); }

bool ImageButton::OnPointerDown(const Point& /*point*/) {
  if (!m_enabled || !m_shown) {
    return false;
  }
  m_pressed = true;
  CapturePointer(false);
  if (m_timers != nullptr) {
    // The timer is started before the report, because the button may be gone once the listener
    // returns.
    m_repeating = false;
    (void)m_timers->StartOneShot(this, kFirstRepeatMs, &m_timer, true);
  }
  (void)Report(kPressed);
  return true;
}

bool ImageButton::OnPointerUp(const Point& /*point*/) {
  if (!m_pressed) {
    return false;
  }
  m_pressed = false;
  StopRepeats();
  ReleasePointer(0);
  (void)Report(kReleased);
  return true;
}

void ImageButton::Draw(const Rect* /*dirty*/) {
  if (DrawingSurface* surface = BeginUpdate(false)) {
    Paint(*surface);
  }
  EndUpdate();
}

Rect& ImageButton::Arrange(Rect& out, const Rect& available) {
  m_rect = available;
  SetArranged(true);
  // Takes the whole area and hands back an empty strip at its bottom edge.
  out = Rect{available.x, static_cast<std::int32_t>(available.Bottom()), available.width, 0};
  return out;
}

void ImageButton::OnTimer(TimerList& /*list*/, std::uint32_t /*timerId*/) {
  if (!m_pressed || !m_enabled) {
    StopRepeats();
    return;
  }
  // m_timers needs no null check here, since a timer can only have been started through it.
  if (!m_repeating) {
    // The first repeat came from a one-shot timer; the rest come faster.
    StopRepeats();
    m_repeating = m_timers->StartRepeating(this, m_repeatMs, &m_timer);
  }
  (void)Report(kPressed);
}

void ImageButton::StopRepeats() {
  if (m_timers != nullptr && m_timer != TimerList::kNoTimer) {
    m_timers->Stop(this, &m_timer);
  }
  m_repeating = false;
}

bool ImageButton::Report(std::uint32_t event) {
  if (m_listener == nullptr) {
    return true;
  }
  // The guard lives on the stack, so it can still be asked after the button is deleted.
  LifetimeGuard guard(&Lifetime());
  m_listener->OnButtonEvent(*this, event);
  return guard.IsAlive();
}

}  // namespace nubrio
