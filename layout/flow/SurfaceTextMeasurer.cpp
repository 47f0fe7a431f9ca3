/*
 * Measures text and font metrics through a drawing surface, asking it only when the answer is not
 * kept. SetFont just notes the font; Begin selects it on the surface when a question really gets
 * there. Widths of short texts live in a hash table and metrics in a small ring, both keyed by the
 * font.
 */
#include "layout/flow/SurfaceTextMeasurer.h"

#include <cstring>
#include <new>

#include "gui/surface/DrawingSurface.h"

namespace nubrio {

DrawingSurface* SurfaceTextMeasurer::Begin() {
  DrawingSurface* surface = m_surface.BeginUpdate(false);
  // Selecting the font the surface has would only make it realize it again.
  if (surface != nullptr && !(surface->GetFont() == m_font)) {
    surface->SetFont(m_font);
  }
  return surface;
}

// Called even when Begin gave null, so each BeginUpdate has its EndUpdate.
void SurfaceTextMeasurer::End() { m_surface.EndUpdate(); }

std::int32_t SurfaceTextMeasurer::MeasureText(std::u16string_view text) {
  if (text.size() > kKeptLength || text.empty()) {
    return MeasureOnSurface(text);
  }
  if (!m_widths) {
    m_widths.reset(new (std::nothrow) KeptWidth[kWidthSlots]);
    // Without memory for the table, measuring still works, just unkept.
    if (!m_widths) {
      return MeasureOnSurface(text);
    }
  }
  // An FNV-1a hash seeded with the font. The size passes through an unsigned byte so that a
  // negative one does not spill into the bits of style and face.
  std::uint32_t hash = 2166136261u ^ (static_cast<std::uint32_t>(static_cast<std::uint8_t>(m_font.size)) |
                                      std::uint32_t{m_font.style} << 8 | std::uint32_t{m_font.face} << 16);
  for (char16_t c : text) {
    hash = (hash ^ c) * 16777619u;
  }
  KeptWidth& kept = m_widths[(hash ^ (hash >> 15)) % kWidthSlots];
  // Different texts can share a slot, so font, length and characters are all compared; a width of
  // -1 marks an unused slot. On a mismatch the newer text takes the slot.
  if (kept.width >= 0 && kept.length == text.size() && kept.font == m_font &&
      std::memcmp(kept.text, text.data(), text.size() * sizeof(char16_t)) == 0) {
    return kept.width;
  }
  kept.width = MeasureOnSurface(text);
  kept.font = m_font;
  kept.length = static_cast<std::uint8_t>(text.size());
  text.copy(kept.text, text.size());
  return kept.width;
}

std::int32_t SurfaceTextMeasurer::MeasureOnSurface(std::u16string_view text) {
  DrawingSurface* surface = Begin();
  Size size;
  const bool measured =
      surface != nullptr && surface->MeasureText(text.data(), static_cast<std::uint32_t>(text.size()), size);
  End();
  return measured ? size.width : 0;
}

const SurfaceTextMeasurer::FontMetrics& SurfaceTextMeasurer::Metrics() {
  for (const FontMetrics& metrics : m_metrics) {
    if (metrics.known && metrics.font == m_font) {
      return metrics;
    }
  }
  FontMetrics& metrics = m_metrics[m_nextMetrics];
  // Slots are reused in turn, so a fifth font replaces the first.
  m_nextMetrics = (m_nextMetrics + 1) % kKeptMetrics;
  DrawingSurface* surface = Begin();
  metrics.font = m_font;
  metrics.ascent = surface != nullptr ? surface->GetFontAscent() : 0;
  metrics.descent = surface != nullptr ? surface->GetFontDescent() : 0;
  // Zeros given for want of a surface are not marked known, so the next call asks again.
  metrics.known = surface != nullptr;
  End();
  return metrics;
}

void SurfaceTextMeasurer::ForgetWidths() {
  // The table is allocated anew at the next short text.
  m_widths.reset();
  for (FontMetrics& metrics : m_metrics) {
    metrics.known = false;
  }
}

std::int32_t SurfaceTextMeasurer::GetFontAscent() { return Metrics().ascent; }

std::int32_t SurfaceTextMeasurer::GetFontDescent() { return Metrics().descent; }

}  // namespace nubrio
