// The word a word list asks for. A headless run answers it from the events
// file's `answer text`; with none queued, and in a window until the
// one-line edit box comes, nothing is typed.
#include <optional>

#include "platform/ctl/TextAnswers.h"
#include "reader/frame/ReaderFrame.h"

namespace nubrio {

bool ReaderFrame::AskForWord(std::uint32_t /*inputMode*/, std::u16string& word) {
  if (!platform::HasTextAnswer()) {
    return false;
  }
  std::optional<std::u16string> answer = platform::TakeTextAnswer();
  if (!answer.has_value()) {
    return false;
  }
  word = std::move(*answer);
  return true;
}

}  // namespace nubrio
