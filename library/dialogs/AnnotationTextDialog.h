#pragma once

// The annotation text dialog: a full-screen edit of a note's, a link's, a
// modification's or a vocabulary entry's text, titled after its kind. OK
// hands the edit's text back (an empty edit an empty text); Cancel leaves
// the caller's text alone.

#include <cstdint>
#include <string>

#include "gui/dialog/Dialog.h"

namespace nubrio {

class AnnotationTextDialog final : public Dialog {
 public:
  static constexpr std::uint16_t kTemplate = 189;
  static constexpr int kEdit = 1088;

  // What a scripted run answers before the user could (the events file's
  // "answer text"): a text to type and accept, a cancel, or nothing, which
  // leaves the dialog to keys and taps.
  struct ScriptedAnswer {
    enum class Kind : std::uint8_t { kNone, kText, kCancel };
    Kind kind = Kind::kNone;
    std::u16string text;
  };
  using AnswerSource = ScriptedAnswer (*)();
  static void SetAnswerSource(AnswerSource source);

  // The title's string for a kind: 2 "Add note", 16 "Modify", 32 "Add
  // link", 32768 "Add to Vocabulary List"; 0 (no title) for others.
  [[nodiscard]] static std::uint32_t TitleOfKind(std::uint32_t kind);

  AnnotationTextDialog(std::uint32_t kind, std::u16string& text);

 protected:
  void OnInitDialog() override;
  bool OnOK() override;
  void OnSize(platform::RECT client) override;

 private:
  std::u16string& m_text;
};

// Runs the dialog modally over the parent; true when the user accepted,
// text then holding the new text.
[[nodiscard]] bool RunAnnotationTextDialog(platform::HWND parent, ReaderFrameFace* owner, std::uint32_t kind,
                                           std::u16string& text);

}  // namespace nubrio
