#pragma once

#include "platform/Types.h"

namespace nubrio {

// A memory device context with its bitmap and the bitmap it replaced.
struct GdiBitmapDc {
  platform::HDC dc = nullptr;
  platform::HBITMAP bitmap = nullptr;
  platform::HGDIOBJ previous = nullptr;

  [[nodiscard]] bool IsEmpty() const { return dc == nullptr || bitmap == nullptr; }
  // Selects the old bitmap back and deletes the other two, each only when
  // present.
  void Free();
};

}  // namespace nubrio
