#pragma once

#include <cstdint>

#include "core/containers/PagedArray.h"
#include "core/text/StringSlice.h"

namespace nubrio {

// A paged array of string slices. Every slot of an allocated page holds a
// live (at first empty) slice, so At may hand out any reserved slot; items
// never move, and Clear releases every slice before the pages go.
class StringSliceArray : private PagedArray {
 public:
  StringSliceArray() : PagedArray(sizeof(StringSlice)) {}
  ~StringSliceArray() { Clear(); }
  StringSliceArray(const StringSliceArray&) = delete;
  StringSliceArray& operator=(const StringSliceArray&) = delete;

  using PagedArray::Allocated;
  using PagedArray::Count;
  using PagedArray::kNoIndex;
  using PagedArray::PageShift;

  [[nodiscard]] bool Reserve(std::uint32_t n);
  // The new last slot, empty, or null when out of memory.
  [[nodiscard]] StringSlice* AppendSlot();
  // A copy of slice (sharing its buffer) in a new last slot; its index, or
  // kNoIndex when out of memory.
  [[nodiscard]] std::uint32_t AppendCopy(const StringSlice& slice);
  // Slot i, which must be reserved; the count is raised to i + 1 when lower.
  [[nodiscard]] StringSlice& At(std::uint32_t i) { return *static_cast<StringSlice*>(PagedArray::At(i)); }
  [[nodiscard]] const StringSlice& Get(std::uint32_t i) const {
    return *reinterpret_cast<const StringSlice*>(Address(i));
  }
  void Clear();
  // Releases every slice and sets the count to 0, keeping the pages for
  // the next items.
  void RemoveAll();
  // Copies of the other's slices in order, each sharing its buffer; an
  // array of another page size takes the other's. False when out of
  // memory, with the slices copied so far kept.
  [[nodiscard]] bool CopyFrom(const StringSliceArray& other);
  // Takes the other's slices, each keeping its index; the other is left empty.
  void MoveFrom(StringSliceArray& other);

 private:
  void DestroySlices();
};

}  // namespace nubrio
