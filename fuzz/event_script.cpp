// Events files are read from the command line and from test folders: any
// bytes must parse or fail with a message, and a parsed script must play
// without harm.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/EventPlayer.h"
#include "platform/backend/EventScript.h"

namespace {

class NullHost : public nubrio::platform::EventPlayer::Host {
 public:
  void Inject(nubrio::platform::InputEvent) override {}
  bool SaveShot(const std::string&, std::string&) override { return true; }
  void Quit() override {}
  void CloseFrontWindow() override {}
  void QueueAnswer(nubrio::platform::AnswerKind, const std::u16string&) override {}
  void Print(const std::string&) override {}
  void Serve(uint32_t) override {}
  void Command(nubrio::platform::EventVerb, const std::vector<std::string>&) override {}
  // Never busy, so that a wait for the program ends at once.
  bool IsBusy() override { return false; }
  void Resize(int, int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nubrio::platform::EventScript script;
  std::string error;
  if (!nubrio::platform::ParseEventScript(std::string_view(reinterpret_cast<const char*>(data), size), script,
                                          error)) {
    return 0;
  }
  nubrio::platform::EventPlayer player(script);
  NullHost host;
  uint64_t now = 0;
  for (int i = 0; i < 100000; ++i) {
    auto progress = player.Step(now, host);
    if (progress == nubrio::platform::EventPlayer::Progress::kFinished) {
      break;
    }
    if (progress == nubrio::platform::EventPlayer::Progress::kWaiting) {
      now = player.WaitUntil();
    }
  }
  return 0;
}
