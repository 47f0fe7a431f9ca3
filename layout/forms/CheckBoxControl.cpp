/*
 * Puts a check state on top of an inner push button, which supplies the view, the drawing and the
 * measuring. Font, surface, place and visibility are passed on to that button, and its clicks come
 * back through HandleEvent. User clicks, value texts and scripts all change the state through
 * SetState, which keeps pictures and state in step.
 */
#include "layout/forms/CheckBoxControl.h"

#include "layout/forms/FormImages.h"
#include "script/names/ScriptNameCode.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {
namespace {

using Name = ScriptNameCode;

}  // namespace

CheckBoxControl::CheckBoxControl(const Theme* theme, TimerList* timers) {
  m_button.Adopt(new PushButtonControl(theme, timers));
  // Sends the button's events to this box instead of to a form script.
  m_button->SetHandlerObject(this);
  // Matches the initial m_state directly; SetState would return early, as the box is already
  // unchecked.
  ShowPictures(false);
}

CheckBoxControl::~CheckBoxControl() {
  DetachFromForm();
  // Another holder may keep the button longer than the box, so its pointer back to the box has to
  // be cleared.
  m_button->SetHandlerObject(nullptr);
  if (View* view = m_button->GetView()) {
    view->Detach();
  }
}

CheckState CheckBoxControl::StateOfText(std::u16string_view text) {
  if (text.empty() || text == u"unchecked") {
    return CheckState::kUnchecked;
  }
  return text == u"checked" ? CheckState::kChecked : CheckState::kIntermediate;
}

std::u16string_view CheckBoxControl::TextOfState(CheckState state) {
  switch (state) {
    case CheckState::kChecked:
      return u"checked";
    case CheckState::kUnchecked:
      return u"unchecked";
    default:
      return u"intermediate";
  }
}

void CheckBoxControl::ShowPictures(bool checked) {
  m_button->SetImage(SharedFormImage(checked ? kCheckedImage : kUncheckedImage), false);
  m_button->SetPressedImage(SharedFormImage(checked ? kCheckedPressedImage : kUncheckedPressedImage));
}

void CheckBoxControl::SetState(CheckState state) {
  if (state == m_state) {
    return;
  }
  m_state = state;
  // An intermediate box keeps the pictures it showed.
  if (state != CheckState::kIntermediate) {
    ShowPictures(state == CheckState::kChecked);
  }
  // Comes after the pictures are exchanged, so that the redraw shows the new ones.
  Refresh();
}

bool CheckBoxControl::MeasureControl(Size& size, std::int32_t& baseline) {
  const bool measured = m_button->MeasureControl(size, baseline);
  // The box's baseline lies one unit beyond the button's.
  ++baseline;
  return measured;
}

void CheckBoxControl::SetFont(std::int8_t size, std::uint8_t face) {
  FormControl::SetFont(size, face);
  m_button->SetFont(size, face);
}

void CheckBoxControl::SetSurface(DrawingSurface* surface) {
  FormControl::SetSurface(surface);
  m_button->SetSurface(surface);
}

void CheckBoxControl::PlaceAt(const Rect& rect) {
  FormControl::PlaceAt(rect);
  m_button->PlaceAt(rect);
}

// The base version would set visibility on the view from GetView, which is the button's; here just
// the flag is set and the button deals with its own view.
void CheckBoxControl::ShowOnPage(bool shown) {
  SetShownFlag(shown);
  m_button->ShowOnPage(shown);
}

void CheckBoxControl::HandleEvent(FormControl& /*control*/, ControlEvent event) {
  if (event != ControlEvent::kClick) {
    return;
  }
  if (m_state != CheckState::kIntermediate) {
    SetState(m_state == CheckState::kChecked ? CheckState::kUnchecked : CheckState::kChecked);
  }
  // Raised after the state has changed, so a click script reads the new checked value. An
  // intermediate box raises it too.
  RaiseEvent(ControlEvent::kClick);
}

ScriptErrorCode CheckBoxControl::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  // A member of the control holds no members of its own here.
  if (IsOwnMember(reference)) {
    return ScriptErrorCode::kMemberUnknown;
  }
  if (name.Code() == NameCode(Name::checked) || name.Code() == NameCode(Name::value)) {
    return BindMember(name.Code(), reference);
  }
  return FormControl::ResolveMember(name, reference, create);
}

// Handles the two members bound above; others, such as form and hasFocus, cannot be assigned. A
// failed conversion leaves the box unchanged.
ScriptErrorCode CheckBoxControl::SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) {
  CheckBoxControl& box = *this;
  if (reference.code == NameCode(Name::checked)) {
    bool checked = false;
    const ScriptErrorCode error = heap.ToBoolean(value, checked);
    if (!IsError(error)) {
      // Either boolean takes an intermediate box out of that state.
      box.SetState(checked ? CheckState::kChecked : CheckState::kUnchecked);
    }
    return error;
  }
  if (reference.code == NameCode(Name::value)) {
    StringSlice text;
    const ScriptErrorCode error = heap.ToText(value, text);
    if (!IsError(error)) {
      // This is the text the box submits, copied into the box; the check state is not affected.
      box.m_value = text.View();
    }
    return error;
  }
  return ScriptErrorCode::kCannotSetValue;
}

ScriptErrorCode CheckBoxControl::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                          std::uint32_t wantedTag) {
  CheckBoxControl& box = *this;
  if (reference.code == NameCode(Name::checked)) {
    // An intermediate box reads as false.
    return heap.NewBoolean(box.m_state == CheckState::kChecked, value);
  }
  if (reference.code == NameCode(Name::value)) {
    return heap.NewString(std::u16string_view(box.m_value), value);
  }
  return FormControl::GetValue(reference, heap, value, wantedTag);
}

}  // namespace nubrio
