#pragma once

// The text of an edit control with its caret and selection: what typing,
// deleting and moving do to them, apart from any window.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Types.h"

namespace nubrio::platform {

class EditText {
 public:
  struct Rules {
    size_t limit = 30000;
    bool multiline = false;
    bool digitsOnly = false;
    bool upper = false;
    bool lower = false;
  };

  [[nodiscard]] const std::u16string& Text() const { return m_text; }
  [[nodiscard]] size_t Caret() const { return m_caret; }
  [[nodiscard]] size_t Anchor() const { return m_anchor; }
  [[nodiscard]] size_t SelectionStart() const { return std::min(m_anchor, m_caret); }
  [[nodiscard]] size_t SelectionEnd() const { return std::max(m_anchor, m_caret); }
  [[nodiscard]] bool HasSelection() const { return m_anchor != m_caret; }
  [[nodiscard]] Rules& GetRules() { return m_rules; }

  // Replaces the whole text (cut to the limit); the caret goes to 0.
  void SetText(std::u16string_view text);
  // Clamped to the text; a start of -1 removes the selection.
  void Select(long start, long end);
  // Replaces the selection by what the rules let through and the limit
  // leaves room for; false when nothing could be inserted though something
  // was asked (the limit or the rules refused it).
  bool Insert(std::u16string_view text);
  // Deletes the selection, or the character before (backward) or after the
  // caret; false when there was nothing to delete.
  bool DeleteBackward();
  bool DeleteForward();
  // Moves the caret; with `extend` the anchor stays and a selection grows.
  void MoveTo(size_t position, bool extend);
  void MoveLeft(bool extend);
  void MoveRight(bool extend);
  // The start and end of the line that holds a position (lines end at LF;
  // a CR before it belongs to the line break).
  [[nodiscard]] size_t LineStart(size_t position) const;
  [[nodiscard]] size_t LineEnd(size_t position) const;

 private:
  std::u16string m_text;
  size_t m_caret = 0;
  size_t m_anchor = 0;
  Rules m_rules;
};

}  // namespace nubrio::platform
