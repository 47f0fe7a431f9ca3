#pragma once

// The control of CHECKBOX and RADIO inputs (radio buttons are independent
// check boxes): a three-state box drawn as an image-only push button whose
// pictures show the state. A click toggles checked and unchecked, leaves
// an intermediate box as it is, and raises the box's own click.

#include <cstdint>

#include "layout/forms/FormControl.h"
#include "layout/forms/PushButtonControl.h"

namespace nubrio {

class Theme;

enum class CheckState : std::uint32_t { kChecked = 0, kUnchecked = 1, kIntermediate = 2 };

class CheckBoxControl final : public FormControl, private FormEventHandler {
 public:
  // Pictures: checked, unchecked, checked pressed, unchecked pressed.
  static constexpr std::uint32_t kCheckedImage = 227;
  static constexpr std::uint32_t kUncheckedImage = 226;
  static constexpr std::uint32_t kCheckedPressedImage = 228;
  static constexpr std::uint32_t kUncheckedPressedImage = 229;

  CheckBoxControl(const Theme* theme, TimerList* timers);

  void SetState(CheckState state);
  [[nodiscard]] CheckState GetState() const { return m_state; }
  void SetSubmitValue(std::u16string_view value) { m_value = value; }
  // The state a value text stands for: empty and "unchecked" unchecked,
  // "checked" checked, any other text intermediate (exact case).
  [[nodiscard]] static CheckState StateOfText(std::u16string_view text);
  [[nodiscard]] static std::u16string_view TextOfState(CheckState state);

  [[nodiscard]] bool Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) override {
    return m_button->Draw(surface, rect, clip);
  }
  [[nodiscard]] bool MeasureControl(Size& size, std::int32_t& baseline) override;
  void SetFont(std::int8_t size, std::uint8_t face) override;
  void SetSurface(DrawingSurface* surface) override;
  void PlaceAt(const Rect& rect) override;
  void ShowOnPage(bool shown) override;
  [[nodiscard]] bool IsInteractive() override { return true; }
  [[nodiscard]] View* GetView() override { return m_button->GetView(); }
  [[nodiscard]] FormFieldKind GetFieldKind() override { return FormFieldKind::kCheckBox; }
  [[nodiscard]] bool IsSuccessful() override { return m_state == CheckState::kChecked; }
  [[nodiscard]] bool GetSubmitValue(std::u16string& out) override {
    out = m_value;
    return true;
  }
  [[nodiscard]] bool HasSendableValue() override { return true; }
  bool SetValueText(std::u16string_view text) override {
    SetState(StateOfText(text));
    return true;
  }
  [[nodiscard]] bool GetValueText(std::u16string& out) override {
    out = TextOfState(m_state);
    return true;
  }

  ScriptErrorCode ResolveMember(const ScriptName& name, MemberRef& reference, bool create) override;
  ScriptErrorCode SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) override;
  ScriptErrorCode GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                           std::uint32_t wantedTag) override;

 private:
  ~CheckBoxControl() override;
  void HandleEvent(FormControl& control, ControlEvent event) override;
  void ShowPictures(bool checked);

  RefPtr<PushButtonControl> m_button;
  CheckState m_state = CheckState::kUnchecked;
  std::u16string m_value;
};

}  // namespace nubrio
