/*
 * Sorts and searches arrays of fixed-size elements through the caller's comparison, knowing
 * nothing of their type. Elements are moved as raw bytes, so they must be of a kind that may be
 * copied that way. Both sorts first get one spare element from StartSort, the only allocation made
 * here. SortArray then partitions range after range in a loop, keeping postponed ranges on a local
 * stack. BinarySearch expects the array to be in the order of the same comparison.
 */
#include "core/containers/ArraySort.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace nubrio {

namespace {

class ElementArray {
 public:
  ElementArray(void* base, size_t size) : m_base(static_cast<uint8_t*>(base)), m_size(size) {}
  [[nodiscard]] uint8_t* At(size_t i) const { return m_base + i * m_size; }
  void Swap(size_t i, size_t j, uint8_t* temporary) const {
    // memcpy must not be given overlapping memory, so an element is not swapped with itself.
    if (i != j) {
      std::memcpy(temporary, At(i), m_size);
      std::memcpy(At(i), At(j), m_size);
      std::memcpy(At(j), temporary, m_size);
    }
  }

 private:
  uint8_t* m_base;
  size_t m_size;
};

// Enough for any count: each pushed range is at least half of its parent.
constexpr size_t kStackDepth = 64;

struct Range {
  size_t low;
  size_t high;
};

// Partitions [low, high] around its middle element; returns the pivot's
// final place.
size_t Partition(const ElementArray& a, size_t low, size_t high, ElementCompare compare, void* context,
                 uint8_t* temporary) {
  // The pivot is parked at low, outside the scanned part, so its address stays good during the
  // swaps.
  a.Swap(low + (high - low) / 2, low, temporary);
  const uint8_t* pivot = a.At(low);
  // Signed, so that j may step below i without wrapping.
  int64_t i = static_cast<int64_t>(low) + 1;
  int64_t j = static_cast<int64_t>(high);
  for (;;) {
    // Both scans stop at elements equal to the pivot, which spreads duplicates over both sides
    // instead of piling them up on one.
    while (i < j && compare(pivot, a.At(static_cast<size_t>(i)), context) > 0) {
      ++i;
    }
    while (j >= i && compare(a.At(static_cast<size_t>(j)), pivot, context) > 0) {
      --j;
    }
    if (i >= j) {
      break;
    }
    a.Swap(static_cast<size_t>(i), static_cast<size_t>(j), temporary);
    ++i;
    --j;
  }
  // Here j is the last element not above the pivot, or low itself. For 3, 1, 2 the pivot 1 moves
  // to the front, j runs down to 0, and the pivot stays at index 0.
  a.Swap(low, static_cast<size_t>(j), temporary);
  return static_cast<size_t>(j);
}

enum class SortStart { kDone, kNoMemory, kGo };

// Both sorts need one temporary element; fewer than two elements need
// nothing at all.
SortStart StartSort(size_t count, size_t size, std::unique_ptr<uint8_t[]>& temporary) {
  if (count < 2) {
    return SortStart::kDone;
  }
  temporary.reset(new (std::nothrow) uint8_t[size == 0 ? 1 : size]);
  return temporary ? SortStart::kGo : SortStart::kNoMemory;
}

}  // namespace

bool InsertionSort(void* base, size_t count, size_t size, ElementCompare compare, void* context) {
  std::unique_ptr<uint8_t[]> temporary;
  if (SortStart start = StartSort(count, size, temporary); start != SortStart::kGo) {
    return start == SortStart::kDone;
  }
  ElementArray a(base, size);
  for (size_t i = 1; i < count; ++i) {
    std::memcpy(temporary.get(), a.At(i), size);
    size_t k = i;
    // Strictly greater: an equal element is not passed, which keeps equal elements in their first
    // order.
    while (k > 0 && compare(a.At(k - 1), temporary.get(), context) > 0) {
      std::memcpy(a.At(k), a.At(k - 1), size);
      --k;
    }
    std::memcpy(a.At(k), temporary.get(), size);
  }
  return true;
}

bool SortArray(void* base, size_t count, size_t size, ElementCompare compare, void* context) {
  std::unique_ptr<uint8_t[]> temporary;
  if (SortStart start = StartSort(count, size, temporary); start != SortStart::kGo) {
    return start == SortStart::kDone;
  }
  ElementArray a(base, size);
  // Pushing the larger part and working on the smaller keeps the stack
  // within log2(count) ranges.
  Range stack[kStackDepth];
  size_t depth = 0;
  // StartSort has already returned for a count of 0, so count - 1 cannot wrap.
  Range range{0, count - 1};
  for (;;) {
    if (range.high > range.low) {
      size_t pivot = Partition(a, range.low, range.high, compare, context, temporary.get());
      // A pivot at index 0 would make pivot - 1 wrap round, so the left range then collapses to
      // low.
      Range left{range.low, pivot > range.low ? pivot - 1 : range.low};
      Range right{pivot + 1, range.high};
      // A side is real when it holds at least two elements; a shorter one is already sorted.
      bool leftReal = pivot > range.low + 1;
      bool rightReal = pivot + 1 < range.high;
      size_t leftSize = leftReal ? left.high - left.low : 0;
      size_t rightSize = rightReal ? right.high - right.low : 0;
      if (leftReal && rightReal) {
        bool pushRight = rightSize >= leftSize;
        stack[depth++] = pushRight ? right : left;
        range = pushRight ? left : right;
        continue;
      }
      if (leftReal || rightReal) {
        range = leftReal ? left : right;
        continue;
      }
    }
    if (depth == 0) {
      return true;
    }
    range = stack[--depth];
  }
}

bool BinarySearch(size_t& index, const void* key, const void* base, size_t count, size_t size,
                  ElementCompare compare, void* context) {
  // An empty array gives index 0 as the insertion point, without calling the comparison.
  index = 0;
  if (count == 0) {
    return false;
  }
  const auto* elements = static_cast<const uint8_t*>(base);
  // Signed bounds: hi steps to mid - 1, which may be -1.
  int64_t lo = 0;
  int64_t hi = static_cast<int64_t>(count) - 1;
  while (hi > lo) {
    int64_t mid = lo + (hi - lo) / 2;
    int c = compare(elements + static_cast<size_t>(mid) * size, key, context);
    if (c == 0) {
      // Among equal elements this may be any one of them, not necessarily the first.
      index = static_cast<size_t>(mid);
      return true;
    }
    if (c > 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  // lo is still a valid index here, but its element may not have been compared yet. For key 25 in
  // 10, 20, 30, 40, lo ends at 2; 30 is greater, so 2 is the insertion index.
  int c = compare(elements + static_cast<size_t>(lo) * size, key, context);
  index = static_cast<size_t>(c >= 0 ? lo : lo + 1);
  return c == 0;
}

}  // namespace nubrio
