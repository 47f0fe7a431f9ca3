#pragma once

// The reading position bar as it stands in a reading window: a strip along
// the foot of the room the frame gives the content, shown while the
// settings' bar-shown byte is set and the view shows a book's text (no
// list window covering it). It
// answers the bar for the window: the open book's length, the page shown
// and its number, the book's named places as marks, the theme's metrics and
// the page's colours; a tap moves the view, opens a place or asks for the
// go-to-page dialog.
//
// The frame places the strip (Place), not the content's arrangement: the
// strip's rectangle is taken off the room before the rest becomes the
// content's rectangle, so a layout that docks further bars at the foot
// places them above the strip and takes their height off what Place left.

#include <cstdint>
#include <iosfwd>

#include "core/geometry/Rect.h"
#include "gui/controls/PositionBar.h"
#include "gui/controls/PositionBarHost.h"
#include "gui/view/ContainerView.h"

namespace nubrio {

class ReaderFrame;
class ReaderView;

class PositionBarStrip final : public ContainerView, private PositionBarHost {
 public:
  // Behind the content (depth 0): the surface arranges it first.
  static constexpr std::int32_t kDepth = 10;

  explicit PositionBarStrip(ReaderFrame& frame);
  ~PositionBarStrip() override;

  // Whether the bar belongs in the window now.
  [[nodiscard]] bool IsWanted() const;
  [[nodiscard]] bool IsShown() const { return !m_strip.IsEmpty(); }
  // The strip's height while shown: the bar's height metric.
  [[nodiscard]] std::int32_t GetHeight() const;
  // Takes the strip off the foot of the room when the bar is wanted (an
  // empty strip otherwise) and answers the room left above it.
  [[nodiscard]] Rect Place(const Rect& room);
  [[nodiscard]] const Rect& GetStripRect() const { return m_strip; }
  // The reading position moved: the bar is painted again.
  void Refresh();
  // "posbar shown=S rect=X,Y,W,H track=L+W field=F marker=M page=P": the
  // track's left edge and width, the number field's width and the
  // marker's offset on the track; "posbar shown=0" without the bar.
  void Print(std::ostream& out);

  // The strip keeps the place the frame gave it and leaves the content the
  // whole room the surface offers.
  Rect& Arrange(Rect& out, const Rect& available) override;
  [[nodiscard]] bool AcceptsPointer(const Point& point) override { return m_strip.ContainsPoint(point); }
  [[nodiscard]] bool Intersects(const Rect& rect) override { return m_strip.Intersects(rect); }
  [[nodiscard]] std::int32_t GetDepth() override { return kDepth; }

 private:
  [[nodiscard]] ReaderView* ShownBook() const;

  // PositionBarHost
  [[nodiscard]] std::uint32_t GetDocumentLength() override;
  [[nodiscard]] std::uint32_t GetPosition() override;
  [[nodiscard]] std::uint32_t GetPageNumber() override;
  [[nodiscard]] bool IsPageNumberEstimated() override;
  [[nodiscard]] std::uint32_t GetMarkCount() override;
  [[nodiscard]] bool GetMark(std::uint32_t index, std::uint32_t& kind, std::uint32_t& position) override;
  [[nodiscard]] std::int32_t GetMetric(std::uint32_t id) override;
  [[nodiscard]] FontDescriptor GetBarFont() override;
  [[nodiscard]] RgbColor GetTextColor() override;
  [[nodiscard]] RgbColor GetBackColor() override;
  [[nodiscard]] bool AcceptTap() override { return ShownBook() != nullptr; }
  void MoveTo(std::uint32_t position) override;
  void OpenMark(std::uint32_t index) override;
  void SendCommand(std::uint32_t command) override;
  void TapBeforeTrack() override;
  void TapAfterTrack() override;

  ReaderFrame& m_frame;
  Rect m_strip;
  PositionBar m_bar;
};

}  // namespace nubrio
