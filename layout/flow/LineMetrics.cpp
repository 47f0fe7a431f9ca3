/*
 * Gathers the heights of a line's items and turns them into one height and baseline, and keeps the
 * running position and side insets lines are placed with. For a line, Reset comes first, then the
 * text and item calls raise maxima, and Compute combines them, so their order hardly matters until
 * then. LinePosition holds heights back as pending until Advance adds them to y. LineInsets takes
 * its width from a LinePosition through Refresh and subtracts the insets that Resolve or SetInsets
 * stored.
 */
#include "layout/flow/LineMetrics.h"

#include <algorithm>

#include "core/encoding/CharacterTables.h"
#include "core/geometry/Rect.h"
#include "layout/style/StyleLength.h"

namespace nubrio {

void LineMetrics::Reset() {
  m_textAscent = m_textDescent = m_top = m_bottom = 0;
  m_minimumHeight = m_explicitHeight = m_modeFourHeight = 0;
  m_spaceAbove = m_spaceBelow = 0;
  // Keeps the placement bits and drops the rest, the extra-space and computed flags included. The
  // spacing factor, the baseline and the height also keep their old values.
  m_flags &= kPlacementBits;
}

void LineMetrics::AddText(std::int32_t ascent, std::int32_t descent) {
  m_textAscent = std::max(m_textAscent, ascent);
  m_textDescent = std::max(m_textDescent, descent);
}

void LineMetrics::MarkText(const StringSlice& text) {
  // One character that is not a space settles the matter for the line, so later runs need no scan.
  if ((m_flags & kHasText) != 0) {
    return;
  }
  for (char16_t c : text.View()) {
    if (GetCharSubclass(c) != CharSubclass::kSpaceSeparator) {
      m_flags |= kHasText;
      return;
    }
  }
  // An empty run sets neither flag. Blank text alone does not count as text in Compute.
  if (!text.IsEmpty()) {
    m_flags |= kHasBlankText;
  }
}

void LineMetrics::SetPlacement(Placement placement) {
  m_flags = static_cast<std::uint8_t>((m_flags & ~kPlacementBits) |
                                      (static_cast<std::uint8_t>(placement) << kPlacementShift));
}

void LineMetrics::AddItem(LineItemMode mode, std::int32_t height, std::int32_t descent, std::int32_t margin) {
  const std::int32_t v = height + 2 * margin;
  switch (mode) {
    case LineItemMode::kTop:
    case LineItemMode::kCentred:
    case LineItemMode::kBottom:
      // The tallest of these items decides the placement; at equal heights the first one added
      // keeps it.
      if (v > m_minimumHeight) {
        m_minimumHeight = v;
        SetPlacement(mode == LineItemMode::kTop      ? Placement::kTop
                     : mode == LineItemMode::kBottom ? Placement::kBottom
                                                     : Placement::kCentred);
      }
      break;
    case LineItemMode::kExplicit:
      m_explicitHeight = std::max(m_explicitHeight, v);
      break;
    case LineItemMode::kModeFour:
      m_modeFourHeight = std::max(m_modeFourHeight, v);
      break;
    default:
      // The margin widens both sides of the baseline: height 20, descent 5 and margin 2 need 17
      // above and 7 below.
      m_top = std::max(m_top, height - descent + margin);
      m_bottom = std::max(m_bottom, descent + margin);
      break;
  }
}

// Must run after all text and items are added. Without the text flag it clears the text ascent and
// descent, so MarkHasText has to come before it to have an effect.
void LineMetrics::Compute() {
  std::int32_t a = 0;
  std::int32_t d = 0;
  std::int32_t extra = 0;
  std::int32_t minimum = m_minimumHeight;
  if ((m_flags & kHasText) != 0) {
    a = std::max(m_top, m_textAscent);
    const std::int32_t d0 = std::max(m_bottom, m_textDescent);
    // The spacing factor counts quarters: ascent 12, descent 4 and factor 2 give 8 extra pixels.
    extra = ((m_textAscent + m_textDescent) * m_spacingFactor) >> 2;
    // This height is measured down from the top of the text, so what exceeds the ascent deepens
    // the line: height 30 over ascent 12 gives a descent of 18.
    d = m_modeFourHeight > m_textAscent + d0 ? m_modeFourHeight - m_textAscent : d0;
    if (m_explicitHeight > 0) {
      // Centres the text in the explicit height: 30 with ascent 12 and descent 4 splits into 19
      // above the baseline and 11 below, which leaves 7 free on either side of the text.
      const std::int32_t half = (m_explicitHeight - m_textDescent + m_textAscent) >> 1;
      a = std::max(a, half);
      d = std::max(d, m_explicitHeight - half);
    }
  } else {
    m_textAscent = m_textDescent = 0;
    a = m_top;
    d = m_bottom;
    // With no text to align to, both heights become minimum heights, and the larger one brings its
    // own placement.
    if (m_modeFourHeight > minimum) {
      minimum = m_modeFourHeight;
      SetPlacement(Placement::kTop);
    }
    if (m_explicitHeight > minimum) {
      minimum = m_explicitHeight;
      SetPlacement(Placement::kCentred);
    }
    m_minimumHeight = minimum;
  }
  const std::int32_t h = a + d;
  if (minimum > h) {
    // Spare height goes below the content, above it or half to each side. For a minimum of 40 with
    // a 12 and d 4 the baseline is 12, 36 or 24.
    switch (GetPlacement()) {
      case Placement::kTop:
        m_baseline = a;
        break;
      case Placement::kBottom:
        m_baseline = minimum - d;
        break;
      default:
        m_baseline = a + ((minimum - h) >> 1);
        break;
    }
    m_height = minimum;
  } else {
    m_baseline = a;
    m_height = h;
  }
  const std::int32_t e1 = extra >> 1;
  // The upper part takes the odd pixel of the extra spacing.
  const std::int32_t e2 = extra - e1;
  // The masks yield one pixel each only because the flags are bits 0 and 1. The baseline leaves
  // out the space above, while the height includes it.
  m_height += e1 + e2 + m_spaceAbove + m_spaceBelow + (m_flags & kExtraAbove) + ((m_flags & kExtraBelow) >> 1);
  m_baseline += e2;
  m_flags |= kComputed;
}

std::int32_t LineMetrics::SpaceAbove() const { return m_spaceAbove + (m_flags & kExtraAbove); }

std::int32_t LineMetrics::SpaceBelow() const { return m_spaceBelow + ((m_flags & kExtraBelow) != 0 ? 1 : 0); }

void LinePosition::Init() {
  m_y = 0;
  m_pending[0] = m_pending[1] = 0;
  m_full = false;
}

// The two pending heights overlap, so only the larger counts: 6 and 10 move the next line down by
// 10.
std::int32_t LinePosition::Pending() const { return std::max(m_pending[0], m_pending[1]); }

std::int32_t LinePosition::Bottom() const { return m_y + Pending(); }

std::int32_t LinePosition::Remaining() const { return m_full ? 0 : m_heightLimit - Bottom(); }

void LinePosition::Advance(std::int32_t dy) {
  m_y += Pending() + dy;
  m_pending[0] = m_pending[1] = 0;
}

// Unlike Advance, this discards the pending heights.
void LinePosition::SetY(std::int32_t y) {
  m_y = y;
  m_pending[0] = m_pending[1] = 0;
}

// Only here is the area's vertical offset added; y, Bottom and the height limit are relative to
// the area.
Point LinePosition::Origin(std::int32_t dx) const { return Point{m_x + dx, m_yOffset + m_y + Pending()}; }

bool LinePosition::PlaceAside(std::uint32_t /*position*/, const InlineObjectRecord& /*object*/, Rect& /*out*/) const {
  return false;
}

void LinePosition::SetArea(std::int32_t x, std::int32_t yOffset, std::int32_t width, std::int32_t heightLimit) {
  m_x = x;
  m_yOffset = yOffset;
  m_width = width;
  m_heightLimit = heightLimit;
}

void LinePosition::SetPendingHeights(std::int32_t first, std::int32_t second) {
  m_pending[0] = first;
  m_pending[1] = second;
}

std::int32_t LineInsets::Available() const {
  return m_available - ((m_flags & kReserveFour) != 0 ? 4 : 0) - m_left - m_right;
}

std::int32_t LineInsets::Refresh(const LinePosition& position) {
  m_available = position.Width();
  // Insets too wide for the area are both dropped. Call this after Resolve, or the new insets go
  // unchecked.
  if (Available() < 0) {
    m_left = m_right = 0;
  }
  return Available();
}

// Replaces both insets but returns just the right one; the left is read through Left().
std::int32_t LineInsets::Resolve(const std::uint32_t lengths[3], bool firstLine, std::int32_t reference,
                                 std::int32_t fontSize) {
  m_left = StyleLength::Resolve(lengths[0], fontSize, reference);
  if (firstLine) {
    m_left += StyleLength::Resolve(lengths[1], fontSize, reference);
  }
  m_right = StyleLength::Resolve(lengths[2], fontSize, reference);
  return m_right;
}

}  // namespace nubrio
