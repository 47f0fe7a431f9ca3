/*
 * Declares a form control that hosts its own view and listens to its own blink timer, through
 * private bases that outside code cannot use. Text, caret, anchor and scroll are the shared state:
 * input and scripts change them, the form reads the text, and drawing shows the result. Caret and
 * anchor are positions from 0 to the text length, and the selection is the stretch between them.
 */
#pragma once

// The one-line text field of TEXT and PASSWORD inputs: it draws its text,
// caret and selection itself, edits with the reader's key codes, scrolls
// sideways to keep the caret in view and can submit its form when the
// user confirms. A password field draws its text like any other but never
// gives it out for copying.

#include <cstdint>
#include <string>

#include "core/time/TimerList.h"
#include "layout/forms/FormControl.h"

namespace nubrio {

class Theme;

class TextInputControl final : public FormControl, private FormControlView::Host, private TimerListener {
 public:
  static constexpr std::uint32_t kDefaultSize = 12;
  static constexpr std::uint32_t kBackgroundColor = 37;
  static constexpr std::uint32_t kSelectionColor = 39;
  // Key codes.
  static constexpr std::uint32_t kLeft = 3;
  static constexpr std::uint32_t kRight = 4;
  static constexpr std::uint32_t kHome = 17;
  static constexpr std::uint32_t kEnd = 18;
  static constexpr std::uint32_t kBackspace = 19;
  static constexpr std::uint32_t kDelete = 20;
  static constexpr std::uint32_t kConfirm = 23;
  static constexpr std::uint32_t kClear = 24;
  static constexpr std::uint32_t kCharacter = 25;
  // Added to a move code to stretch the selection, as 3 + 256 = 259 for left. Plain codes must
  // stay below 256, since Move takes anything from there up as extending.
  static constexpr std::uint32_t kExtend = 256;

  // Time between toggles, so the caret is shown for a second and hidden for a second.
  static constexpr std::uint32_t kBlinkMs = 1000;

  // Without a timer list the caret does not blink.
  TextInputControl(const Theme* theme, TimerList* timers);

  void SetText(std::u16string_view text);
  [[nodiscard]] const std::u16string& GetText() const { return m_text; }
  void SetPassword(bool password) { m_password = password; }
  // Width in characters; 0 gives one.
  void SetSize(std::uint32_t characters) { m_size = characters == 0 ? 1 : characters; }
  void SetBorder(bool border) { m_border = border; }
  void SetPadding(std::int32_t padding) { m_padding = padding; }
  // Characters the text may hold; -1 for no limit.
  void SetMaxLength(std::int32_t length) { m_maxLength = length; }
  void SetInputRestriction(std::uint32_t keyword);
  [[nodiscard]] std::uint32_t GetCaret() const { return m_caret; }
  [[nodiscard]] std::uint32_t GetSelectionLength() const { return m_selectionLength; }

  [[nodiscard]] bool Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) override;
  [[nodiscard]] bool MeasureControl(Size& size, std::int32_t& baseline) override;
  [[nodiscard]] bool IsInteractive() override { return true; }
  [[nodiscard]] View* GetView() override { return &m_view; }
  // A password field reports kText as well.
  [[nodiscard]] FormFieldKind GetFieldKind() override { return FormFieldKind::kText; }
  [[nodiscard]] bool IsSuccessful() override { return true; }
  // The form gets the true text of a password field too; GetPlainText is the one that withholds
  // it.
  [[nodiscard]] bool GetSubmitValue(std::u16string& out) override {
    out = m_text;
    return true;
  }
  [[nodiscard]] bool HasSendableValue() override { return true; }
  void SetReadOnly(bool readOnly) override;
  bool SetValueText(std::u16string_view text) override;
  [[nodiscard]] bool GetValueText(std::u16string& out) override {
    out = m_text;
    return true;
  }
  [[nodiscard]] bool GetPlainText(std::u16string& out) override;
  // Handles a key as the view would (codes above).
  bool HandleKey(const KeyEvent& key) { return Key(key); }

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;

 private:
  ~TextInputControl() override;

  // FormControlView::Host
  [[nodiscard]] const Rect& ViewRect() override { return GetPlacement(); }
  void DrawView(DrawingSurface& surface) override { (void)Draw(surface, GetPlacement(), nullptr); }
  bool PointerDown(const Point& point) override;
  bool PointerMove(const Point& point) override;
  bool PointerUp(const Point& point) override;
  bool Key(const KeyEvent& key) override;
  void FocusChanged(bool gained) override;
  void VisibilityChanged(bool visible) override;
  void OnTimer(TimerList& list, std::uint32_t timerId) override;
  void StopBlinking();

  // The border adds one unit to the padding; the vertical margin ignores the padding.
  [[nodiscard]] std::int32_t MarginX() const { return m_border ? m_padding + 1 : m_padding; }
  [[nodiscard]] std::int32_t MarginY() const { return m_border ? 2 : 1; }
  [[nodiscard]] Rect InnerRect() const;
  [[nodiscard]] std::int32_t TextWidth(std::uint32_t from, std::uint32_t count) const;
  [[nodiscard]] std::uint32_t CharacterAt(std::int32_t x) const;
  void MoveCaret(std::uint32_t to, bool extend);
  void ScrollToCaret();
  [[nodiscard]] bool Move(std::uint32_t code);
  [[nodiscard]] bool Edit(std::uint32_t code, char16_t character);
  void DeleteSelection();

  FormControlView m_view;
  // Not owned. Without a theme, fixed colours are used.
  const Theme* m_theme;
  // Not owned; the destructor still uses it, so the list must outlive the field.
  TimerList* m_timers;
  std::uint32_t m_blinkTimer = TimerList::kNoTimer;
  bool m_caretShown = true;
  std::u16string m_text;
  std::uint32_t m_caret = 0;
  // The end of the selection that stays put while the caret moves.
  std::uint32_t m_anchor = 0;
  // Kept equal to the distance between caret and anchor; change the three together, as MoveCaret
  // does. DeleteSelection erases this many characters.
  std::uint32_t m_selectionLength = 0;
  // How far the text is shifted left, in surface units; never below 0.
  std::int32_t m_scroll = 0;
  std::uint32_t m_size = kDefaultSize;
  std::int32_t m_padding = 1;
  std::int32_t m_maxLength = -1;
  std::uint32_t m_restriction = 0xFFFFFFFF;
  bool m_password = false;
  bool m_border = true;
  bool m_readOnly = false;
  // Set from a press in an editable field until the release; moves outside that time are ignored.
  bool m_tracking = false;
  // Whether the field has focus, as FocusChanged last told it.
  bool m_highlighted = false;
};

}  // namespace nubrio
