#pragma once

#include "platform/Types.h"

namespace nubrio {

// The program's module instance handle, kept for the window class, the
// window creation and the resources; stored once the command line is read.
void SetProgramInstance(platform::HINSTANCE instance);
[[nodiscard]] platform::HINSTANCE GetProgramInstance();

}  // namespace nubrio
