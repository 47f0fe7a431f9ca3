#include "tests/reader/support/ProgramRun.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace nubrio::test {

std::filesystem::path ProgramPath() { return std::filesystem::path(NUBRIO_BINARY_DIR) / "app" / "nubrio"; }

ProgramRun::ProgramRun(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                       bool keepDisplay) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    return;
  }
  std::vector<std::string> words{ProgramPath().string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string variable(*entry);
    bool display = variable.rfind("DISPLAY=", 0) == 0 || variable.rfind("WAYLAND_DISPLAY=", 0) == 0;
    if (keepDisplay || !display) {
      environment.push_back(variable);
    }
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) {
    envp.push_back(variable.data());
  }
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
    m_pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  m_output = pipeEnds[0];
}

ProgramRun::~ProgramRun() {
  if (m_pid > 0) {
    std::string rest;
    (void)Finish(rest);
  }
  if (m_output >= 0) {
    close(m_output);
  }
}

bool ProgramRun::ReadLine(std::string& line) {
  for (;;) {
    size_t end = m_buffer.find('\n');
    if (end != std::string::npos) {
      line = m_buffer.substr(0, end);
      m_buffer.erase(0, end + 1);
      return true;
    }
    if (m_ended || m_output < 0) {
      return false;
    }
    char chunk[512];
    ssize_t got = read(m_output, chunk, sizeof(chunk));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      m_ended = true;
      continue;
    }
    m_buffer.append(chunk, static_cast<size_t>(got));
  }
}

int ProgramRun::Finish(std::string& rest) {
  std::string line;
  while (ReadLine(line)) {
    rest += line + "\n";
  }
  rest += m_buffer;
  m_buffer.clear();
  int status = 0;
  if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid) {
    m_pid = -1;
    return -1;
  }
  m_pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramResult RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
  ProgramRun run(arguments, folder);
  ProgramResult result;
  result.exitCode = run.Finish(result.output);
  return result;
}

}  // namespace nubrio::test
