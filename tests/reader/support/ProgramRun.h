#pragma once

// The nubrio program of the build tree run as a process of its own, with
// its standard output on a pipe the test reads line by line, so that a
// test waits on what the program says rather than on time.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace nubrio::test {

[[nodiscard]] std::filesystem::path ProgramPath();

class ProgramRun {
 public:
  // Starts the program in the folder with the arguments; a display is
  // hidden from it unless keepDisplay.
  ProgramRun(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
             bool keepDisplay = false);
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // The next line of output without its LF; false at the end of output.
  [[nodiscard]] bool ReadLine(std::string& line);
  // Reads to the end of output and waits for the exit; the exit code, or
  // -1 when the program did not exit by itself.
  int Finish(std::string& rest);

 private:
  pid_t m_pid = -1;
  int m_output = -1;
  std::string m_buffer;
  bool m_ended = false;
};

// Runs the program to its end; its exit code and everything it printed.
struct ProgramResult {
  int exitCode = -1;
  std::string output;
};
[[nodiscard]] ProgramResult RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder);

}  // namespace nubrio::test
