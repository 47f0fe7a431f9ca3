/*
 * Opens a window session on a screen of settled size and plays an events script into it. The
 * constructor puts the screen metrics in place before the session begins; PlayScript then steps
 * the player with the caller's time, and the player calls back through the Host overrides, which
 * turn script actions into input, posted messages, queued dialog answers and console lines.
 * Capture, resizing and printing share the screen size held in m_options.
 */
#include "platform/backend/Backend.h"

#include <algorithm>
#include <ostream>

#include "platform/backend/PngFile.h"
#include "platform/ctl/Console.h"
#include "platform/ctl/Dialogs.h"
#include "platform/ctl/FileDialogs.h"
#include "platform/ctl/LayoutCheck.h"
#include "platform/ctl/MessageBox.h"
#include "platform/ctl/TextAnswers.h"
#include "platform/font/Font.h"
#include "platform/gdi/ScreenMetrics.h"
#include "platform/shim/DeviceServices.h"
#include "platform/win/Compositor.h"
#include "platform/win/Input.h"
#include "platform/win/InstanceLink.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ScreenChange.h"
#include "platform/win/WindowSession.h"

namespace nubrio::platform {

namespace {

// The display settings' orientation (0, 1, 2, 4) in degrees.
int TurnDegrees(uint32_t orientation) { return orientation == 4 ? 270 : static_cast<int>(orientation) * 90; }

}  // namespace

// Sizes out of range are pulled to the nearest limit, not refused: a width of 5000 becomes 4096,
// one of 0 becomes 16. A colour depth outside the four accepted ones, such as 15, becomes 32.
// Scale 0 survives the clamp because it asks for the largest that fits.
BackendOptions SanitizeOptions(BackendOptions options) {
  options.width = std::clamp(options.width, kMinScreenSide, kMaxScreenSide);
  options.height = std::clamp(options.height, kMinScreenSide, kMaxScreenSide);
  options.dpi = std::clamp(options.dpi, 48, 960);
  if (options.bitsPerPixel != 8 && options.bitsPerPixel != 16 && options.bitsPerPixel != 24 &&
      options.bitsPerPixel != 32) {
    options.bitsPerPixel = 32;
  }
  options.scale = std::clamp(options.scale, 0, 16);
  return options;
}

Backend::Backend(const BackendOptions& options, Clock& clock) : m_options(SanitizeOptions(options)) {
  SetScreenMetrics(ScreenMetrics{m_options.width, m_options.height, m_options.dpi, m_options.bitsPerPixel});
  SetWorkArea(RECT{0, 0, m_options.width, m_options.height});
  SetTestFaceOverride(m_options.testFont);
  // A derived back end is not built yet at this point, so a virtual call made on `this` during the
  // call does not reach a derived override.
  BeginWindowSession(this, &clock);
  m_sessionOpen = true;
}

Backend::~Backend() { EndSession(); }

// May run twice, from a derived destructor and again from ~Backend; m_sessionOpen makes the second
// call do nothing.
void Backend::EndSession() {
  if (m_sessionOpen) {
    m_sessionOpen = false;
    EndWindowSession();
    SetTestFaceOverride(false);
  }
}

// Replaces a script that is still playing, unplayed steps included, and forgets the error kept
// from an earlier one.
void Backend::SetScript(const EventScript& script, bool endWhenDone) {
  m_player = std::make_unique<EventPlayer>(script);
  m_endWhenDone = endWhenDone;
  m_finishedError.clear();
}

// A live player holds its own error; DropScript copies it to m_finishedError before the player
// goes, so it can still be asked for afterwards.
std::string Backend::ScriptError() const { return m_player != nullptr ? m_player->Error() : m_finishedError; }

EventPlayer::Progress Backend::PlayScript(uint64_t nowMs) {
  if (m_player == nullptr) {
    return EventPlayer::Progress::kFinished;
  }
  return m_player->Step(nowMs, *this);
}

bool Backend::CaptureScreen(std::vector<uint32_t>& pixels, std::string& /*error*/) {
  ComposeScreen(pixels);
  return true;
}

bool Backend::SaveScreen(const std::string& path, std::string& error) {
  std::vector<uint32_t> pixels;
  // WritePng takes its dimensions from m_options, so the pixels captured must be exactly that
  // width times height.
  return CaptureScreen(pixels, error) && WritePng(path, m_options.width, m_options.height, pixels.data(), error);
}

void Backend::Inject(InputEvent event) { InjectInput(std::move(event)); }

void Backend::ApplyScreenSize(int width, int height) {
  // m_options changes together with the layer's screen; otherwise SaveScreen and `print screen`
  // would go on using the old size.
  m_options.width = std::clamp(width, kMinScreenSide, kMaxScreenSide);
  m_options.height = std::clamp(height, kMinScreenSide, kMaxScreenSide);
  ChangeScreenSize(m_options.width, m_options.height);
}

void Backend::Resize(int width, int height) { ApplyScreenSize(width, height); }

bool Backend::SaveShot(const std::string& path, std::string& error) { return SaveScreen(path, error); }

void Backend::Quit() { PostQuitMessage(0); }

void Backend::CloseFrontWindow() {
  // The close is posted, not carried out here, so the window handles it from the message loop.
  // With no window in front, the loop itself is ended.
  if (HWND front = GetForegroundWindow()) {
    PostMessageW(front, WM_CLOSE, 0, 0);
  } else {
    PostQuitMessage(0);
  }
}

}  // namespace nubrio::platform

