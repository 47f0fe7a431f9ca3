#pragma once

#include <cstdint>

#include "core/geometry/RgbColor.h"
#include "gui/surface/FontDescriptor.h"

namespace nubrio {

// What the reading position bar asks of the document window that owns it.
class PositionBarHost {
 public:
  // The owner's metrics the bar takes at construction.
  static constexpr std::uint32_t kBarHeightMetric = 12;
  static constexpr std::uint32_t kTrackThicknessMetric = 13;
  static constexpr std::uint32_t kMarkerMetric = 15;
  // The command a tap on the page number sends.
  static constexpr std::uint32_t kPageNumberCommand = 20;

  virtual ~PositionBarHost() = default;
  // 0 when there is no document.
  [[nodiscard]] virtual std::uint32_t GetDocumentLength() = 0;
  [[nodiscard]] virtual std::uint32_t GetPosition() = 0;
  [[nodiscard]] virtual std::uint32_t GetPageNumber() = 0;
  // Whether that number is only an estimate: the bar shows it as one.
  [[nodiscard]] virtual bool IsPageNumberEstimated() { return false; }
  // The document's index entries; the bar marks those of kinds 1 to 63.
  [[nodiscard]] virtual std::uint32_t GetMarkCount() = 0;
  [[nodiscard]] virtual bool GetMark(std::uint32_t index, std::uint32_t& kind, std::uint32_t& position) = 0;
  [[nodiscard]] virtual std::int32_t GetMetric(std::uint32_t id) = 0;
  [[nodiscard]] virtual FontDescriptor GetBarFont() = 0;
  [[nodiscard]] virtual RgbColor GetTextColor() = 0;
  // What the bar stands on: the page's colour, which the surface's own
  // background need not be when the bar is painted.
  [[nodiscard]] virtual RgbColor GetBackColor() = 0;
  // Whether a tap may act now.
  [[nodiscard]] virtual bool AcceptTap() = 0;
  // Each of these may destroy the bar.
  virtual void MoveTo(std::uint32_t position) = 0;
  virtual void OpenMark(std::uint32_t index) = 0;
  virtual void SendCommand(std::uint32_t command) = 0;
  // Taps on the bar's ends, beside the track, when the document has marks.
  virtual void TapBeforeTrack() = 0;
  virtual void TapAfterTrack() = 0;
};

}  // namespace nubrio
