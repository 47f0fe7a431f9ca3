#pragma once

// The reader run in-process, as the nubrio program runs it: a fresh device
// root, a headless screen, the layout's handlers, a command line and an
// events script; what it prints is kept.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "reader/app/Application.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
class DocumentView;
}

namespace nubrio::test {

class ReaderRun {
 public:
  ReaderRun();
  ~ReaderRun();

  [[nodiscard]] const std::filesystem::path& Root() const { return m_root.Path(); }
  [[nodiscard]] platform::HeadlessBackend& Backend() { return *m_backend; }
  // Runs the reader on the arguments (host paths, URLs, switches) with the
  // script's lines, to their end; then the probe sees the application,
  // and the window closes. A start that fails is kStartFailed, its error
  // kept for StartError.
  RunResult Run(const std::vector<std::string>& arguments, const std::string& events,
                std::function<void(Application&)> probe = {});
  [[nodiscard]] const std::optional<Error>& StartError() const { return m_startError; }
  // What the run printed (message boxes, print answers), and forgets it.
  [[nodiscard]] std::string TakeOutput();
  // The lines that begin with "state ".
  [[nodiscard]] std::vector<std::string> TakeStates();

 private:
  TempDeviceRoot m_root;
  std::unique_ptr<platform::HeadlessBackend> m_backend;
  std::ostringstream m_output;
  std::function<void(Application&)> m_probe;
  std::optional<Error> m_startError;
};

// The page a view shows from 1, and its start and end, as its book page
// content tells them; -1 and false without one.
[[nodiscard]] std::int32_t ShownPageNumber(const DocumentView& view);
[[nodiscard]] bool ShownPageRange(const DocumentView& view, std::uint32_t& start, std::uint32_t& end);

}  // namespace nubrio::test
