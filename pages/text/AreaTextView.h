#pragma once

// The small text control of the internal pages and pop-ups: a list of
// styled runs, some of them links, laid out into lines inside a box that
// the caller offers, drawn, and stepped or tapped through its links. It has
// no scroll bar: text that does not fit is cut, and when a run marked keep
// stands far down, the lines above it give way to " [...]".

#include <cstdint>
#include <string>
#include <vector>

#include "core/containers/RefCounted.h"
#include "core/geometry/RgbColor.h"
#include "core/text/StringSlice.h"
#include "gui/surface/FontDescriptor.h"
#include "gui/view/View.h"
#include "layout/markup/ClickArea.h"
#include "layout/style/LinkTarget.h"

namespace nubrio {

class ShownDocument;

// Where an activated link goes: the owner's document view follows it.
class AreaTextLinkFollower {
 public:
  virtual ~AreaTextLinkFollower() = default;
  // point: where the link was activated, in the surface's coordinates.
  virtual bool FollowAreaLink(const LinkTarget& link, const Point& point) = 0;
};

class AreaTextView final : public View {
 public:
  // Run style bits: 1, 2 and 4 are the font's style bits (4 also draws in
  // the link colour); keep runs pass the text budget and survive a cut;
  // the line class bits start a new line where they change.
  static constexpr std::uint32_t kStyleBold = 1;
  static constexpr std::uint32_t kStyleMarker = 1;
  static constexpr std::uint32_t kStyleItalic = 2;
  static constexpr std::uint32_t kStyleLink = 4;
  static constexpr std::uint32_t kStyleKeep = 16;
  static constexpr std::uint32_t kStyleRightAligned = 64;
  static constexpr std::uint32_t kStyleCentred = 128;
  static constexpr std::uint32_t kLineClassBits = 32 | 64 | 128;
  // Frame modes.
  static constexpr std::uint32_t kFramePlain = 0;
  static constexpr std::uint32_t kFrameBottomLine = 1;
  static constexpr std::uint32_t kFrameTopLine = 2;
  static constexpr std::uint32_t kFrameShrinkToText = 3;
  // Keys: next and previous link, activate the focused one.
  static constexpr std::uint32_t kKeyNext = 11;
  static constexpr std::uint32_t kKeyNextAlt = 1037;
  static constexpr std::uint32_t kKeyPrevious = 12;
  static constexpr std::uint32_t kKeyPreviousAlt = 1038;
  static constexpr std::uint32_t kKeyActivate = 23;
  static constexpr std::int32_t kDefaultMargin = 3;
  static constexpr std::u16string_view kCutMarker = u" [...]";

  // One drawn line as text, for tools and tests: its index among the laid
  // out lines and its pieces as drawn, the cut marker included.
  struct DrawnLine {
    std::uint32_t index = 0;
    std::u16string text;
  };

  AreaTextView(ShownDocument* owner, bool fixedWidth);
  ~AreaTextView() override;

  void SetFont(std::int8_t size, std::uint8_t face);
  [[nodiscard]] const FontDescriptor& GetFont() const { return m_font; }
  void Clear();
  // The box offered: its origin and the largest width and height.
  void SetBounds(const Rect& box);
  // True when nothing was appended because the text budget was used up, or
  // when memory ran out; a run cut short to fit the budget answers false.
  [[nodiscard]] bool AppendRun(const StringSlice& text, std::uint32_t style, LinkTarget* link);
  // Lays the text out first when needed.
  void GetSize(Size& out);
  void SetFrameMode(std::uint32_t mode) { m_frameMode = mode; }
  void SetBackgroundColor(RgbColor color) { m_backColor = color; }
  void SetFrameColor(RgbColor color) { m_frameColor = color; }
  void SetTextColor(RgbColor color) { m_textColor = color; }
  void SetMargins(std::int32_t horizontal, std::int32_t vertical);
  void SetDisabled(bool disabled) { m_disabled = disabled; }
  void SetLinkFollower(AreaTextLinkFollower* follower) { m_follower = follower; }

  [[nodiscard]] std::uint32_t GetRunCount() const { return static_cast<std::uint32_t>(m_runs.size()); }
  [[nodiscard]] std::uint32_t GetCharacterCount() const;
  [[nodiscard]] std::uint32_t GetLineCount() const { return static_cast<std::uint32_t>(m_lines.size()); }
  [[nodiscard]] std::uint32_t GetAreaCount() const { return static_cast<std::uint32_t>(m_areas.size()); }
  [[nodiscard]] std::int32_t GetFocusedArea() const { return m_focusedArea; }
  [[nodiscard]] bool AreAreasPlaced() const { return m_areasPlaced; }
  [[nodiscard]] const ClickArea* GetArea(std::uint32_t i) const { return i < m_areas.size() ? &m_areas[i] : nullptr; }
  [[nodiscard]] const Rect& GetRect() const { return m_rect; }
  [[nodiscard]] bool IsFixedWidth() const { return m_fixedWidth; }
  // Lays out when needed.
  [[nodiscard]] std::vector<DrawnLine> DescribeDrawnLines();

