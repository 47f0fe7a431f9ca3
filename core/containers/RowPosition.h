#pragma once

// RowPosition: a row of a row source, or one of two marks: before the first
// row (index -1) and past the last (-2). A second word rides along for the
// sources that need one; the marks are also kept as flags, as the list
// controls read them.

#include <cstdint>

namespace nubrio {

struct RowPosition {
  static constexpr std::uint32_t kBeforeStart = 0xFFFFFFFF;
  static constexpr std::uint32_t kAtEnd = 0xFFFFFFFE;

  std::uint32_t index = kBeforeStart;
  std::uint32_t extra = 0;
  std::uint8_t atEnd = 0;
  std::uint8_t beforeStart = 1;

  [[nodiscard]] static RowPosition At(std::uint32_t row) {
    RowPosition position;
    position.Set(row);
    return position;
  }
  [[nodiscard]] static RowPosition BeforeStart() { return At(kBeforeStart); }
  [[nodiscard]] static RowPosition AtEnd() { return At(kAtEnd); }

  void Set(std::uint32_t row) {
    index = row;
    atEnd = row == kAtEnd ? 1 : 0;
    beforeStart = row == kBeforeStart ? 1 : 0;
  }
  // The row, or the mark: -2 when at the end, else -1 before the start.
  [[nodiscard]] std::uint32_t Get() const {
    return atEnd != 0 ? kAtEnd : beforeStart != 0 ? kBeforeStart : index;
  }
  [[nodiscard]] bool IsRow() const { return atEnd == 0 && beforeStart == 0; }
};

}  // namespace nubrio
