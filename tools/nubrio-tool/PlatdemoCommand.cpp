/*
 * Opens a test card on a headless or SDL back end and runs its message loop, then reports errors
 * and saves the last screen if asked. The options are parsed and the events file is loaded before
 * a back end exists, so a bad command line or script fails without opening a screen. The back end
 * starts on a script that only waits; the card's callback swaps in the user's script. Bad options
 * give status 2, later failures 1.
 */
#include <charconv>
#include <memory>
#include <ostream>
#include <string>

#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/SdlBackend.h"
#include "platform/win/MessageLoop.h"
#include "tools/nubrio-tool/TestCard.h"
#include "tools/nubrio-tool/ToolCommand.h"

namespace nubrio::tool {
namespace {

using platform::Backend;
using platform::BackendOptions;
using platform::EventScript;

constexpr const char* kUsage =
    "usage: nubrio-tool platdemo [--screen WxH] [--dpi N] [--font test|dejavu] [--png FILE]\n"
    "                            [--sdl [--scale N]] [--events FILE] [--shot FILE]\n";

struct DemoOptions {
  BackendOptions backend;
  bool sdl = false;
  std::string png;
  std::string shot;
  std::string events;
};

// Accepts the text only when from_chars uses up all of it: "96" gives 96, while "96dpi", " 96",
// "+96" and an empty text fail. The value may be written even on failure ("96dpi" leaves 96), so
// callers must give up on false.
bool ParseInt(const std::string& text, int& value) {
  auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
  return code == std::errc() && end == text.data() + text.size();
}

// Splits at the first x: "320x240" gives 320 and 240, while "320x240x2" leaves "240x2" for the
// height, which ParseInt refuses. The message in ParseOptions spells the limits out as numbers and
// has to change along with these constants.
bool ParseScreen(const std::string& text, BackendOptions& options) {
  size_t x = text.find('x');
  return x != std::string::npos && ParseInt(text.substr(0, x), options.width) &&
         ParseInt(text.substr(x + 1), options.height) && options.width >= platform::kMinScreenSide &&
         options.height >= platform::kMinScreenSide && options.width <= platform::kMaxScreenSide &&
         options.height <= platform::kMaxScreenSide;
}

bool ParseOptions(const std::vector<std::string>& args, DemoOptions& options, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option that needs a value but stands last fails this test and falls through to the usage
    // text. A value is taken with ++i, so the loop never reads it as an option itself.
    bool hasValue = i + 1 < args.size();
    if (arg == "--sdl") {
      options.sdl = true;
    } else if (hasValue && arg == "--screen") {
      if (!ParseScreen(args[++i], options.backend)) {
        err << "nubrio-tool platdemo: --screen takes WxH, each side 16 to 4096\n";
        return false;
      }
    } else if (hasValue && arg == "--dpi") {
      if (!ParseInt(args[++i], options.backend.dpi) || options.backend.dpi < 48 || options.backend.dpi > 960) {
        err << "nubrio-tool platdemo: --dpi takes 48 to 960\n";
        return false;
      }
    } else if (hasValue && arg == "--scale") {
      if (!ParseInt(args[++i], options.backend.scale) || options.backend.scale < 1 || options.backend.scale > 16) {
        err << "nubrio-tool platdemo: --scale takes 1 to 16\n";
        return false;
      }
    } else if (hasValue && arg == "--font") {
      const std::string& font = args[++i];
      if (font != "test" && font != "dejavu") {
        err << "nubrio-tool platdemo: --font takes test or dejavu\n";
        return false;
      }
      options.backend.testFont = font == "test";
    } else if (hasValue && arg == "--png") {
      options.png = args[++i];
    } else if (hasValue && arg == "--shot") {
      options.shot = args[++i];
    } else if (hasValue && arg == "--events") {
      options.events = args[++i];
    } else {
      err << kUsage;
      return false;
    }
  }
  return true;
}

// How long the card's timers may take at most, on the clock of the back end.
constexpr uint32_t kTimersDeadlineMs = 60'000;

// The user's events, then the shot. They start once the card's timers have
// reported, however long those took on a real clock.
bool BuildScript(const DemoOptions& options, EventScript& script, std::ostream& err) {
  std::string error;
  if (!options.events.empty() && !platform::LoadEventScript(options.events, script, error)) {
    err << "nubrio-tool platdemo: " << error << '\n';
    return false;
  }
  if (!options.shot.empty()) {
    platform::EventStep shot;
    shot.verb = platform::EventVerb::kShot;
    shot.path = options.shot;
    // Appended after the loaded steps, so the shot comes once the user's events have had their
    // turn.
    script.steps.push_back(shot);
  }
  return true;
}

// Returns null only for SDL, and then the reason has already been printed; the caller just returns
// its status.
std::unique_ptr<Backend> OpenBackend(const DemoOptions& options, std::ostream& err) {
  if (!options.sdl) {
    return std::make_unique<platform::HeadlessBackend>(options.backend);
  }
  std::string error;
  std::unique_ptr<Backend> backend = platform::CreateSdlBackend(options.backend, error);
  if (backend == nullptr) {
    err << "nubrio-tool platdemo: " << error << '\n';
  }
  return backend;
}

int RunPlatdemo(ToolInvocation& call) {
  DemoOptions options;
  if (!ParseOptions(call.args, options, call.err)) {
    return 2;
  }
  EventScript script;
  if (!BuildScript(options, script, call.err)) {
    return 1;
  }
  std::unique_ptr<Backend> backend = OpenBackend(options, call.err);
  if (backend == nullptr) {
    return 1;
  }
  const BackendOptions& screen = backend->Options();
  call.out << "screen " << screen.width << 'x' << screen.height << " at " << screen.dpi << " dpi, "
           << (screen.testFont ? "test" : "dejavu") << " fonts\n";
  TestCard::PrintExtents(call.out);
  // False only for --sdl with neither --png nor --shot: "--sdl --events FILE" gives false, and
  // adding "--shot FILE" makes it true. Both scripts are set with the same value.
  bool ends = !options.sdl || !options.png.empty() || !options.shot.empty();
  // Until the timers report, a wait holds the loop (and moves a virtual
  // clock); their report replaces it with the script.
  platform::EventStep hold;
  hold.verb = platform::EventVerb::kWait;
  hold.ms = kTimersDeadlineMs;
  backend->SetScript(EventScript{{hold}}, ends);
  TestCard card;
  // The callback holds script, backend and ends by reference, so they must outlive the card. They
  // are declared before it and are therefore destroyed after it.
  if (!card.Open(call.out, [&] { backend->SetScript(script, ends); })) {
    call.err << "nubrio-tool platdemo: cannot open the test card window\n";
    return 1;
  }
  platform::MSG msg;
  while (platform::GetMessageW(&msg, nullptr, 0, 0)) {
    platform::TranslateMessage(&msg);
    platform::DispatchMessageW(&msg);
  }
  int status = 0;
  // A script error does not stop the picture from being saved below; both failures are printed and
  // either one makes the status 1.
  if (!backend->ScriptError().empty()) {
    call.err << "nubrio-tool platdemo: " << backend->ScriptError() << '\n';
    status = 1;
  }
  std::string error;
  // Saved after the loop has ended, so it shows the final screen, whereas --shot is a step inside
  // the script.
  if (!options.png.empty() && !backend->SaveScreen(options.png, error)) {
    call.err << "nubrio-tool platdemo: " << error << '\n';
    status = 1;
  }
  return status;
}

const CommandRegistrar kPlatdemo{{"platdemo",
                                  "[--screen WxH] [--dpi N] [--font test|dejavu] [--png FILE] [--sdl] "
                                  "[--events FILE] [--shot FILE]",
                                  "draws the platform layer's test card, fires timers and prints probes",
                                  &RunPlatdemo}};

}  // namespace
}  // namespace nubrio::tool
