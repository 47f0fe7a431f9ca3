/*
 * Answers colour lookups from one array expanded from the header's table, where position stands
 * for the index, so entries must stay in index order.
 */
#include "platform/gdi/SystemColors.h"

#include <cstdint>
#include <iterator>

namespace nubrio::platform {

namespace {

#define NUBRIO_COLOR_VALUE(name, index, color) color,
constexpr COLORREF kColors[] = {NUBRIO_SYSTEM_COLORS(NUBRIO_COLOR_VALUE)};
#undef NUBRIO_COLOR_VALUE

}  // namespace

COLORREF GetSysColor(int index) {
  index &= ~SYS_COLOR_INDEX_FLAG;
  if (index < 0 || index >= static_cast<int>(std::size(kColors))) {
    return RGB(0, 0, 0);
  }
  return kColors[index];
}

bool SystemColorFromBrushValue(const void* brush, COLORREF& color) {
  uintptr_t value = reinterpret_cast<uintptr_t>(brush) & ~uintptr_t{SYS_COLOR_INDEX_FLAG};
  // Values are index plus one: 6 gives entry 5, and a null handle is refused.
  if (value == 0 || value > std::size(kColors)) {
    return false;
  }
  color = kColors[value - 1];
  return true;
}

}  // namespace nubrio::platform