namespace nubrio::platform {

// `file` holds a path for kFile and the typed text for kText; the other answers ignore it. An
// empty optional stands for a cancelled dialog, which keeps it apart from an empty text.
void Backend::QueueAnswer(AnswerKind answer, const std::u16string& file) {
  switch (answer) {
    case AnswerKind::kOk: QueueMessageBoxAnswer(BoxAnswer::kOk); break;
    case AnswerKind::kCancel: QueueMessageBoxAnswer(BoxAnswer::kCancel); break;
    case AnswerKind::kYes: QueueMessageBoxAnswer(BoxAnswer::kYes); break;
    case AnswerKind::kNo: QueueMessageBoxAnswer(BoxAnswer::kNo); break;
    case AnswerKind::kWait: QueueMessageBoxAnswer(BoxAnswer::kWait); break;
    case AnswerKind::kFile: QueueFileDialogAnswer(file); break;
    case AnswerKind::kFileCancel: QueueFileDialogAnswer(std::nullopt); break;
    case AnswerKind::kText: QueueTextAnswer(file); break;
    case AnswerKind::kTextCancel: QueueTextAnswer(std::nullopt); break;
    case AnswerKind::kTextWait: QueueTextWait(); break;
  }
}

// The first three words never reach the program's handler. For `dialog` the handler is asked
// first, and the layer describes its own front dialog only when the handler is unset or answers
// false.
void Backend::Print(const std::string& word) {
  std::ostream& out = ConsoleOutput();
  // The layer answers for its own dialogs and the screen; the program for
  // the rest.
  if (word == "screen") {
    out << "screen " << m_options.width << 'x' << m_options.height << " dpi=" << m_options.dpi
        << " full=" << (IsFullScreen() ? 1 : 0) << " turn=" << TurnDegrees(Orientation()) << '\n';
  } else if (word == "layout") {
    PrintLayout(out);
  } else if (word == "window") {
    DescribeWindow(out);
  } else if (!(m_print && m_print(word, out)) && !(word == "dialog" && PrintFrontDialog(out))) {
    out << "unknown print " << word << '\n';
  }
  // Whoever reads the lines (a test waiting on them) sees them at once.
  out.flush();
}

void Backend::DescribeWindow(std::ostream& out) { out << "window none\n"; }

void Backend::Serve(uint32_t ms) { ServeInstanceRequestsFor(ms); }

void Backend::Command(EventVerb verb, const std::vector<std::string>& words) {
  std::ostream& out = ConsoleOutput();
  const std::string_view name = verb == EventVerb::kHost         ? "host"
                                : verb == EventVerb::kCommand    ? "command"
                                : verb == EventVerb::kLookupWord ? "lookup-word"
                                : verb == EventVerb::kScript     ? "script"
                                                                 : "action";
  if (!m_command || !m_command(name, words, out)) {
    out << "unknown " << name;
    for (const std::string& word : words) {
      out << ' ' << word;
    }
    out << '\n';
  }
  out.flush();
}

// Polled by the player during `wait-speech`; without the check for posted messages the script
// could run ahead of work the program has already queued for itself.
bool Backend::IsBusy() {
  if (m_busy && m_busy()) {
    return true;
  }
  // What the program posted before it fell idle (the step that follows a
  // sentence) is still to be taken.
  return MessageQueue::Get().HasPosted();
}

void Backend::TakePendingAnswers() {
  if (m_player != nullptr) {
    m_player->TakeLeadingAnswers(*this);
  }
}

}  // namespace nubrio::platform
