#pragma once

// Layout and toolkit results are checked as text dumps against expected
// files of the source tree. A test program run with --rebaseline (or with
// NUBRIO_REBASELINE=1 in its environment, as under ctest) writes what it got
// as the new expected file instead of comparing; review the change with git
// diff before committing it.

#include <string>
#include <string_view>

namespace nubrio::test {

struct GoldenResult {
  bool matches = false;
  // Where the first difference lies, with both lines; or what was written.
  std::string message;
};

// Compares actual with the expected file at relativePath (from the source
// tree's root), or rebaselines it.
[[nodiscard]] GoldenResult CompareWithGolden(std::string_view actual, std::string_view relativePath);

// Whether this run rebaselines.
[[nodiscard]] bool IsRebaselining();

}  // namespace nubrio::test
