/*
 * Asks for one word in a modal box and hands it back through a string reference.
 * RunWordInputDialog owns that string for the run, OnOK fills it, and the caller's word changes
 * only when the result is not empty.
 */
#include "library/dialogs/WordInputDialog.h"

#include <utility>

#include "core/text/TextString.h"
#include "gui/dialog/ControlTexts.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

// The dialog keeps a reference to word, which must outlive it.
WordInputDialog::WordInputDialog(std::u16string& word, AnnotationTextDialog::AnswerSource answers)
    : m_word(word), m_answers(answers) {
  m_templateId = kTemplate;
  m_titleId = kTitle;
}

void WordInputDialog::OnInitDialog() {
  if (HWND edit = GetItem(kEdit)) {
    SetFocus(edit);
  }
  using Answer = AnnotationTextDialog::ScriptedAnswer;
  const Answer answer = m_answers != nullptr ? m_answers() : Answer{};
  if (answer.kind == Answer::Kind::kText) {
    SetItemText(kEdit, answer.text.c_str());
  }
  if (answer.kind != Answer::Kind::kNone) {
    // The command is posted, not sent, so it is handled after OnInitDialog has returned, with the
    // scripted text already in the edit line.
    PostMessageW(GetWindow(), WM_COMMAND, answer.kind == Answer::Kind::kText ? kOkCommand : kCancelCommand, 0);
  }
}

bool WordInputDialog::OnOK() {
  TextString text;
  GetItemTextString(GetWindow(), kEdit, text);
  // Clearing first makes an empty line or a failed conversion end as an empty word, which
  // RunWordInputDialog turns into false.
  m_word.clear();
  if (!text.IsEmpty() && text.ConvertToUtf16()) {
    if (const char16_t* wide = text.GetWide()) {
      m_word.assign(wide, text.GetViewCharCount());
    }
  }
  return true;
}

bool RunWordInputDialog(HWND parent, ReaderFrameFace* owner, std::u16string& word,
                        AnnotationTextDialog::AnswerSource answers) {
  std::u16string typed;
  WordInputDialog dialog(typed, answers);
  if (!dialog.Run(parent, owner, true) || typed.empty()) {
    return false;
  }
  word = std::move(typed);
  return true;
}

}  // namespace nubrio
