#pragma once

// Where the layer writes what a headless run shows in place of a screen:
// message boxes and the answers to `print` events. Standard output unless
// a test points it elsewhere.

#include <iosfwd>

namespace nubrio::platform {

[[nodiscard]] std::ostream& ConsoleOutput();
// Null goes back to standard output.
void SetConsoleOutput(std::ostream* out);

}  // namespace nubrio::platform
