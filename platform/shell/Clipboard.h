#pragma once

// The clipboard: one store for the whole process holding a Unicode text,
// opened by one window at a time. Text goes in as a movable local block
// that the clipboard takes over. On a desktop the back end also hands the
// text to the desktop's clipboard.

#include <cstddef>
#include <string>

#include "platform/Types.h"

namespace nubrio::platform {

inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT LMEM_MOVEABLE = 2;

using HLOCAL = void*;

// Local memory blocks; null when memory runs out.
[[nodiscard]] HLOCAL LocalAlloc(UINT flags, size_t bytes);
[[nodiscard]] void* LocalLock(HLOCAL block);
BOOL LocalUnlock(HLOCAL block);
// Null on success, the block when it could not be freed.
HLOCAL LocalFree(HLOCAL block);

// Fails while another window has the clipboard open.
BOOL OpenClipboard(HWND owner);
BOOL EmptyClipboard();
// Only CF_UNICODETEXT; on success the clipboard owns the block (the caller
// frees it on failure). Null on failure, else the block.
HLOCAL SetClipboardData(UINT format, HLOCAL data);
BOOL CloseClipboard();

// The text on the clipboard, empty when none.
[[nodiscard]] std::u16string GetClipboardText();
// Where the desktop back end wants each new text; null for none.
void SetClipboardTextSink(void (*sink)(const std::u16string& text));
// The desktop's own clipboard as the desktop back end reads it; false
// without a desktop.
[[nodiscard]] bool GetDesktopClipboardText(std::u16string& text);
void SetDesktopClipboardSource(std::u16string (*source)());

}  // namespace nubrio::platform
