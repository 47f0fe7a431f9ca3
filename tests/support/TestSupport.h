#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace nubrio::test {

// A fresh folder under the build tree, removed with everything in it when the
// object dies. Each test that writes files makes its own.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return m_path; }
  [[nodiscard]] std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

// A file of the source tree, e.g. SourcePath("sample/welcome.txt").
[[nodiscard]] std::filesystem::path SourcePath(std::string_view relative);

[[nodiscard]] std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void WriteFileText(const std::filesystem::path& path, std::string_view text);

// Bytes from a string literal without its terminating zero.
[[nodiscard]] std::vector<uint8_t> Bytes(std::string_view text);

// Runs a program of the build tree (e.g. "tools/nubrio-tool") with the given
// shell-quoted argument string and returns what it printed on stdout.
struct CommandResult {
  int exitCode = -1;
  std::string output;
};
[[nodiscard]] CommandResult RunCommand(const std::string& commandLine);

// Whether a host program is on PATH (tests that compare with an independent
// tool skip when it is missing; ./test.sh installs them).
[[nodiscard]] bool HostProgramExists(std::string_view name);

// Why the desktop window cannot be tried here, "" when it can: the build
// has no desktop window, or Xvfb is not installed.
[[nodiscard]] std::string WhyNoDesktopWindow();

// The same for the desktop window under a window manager (openbox).
[[nodiscard]] std::string WhyNoManagedDesktopWindow();

// The lines of a program's output that start with one of the prefixes, in
// order: what the program tests compare with the lines a run must print.
[[nodiscard]] std::vector<std::string> LinesStartingWith(const std::string& output,
                                                         std::initializer_list<std::string_view> prefixes);
[[nodiscard]] std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& prefix);

}  // namespace nubrio::test
