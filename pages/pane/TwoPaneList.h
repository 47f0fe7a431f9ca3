#pragma once

// What a two-pane window needs of the look-up result list between its two
// texts: its size at a width, its place, painting, keys, and its saved
// state. EmptyTwoPaneList stands in for a list with no results; its saved
// state is that of an empty list (no rows, nothing on top, nothing
// selected), so that windows saved with it reopen with a real list.

#include <cstdint>

#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"
#include "core/stream/ByteStream.h"

namespace nubrio {

class DrawingSurface;
struct KeyEvent;

class TwoPaneList {
 public:
  virtual ~TwoPaneList() = default;
  // mode: 3 or 4, the list's display mode chosen by the window's flags.
  virtual void SetDisplayMode(std::uint32_t mode) = 0;
  [[nodiscard]] virtual Size Measure(std::int32_t width) = 0;
  virtual void SetBounds(const Rect& rect) = 0;
  virtual void Paint(DrawingSurface& surface) = 0;
  [[nodiscard]] virtual bool HandleKey(const KeyEvent& key) = 0;
  [[nodiscard]] virtual bool SaveState(ByteStream& stream) = 0;
  [[nodiscard]] virtual bool RestoreState(ByteStream& stream) = 0;
};

class EmptyTwoPaneList final : public TwoPaneList {
 public:
  void SetDisplayMode(std::uint32_t mode) override { m_mode = mode; }
  [[nodiscard]] Size Measure(std::int32_t /*width*/) override { return Size{}; }
  void SetBounds(const Rect& rect) override { m_rect = rect; }
  void Paint(DrawingSurface& /*surface*/) override {}
  [[nodiscard]] bool HandleKey(const KeyEvent& /*key*/) override { return false; }
  // The row count, the top row and the selected row.
  [[nodiscard]] bool SaveState(ByteStream& stream) override {
    const std::uint32_t words[3] = {0, 0xFFFFFFFF, 0xFFFFFFFF};
    return stream.WriteWords(words, 3);
  }
  [[nodiscard]] bool RestoreState(ByteStream& stream) override {
    std::uint32_t words[3] = {};
    return stream.ReadWords(words, 3) && words[0] == 0;
  }
  [[nodiscard]] std::uint32_t GetDisplayMode() const { return m_mode; }
  [[nodiscard]] const Rect& GetBounds() const { return m_rect; }

 private:
  std::uint32_t m_mode = 3;
  Rect m_rect;
};

}  // namespace nubrio
