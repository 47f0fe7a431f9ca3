#pragma once

// What answers the reader's text dialogs before the user could: a queued
// "answer text" of the events file; with none, a headless run cancels and
// a window leaves the dialog to the user.

#include "library/dialogs/AnnotationTextDialog.h"

namespace nubrio {

[[nodiscard]] AnnotationTextDialog::ScriptedAnswer ScriptedTextAnswer();

}  // namespace nubrio
