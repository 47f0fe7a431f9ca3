/*
 * Common helpers for tests: temporary folders, whole-file reading and writing, running shell
 * commands, and probing the host for programs. Commands run from the build directory and hand back
 * their stdout and exit code. The window checks build on the program probe and return a reason for
 * skipping, where an empty string means the test can run.
 */
#include "tests/support/TestSupport.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <TestPaths.h>

namespace nubrio::test {

namespace {

// Atomic, so that threads making folders at the same time draw different numbers; the process id
// in the name separates parallel test programs.
std::atomic<unsigned> g_tempCounter{0};

}  // namespace

TempDir::TempDir() {
  std::filesystem::path base = std::filesystem::path(NUBRIO_BINARY_DIR) / "test-tmp";
  std::filesystem::create_directories(base);
  for (;;) {
    std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(g_tempCounter++);
    m_path = base / name;
    // create_directory returns false when the folder already exists, for example one left by an
    // earlier process with the same id. The loop then tries the next number, so the folder is
    // always newly made.
    if (std::filesystem::create_directory(m_path)) {
      break;
    }
  }
}

TempDir::~TempDir() {
  // The error_code overload reports a failed removal without a filesystem exception, which must
  // not leave a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path SourcePath(std::string_view relative) {
  return std::filesystem::path(NUBRIO_SOURCE_DIR) / relative;
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFileText(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

CommandResult RunCommand(const std::string& commandLine) {
  CommandResult result;
  // Changing directory first lets callers name build-tree programs by relative path. If cd fails,
  // the command is not run.
  std::string full = "cd '" NUBRIO_BINARY_DIR "' && " + commandLine;
  FILE* pipe = popen(full.c_str(), "r");
  if (pipe == nullptr) {
    // The exit code is still -1 here, which no normal exit produces.
    return result;
  }
  char chunk[4096];
  size_t got = 0;
  // The pipe is drained before pclose waits, so a command with much output is not stuck on a full
  // pipe. Appending by count keeps zero bytes.
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
    result.output.append(chunk, got);
  }
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool HostProgramExists(std::string_view name) {
  // Only the exit status of command -v matters, so its output is discarded.
  std::string probe = "command -v '" + std::string(name) + "' >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

std::string WhyNoDesktopWindow() {
#if NUBRIO_HAVE_SDL2
  return HostProgramExists("Xvfb") ? "" : "Xvfb is not installed";
#else
  return "this build has no desktop window";
#endif
}

std::string WhyNoManagedDesktopWindow() {
  if (std::string why = WhyNoDesktopWindow(); !why.empty()) {
    return why;
  }
  return HostProgramExists("openbox") ? "" : "openbox is not installed";
}

std::vector<std::string> LinesStartingWith(const std::string& output, std::initializer_list<std::string_view> prefixes) {
  std::vector<std::string> found;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    for (std::string_view prefix : prefixes) {
      if (line.starts_with(prefix)) {
        found.push_back(line);
        // Stops at the first match, so a line that fits several prefixes is listed once.
        break;
      }
    }
  }
  return found;
}

std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& prefix) {
  // The braces select the initializer_list overload, so this does not call itself.
  return LinesStartingWith(output, {std::string_view(prefix)});
}

}  // namespace nubrio::test
