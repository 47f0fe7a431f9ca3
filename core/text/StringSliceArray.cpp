/*
 * Keeps string slices in pages where every allocated slot, not just the counted ones, holds a
 * constructed slice. Growing constructs the slots of new pages, RemoveAll only releases buffers,
 * and destructors run just before the pages go.
 */
#include "core/text/StringSliceArray.h"

#include <new>

namespace nubrio {

bool StringSliceArray::Reserve(std::uint32_t n) {
  const std::uint32_t before = Allocated();
  const bool reserved = PagedArray::Reserve(n);
  // Pages made before a failure still get their slices.
  for (std::uint32_t i = before; i < Allocated(); ++i) {
    new (PagedArray::Get(i)) StringSlice();
  }
  return reserved;
}

StringSlice* StringSliceArray::AppendSlot() {
  const std::uint32_t index = Count();
  if (index == kNoIndex || !Reserve(index + 1)) {
    return nullptr;
  }
  // At is what raises the count to index + 1; AppendCopy relies on that when it returns Count() -
  // 1.
  return &At(index);
}

std::uint32_t StringSliceArray::AppendCopy(const StringSlice& slice) {
  StringSlice* slot = AppendSlot();
  if (slot == nullptr) {
    return kNoIndex;
  }
  *slot = slice;
  return Count() - 1;
}

void StringSliceArray::DestroySlices() {
  for (std::uint32_t i = 0; i < Allocated(); ++i) {
    static_cast<StringSlice*>(PagedArray::Get(i))->~StringSlice();
  }
}

void StringSliceArray::Clear() {
  DestroySlices();
  PagedArray::Clear();
}

void StringSliceArray::RemoveAll() {
  for (std::uint32_t i = 0; i < Count(); ++i) {
    At(i).Release();
  }
  SetCount(0);
}

bool StringSliceArray::CopyFrom(const StringSliceArray& other) {
  if (&other == this) {
    return true;
  }
  if (other.ItemsPerPage() != ItemsPerPage()) {
    // The slices must be destroyed while their pages still exist and under the old page size, so
    // Clear comes before Configure.
    Clear();
    Configure(sizeof(StringSlice), other.PageShift());
  }
  RemoveAll();
  if (!Reserve(other.Count())) {
    return false;
  }
  for (std::uint32_t i = 0; i < other.Count(); ++i) {
    At(i) = other.Get(i);
  }
  return true;
}

void StringSliceArray::MoveFrom(StringSliceArray& other) {
  if (&other == this) {
    return;
  }
  Clear();
  TakeFrom(other);
}

}  // namespace nubrio
