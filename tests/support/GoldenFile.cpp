/*
 * Compares a text dump with its stored expected file, or overwrites that file when the run is a
 * rebaseline. The mode is decided once per process from the environment or the command line. In a
 * normal run a mismatch is reduced to the first differing line, shown from both texts, and a
 * missing file counts as a failure.
 */
#include "tests/support/GoldenFile.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/TestSupport.h"

namespace nubrio::test {
namespace {

constexpr std::string_view kRebaselineSwitch = "--rebaseline";

// The program's own arguments, read without the test framework's help.
bool CommandLineHas(std::string_view word) {
  // The kernel separates the arguments with zero bytes, so getline with that delimiter yields one
  // whole argument at a time. If the file cannot be opened, the answer is false.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string argument;
  while (std::getline(in, argument, '\0')) {
    if (argument == word) {
      return true;
    }
  }
  return false;
}

// The line index counts from zero; a text with fewer lines yields the placeholder instead.
std::string LineAt(std::string_view text, std::size_t line) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < line; ++i) {
    start = text.find('\n', start);
    if (start == std::string_view::npos) {
      return "(end of text)";
    }
    ++start;
  }
  const std::size_t end = text.find('\n', start);
  return std::string(text.substr(start, end == std::string_view::npos ? text.size() - start : end - start));
}

std::string DescribeDifference(std::string_view expected, std::string_view actual) {
  std::size_t at = 0;
  std::size_t line = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
    line += expected[at] == '\n' ? 1 : 0;
    ++at;
  }
  std::ostringstream message;
  message << "line " << line + 1 << " differs\n  expected: " << LineAt(expected, line)
          << "\n  actual:   " << LineAt(actual, line);
  return message.str();
}

}  // namespace

bool IsRebaselining() {
  // The static is initialised on the first call, so later changes to the environment have no
  // effect.
  static const bool kRebaselining = [] {
    const char* variable = std::getenv("NUBRIO_REBASELINE");
    return (variable != nullptr && std::string_view(variable) == "1") || CommandLineHas(kRebaselineSwitch);
  }();
  return kRebaselining;
}

GoldenResult CompareWithGolden(std::string_view actual, std::string_view relativePath) {
  const std::filesystem::path path = SourcePath(relativePath);
  GoldenResult result;
  if (IsRebaselining()) {
    // A new expected file may lie in a folder that does not exist yet.
    std::filesystem::create_directories(path.parent_path());
    WriteFileText(path, actual);
    result.matches = true;
    result.message = "rebaselined " + std::string(relativePath);
    return result;
  }
  // Binary mode keeps the comparison byte for byte, line endings included.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.message = std::string(relativePath) + " is missing; run the test program with --rebaseline to write it";
    return result;
  }
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  result.matches = expected == actual;
  if (!result.matches) {
    result.message = std::string(relativePath) + ": " + DescribeDifference(expected, actual) +
                     "\n(run the test program with --rebaseline to accept the new output)";
  }
  return result;
}

}  // namespace nubrio::test
