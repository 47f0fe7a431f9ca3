#pragma once

// Texts handed between windows in posted messages: heap copies that the
// receiver takes and frees. A message that is never received leaks its
// copies.

#include "core/text/TextString.h"
#include "platform/Types.h"

namespace nubrio {

bool PostStrings(platform::HWND window, platform::UINT message, const TextString& a, const TextString& b);
void TakeStrings(platform::WPARAM wParam, platform::LPARAM lParam, TextString& a, TextString& b);
bool PostString(platform::HWND window, platform::UINT message, const TextString& text, platform::LPARAM value);
void TakeString(platform::WPARAM wParam, platform::LPARAM lParam, TextString& text, platform::LPARAM& value);
void TakeString(platform::WPARAM wParam, platform::LPARAM lParam, TextString& text);

}  // namespace nubrio
