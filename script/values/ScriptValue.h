#pragma once

// ScriptValue: the 32-bit handle of a script value. Bits 0-3 are the tag,
// bits 4-31 the index of the value's cell in the heap's pool for that tag
// (for a variable slot, the name code). Handles are copied freely; the
// references they hold on cells are counted by the heap.

#include <cstdint>

namespace nubrio {

enum class ScriptTag : std::uint8_t {
  kBoolean = 0,
  kNumber = 1,
  kObject = 2,  // a MemberRef: an object, or a member of one
  kInteger = 3,
  kString = 4,
  kVariable = 6,   // a name code; no cell
  kUndefined = 7,  // no cell
  kEmpty = 15,     // no cell
};

// Tags 0..4 have cells.
inline constexpr std::uint32_t kCellTagCount = 5;
// Wanted by conversions that take any tag.
inline constexpr std::uint32_t kAnyTag = 15;

struct ScriptValue {
  static constexpr std::uint32_t kEmptyBits = 0xFFFFFFFF;
  static constexpr std::uint32_t kMaxIndex = 0x0FFFFFFF;

  std::uint32_t bits = kEmptyBits;

  [[nodiscard]] static constexpr ScriptValue Make(ScriptTag tag, std::uint32_t index) {
    return ScriptValue{index << 4 | static_cast<std::uint32_t>(tag)};
  }
  [[nodiscard]] static constexpr ScriptValue Empty() { return ScriptValue{}; }
  [[nodiscard]] static constexpr ScriptValue Undefined() { return Make(ScriptTag::kUndefined, 0); }
  [[nodiscard]] static constexpr ScriptValue Variable(std::uint32_t nameCode) {
    return Make(ScriptTag::kVariable, nameCode);
  }

  [[nodiscard]] constexpr ScriptTag Tag() const { return static_cast<ScriptTag>(bits & 15); }
  [[nodiscard]] constexpr std::uint32_t Index() const { return bits >> 4; }
  // Any handle whose tag bits are all set is empty.
  [[nodiscard]] constexpr bool IsEmpty() const { return (bits & 15) == 15; }
  [[nodiscard]] constexpr bool HasCell() const { return (bits & 15) < kCellTagCount; }
  [[nodiscard]] constexpr bool Is(ScriptTag tag) const { return Tag() == tag; }

  constexpr bool operator==(const ScriptValue&) const = default;
};

// Same tag and, for tags other than undefined and empty, the same index.
[[nodiscard]] constexpr bool SameValueHandle(ScriptValue a, ScriptValue b) {
  if (a.Tag() != b.Tag()) {
    return false;
  }
  return a.Tag() == ScriptTag::kUndefined || a.Tag() == ScriptTag::kEmpty || a.Index() == b.Index();
}

}  // namespace nubrio
