#pragma once

// The program's version and the name of the platform it was made for, as
// page scripts and the About sheet show them.

#include <cstdint>

#include "core/text/TextString.h"

namespace nubrio {

inline constexpr uint32_t kVersionMajor = 5;
inline constexpr uint32_t kVersionMinor = 2;
inline constexpr uint32_t kVersionBuild = 563;

// "5.2 build 563(WinCE)": no blank before the parenthesis.
void GetVersionText(TextString& text);
// "WinCE".
void GetPlatformName(TextString& name);

}  // namespace nubrio
