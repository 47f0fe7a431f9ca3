#pragma once

// Plays an events script into a back end, one action at a time: each
// input action is taken only when the message loop has nothing else to do,
// so every event is handled and painted before the next, as a person
// using the device would see it.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/EventScript.h"
#include "platform/win/InputEvent.h"

namespace nubrio::platform {

class EventPlayer {
 public:
  // What the player needs of the back end.
  class Host {
   public:
    virtual ~Host() = default;
    virtual void Inject(InputEvent event) = 0;
    [[nodiscard]] virtual bool SaveShot(const std::string& path, std::string& error) = 0;
    virtual void Quit() = 0;
    virtual void CloseFrontWindow() = 0;
    // How the next message box or file dialog is answered.
    virtual void QueueAnswer(AnswerKind answer, const std::u16string& file) = 0;
    virtual void Print(const std::string& word) = 0;
    // Answers other instances for ms milliseconds of real time at most.
    virtual void Serve(uint32_t ms) = 0;
    // A host command or an action for the program.
    virtual void Command(EventVerb verb, const std::vector<std::string>& words) = 0;
    // Whether the program is still busy on its own (speaking).
    [[nodiscard]] virtual bool IsBusy() = 0;
    // The screen (a desktop window) is asked to take this size.
    virtual void Resize(int width, int height) = 0;
  };

  // kBusy: the program is busy and the script waits for it in real time;
  // the back end waits a little for a posted message and asks again.
  enum class Progress : uint8_t { kActed, kWaiting, kFinished, kBusy };
  // How long a back end waits for a message before it asks again.
  static constexpr uint32_t kBusyPollMs = 20;

  explicit EventPlayer(const EventScript& script);

  // Runs what is due at `nowMs`: stops after one input action (kActed), at
  // a wait that is not over (kWaiting, until WaitUntil), or at the end.
  [[nodiscard]] Progress Step(uint64_t nowMs, Host& host);
  [[nodiscard]] uint64_t WaitUntil() const { return m_waitUntil; }
  // Runs the answers that come next, up to anything but the release of a
  // key pressed before (a box opens as the key goes down).
  void TakeLeadingAnswers(Host& host);
  // The first failure (a shot that could not be saved), or empty.
  [[nodiscard]] const std::string& Error() const { return m_error; }

 private:
  enum class ActionKind : uint8_t {
    kInput, kWait, kShot, kClose, kQuit, kAnswer, kPrint, kServe, kCommand, kWaitIdle, kResize, kTaken
  };
  struct Action {
    ActionKind kind = ActionKind::kQuit;
    InputEvent input;
    uint32_t ms = 0;
    std::string path;
    AnswerKind answer = AnswerKind::kOk;
    std::u16string file;
    int line = 0;
    EventVerb verb = EventVerb::kQuit;
    std::vector<std::string> words;
  };

  void Expand(const EventStep& step);
  void AddInput(InputKind kind, POINT point, UINT key = 0);
  void AddTyping(const std::u16string& text, int line);

  std::vector<Action> m_actions;
  size_t m_next = 0;
  bool m_waiting = false;
  uint64_t m_waitUntil = 0;
  bool m_idleWaiting = false;
  std::chrono::steady_clock::time_point m_idleDeadline;
  std::string m_error;
};

}  // namespace nubrio::platform
