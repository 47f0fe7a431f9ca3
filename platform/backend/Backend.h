#pragma once

// What the two back ends share: the screen they set up, the window session
// they open, and the events script they play.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/EventPlayer.h"
#include "platform/backend/EventScript.h"
#include "platform/win/Clock.h"
#include "platform/win/Display.h"

namespace nubrio::platform {

struct BackendOptions {
  int width = 240;
  int height = 320;
  int dpi = 96;
  int bitsPerPixel = 32;
  // Every font draws with the built-in test face.
  bool testFont = false;
  // Desktop window: pixels per screen pixel; 0 picks the largest that fits.
  int scale = 0;
  // Desktop window: the window picks the screen (the size it had last, or
  // one fitting the display, at the display's density) and the user may
  // resize it, fill the display with it and turn it; width, height, dpi
  // and scale are then its own.
  bool resizable = false;
  // Headless: the system time at start, as FILETIME ticks; 0 takes the
  // host's time. The system time then moves with the virtual clock.
  uint64_t startUtcTicks = 0;
};

// Screen sizes a back end accepts, each side.
inline constexpr int kMinScreenSide = 16;
inline constexpr int kMaxScreenSide = 4096;

// What `print WORD` shows: the program writes its lines for the word and
// answers true, or false for a word it does not know.
using PrintHandler = std::function<bool(std::string_view word, std::ostream& out)>;
// What `host` and `action` ask: the program carries out the command given
// by its words and answers true, or false for one it does not know.
using CommandHandler =
    std::function<bool(std::string_view verb, const std::vector<std::string>& words, std::ostream& out)>;
// Whether the program is busy on its own (speaking), for `wait-speech`.
using BusyQuery = std::function<bool()>;

class Backend : public Display, protected EventPlayer::Host {
 public:
  ~Backend() override;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // Plays the script as input. With `endWhenDone` the message loop ends
  // once the script is played.
  void SetScript(const EventScript& script, bool endWhenDone);
  [[nodiscard]] std::string ScriptError() const;
  [[nodiscard]] const BackendOptions& Options() const { return m_options; }

  // The screen as it is shown, screen width x height XRGB pixels.
  [[nodiscard]] virtual bool CaptureScreen(std::vector<uint32_t>& pixels, std::string& error);
  [[nodiscard]] bool SaveScreen(const std::string& path, std::string& error);

  void SetPrintHandler(PrintHandler handler) { m_print = std::move(handler); }
  void SetCommandHandler(CommandHandler handler) { m_command = std::move(handler); }
  void SetBusyQuery(BusyQuery query) { m_busy = std::move(query); }
  void TakePendingAnswers() override;

 protected:
  Backend(const BackendOptions& options, Clock& clock);
  // Closes the window session; derived back ends call it first thing in
  // their destructors.
  void EndSession();
  // Runs the script's actions due at `nowMs`; kFinished when there is none.
  [[nodiscard]] EventPlayer::Progress PlayScript(uint64_t nowMs);
  [[nodiscard]] bool EndWhenDone() const { return m_endWhenDone; }
  [[nodiscard]] const EventPlayer* Player() const { return m_player.get(); }
  // The screen becomes width x height (brought within the sides the layer
  // takes): the layer's screen and its windows follow.
  void ApplyScreenSize(int width, int height);
  void DropScript() { m_finishedError = ScriptError(); m_player.reset(); }

  void Inject(InputEvent event) override;
  [[nodiscard]] bool SaveShot(const std::string& path, std::string& error) override;
  void Quit() override;
  void CloseFrontWindow() override;
  void QueueAnswer(AnswerKind answer, const std::u16string& file) override;
  void Print(const std::string& word) override;
  void Serve(uint32_t ms) override;
  // `resize W H`: the screen takes the size at once.
  void Resize(int width, int height) override;
  void Command(EventVerb verb, const std::vector<std::string>& words) override;
  [[nodiscard]] bool IsBusy() override;
  // `print window`: the desktop's window as the desktop has it.
  virtual void DescribeWindow(std::ostream& out);

 private:
  BackendOptions m_options;
  std::unique_ptr<EventPlayer> m_player;
  bool m_endWhenDone = false;
  bool m_sessionOpen = false;
  std::string m_finishedError;
  PrintHandler m_print;
  CommandHandler m_command;
  BusyQuery m_busy;
};

// Clamps sizes and density into what the layer accepts.
[[nodiscard]] BackendOptions SanitizeOptions(BackendOptions options);

}  // namespace nubrio::platform
