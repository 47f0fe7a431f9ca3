#pragma once

// ScriptValue: the 32-bit handle of a script value. Bits 0-3 are the tag,
// bits 4-31 the index of the value's cell in the heap's pool for that tag
// (for a variable slot, the name code; for a small integer or a whole
// number, the value itself, in two's complement). Handles are copied
// freely; the references they hold on cells are counted by the heap.
// Small integers and the whole numbers arithmetic gives have no cell:
// counts, loops and recursion make and drop them on every step, and a cell
// would be made, counted and freed for each. The language sees the tag
// Kind() gives: a small integer is an integer, a whole number a number.

#include <cstdint>

namespace nubrio {

enum class ScriptTag : std::uint8_t {
  kBoolean = 0,
  kNumber = 1,
  kObject = 2,  // a MemberRef: an object, or a member of one
  kString = 3,
  kInteger = 4,       // an integer of more than 28 bits
  kSmallInteger = 5,  // an integer of 28 bits held in the handle; no cell
  kWholeNumber = 6,   // a number whose value is a whole one of 28 bits
                      // (not -0), held in the handle; no cell
  kVariable = 7,      // a name code; no cell
  kUndefined = 8,     // no cell
  kEmpty = 15,        // no cell
};

// Tags 0..4 have cells.
inline constexpr std::uint32_t kCellTagCount = 5;
// Wanted by conversions that take any tag.
inline constexpr std::uint32_t kAnyTag = 15;

struct ScriptValue {
  static constexpr std::uint32_t kEmptyBits = 0xFFFFFFFF;
  static constexpr std::uint32_t kMaxIndex = 0x0FFFFFFF;
  // The integers a handle holds.
  static constexpr std::int32_t kMaxInteger = 0x07FFFFFF;
  static constexpr std::int32_t kMinInteger = -kMaxInteger - 1;

  std::uint32_t bits = kEmptyBits;

  [[nodiscard]] static constexpr ScriptValue Make(ScriptTag tag, std::uint32_t index) {
    return ScriptValue{index << 4 | static_cast<std::uint32_t>(tag)};
  }
  [[nodiscard]] static constexpr ScriptValue Empty() { return ScriptValue{}; }
  [[nodiscard]] static constexpr ScriptValue Undefined() { return Make(ScriptTag::kUndefined, 0); }
  [[nodiscard]] static constexpr ScriptValue Variable(std::uint32_t nameCode) {
    return Make(ScriptTag::kVariable, nameCode);
  }
  [[nodiscard]] static constexpr bool HoldsInteger(std::int64_t integer) {
    return integer >= kMinInteger && integer <= kMaxInteger;
  }
  // The value must be one a handle holds (HoldsInteger).
  [[nodiscard]] static constexpr ScriptValue SmallInteger(std::int32_t integer) {
    return Held(ScriptTag::kSmallInteger, integer);
  }
  [[nodiscard]] static constexpr ScriptValue WholeNumber(std::int32_t number) {
    return Held(ScriptTag::kWholeNumber, number);
  }

  [[nodiscard, gnu::always_inline]] constexpr ScriptTag Tag() const { return static_cast<ScriptTag>(bits & 15); }
  [[nodiscard, gnu::always_inline]] constexpr std::uint32_t Index() const { return bits >> 4; }
  // A small integer or a whole number.
  [[nodiscard, gnu::always_inline]] constexpr bool HoldsItsNumber() const { return (bits & 15) - 5u < 2u; }
  // What a small integer's or a whole number's handle holds (the shift
  // keeps its sign).
  [[nodiscard, gnu::always_inline]] constexpr std::int32_t HeldNumber() const { return static_cast<std::int32_t>(bits) >> 4; }
  // The tag the language sees.
  [[nodiscard, gnu::always_inline]] constexpr ScriptTag Kind() const {
    const ScriptTag tag = Tag();
    return tag == ScriptTag::kSmallInteger ? ScriptTag::kInteger
           : tag == ScriptTag::kWholeNumber ? ScriptTag::kNumber
                                            : tag;
  }
  // Any handle whose tag bits are all set is empty.
  [[nodiscard, gnu::always_inline]] constexpr bool IsEmpty() const { return (bits & 15) == 15; }
  [[nodiscard, gnu::always_inline]] constexpr bool HasCell() const { return (bits & 15) < kCellTagCount; }
  [[nodiscard, gnu::always_inline]] constexpr bool Is(ScriptTag tag) const { return Tag() == tag; }

  constexpr bool operator==(const ScriptValue&) const = default;

 private:
  [[nodiscard]] static constexpr ScriptValue Held(ScriptTag tag, std::int32_t value) {
    return ScriptValue{static_cast<std::uint32_t>(value) << 4 | static_cast<std::uint32_t>(tag)};
  }
};

// Same tag and, for tags other than undefined and empty, the same index.
[[nodiscard]] constexpr bool SameValueHandle(ScriptValue a, ScriptValue b) {
  if (a.Tag() != b.Tag()) {
    return false;
  }
  return a.Tag() == ScriptTag::kUndefined || a.Tag() == ScriptTag::kEmpty || a.Index() == b.Index();
}

}  // namespace nubrio
