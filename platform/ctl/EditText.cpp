/*
 * Keeps a UTF-16 text with a caret and an anchor, both counted in code units; the selection is the
 * span between them, whichever comes first. Typed text is filtered, folded and cut to the limit in
 * Insert, and the delete methods hand it an empty string to remove a selection. The left and right
 * moves end in MoveTo, which clamps the caret and decides whether the anchor follows.
 */
#include "platform/ctl/EditText.h"

#include <algorithm>

namespace nubrio::platform {

namespace {

char16_t Fold(char16_t c, const EditText::Rules& rules) {
  if (rules.upper && c >= u'a' && c <= u'z') {
    return static_cast<char16_t>(c - 32);
  }
  if (rules.lower && c >= u'A' && c <= u'Z') {
    return static_cast<char16_t>(c + 32);
  }
  return c;
}

// Line breaks are settled before digitsOnly is looked at, so a multiline field for digits still
// takes CR and LF.
bool Allowed(char16_t c, const EditText::Rules& rules) {
  if (c == u'\r' || c == u'\n') {
    return rules.multiline;
  }
  if (c < 0x20 && c != u'\t') {
    return false;
  }
  return !rules.digitsOnly || (c >= u'0' && c <= u'9');
}

}  // namespace

void EditText::SetText(std::u16string_view text) {
  m_text.assign(text.substr(0, std::min(text.size(), m_rules.limit)));
  m_caret = m_anchor = 0;
}

// A negative end stands for the end of the text, so Select(0, -1) selects everything and leaves
// the caret last.
void EditText::Select(long start, long end) {
  if (start < 0) {
    m_anchor = m_caret;
    return;
  }
  const size_t size = m_text.size();
  m_anchor = std::min(static_cast<size_t>(start), size);
  m_caret = end < 0 ? size : std::min(static_cast<size_t>(end), size);
}

bool EditText::Insert(std::u16string_view text) {
  std::u16string accepted;
  for (char16_t c : text) {
    if (Allowed(c, m_rules)) {
      accepted.push_back(Fold(c, m_rules));
    }
  }
  const size_t start = SelectionStart();
  // The selected text gives its space back: with a limit of 10, 10 characters and 4 of them
  // selected, kept is 6 and room is 4.
  const size_t kept = m_text.size() - (SelectionEnd() - start);
  const size_t room = m_rules.limit > kept ? m_rules.limit - kept : 0;
  if (accepted.size() > room) {
    accepted.resize(room);
  }
  // An empty text must get past this test, since that is how the delete methods remove a
  // selection.
  if (accepted.empty() && !text.empty() && !HasSelection()) {
    return false;
  }
  m_text.replace(start, SelectionEnd() - start, accepted);
  m_caret = m_anchor = start + accepted.size();
  return !accepted.empty() || text.empty();
}

bool EditText::DeleteBackward() {
  if (HasSelection()) {
    (void)Insert(u"");
    return true;
  }
  if (m_caret == 0) {
    return false;
  }
  size_t from = m_caret - 1;
  if (m_text[from] == u'\n' && from > 0 && m_text[from - 1] == u'\r') {
    --from;
  }
  m_text.erase(from, m_caret - from);
  m_caret = m_anchor = from;
  return true;
}

bool EditText::DeleteForward() {
  if (HasSelection()) {
    (void)Insert(u"");
    return true;
  }
  if (m_caret >= m_text.size()) {
    return false;
  }
  size_t count = m_text[m_caret] == u'\r' && m_caret + 1 < m_text.size() && m_text[m_caret + 1] == u'\n' ? 2 : 1;
  m_text.erase(m_caret, count);
  return true;
}

void EditText::MoveTo(size_t position, bool extend) {
  m_caret = std::min(position, m_text.size());
  if (!extend) {
    m_anchor = m_caret;
  }
}

void EditText::MoveLeft(bool extend) {
  if (!extend && HasSelection()) {
    MoveTo(SelectionStart(), false);
    return;
  }
  size_t to = m_caret > 0 ? m_caret - 1 : 0;
  if (to > 0 && m_text[to] == u'\n' && m_text[to - 1] == u'\r') {
    --to;
  }
  MoveTo(to, extend);
}

void EditText::MoveRight(bool extend) {
  if (!extend && HasSelection()) {
    MoveTo(SelectionEnd(), false);
    return;
  }
  size_t to = std::min(m_caret + 1, m_text.size());
  // The caret must not stop inside a CR LF pair: in "a\r\nb" a step from 1 gives 2, which becomes
  // 3.
  if (to < m_text.size() && m_text[to - 1] == u'\r' && m_text[to] == u'\n') {
    ++to;
  }
  MoveTo(to, extend);
}

size_t EditText::LineStart(size_t position) const {
  position = std::min(position, m_text.size());
  // The search starts one before the position because an LF at the position still belongs to the
  // line it ends: in "ab\ncd" position 2 gives 0 and position 3 gives 3.
  size_t found = m_text.rfind(u'\n', position == 0 ? 0 : position - 1);
  if (position == 0 || found == std::u16string::npos) {
    return 0;
  }
  return found + 1;
}

size_t EditText::LineEnd(size_t position) const {
  size_t found = m_text.find(u'\n', std::min(position, m_text.size()));
  if (found == std::u16string::npos) {
    return m_text.size();
  }
  return found > 0 && m_text[found - 1] == u'\r' ? found - 1 : found;
}

}  // namespace nubrio::platform
