#pragma once

// What the toolkit's control commands share: the options every one takes
// ([--size WxH] [--dpi N] [--sdl] --events FILE), a back end (headless, or
// a desktop window with --sdl), a window for the controls with the test
// face and the test icons, and a run of the events file in which `print
// WORD` asks the command.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/Backend.h"
#include "tests/gui/support/ControlHarness.h"
#include "tests/gui/support/TestIcons.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {

class ControlScene {
 public:
  // name: the command, for messages; usage: its own arguments. With
  // testFace every font draws with the test face unless --font dejavu.
  ControlScene(ToolInvocation& call, const char* name, const char* usage, bool testFace = false);
  ~ControlScene();

  // Takes the shared options out of the arguments and leaves the command's
  // own; false (with the usage written) on a bad shared option.
  [[nodiscard]] bool TakeOptions(std::vector<std::string>& own);
  // Reads the events file and opens the back end and the window. The exit
  // status to give up with, or 0.
  [[nodiscard]] int Open();
  // Plays the events; print WORD goes to the handler. The exit status.
  [[nodiscard]] int Run(platform::PrintHandler print);
  // The same in two steps, for a command that runs a modal loop of its own
  // in between: Start gives the back end the events, Finish plays what is
  // left and answers the exit status.
  void Start(platform::PrintHandler print);
  [[nodiscard]] int Finish();
  [[nodiscard]] bool IsDesktop() const { return m_sdl; }
  // Writes the usage and answers the status for a bad command line.
  int Usage();

  [[nodiscard]] test::ControlHarness& Harness() { return *m_harness; }
  [[nodiscard]] std::ostream& Out() { return m_call.out; }

 private:
  ToolInvocation& m_call;
  const char* m_name;
  const char* m_usage;
  platform::BackendOptions m_options;
  bool m_sdl = false;
  bool m_testFace = false;
  bool m_fontChosen = false;
  std::string m_eventsPath;
  platform::EventScript m_script;
  std::unique_ptr<platform::Backend> m_backend;
  std::unique_ptr<test::ScopedTestIcons> m_icons;
  std::unique_ptr<test::ControlHarness> m_harness;
};

// Reads a whole unsigned number of at most max; false otherwise.
[[nodiscard]] bool ParseCount(std::string_view text, std::uint64_t max, std::uint64_t& value);

}  // namespace nubrio::tool
