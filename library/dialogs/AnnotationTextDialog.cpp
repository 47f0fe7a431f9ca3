/*
 * Edits a caller's string through a multiline edit control. The dialog keeps a reference to the
 * string, so the string must outlive it; OnInitDialog copies the text into the edit and OnOK
 * writes it back. RunAnnotationTextDialog ties the two together for one run. An answer source,
 * shared by the whole program, can fill in and finish the dialog without the user.
 */
#include "library/dialogs/AnnotationTextDialog.h"

#include <algorithm>

#include "core/text/TextString.h"
#include "gui/dialog/ControlTexts.h"
#include "library/annotations/AnnotationKind.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

AnnotationTextDialog::AnswerSource g_answers = nullptr;

constexpr int kInset = 5;

// The dialog's own kinds beside the annotation kinds: the text of a link
// being made, and a word going to the vocabulary list.
constexpr std::uint32_t kLinkTextKind = 32;
constexpr std::uint32_t kVocabularyKind = 32768;

}  // namespace

void AnnotationTextDialog::SetAnswerSource(AnswerSource source) { g_answers = source; }

std::uint32_t AnnotationTextDialog::TitleOfKind(std::uint32_t kind) {
  switch (kind) {
    case AnnotationKinds::kNote:
      return 5084;
    case AnnotationKinds::kModification:
      return 5090;
    case kLinkTextKind:
      return 5093;
    case kVocabularyKind:
      return 5220;
    default: return 0;
  }
}

AnnotationTextDialog::AnnotationTextDialog(std::uint32_t kind, std::u16string& text) : m_text(text) {
  m_templateId = kTemplate;
  m_titleId = TitleOfKind(kind);
}

void AnnotationTextDialog::OnInitDialog() {
  SetItemText(kEdit, m_text.c_str());
  SetItemMultiline(kEdit);
  if (HWND edit = GetItem(kEdit)) {
    SetFocus(edit);
  }
  // Lays the edit out from the current client area, before a scripted answer is looked at.
  RECT client;
  GetClientRect(GetWindow(), &client);
  OnSize(client);
  const ScriptedAnswer answer = g_answers != nullptr ? g_answers() : ScriptedAnswer{};
  if (answer.kind == ScriptedAnswer::Kind::kText) {
    SetItemText(kEdit, answer.text.c_str());
  }
  // Posted rather than sent, so the command is handled after this start-up code has returned. A
  // scripted text is already in the edit by then, and OnOK reads it like typed text.
  if (answer.kind != ScriptedAnswer::Kind::kNone) {
    PostMessageW(GetWindow(), WM_COMMAND, answer.kind == ScriptedAnswer::Kind::kText ? kOkCommand : kCancelCommand, 0);
  }
}

void AnnotationTextDialog::OnSize(RECT client) {
  HWND edit = GetItem(kEdit);
  HWND title = GetItem(kTitleControl);
  if (edit == nullptr) {
    return;
  }
  int top = kInset;
  if (title != nullptr) {
    RECT titleRect;
    GetWindowRect(title, &titleRect);
    // With a title 20 pixels high the edit starts at 5 + 20 + 10 = 35; in a 240 by 268 client it
    // is then 230 wide and 268 - 35 - 5 = 228 high.
    top += titleRect.bottom - titleRect.top + 2 * kInset;
  }
  MoveWindow(edit, kInset, top, std::max<int>(client.right - 2 * kInset, 0),
             std::max<int>(client.bottom - top - kInset, 0), TRUE);
}

bool AnnotationTextDialog::OnOK() {
  TextString text;
  GetItemTextString(GetWindow(), kEdit, text);
  m_text.clear();
  if (!text.IsEmpty() && text.ConvertToUtf16()) {
    if (const char16_t* wide = text.GetWide()) {
      m_text.assign(wide, text.GetViewCharCount());
    }
  }
  return true;
}

bool RunAnnotationTextDialog(HWND parent, ReaderFrameFace* owner, std::uint32_t kind, std::u16string& text) {
  AnnotationTextDialog dialog(kind, text);
  return dialog.Run(parent, owner, true);
}

}  // namespace nubrio
