#pragma once

// The language-conversion library that the device may carry for code pages
// its core library refuses. Every code page we know is converted through
// MultiByteToWideChar already, so the library is absent here and callers
// take their documented fallback.

#include "platform/Types.h"

namespace nubrio::platform {

// (mode word in/out, code page, source, source length in/out, destination,
// destination length in units in/out) -> 0 on success.
using ConvertINetMultiByteToUnicodeFunction = LONG (*)(DWORD* mode, DWORD codePage, const char* source,
                                                       INT* sourceLength, WCHAR* destination,
                                                       INT* destinationLength);

// The entry point of the library, or null when it is not installed.
[[nodiscard]] ConvertINetMultiByteToUnicodeFunction FindConvertINetMultiByteToUnicode();

}  // namespace nubrio::platform
