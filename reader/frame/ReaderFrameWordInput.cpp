// The word a word list asks for, typed in a one-line box; an events file's
// `answer text` types it in a scripted run.
#include <optional>

#include "library/dialogs/WordInputDialog.h"
#include "platform/ctl/MessageBox.h"
#include "platform/ctl/TextAnswers.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/frame/ScriptedTextAnswer.h"

namespace nubrio {

AnnotationTextDialog::ScriptedAnswer ScriptedTextAnswer() {
  using Answer = AnnotationTextDialog::ScriptedAnswer;
  if (platform::TakeTextWait()) {
    return Answer{};
  }
  if (!platform::HasTextAnswer()) {
    return platform::AreMessageBoxesHeadless() ? Answer{Answer::Kind::kCancel, {}} : Answer{};
  }
  std::optional<std::u16string> answer = platform::TakeTextAnswer();
  return answer ? Answer{Answer::Kind::kText, std::move(*answer)} : Answer{Answer::Kind::kCancel, {}};
}

// The input mode (Japanese or Latin letters) would pick the input panel's
// keyboard; the box takes any text.
bool ReaderFrame::AskForWord(std::uint32_t /*inputMode*/, std::u16string& word) {
  return RunWordInputDialog(GetMainWindow(), this, word, &ScriptedTextAnswer);
}

}  // namespace nubrio
