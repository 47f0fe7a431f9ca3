#pragma once

// The interface font, fonts by name, and icons sized for the screen's
// density (32 pixels on screens of 130 dpi and more, else 16).

#include <cstdint>

#include "core/text/TextString.h"
#include "platform/Types.h"
#include "platform/ctl/ImageList.h"

namespace nubrio {

class TextStringArray;

// Face "Zuvo" when null; size 0 scaled: 13 pixels at 96 dpi, else
// -(8 x LOGPIXELSY) / 72.
[[nodiscard]] platform::HFONT CreateUiFont(platform::HWND window, int size, const char16_t* face, bool bold,
                                           bool antialiased, bool dpiScaled, bool italic);
// The face cut to 31 characters, height -pixels.
[[nodiscard]] platform::HFONT CreateFontFromName(const TextString& face, int pixels, int bold, int underline,
                                                 int italic);
void EnumerateFontFaces(TextStringArray& out, platform::HWND window);

[[nodiscard]] bool IsHighDpiScreen(platform::HWND window);
[[nodiscard]] platform::HIMAGELIST CreateIconImageList(platform::HWND window, int initialCount, int& size);
bool ImageListAddResourceIcon(platform::HIMAGELIST list, std::uint32_t iconId, int size);
[[nodiscard]] platform::HICON LoadDpiIcon(platform::HWND window, std::uint32_t iconId, int& size);
[[nodiscard]] platform::HBITMAP LoadBitmapWithSize(std::uint32_t bitmapId, int& width, int* height);
[[nodiscard]] int GetBitmapWidth(platform::HBITMAP bitmap);

}  // namespace nubrio
