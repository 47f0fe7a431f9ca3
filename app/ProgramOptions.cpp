/*
 * Turns the argument list into a ProgramOptions and that into the screen a back end is opened
 * with. ParseProgramOptions walks the arguments once, checks sizes, the font and the audio choice
 * on the way, and reports the first problem to the error stream. Sizes not given stay unset until
 * ScreenFor fills in defaults, which lets it still tell a requested size from a default one.
 */
#include "app/ProgramOptions.h"

#include <charconv>
#include <ostream>

#include "platform/audio/AudioBackend.h"

namespace nubrio::app {

namespace {

// Takes the whole text or nothing: "96" passes, while "96dpi", " 96", "+96", an empty text and a
// number too large for int all fail.
bool ParseInt(std::string_view text, int& value) {
  auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && code == std::errc() && end == text.data() + text.size();
}

// WxH with an optional @DPI.
bool ParseSize(std::string_view text, ProgramOptions& options) {
  // For "240x320@96" at is 7, leaving "240x320" to split at the x. Without an @ at is npos, and
  // substr then keeps the whole text. "240x320@" fails, as its density is empty.
  size_t at = text.find('@');
  std::string_view size = text.substr(0, at);
  size_t x = size.find('x');
  int width = 0;
  int height = 0;
  if (x == std::string_view::npos || !ParseInt(size.substr(0, x), width) || !ParseInt(size.substr(x + 1), height) ||
      width < platform::kMinScreenSide || height < platform::kMinScreenSide || width > platform::kMaxScreenSide ||
      height > platform::kMaxScreenSide) {
    return false;
  }
  options.width = width;
  options.height = height;
  if (at != std::string_view::npos) {
    int dpi = 0;
    if (!ParseInt(text.substr(at + 1), dpi) || dpi < 48 || dpi > 960) {
      return false;
    }
    options.dpi = dpi;
  }
  return true;
}

}  // namespace

// Options are filled in as they are met, so after false they may be half set and should be
// dropped. Reading goes on after --help, so a bad option behind it still fails.
bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& options, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool hasValue = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--headless" || arg == "--sdl") {
      options.backend = arg == "--sdl" ? BackendChoice::kSdl : BackendChoice::kHeadless;
    } else if (arg == "--root" && hasValue) {
      options.root = args[++i];
    } else if (arg == "--size" && hasValue) {
      if (!ParseSize(args[++i], options)) {
        // The limits are spelled out here and need changing along with platform::kMinScreenSide,
        // platform::kMaxScreenSide and the density check in ParseSize.
        err << "nubrio: --size takes WxH or WxH@DPI, each side 16 to 4096, 48 to 960 dpi\n";
        return false;
      }
    } else if (arg == "--font" && hasValue) {
      if (args[++i] != "test") {
        err << "nubrio: --font takes test\n";
        return false;
      }
      options.testFont = true;
    } else if (arg == "--events" && hasValue) {
      options.events = args[++i];
    } else if (arg == "--png" && hasValue) {
      options.png = args[++i];
    } else if (arg == "--audio" && hasValue) {
      options.audio = args[++i];
      if (!platform::ParseAudioBackendSpec(options.audio)) {
        err << "nubrio: --audio takes null, wav:FILE or sdl\n";
        return false;
      }
    } else if (arg.starts_with("--")) {
      // Also reached by a known option that comes last without its value, such as a closing
      // --root.
      err << kUsage;
      return false;
    } else {
      options.documents.push_back(arg);
    }
  }
  if (options.documents.size() > 1) {
    err << kUsage;
    return false;
  }
  return true;
}

platform::BackendOptions ScreenFor(const ProgramOptions& options, bool desktop) {
  platform::BackendOptions screen;
  screen.width = options.width.value_or(240);
  screen.height = options.height.value_or(320);
  // A screen of a size of its own is at 96 dpi unless told, so that a
  // desktop window of a headless screen's size shows the same page.
  screen.dpi = options.dpi.value_or(96);
  // Testing the width alone is enough, since ParseSize stores width and height together.
  screen.resizable = desktop && !options.width;
  screen.testFont = options.testFont;
  return screen;
}

}  // namespace nubrio::app
