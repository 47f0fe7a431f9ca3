/*
 * Sets up and plays a scripted control scene for a command. The calls build on each other:
 * TakeOptions fills the options and the events path, Open loads the script and creates the back
 * end, icons and harness, and Run, or Start followed by Finish, plays the events through a message
 * loop. Start and Finish use the back end without a check, so they need an Open that returned 0.
 */
#include "tools/nubrio-tool/ControlScene.h"

#include <charconv>
#include <ostream>

#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/SdlBackend.h"
#include "platform/ctl/Console.h"
#include "platform/win/MessageLoop.h"

namespace nubrio::tool {

// A number above max has already been stored in value when this returns false, so callers must go
// by the result. "12x" fails because parsing ends before the text does.
bool ParseCount(std::string_view text, std::uint64_t max, std::uint64_t& value) {
  auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
  return code == std::errc() && end == text.data() + text.size() && !text.empty() && value <= max;
}

ControlScene::ControlScene(ToolInvocation& call, const char* name, const char* usage, bool testFace)
    : m_call(call), m_name(name), m_usage(usage), m_testFace(testFace) {}

// Releases in the reverse of the order in which Open creates, so the back end outlives the icons
// and the harness. If Open never got that far, the pointers are null and reset does nothing.
ControlScene::~ControlScene() {
  m_harness.reset();
  m_icons.reset();
  m_backend.reset();
}

int ControlScene::Usage() {
  m_call.err << "usage: nubrio-tool " << m_name << ' ' << m_usage << " [--size WxH] [--dpi N] [--sdl]"
             << (m_testFace ? " [--font dejavu]" : "") << " --events FILE\n";
  return 2;
}

// A word that is no shared option goes to own, and so does a shared option with its value missing,
// or --font in a command without the test face; the command has to refuse those itself. When an
// option is repeated, the last one wins.
bool ControlScene::TakeOptions(std::vector<std::string>& own) {
  own.clear();
  const std::vector<std::string>& args = m_call.args;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    std::uint64_t number = 0;
    if (arg == "--sdl") {
      m_sdl = true;
    } else if (arg == "--font" && hasValue && m_testFace) {
      const std::string& face = args[++i];
      if (face != "dejavu" && face != "test") {
        Usage();
        return false;
      }
      m_options.testFont = face == "test";
      m_fontChosen = true;
    } else if (arg == "--events" && hasValue) {
      m_eventsPath = args[++i];
    } else if (arg == "--dpi" && hasValue) {
      if (!ParseCount(args[++i], 960, number) || number < 48) {
        Usage();
        return false;
      }
      m_options.dpi = static_cast<int>(number);
    } else if (arg == "--size" && hasValue) {
      const std::string& size = args[++i];
      const size_t x = size.find('x');
      std::uint64_t width = 0;
      std::uint64_t height = 0;
      // "640x480" splits into "640" and "480". In "1x2x3" the second half is "2x3", which
      // ParseCount refuses.
      if (x == std::string::npos || !ParseCount(std::string_view(size).substr(0, x), platform::kMaxScreenSide, width) ||
          !ParseCount(std::string_view(size).substr(x + 1), platform::kMaxScreenSide, height) ||
          width < platform::kMinScreenSide || height < platform::kMinScreenSide) {
        Usage();
        return false;
      }
      m_options.width = static_cast<int>(width);
      m_options.height = static_cast<int>(height);
    } else {
      own.push_back(arg);
    }
  }
  return true;
}

int ControlScene::Open() {
  if (m_eventsPath.empty()) {
    m_call.err << "nubrio-tool " << m_name << ": no events file\n";
    return 2;
  }
  std::string error;
  // The script is loaded before any back end exists, so a bad events file fails without a window
  // being opened.
  if (!platform::LoadEventScript(m_eventsPath, m_script, error)) {
    m_call.err << "nubrio-tool " << m_name << ": " << error << '\n';
    return 1;
  }
  // The test face is only a default here: an explicit --font, whichever face it names, has already
  // settled the option.
  if (m_testFace && !m_fontChosen) {
    m_options.testFont = true;
  }
  if (m_sdl) {
    m_backend = platform::CreateSdlBackend(m_options, error);
    if (m_backend == nullptr) {
      m_call.err << "nubrio-tool " << m_name << ": " << error << '\n';
      return 1;
    }
  } else {
    m_backend = std::make_unique<platform::HeadlessBackend>(m_options);
  }
  m_icons = std::make_unique<test::ScopedTestIcons>();
  m_harness = std::make_unique<test::ControlHarness>();
  return 0;
}

int ControlScene::Run(platform::PrintHandler print) {
  Start(std::move(print));
  return Finish();
}

// The print handler is in place before the back end gets the events, so a print among them finds
// it.
void ControlScene::Start(platform::PrintHandler print) {
  platform::SetConsoleOutput(&m_call.out);
  m_backend->SetPrintHandler(std::move(print));
  m_backend->SetScript(m_script, true);
}

int ControlScene::Finish() {
  platform::MSG msg;
  while (platform::GetMessageW(&msg, nullptr, 0, 0)) {
    platform::TranslateMessage(&msg);
    platform::DispatchMessageW(&msg);
  }
  // The handler and the output stream belong to this call, so both are detached before returning,
  // on success and on a script error alike.
  m_backend->SetPrintHandler(nullptr);
  platform::SetConsoleOutput(nullptr);
  if (!m_backend->ScriptError().empty()) {
    m_call.err << "nubrio-tool " << m_name << ": " << m_backend->ScriptError() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace nubrio::tool
