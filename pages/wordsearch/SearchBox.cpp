/*
 * Keeps a view's typed text in a native edit box, with no second copy beside it. TypeCharacter and
 * EraseLast read the whole text through GetText, change that copy and write it back through
 * SetText. Keys go the other way: the box hands them to the relay, which offers them to the view
 * and then to its parents.
 */
#include "pages/wordsearch/SearchBox.h"

#include <string>
#include <string_view>

#include "core/system/LifetimeGuard.h"
#include "core/text/TextString.h"
#include "gui/view/ContainerView.h"

namespace nubrio {

SearchBox::SearchBox(DrawingSurface& surface, View& view, const Rect& rect) : m_relay(view), m_rect(rect) {
  const int place[4] = {rect.x, rect.y, rect.width, rect.height};
  m_box.Create(kControlId, EditBox::kEdit, place, &surface, &m_relay);
  m_box.SetFont(0);
}

void SearchBox::SetText(const StringSlice& text) {
  StringSlice kept;
  kept.AssignRange(text, 0, kMaxCharacters);
  TextString native;
  native.AssignWide(std::u16string(kept.View()).c_str());
  m_settingText = true;
  m_box.SetText(native);
  m_settingText = false;
}

StringSlice SearchBox::GetText() const {
  TextString native;
  m_box.GetText(native);
  if (!native.ConvertToUtf16() || native.GetWide() == nullptr) {
    return StringSlice();
  }
  return StringSlice(std::u16string_view(native.GetWide(), native.GetViewCharCount()));
}

bool SearchBox::TypeCharacter(char16_t character) {
  StringSlice text = GetText();
  // Tested here because SetText would cut the extra character without a word, and the caller would
  // be told it had been typed.
  if (text.Length() >= kMaxCharacters || !text.AppendChars(&character, 1)) {
    return false;
  }
  SetText(text);
  return true;
}

bool SearchBox::EraseLast() {
  StringSlice text = GetText();
  if (text.IsEmpty()) {
    return false;
  }
  text.AssignRange(text, 0, text.Length() - 1);
  SetText(text);
  return true;
}

// A view that went while it handled the key took it (the box may have
// gone with it, so the box must not send the key again).
bool SearchBox::KeyRelay::HandleKey(const KeyEvent& key) {
  LifetimeGuard guard(&m_view.Lifetime());
  View* view = &m_view;
  while (view != nullptr) {
    if (view->HandleKey(key) || !guard.IsAlive()) {
      return true;
    }
    // Reached only while the view still lives, so it can be asked for its parent; the guard moves
    // to that parent before the parent gets the key.
    view = view->GetParent();
    guard.Attach(view != nullptr ? &view->Lifetime() : nullptr);
  }
  return false;
}

void SearchBox::SetCovered(bool covered) {
  if (covered != m_covered) {
    m_covered = covered;
    m_box.Show(!covered);
  }
}

}  // namespace nubrio
