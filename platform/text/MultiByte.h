#pragma once

// Code-page conversion of the platform: multi-byte text in a Windows code
// page to and from host-order UTF-16. Windows-1252, its 7-bit sibling 20105
// and UTF-8 are converted by our own tables and codecs (they carry almost
// every book); the other code pages go through iconv under their glibc names.

#include "platform/Types.h"

namespace nubrio::platform {

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF7 = 65000;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_PRECOMPOSED = 0x01;
inline constexpr DWORD WC_COMPOSITECHECK = 0x200;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

// Whether the code page is one this layer can convert (CP_ACP counts).
[[nodiscard]] bool IsValidCodePage(UINT codePage);

// Converts byteCount bytes (-1: up to and including a terminating zero) into
// at most wideCount units. With wideCount 0 only measures. Returns the
// number of units, or 0 with the last error set: ERROR_INVALID_PARAMETER for
// an unknown code page or bad arguments, ERROR_INSUFFICIENT_BUFFER when the
// output does not fit. Bytes that are not valid in the code page become
// U+FFFD; the flags are accepted and ignored.
[[nodiscard]] int MultiByteToWideChar(UINT codePage, DWORD flags, const char* multiByte, int byteCount,
                                      WCHAR* wide, int wideCount);

// Converts wideCount units (-1: up to and including a terminating zero) into
// at most byteCount bytes; with byteCount 0 only measures. A character the
// code page cannot hold becomes defaultChar (or '?') and sets
// *usedDefaultChar; a lone surrogate counts as such a character (in UTF-8 it
// becomes U+FFFD). Errors as for MultiByteToWideChar.
[[nodiscard]] int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int wideCount,
                                      char* multiByte, int byteCount, const char* defaultChar,
                                      BOOL* usedDefaultChar);

}  // namespace nubrio::platform
