#pragma once

// How a headless run answers the program's text dialogs (an annotation's
// text): the events file's `answer text TEXT|cancel` queues an answer, and
// the next such dialog takes it. With none queued the dialog is cancelled.

#include <optional>
#include <string>

namespace nubrio::platform {

// Nothing stands for cancel.
void QueueTextAnswer(std::optional<std::u16string> answer);
[[nodiscard]] std::optional<std::u16string> TakeTextAnswer();
// Whether an answer (a text or a cancel) is queued.
[[nodiscard]] bool HasTextAnswer();
void ClearTextAnswers();

}  // namespace nubrio::platform
