#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/containers/PagedArray.h"

namespace nubrio {

// A paged array whose item type is fixed, for items that are copied as
// bytes. Appends and item access compile to a shift, a mask and a copy.
template <class T>
class TypedPagedArray : public PagedArray {
  static_assert(std::is_trivially_copyable_v<T>, "items are moved as bytes");

 public:
  explicit TypedPagedArray(std::uint8_t pageShift = kDefaultPageShift) : PagedArray(sizeof(T), pageShift) {}

  // The new item's index, kNoIndex when out of memory.
  [[nodiscard]] std::uint32_t Append(const T& item) {
    const std::uint32_t index = Count();
    if (index >= Allocated() && !Reserve(std::uint64_t{index} + 1)) {
      return kNoIndex;
    }
    std::memcpy(Address(index), &item, sizeof(T));
    SetCountUnchecked(index + 1);
    return index;
  }

  // Item i, raising the count to i + 1 when needed; room must be reserved.
  [[nodiscard]] T& At(std::uint32_t i) { return *static_cast<T*>(PagedArray::At(i)); }
  // Item i, which lies in reserved room; inline, for the inner loops.
  [[nodiscard]] const T& Get(std::uint32_t i) const { return *reinterpret_cast<const T*>(Address(i)); }

  void MoveFrom(TypedPagedArray& source) { TakeFrom(source); }
  void FreePages() { Clear(); }
};

using WordArray = TypedPagedArray<std::uint32_t>;
using ByteArray = TypedPagedArray<std::uint8_t>;
using PointerArray = TypedPagedArray<void*>;

}  // namespace nubrio
