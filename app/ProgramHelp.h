#pragma once

// What `nubrio --help` prints: the usage, every option, the keys and the
// mouse, and where the reader keeps its files.

#include <filesystem>
#include <iosfwd>

namespace nubrio::app {

// The device root is the one this run would use.
void PrintProgramHelp(std::ostream& out, const std::filesystem::path& deviceRoot);

}  // namespace nubrio::app
