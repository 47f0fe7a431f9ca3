#pragma once

#include <cstddef>

namespace nubrio {

// Sorting and searching arrays of fixed-size elements in caller memory. The
// compare callback gets (element, element or key, context) and answers a
// negative value, 0 or a positive value.
using ElementCompare = int (*)(const void* a, const void* b, void* context);

// Stable. False (the array as it was) when the temporary element cannot be
// allocated.
[[nodiscard]] bool InsertionSort(void* base, size_t count, size_t size, ElementCompare compare, void* context);
// Quicksort with an explicit stack of ranges; not stable.
[[nodiscard]] bool SortArray(void* base, size_t count, size_t size, ElementCompare compare, void* context);
// True and the index when found; else false and the index where the key
// would be inserted.
[[nodiscard]] bool BinarySearch(size_t& index, const void* key, const void* base, size_t count, size_t size,
                                ElementCompare compare, void* context);

}  // namespace nubrio