  // View.
  [[nodiscard]] bool AcceptsPointer(const Point& point) override;
  bool OnPointerDown(const Point& point) override;
  bool OnPointerMove(bool buttonDown, const Point& point) override;
  bool OnPointerUp(const Point& point) override;
  bool SetPointerTracking(bool tracking) override;
  bool HandleKey(const KeyEvent& key) override;
  void Draw(const Rect* dirty) override;
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] std::int32_t GetDepth() override { return -128; }

 private:
  struct Run {
    StringSlice text;
    std::uint32_t style = 0;
    std::int32_t area = -1;
  };
  // A piece of one run on one line, at x from the line's start.
  struct Piece {
    std::uint32_t run = 0;
    std::uint32_t from = 0;
    std::uint32_t count = 0;
    std::int32_t x = 0;
    std::int32_t width = 0;
    // A space was skipped before it on its line.
    bool spaced = false;
  };
  struct Line {
    std::uint32_t firstPiece = 0;
    std::uint32_t pieceCount = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool hasKeep = false;
  };
  struct TextPosition {
    std::uint32_t run = 0;
    std::uint32_t at = 0;
  };
  // What one pass of line breaking found.
  struct BreakResult {
    std::int64_t height = 0;
    std::int32_t widest = 0;
    std::int32_t tallest = 0;
    std::int32_t firstKeepLine = -1;
    bool clipped = false;
  };

  // Layout (AreaTextLayout.cpp).
  void Layout();
  [[nodiscard]] bool BreaksAtBoxWidth() const;
  void MeasureAverageCharacter();
  [[nodiscard]] BreakResult BreakLines(std::int32_t width);
  [[nodiscard]] bool BreakLine(TextPosition& at, std::int32_t width, BreakResult& result);
  [[nodiscard]] bool NextPieceEnd(const Run& run, std::uint32_t from, std::uint32_t& end) const;
  [[nodiscard]] Size MeasureText(const char16_t* text, std::uint32_t length, std::uint32_t style);
  void ApplyCut(const BreakResult& result, std::int32_t availableHeight, std::int64_t& height);
  [[nodiscard]] bool IsLineDrawn(std::uint32_t line) const;

  // Painting and links (AreaTextPaint.cpp).
  void Paint(DrawingSurface& surface, const Point& origin);
  void PaintLine(DrawingSurface& surface, std::uint32_t line, const Point& at, bool marker);
  void SetStyle(DrawingSurface& surface, std::uint32_t style, bool keepColor);
  [[nodiscard]] std::int32_t LineStartX(const Line& line) const;
  [[nodiscard]] std::uint32_t MarkerPiece(const Line& line) const;
  void PlaceAreas(const Point& origin);
  void HitTest(const Point& point);
  void FocusArea(std::int32_t area);
  void ActivateArea(std::int32_t area, const Point& point);
  void HideParent();

  [[maybe_unused]] ShownDocument* m_owner = nullptr;
  AreaTextLinkFollower* m_follower = nullptr;
  std::vector<Run> m_runs;
  std::vector<ClickArea> m_areas;
  std::vector<Line> m_lines;
  std::vector<Piece> m_pieces;
  Rect m_box;
  Rect m_rect;
  Size m_markerSize;
  Size m_size;
  std::int32_t m_layoutWidth = 0;
  std::int32_t m_tallestLine = 0;
  // Lines [m_cutFrom, m_cutTo) are not drawn; past m_drawnEnd neither.
  std::int32_t m_cutFrom = -1;
  std::int32_t m_cutTo = -1;
  std::uint32_t m_drawnEnd = 0;
  std::uint32_t m_styleCache = 8;
  std::int32_t m_focusedArea = -1;
  std::int64_t m_areaUsed = 0;
  std::int64_t m_averageCharArea = 0;
  FontDescriptor m_font{16, 0, 0};
  RgbColor m_backColor{0xFFFFFF};
  RgbColor m_frameColor{RgbColor::kNone};
  RgbColor m_textColor{0};
  std::int32_t m_marginX = kDefaultMargin;
  std::int32_t m_marginY = kDefaultMargin;
  std::uint32_t m_frameMode = kFramePlain;
  bool m_laidOut = false;
  bool m_areasPlaced = false;
  bool m_tracking = false;
  bool m_disabled = false;
  bool m_fixedWidth = false;
};

}  // namespace nubrio
