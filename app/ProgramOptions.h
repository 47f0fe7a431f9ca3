#pragma once

// The nubrio program's command line:
//   nubrio --help
//   nubrio [--headless|--sdl] [--root DIR] [--size WxH[@DPI]] [--font test]
//          [--events FILE] [--png FILE] [--audio null|wav:FILE|sdl]
//          [FILE|URL|/quit|/restart]

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"

namespace nubrio::app {

enum class BackendChoice { kAuto, kHeadless, kSdl };

struct ProgramOptions {
  // --help or -h: the help is printed and nothing runs.
  bool help = false;
  BackendChoice backend = BackendChoice::kAuto;
  std::string root;
  // Unset sizes take the back end's default screen.
  std::optional<int> width;
  std::optional<int> height;
  std::optional<int> dpi;
  bool testFont = false;
  std::string events;
  std::string png;
  // The audio back end; empty takes $NUBRIO_AUDIO or the default.
  std::string audio;
  // What the reader is given: a file, a URL or a switch.
  std::vector<std::string> documents;
};

inline constexpr const char* kUsage =
    "usage: nubrio --help\n"
    "       nubrio [--headless|--sdl] [--root DIR] [--size WxH[@DPI]] [--font test]\n"
    "              [--events FILE] [--png FILE] [--audio null|wav:FILE|sdl]\n"
    "              [FILE|URL|/quit|/restart]\n";

// False, with the reason written to err, for options it does not take.
[[nodiscard]] bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& options,
                                       std::ostream& err);
// The screen of the chosen back end: a headless one is 240x320 at 96 dpi;
// a desktop window is resizable, of the size it had last or one fitting the
// display, at the display's density. A size in the options fixes the
// screen instead (at 96 dpi when given without its density).
[[nodiscard]] platform::BackendOptions ScreenFor(const ProgramOptions& options, bool desktop);

}  // namespace nubrio::app
