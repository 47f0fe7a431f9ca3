#pragma once

// The reading position bar: a shaded track with the part read in blue, a
// marker at the current position and ticks at the document's marked places
// when it has any, and the page number at the right end. A tap on the
// track moves the reading position there (or opens the mark it lands
// near); a tap on the page number sends the owner a command.
//
// Positions map to pixels in 64 bits: the track is trackWidth pixels for
// a document of L' units, where L' is the length, or the length / 2048
// beyond 2 MB.

#include <cstdint>

#include "gui/controls/PositionBarHost.h"
#include "gui/view/View.h"

namespace nubrio {

class PositionBar final : public View {
 public:
  static constexpr std::uint32_t kScaleLimit = 0x200000;
  static constexpr std::uint32_t kScaleShift = 11;
  static constexpr std::uint32_t kLastMarkKind = 63;
  // Without marks the track keeps this far from both ends of the bar.
  static constexpr std::int32_t kPlainInset = 2;
  static constexpr std::int32_t kTapFeedbackWidth = 3;
  static constexpr std::int32_t kFieldRightInset = 2;

  // How the bar lies for the document now shown.
  struct Geometry {
    bool valid = false;
    bool hasMarks = false;
    std::uint32_t shift = 0;
    std::uint32_t scaled = 0;
    std::int32_t trackLeft = 0;
    std::int32_t trackWidth = 0;
    std::int32_t fieldWidth = 0;
  };

  // Takes the owner's metrics now.
  explicit PositionBar(PositionBarHost& host);
  ~PositionBar() override;

  // Invalid without a document. The number field is measured the first
  // time a surface is at hand.
  [[nodiscard]] Geometry GetGeometry();
  // The pixel offset on the track of a position.
  [[nodiscard]] std::int32_t OffsetOf(std::uint32_t position, const Geometry& geometry) const;
  // The position at an x on the track.
  [[nodiscard]] std::uint32_t PositionAt(std::int32_t x, const Geometry& geometry) const;
  [[nodiscard]] const Rect& GetRect() const { return m_rect; }
  [[nodiscard]] std::int32_t GetMargin() const { return m_margin; }

  [[nodiscard]] bool AcceptsPointer(const Point& point) override { return m_rect.ContainsPoint(point); }
  bool OnPointerDown(const Point& point) override;
  bool OnPointerMove(bool /*buttonDown*/, const Point& /*point*/) override { return false; }
  bool OnPointerUp(const Point& point) override;
  bool SetPointerTracking(bool /*tracking*/) override { return false; }
  bool HandleKey(const KeyEvent& /*key*/) override { return false; }
  void Draw(const Rect* dirty) override;
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] bool Intersects(const Rect& rect) override { return m_rect.Intersects(rect); }
  [[nodiscard]] std::int32_t GetDepth() override { return 10; }
  [[nodiscard]] std::int32_t GetPointerPriority() override { return 127; }

 private:
  [[nodiscard]] bool HasMarks();
  [[nodiscard]] std::int32_t FieldWidth();
  void Paint(DrawingSurface& surface, const Geometry& geometry);
  void PaintTrack(DrawingSurface& surface, const Geometry& geometry, std::int32_t split);
  void PaintMarker(DrawingSurface& surface, std::int32_t x);
  void PaintTicks(DrawingSurface& surface, const Geometry& geometry);
  void PaintNumber(DrawingSurface& surface);
  [[nodiscard]] std::int32_t LineY(std::int32_t line) const;
  void Tap(std::int32_t x);

  PositionBarHost& m_host;
  Rect m_rect;
  std::int32_t m_thickness;
  std::int32_t m_barHeight;
  std::int32_t m_markerHalfWidth;
  std::int32_t m_margin;
  // -1 until measured.
  std::int32_t m_fieldWidth = -1;
  FontDescriptor m_fieldFont;
  Point m_tap;
  bool m_tapPending = false;
};

}  // namespace nubrio
