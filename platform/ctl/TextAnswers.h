#pragma once

// How a headless run answers the program's text dialogs (an annotation's
// text): the events file's `answer text TEXT|cancel|wait` queues an answer,
// and the next such dialog takes it. With none queued the dialog is
// cancelled; a wait leaves it to the keys and taps that follow.

#include <optional>
#include <string>

namespace nubrio::platform {

// Nothing stands for cancel.
void QueueTextAnswer(std::optional<std::u16string> answer);
void QueueTextWait();
// True when the next answer queued is a wait, which it takes.
[[nodiscard]] bool TakeTextWait();
[[nodiscard]] std::optional<std::u16string> TakeTextAnswer();
// Whether an answer (a text or a cancel) is queued.
[[nodiscard]] bool HasTextAnswer();
void ClearTextAnswers();

}  // namespace nubrio::platform
