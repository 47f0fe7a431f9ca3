/*
 * Starts the built program as a child process and, for tests that want only the outcome, waits for
 * its end. The constructor turns its arguments into the command words and the environment changes
 * that ChildProcess takes.
 */
#include "tests/reader/support/ProgramRun.h"
#include <TestPaths.h>

namespace nubrio::test {

namespace {

// The program's own path must be the first word, before the arguments.
std::vector<std::string> ProgramWords(const std::vector<std::string>& arguments) {
  std::vector<std::string> words{ProgramPath().string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

ChildEnvironment ProgramEnvironment(bool keepDisplay, const std::vector<std::string>& set) {
  ChildEnvironment environment;
  if (!keepDisplay) {
    // Both names go, as either could lead the program to a display.
    environment.removed = {"DISPLAY", "WAYLAND_DISPLAY"};
  }
  environment.set = set;
  return environment;
}

}  // namespace

std::filesystem::path ProgramPath() { return std::filesystem::path(NUBRIO_BINARY_DIR) / "app" / "nubrio"; }

ProgramRun::ProgramRun(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                       bool keepDisplay, const std::vector<std::string>& environment)
    : ChildProcess(ProgramWords(arguments), folder, ProgramEnvironment(keepDisplay, environment)) {}

ProgramResult RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
  ProgramRun run(arguments, folder);
  ProgramResult result;
  // Finish fills in the output as it waits for the exit code.
  result.exitCode = run.Finish(result.output);
  return result;
}

}  // namespace nubrio::test
