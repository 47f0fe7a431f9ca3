#pragma once

// The object behind a window handle. Only the window layer looks inside.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/win/WindowTypes.h"

namespace nubrio::platform {

struct WindowClass {
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;
};

struct Window {
  std::shared_ptr<WindowClass> windowClass;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  std::u16string text;
  // In the parent's client coordinates; in screen coordinates for a
  // top-level window. Windows have no frame: this is the client area.
  RECT rect{};
  Window* parent = nullptr;  // set for child windows only
  Window* owner = nullptr;   // the owning top-level window of a popup
  std::vector<Window*> children;  // back to front
  LONG_PTR userData = 0;
  std::vector<uint8_t> extraBytes;
  // Part of the client area waiting for WM_PAINT, client coordinates.
  RECT update{};
  bool erasePending = false;
  // Top-level windows draw into a backing store of their own size.
  std::unique_ptr<PixelBuffer> backing;
  // A top-level window: the window in it that had the focus when it was
  // last deactivated, which takes the focus again when it is activated.
  // May have gone since (looked up before use).
  Window* lastFocus = nullptr;
  bool destroying = false;

  [[nodiscard]] bool IsChild() const { return parent != nullptr; }
  [[nodiscard]] LONG Width() const { return rect.right - rect.left; }
  [[nodiscard]] LONG Height() const { return rect.bottom - rect.top; }
  [[nodiscard]] RECT ClientRect() const { return RECT{0, 0, Width(), Height()}; }
};

}  // namespace nubrio::platform
