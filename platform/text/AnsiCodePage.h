#pragma once

// The system code page of the host: the Windows code page that matches the
// character set of the process's LC_CTYPE locale.

#include <string_view>

#include "platform/Types.h"

namespace nubrio::platform {

// The Windows code page of a C library character set name as
// nl_langinfo(CODESET) gives it (letter case ignored): 65001 for UTF-8,
// the matching single- or double-byte code page for the others, and 1252
// for the C locale's ASCII and for any set without a match.
[[nodiscard]] UINT CodePageOfCodeset(std::string_view codeset);

// The system code page: that of the locale the process runs in now (the
// program sets LC_CTYPE from the environment at start).
[[nodiscard]] UINT GetACP();

}  // namespace nubrio::platform
