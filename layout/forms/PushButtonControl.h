#pragma once

// The button of SUBMIT, RESET and BUTTON inputs, and the inner part of a
// check box: a label or an image on a face, pressed while the pen is down
// on it. A release inside, or the confirm key, clicks it.

#include <cstdint>

#include "core/geometry/RgbColor.h"
#include "core/time/TimerList.h"
#include "layout/forms/FormControl.h"

namespace nubrio {

class Theme;

class PushButtonControl final : public FormControl, private FormControlView::Host, private TimerListener {
 public:
  static constexpr std::uint32_t kLabelColor = 22;
  static constexpr std::uint32_t kFaceColor = 21;

  PushButtonControl(const Theme* theme, TimerList* timers);

  void SetLabel(std::u16string_view label);
  // Takes the image (a new reference); without keepLabel only the image shows.
  void SetImage(InlineDrawable* image, bool keepLabel);
  void SetPressedImage(InlineDrawable* image);
  // Without a pressed colour the face is used when pressed too.
  void SetColors(RgbColor face, RgbColor pressed);
  void SetLabelColor(RgbColor color) { m_labelColor = color; }
  void SetFocusOnPress(bool take) { m_focusOnPress = take; }
  void SetRepeatInterval(std::int32_t milliseconds) { m_repeatMs = milliseconds; }
  [[nodiscard]] bool IsPressed() const { return m_pressed; }

  [[nodiscard]] bool Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) override;
  [[nodiscard]] bool MeasureControl(Size& size, std::int32_t& baseline) override;
  void PlaceAt(const Rect& rect) override;
  [[nodiscard]] bool IsInteractive() override { return true; }
  [[nodiscard]] View* GetView() override { return &m_view; }
  [[nodiscard]] FormFieldKind GetFieldKind() override { return FormFieldKind::kButton; }
  [[nodiscard]] bool IsSuccessful() override { return false; }
  [[nodiscard]] bool HasSendableValue() override { return false; }
  bool SetValueText(std::u16string_view /*text*/) override { return false; }
  [[nodiscard]] bool GetValueText(std::u16string& /*out*/) override { return false; }

 private:
  ~PushButtonControl() override;

  // FormControlView::Host
  [[nodiscard]] const Rect& ViewRect() override { return GetPlacement(); }
  void DrawView(DrawingSurface& surface) override { (void)Draw(surface, GetPlacement(), nullptr); }
  bool PointerDown(const Point& point) override;
  bool PointerMove(const Point& point) override;
  bool PointerUp(const Point& point) override;
  bool Key(const KeyEvent& key) override;
  void FocusChanged(bool gained) override;
  void OnTimer(TimerList& list, std::uint32_t timerId) override;
  void StopRepeat();

  FormControlView m_view;
  const Theme* m_theme;
  TimerList* m_timers;
  RefPtr<InlineDrawable> m_image;
  RefPtr<InlineDrawable> m_pressedImage;
  std::u16string m_label;
  bool m_imageOnly = false;
  RgbColor m_face{RgbColor::kNone};
  RgbColor m_pressedFace{RgbColor::kNone};
  RgbColor m_labelColor{0};
  bool m_pressed = false;
  bool m_highlighted = false;
  bool m_tracking = false;
  bool m_focusOnPress = true;
  std::int32_t m_repeatMs = -1;
  std::uint32_t m_timer = TimerList::kNoTimer;
};

}  // namespace nubrio
