#pragma once

// Three small values the line builder uses while it fills a page: the
// vertical extent of one line, the position of the next line in the page
// area, and the insets and width left for a line. Signed pixels.

#include <cstdint>

#include "core/geometry/Geometry.h"
#include "core/text/StringSlice.h"

namespace nubrio {

struct InlineObjectRecord;
struct Rect;

// How an item sits on a line (LineMetrics::AddItem).
enum class LineItemMode : std::uint32_t {
  kTop = 0,       // aligned to the line box, content at the top
  kExplicit = 1,  // an explicit line height
  kModeFour = 4,  // a height below the text
  kCentred = 9,
  kBottom = 10,
  // Any other value: on the baseline.
  kBaseline = 3,
};

class LineMetrics {
 public:
  static constexpr std::uint8_t kExtraAbove = 0x01;
  static constexpr std::uint8_t kExtraBelow = 0x02;
  static constexpr std::uint8_t kHasText = 0x04;
  static constexpr std::uint8_t kComputed = 0x08;
  static constexpr std::uint8_t kPlacementShift = 4;
  static constexpr std::uint8_t kPlacementBits = 0x30;
  // The line holds a run of nothing but spaces (kept blanks: plain text).
  static constexpr std::uint8_t kHasBlankText = 0x40;
  enum class Placement : std::uint8_t { kCentred = 0, kTop = 1, kBottom = 2 };

  // Everything but the placement of the content.
  void Reset();
  void AddText(std::int32_t ascent, std::int32_t descent);
  // Marks that the line holds a character that is not a space, or else
  // that it holds a run of spaces.
  void MarkText(const StringSlice& text);
  void AddItem(LineItemMode mode, std::int32_t height, std::int32_t descent, std::int32_t margin);
  void Compute();
  [[nodiscard]] std::int32_t SpaceAbove() const;
  [[nodiscard]] std::int32_t SpaceBelow() const;

  [[nodiscard]] std::int32_t Baseline() const { return m_baseline; }
  [[nodiscard]] std::int32_t TextAscent() const { return m_textAscent; }
  [[nodiscard]] std::int32_t TextDescent() const { return m_textDescent; }
  [[nodiscard]] std::int32_t Height() const { return m_height; }
  [[nodiscard]] std::uint8_t Flags() const { return m_flags; }
  [[nodiscard]] Placement GetPlacement() const {
    return static_cast<Placement>((m_flags & kPlacementBits) >> kPlacementShift);
  }
  void SetFlags(std::uint8_t flags) { m_flags = flags; }
  void SetSpace(std::int32_t above, std::int32_t below) {
    m_spaceAbove = above;
    m_spaceBelow = below;
  }
  void AddSpace(std::int32_t above, std::int32_t below) {
    m_spaceAbove += above;
    m_spaceBelow += below;
  }
  // A blank line closed by a hard line end is as tall as a line of text.
  void MarkHasText() { m_flags |= kHasText; }
  // Line spacing in quarters of the font height, for lines with text.
  void SetSpacingFactor(std::int32_t factor) { m_spacingFactor = factor; }

 private:
  void SetPlacement(Placement placement);

  std::int32_t m_textAscent = 0;
  std::int32_t m_textDescent = 0;
  std::int32_t m_top = 0;
  std::int32_t m_bottom = 0;
  std::int32_t m_minimumHeight = 0;
  std::int32_t m_explicitHeight = 0;
  std::int32_t m_modeFourHeight = 0;
  std::int32_t m_baseline = 0;
  std::int32_t m_height = 0;
  std::uint8_t m_flags = 0;
  std::int32_t m_spaceAbove = 0;
  std::int32_t m_spaceBelow = 0;
  std::int32_t m_spacingFactor = 0;
};

class LinePosition {
 public:
  void Init();
  void CopyFrom(const LinePosition& other) { *this = other; }
  [[nodiscard]] std::int32_t Bottom() const;
  [[nodiscard]] std::int32_t Remaining() const;
  void Advance(std::int32_t dy);
  void SetY(std::int32_t y);
  [[nodiscard]] Point Origin(std::int32_t dx) const;
  [[nodiscard]] std::int32_t Width() const { return m_width; }
  void SetFull() { m_full = true; }
  // Objects are never placed beside the text: always false.
  [[nodiscard]] bool PlaceAside(std::uint32_t position, const InlineObjectRecord& object, Rect& out) const;

  void SetArea(std::int32_t x, std::int32_t yOffset, std::int32_t width, std::int32_t heightLimit);
  void SetPendingHeights(std::int32_t first, std::int32_t second);
  [[nodiscard]] std::int32_t Y() const { return m_y; }

 private:
  [[nodiscard]] std::int32_t Pending() const;

  std::int32_t m_y = 0;
  std::int32_t m_x = 0;
  std::int32_t m_yOffset = 0;
  std::int32_t m_width = 0;
  std::int32_t m_heightLimit = 0;
  std::int32_t m_pending[2] = {0, 0};
  bool m_full = false;
};

class LineInsets {
 public:
  static constexpr std::uint32_t kReserveFour = 0x01;

  [[nodiscard]] std::int32_t Available() const;
  // Takes the position's width; insets that leave no room become 0.
  std::int32_t Refresh(const LinePosition& position);
  // Left: the first length (plus the second on a first line); right: the
  // third. Lengths resolve against the font size and the reference width.
  std::int32_t Resolve(const std::uint32_t lengths[3], bool firstLine, std::int32_t reference,
                       std::int32_t fontSize);

  [[nodiscard]] std::int32_t Left() const { return m_left; }
  [[nodiscard]] std::int32_t Right() const { return m_right; }
  void SetInsets(std::int32_t left, std::int32_t right) {
    m_left = left;
    m_right = right;
  }
  void SetFlags(std::uint32_t flags) { m_flags = flags; }

 private:
  std::int32_t m_left = 0;
  std::int32_t m_right = 0;
  std::int32_t m_available = 0;
  std::uint32_t m_flags = 0;
};

}  // namespace nubrio
