#pragma once

// The word-search view's search box: the native edit box (control 20001)
// on the view's surface, focused. Its keys and text changes go to the view
// and, when it does not take them, on to the views it stands in, as the
// window's own keys do (the document view carries out the reader's
// actions, back among them). The view reads and sets its text as the typed
// text; a character that reaches the view by another way (a key record
// while the box is not focused) is typed at its end. The box hides while a
// pop-up covers the view, so that the pop-up gets the keys, and comes back
// when it closes.

#include <cstdint>

#include "core/geometry/Rect.h"
#include "core/text/StringSlice.h"
#include "gui/controls/EditBox.h"
#include "gui/view/View.h"

namespace nubrio {

class DrawingSurface;

class SearchBox {
 public:
  static constexpr int kControlId = 20001;
  static constexpr std::uint32_t kMaxCharacters = EditBox::kMaxCharacters;

  // The box at the rectangle of the surface, its keys for the view.
  SearchBox(DrawingSurface& surface, View& view, const Rect& rect);

  // Cut at the cap; the box's own change notice that follows is the
  // view's to ignore (IsSettingText).
  void SetText(const StringSlice& text);
  [[nodiscard]] StringSlice GetText() const;
  [[nodiscard]] bool IsSettingText() const { return m_settingText; }
  // What a character or the erase key reaching the view do to the text;
  // false when nothing changed (the cap reached, nothing to erase).
  [[nodiscard]] bool TypeCharacter(char16_t character);
  [[nodiscard]] bool EraseLast();
  [[nodiscard]] const Rect& GetRect() const { return m_rect; }
  // The native window; null when it could not be made.
  [[nodiscard]] platform::HWND GetWindow() const { return m_box.GetWindow(); }
  // Hidden while a pop-up covers the view, shown (and focused) again after.
  void SetCovered(bool covered);

 private:
  // Hands the box's keys to the view, then to each container above it.
  class KeyRelay final : public View {
   public:
    explicit KeyRelay(View& view) : m_view(view) {}
    [[nodiscard]] bool AcceptsPointer(const Point& /*point*/) override { return false; }
    Rect& Arrange(Rect& out, const Rect& available) override { return out = available; }
    [[nodiscard]] std::int32_t GetDepth() override { return 0; }
    bool HandleKey(const KeyEvent& key) override;

   private:
    View& m_view;
  };

  KeyRelay m_relay;
  EditBox m_box;
  Rect m_rect;
  bool m_covered = false;
  bool m_settingText = false;
};

}  // namespace nubrio
