#pragma once

// The one-line box a word list asks for a word in: a title and a single
// edit line. OK hands the word typed back; Cancel, or OK on an empty line,
// gives nothing.

#include <cstdint>
#include <string>

#include "gui/dialog/Dialog.h"
#include "library/dialogs/AnnotationTextDialog.h"

namespace nubrio {

class WordInputDialog final : public Dialog {
 public:
  static constexpr std::uint16_t kTemplate = 190;
  static constexpr int kEdit = 1088;
  static constexpr std::uint32_t kTitle = 5220;

  // A scripted run answers before the user could, as the annotation text
  // dialog's does; null leaves the box to keys and taps.
  WordInputDialog(std::u16string& word, AnnotationTextDialog::AnswerSource answers);

 protected:
  void OnInitDialog() override;
  bool OnOK() override;

 private:
  std::u16string& m_word;
  AnnotationTextDialog::AnswerSource m_answers;
};

// Runs the box modally over the parent; true when a word was typed and
// accepted.
[[nodiscard]] bool RunWordInputDialog(platform::HWND parent, ReaderFrameFace* owner, std::u16string& word,
                                      AnnotationTextDialog::AnswerSource answers);

}  // namespace nubrio
