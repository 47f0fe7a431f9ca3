// The reader program: options, the device root, the back end (a desktop
// window when a display is present, else headless), then the reader.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramHelp.h"
#include "app/ProgramOptions.h"
#include "database/services/DatabaseServices.h"
#include "gui/image/ResourceImage.h"
#include "layout/LayoutHandlers.h"
#include "platform/audio/AudioBackend.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/SdlBackend.h"
#include "platform/ctl/ShellModule.h"
#include "platform/ctl/VoiceRecorder.h"
#include "platform/fs/DevicePath.h"
#include "platform/imaging/Imaging.h"
#include "platform/process/TerminationSignals.h"
#include "platform/shell/ShellExecute.h"
#include "platform/shim/DisplaySettings.h"
#include "platform/win/InstanceLink.h"
#include "reader/app/Application.h"
#include "reader/app/EventCommands.h"
#include "reader/app/StartRequest.h"
#include "reader/app/StatePrinter.h"

namespace nubrio::app {
namespace {

constexpr const char* kFirstPagePng = "nubrio-page1.png";

bool DisplayPresent() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      return true;
    }
  }
  return false;
}

std::unique_ptr<platform::Backend> OpenBackend(const ProgramOptions& options, bool& headless) {
  bool desktop = options.backend == BackendChoice::kSdl ||
                 (options.backend == BackendChoice::kAuto && DisplayPresent());
  if (desktop) {
    std::string error;
    std::unique_ptr<platform::Backend> backend = platform::CreateSdlBackend(ScreenFor(options, true), error);
    if (backend != nullptr) {
      headless = false;
      return backend;
    }
    std::cerr << "nubrio: " << error << '\n';
    if (options.backend == BackendChoice::kSdl) {
      return nullptr;
    }
  }
  headless = true;
  return std::make_unique<platform::HeadlessBackend>(ScreenFor(options, false));
}

bool PrepareRoot(const ProgramOptions& options) {
  std::error_code error;
  if (!options.root.empty()) {
    platform::SetDeviceRoot(std::filesystem::absolute(options.root, error));
  }
  std::filesystem::create_directories(platform::GetDeviceRoot(), error);
  if (error) {
    std::cerr << "nubrio: cannot make the device root " << platform::GetDeviceRoot() << ": " << error.message()
              << '\n';
    return false;
  }
  return true;
}

// Where the screen goes once the run is over, and whether to say so.
struct ScreenShot {
  platform::Backend* backend = nullptr;
  std::string path;
  bool announce = false;
};

void SaveScreen(platform::HWND /*window*/, void* context) {
  auto& shot = *static_cast<ScreenShot*>(context);
  if (shot.path.empty()) {
    return;
  }
  std::string error;
  if (!shot.backend->SaveScreen(shot.path, error)) {
    std::cerr << "nubrio: " << error << '\n';
    return;
  }
  if (shot.announce) {
    std::error_code ignored;
    std::cout << "page 1 written to " << std::filesystem::absolute(shot.path, ignored).string() << std::endl;
  }
}

// The device root a run with these options uses; nothing is made.
std::filesystem::path DeviceRootFor(const ProgramOptions& options) {
  std::error_code error;
  return options.root.empty() ? platform::GetDeviceRoot() : std::filesystem::absolute(options.root, error);
}

int Main(const std::vector<std::string>& args) {
  // First, before any thread starts: a signal that ends the program finds
  // its handler in place.
  platform::CatchTerminationSignals();
  // The system code page follows the user's character set (numbers keep
  // the C locale's form).
  std::setlocale(LC_CTYPE, "");
  ProgramOptions options;
  if (!ParseProgramOptions(args, options, std::cerr)) {
    return 2;
  }
  if (options.help) {
    PrintProgramHelp(std::cout, DeviceRootFor(options));
    return 0;
  }
  platform::EventScript script;
  std::string error;
  if (!options.events.empty() && !platform::LoadEventScript(options.events, script, error)) {
    std::cerr << "nubrio: " << error << '\n';
    return 2;
  }
  if (!PrepareRoot(options)) {
    return 1;
  }
  platform::RestoreMountedStorageCards();
  const StartRequest start =
      StartRequest::ForArgument(options.documents.empty() ? std::string() : options.documents[0]);
  bool headless = true;
  std::unique_ptr<platform::Backend> backend = OpenBackend(options, headless);
  if (backend == nullptr) {
    return 1;
  }
  if (!platform::ChooseAudioBackend(options.audio, !headless, error)) {
    std::cerr << "nubrio: " << error << '\n';
    return 2;
  }
  platform::EnableInstanceLink(true);
  // A person at a desktop gets web links in their browser; a scripted run
  // only records them.
  platform::SetShellOpensWebLinks(!headless && options.events.empty());
  InstallLayoutHandlers();
  // Word lists and the reading history are tables of the program's own
  // databases, which open, and start empty, through these.
  InstallDatabaseServices(nullptr);
  // The device's shell and component libraries are our own modules here
  // (menu bars, full-screen dialogs, tap and hold; the imaging component;
  // the voice recorder), and the controls draw the program's icons.
  platform::InstallShellModule();
  platform::InstallImagingModule();
  platform::InstallVoiceRecorderModule();
  // The display turns where it can: a desktop window swaps its sides.
  platform::InstallDisplaySettingsModule();
  static ResourceIconFactory icons;
  (void)SetIconFactory(&icons);
  backend->SetPrintHandler(&PrintReaderState);
  backend->SetCommandHandler(&RunEventCommand);
  backend->SetBusyQuery(&IsReaderSpeaking);
  if (!options.events.empty()) {
    backend->SetScript(script, true);
  }
  ScreenShot shot;
  shot.backend = backend.get();
  shot.path = options.png;
  if (headless && options.events.empty()) {
    // Without a screen to look at, the first page is the run's result.
    shot.announce = true;
    if (shot.path.empty()) {
      shot.path = kFirstPagePng;
    }
  }
  static int programModule = 0;
  const Result<RunResult> run = ReaderMain(&programModule, start, ReaderMainHooks{&SaveScreen, &shot});
  if (!backend->ScriptError().empty()) {
    std::cerr << "nubrio: " << backend->ScriptError() << '\n';
  }
  platform::EnableInstanceLink(false);
  if (!run) {
    std::cerr << "nubrio: cannot start: " << run.GetError().message << '\n';
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace nubrio::app

int main(int argc, char** argv) { return nubrio::app::Main(std::vector<std::string>(argv + 1, argv + argc)); }
