#pragma once

// The nubrio program of the build tree run as a process of its own, with
// its standard output on a pipe the test reads line by line, so that a
// test waits on what the program says rather than on time.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/gen/ChildProcess.h"

namespace nubrio::test {

[[nodiscard]] std::filesystem::path ProgramPath();

class ProgramRun : public ChildProcess {
 public:
  // Starts the program in the folder with the arguments; a display is
  // hidden from it unless keepDisplay. Each "NAME=VALUE" of `environment`
  // is set for it over what this process has.
  ProgramRun(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
             bool keepDisplay = false, const std::vector<std::string>& environment = {});
};

// Runs the program to its end; its exit code and everything it printed.
struct ProgramResult {
  int exitCode = -1;
  std::string output;
};
[[nodiscard]] ProgramResult RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder);

}  // namespace nubrio::test
