#pragma once

// Where the desktop window stood and how large it was when the reader last
// closed, kept in the device's registry so that the next start opens it
// there again.

#include <optional>

namespace nubrio::platform {

struct DesktopPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool operator==(const DesktopPlacement&) const = default;
};

// None when nothing whole was kept (a first start).
[[nodiscard]] std::optional<DesktopPlacement> LoadDesktopPlacement();
void SaveDesktopPlacement(const DesktopPlacement& placement);

}  // namespace nubrio::platform
