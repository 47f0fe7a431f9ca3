// Scripts on which the language agrees with JavaScript, run here and
// compared with what node printed for them (tests/script/differential,
// written by its generate.js): texts must be equal, numbers equal within
// 1e-14 of their size. The departures list holds this engine to its own
// column.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "tests/script/support/ScriptRun.h"

namespace nubrio {
namespace {

const std::filesystem::path kFolder = std::filesystem::path(NUBRIO_SOURCE_DIR) / "tests/script/differential";

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened reads as
// an empty text, so a missing expected output shows up as a difference in line counts.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A separator at the very end adds no empty part, so "1\n2\n" gives two lines, and an empty text
// gives none. Empty parts between two separators are kept.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, separator)) {
    parts.push_back(part);
  }
  return parts;
}

// The whole word must be a number: "12px" is refused because reading stops at "p". The empty word
// needs its own check, since strtod would stop at its terminator and pass it as 0.
bool ReadNumber(const std::string& word, double& value) {
  if (word.empty()) {
    return false;
  }
  char* end = nullptr;
  value = std::strtod(word.c_str(), &end);
  return *end == '\0';
}

bool SameWord(const std::string& ours, const std::string& theirs) {
  double a = 0;
  double b = 0;
  // Equal text must be accepted before any arithmetic, because NaN differs from itself and
  // Infinity minus Infinity is NaN.
  if (ours == theirs) {
    return true;
  }
  if (!ReadNumber(ours, a) || !ReadNumber(theirs, b)) {
    return false;
  }
  // For finite numbers the allowance grows with the larger of the two but never falls below 1e-14,
  // so 0.30000000000000004 matches 0.3.
  return std::fabs(a - b) <= 1e-14 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

TEST(ScriptDifferentialTest, AgreesWithJavaScript) {
  std::size_t scripts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kFolder)) {
    const std::filesystem::path& path = entry.path();
    if (path.extension() != ".js" || path.stem() == "generate") {
      continue;
    }
    ++scripts;
    const test::ScriptRunOutcome outcome = test::RunScript(ReadFile(path));
    ASSERT_EQ(outcome.compileCode, ScriptCompileCode::kNone) << path;
    ASSERT_EQ(outcome.runCode, 0u) << path << " line " << outcome.line << ": " << outcome.detail;
    std::filesystem::path expected = path;
    expected.replace_extension(".out");
    const std::vector<std::string> ourLines = Split(outcome.output, '\n');
    const std::vector<std::string> theirLines = Split(ReadFile(expected), '\n');
    // Must stop the test here, since the loop below indexes both lists by the same i.
    ASSERT_EQ(ourLines.size(), theirLines.size()) << path;
    for (std::size_t i = 0; i < ourLines.size(); ++i) {
      const std::vector<std::string> ours = Split(ourLines[i], ' ');
      const std::vector<std::string> theirs = Split(theirLines[i], ' ');
      bool same = ours.size() == theirs.size();
      for (std::size_t k = 0; same && k < ours.size(); ++k) {
        same = SameWord(ours[k], theirs[k]);
      }
      EXPECT_TRUE(same) << path.filename() << " line " << i + 1 << ":\n ours:   " << ourLines[i]
                        << "\n theirs: " << theirLines[i];
    }
  }
  // Keeps the test from passing without having compared anything when the folder holds too few
  // scripts.
  EXPECT_GE(scripts, 6u);
}

TEST(ScriptDifferentialTest, DeparturesAreTheLanguages) {
  std::size_t departures = 0;
  for (const std::string& line : Split(ReadFile(kFolder / "departures.txt"), '\n')) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    const std::size_t first = line.find(" | ");
    const std::size_t second = line.find(" | ", first + 3);
    // Also catches a line with no bar at all: the second search then finds none either.
    ASSERT_NE(second, std::string::npos) << line;
    const std::string script = line.substr(0, first);
    const std::string ours = line.substr(first + 3, second - first - 3);
    const test::ScriptRunOutcome outcome = test::RunScript(script);
    std::string printed = outcome.output;
    while (!printed.empty() && printed.back() == '\n') {
      printed.pop_back();
    }
    // Puts several printed lines into one column, so "1\n2\n" is compared as "1 / 2".
    for (std::size_t at = printed.find('\n'); at != std::string::npos; at = printed.find('\n', at)) {
      printed.replace(at, 1, " / ");
    }
    // An error takes the place of whatever was printed before it, so such an entry gives the
    // error's number alone.
    if (outcome.compileCode != ScriptCompileCode::kNone) {
      printed = "compile error " + std::to_string(static_cast<unsigned>(outcome.compileCode));
    } else if (outcome.runCode != 0) {
      printed = "error " + std::to_string(outcome.runCode);
    }
    EXPECT_EQ(printed, ours) << script;
    ++departures;
  }
  EXPECT_GE(departures, 10u);
}

}  // namespace
}  // namespace nubrio
