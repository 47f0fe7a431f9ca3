// Making a form's controls from the elements the reader stands on, and
// tying them to the form's fields.
#include <new>

#include "core/keywords/AttributeKeyword.h"
#include "core/keywords/MarkupName.h"
#include "layout/forms/CheckBoxControl.h"
#include "layout/forms/FormOwner.h"
#include "layout/forms/PageForm.h"
#include "layout/forms/PageFormSet.h"
#include "layout/forms/PushButtonControl.h"
#include "layout/forms/SelectControl.h"
#include "layout/forms/StoredFieldControl.h"
#include "layout/forms/TextInputControl.h"
#include "layout/markup/ItemSource.h"
#include "layout/markup/TagTable.h"
#include "layout/style/StyleLength.h"
#include "gui/view/ContainerView.h"
#include "gui/view/Theme.h"

namespace nubrio {
namespace {

using N = MarkupName;
using K = AttributeKeyword;

constexpr std::uint32_t kSubmitLabel = 5046;
constexpr std::uint32_t kResetLabel = 5045;

std::u16string Text(TagSource& tag, N code) {
  StringSlice text;
  return tag.GetAttributeText(ToCode(code), text) ? std::u16string(text.View()) : std::u16string();
}

// A SIZE or TABINDEX word as a signed number (a relative value counts by
// its signed number).
std::int32_t SignedStep(std::uint32_t value) {
  if ((value & StyleLength::kStep) == 0) {
    return static_cast<std::int32_t>(value);
  }
  // For a value of all ones, the stripped number still has its top bit set, so the bits are put
  // back as ones and the cast gives -1.
  std::uint32_t number = value & ~(StyleLength::kUnitBits | StyleLength::kStep);
  // The number's sign is its top remaining bit.
  if ((number & 0x08000000u) != 0) {
    number |= StyleLength::kUnitBits | StyleLength::kStep;
  }
  return static_cast<std::int32_t>(number);
}

}  // namespace

// Returns a counted reference that the caller must adopt, or null when the element gives no
// control. The element's position serves as the field's id, which is how a page laid out again
// finds the control it already has.
FormControl* PageForm::CreateControl(ItemSource& reader, const OpenTagStack& /*styles*/, std::uint32_t position) {
  const auto id = static_cast<std::int32_t>(position);
  if (FormField* field = FindField(id, u""); field != nullptr && field->id == id && field->control != nullptr &&
                                             !field->owned) {
    (void)reader.SkipElement();
    field->control->AddReference();
    return field->control;
  }
  bool closing = false;
  bool empty = false;
  const auto code = static_cast<N>(reader.GetCurrentTag(closing, empty));
  // The attributes used further down are read before the control is made, because MakeSelect moves
  // the reader on through the options.
  const std::u16string name = Text(reader, N::Name);
  std::uint32_t value = 0;
  // Only a TABINDEX of -1 takes a control out of the focus order: a text
  // field out of it keeps the keys that move the focus, and every other
  // field must let them go on to the next control.
  bool ordered = true;
  // Also -1 when there is no TABINDEX, while ordered stays true: the two cases differ in ordered
  // alone.
  std::int32_t tabIndex = -1;
  if (reader.GetAttributeValue(ToCode(N::Tabindex), value)) {
    tabIndex = SignedStep(value);
    ordered = tabIndex != -1;
  }
  StringSlice probe;
  const bool readOnly = reader.GetAttributeText(ToCode(N::Readonly), probe);
  const std::u16string onChange = Text(reader, N::Onchange);
  const std::u16string onClick = Text(reader, N::Onclick);
  const std::u16string onLoad = Text(reader, N::Onload);
  RefPtr<FormControl> control;
  switch (code) {
    case N::Input:
      // The SUBMIT and RESET scripts stand in for an ONCLICK.
      control.Adopt(MakeInput(reader));
      break;
    case N::Select:
      control.Adopt(MakeSelect(reader));
      break;
    case N::Label:
      return nullptr;
    default:
      (void)reader.SkipElement();
      return nullptr;
  }
  if (!control) {
    return nullptr;
  }
  if (!onChange.empty()) {
    control->AddHandler(ControlEvent::kChange, onChange);
  }
  if (!onClick.empty() && control->FindHandler(ControlEvent::kClick) == nullptr) {
    control->AddHandler(ControlEvent::kClick, onClick);
  }
  if (!onLoad.empty()) {
    control->AddHandler(ControlEvent::kLoad, onLoad);
  }
  control->SetFocusOrder(ordered);
  control->SetTabIndex(tabIndex);
  control->SetReadOnly(readOnly);
  // With owned false the field gets a plain pointer, not a reference. The reference added below
  // keeps the control alive once the local one goes.
  if (!AttachControl(*control, name, id, false)) {
    return nullptr;
  }
  FormControl* made = control.Get();
  made->AddReference();
  return made;
}

// Returns a new control with one reference for the caller to adopt, not yet tied to a field. Null
// means no memory or a TYPE that no case handles; a missing TYPE makes a text field.
FormControl* PageForm::MakeInput(ItemSource& reader) {
  StringSlice typeText;
  std::uint32_t type = static_cast<std::uint32_t>(K::Text);
  if (reader.GetAttributeText(ToCode(N::Type), typeText)) {
    type = static_cast<std::uint32_t>(LookupAttributeKeyword(typeText.View()));
  }
  const std::u16string value = Text(reader, N::Value);
  StringSlice probe;
  const Theme* theme = m_set.GetTheme();
  TimerList* timers = m_set.GetTimerList();
  std::uint32_t number = 0;
  switch (static_cast<K>(type)) {
    case K::Text:
    case K::Password: {
      auto* input = new (std::nothrow) TextInputControl(theme, timers);
      if (input == nullptr) {
        return nullptr;
      }
      input->SetPassword(static_cast<K>(type) == K::Password);
      (void)input->SetValueText(value);
      if (reader.GetAttributeText(ToCode(N::Disabled), probe)) {
        input->SetEnabled(false);
      }
      // An invalid or absent size takes the default.
      if (reader.GetAttributeValue(ToCode(N::Size), number) && SignedStep(number) > 0) {
        input->SetSize(static_cast<std::uint32_t>(SignedStep(number)));
      }
      if (reader.GetAttributeValue(ToCode(N::Border), number)) {
        input->SetBorder(number != 0);
      }
      if (reader.GetAttributeValue(ToCode(N::Maxlength), number)) {
        // Clearing the top bit keeps the length from turning negative: 0xFFFFFFFF becomes
        // 2147483647.
        input->SetMaxLength(static_cast<std::int32_t>(number & 0x7FFFFFFF));
      }
      if (reader.GetAttributeValue(ToCode(N::InputRestrict), number)) {
        input->SetInputRestriction(number);
      }
      return input;
    }
    case K::Checkbox:
    case K::Radio: {
      auto* box = new (std::nothrow) CheckBoxControl(theme, timers);
      if (box == nullptr) {
        return nullptr;
      }
      if (reader.GetAttributeText(ToCode(N::Checked), probe)) {
        box->SetState(CheckState::kChecked);
      }
      // VALUE is what the box sends, not its state. The state comes from CHECKED, and
      // AttachControl may replace it with the one the field kept.
      box->SetSubmitValue(value);
      return box;
    }
    case K::Submit:
    case K::Reset:
    case K::Button: {
      auto* button = new (std::nothrow) PushButtonControl(theme, timers);
      if (button == nullptr) {
        return nullptr;
      }
      std::u16string label = value;
      if (static_cast<K>(type) == K::Submit) {
        m_hasSubmitButton = true;
        button->AddHandler(ControlEvent::kClick, kSubmitScript);
        if (label.empty()) {
          label = m_set.LoadString(kSubmitLabel);
        }
      } else if (static_cast<K>(type) == K::Reset) {
        button->AddHandler(ControlEvent::kClick, kResetScript);
        if (label.empty()) {
          label = m_set.LoadString(kResetLabel);
        }
      }
      button->SetLabel(label);
      if (theme != nullptr) {
        button->SetColors(theme->GetColor(PushButtonControl::kFaceColor), RgbColor{RgbColor::kNone});
        button->SetLabelColor(theme->GetColor(PushButtonControl::kLabelColor));
      }
      button->SetEnabled(true);
      return button;
    }
    case K::Hidden: {
      auto* hidden = new (std::nothrow) StoredFieldControl();
      if (hidden != nullptr) {
        hidden->SetHidden(value);
      }
      return hidden;
    }
    default:
      return nullptr;
  }
}

// Returns a new list with one reference, or null. Unless the tag is an empty one, it reads on
// through the options to the next SELECT tag, so the reader no longer stands on the opening tag
// afterwards.
FormControl* PageForm::MakeSelect(ItemSource& reader) {
  std::uint32_t number = 0;
  std::int32_t rows = 1;
  if (reader.GetAttributeValue(ToCode(N::Size), number)) {
    rows = SignedStep(number) < 0 ? 1 : SignedStep(number);
  }
  auto* select = new (std::nothrow) SelectControl(m_set.GetTheme(), m_set.GetTimerList());
  if (select == nullptr || !select->IsComplete()) {
    if (select != nullptr) {
      select->Release();
    }
    return nullptr;
  }
  if (FormOwner* owner = m_set.GetOwner()) {
    select->SetDocument(owner->GetFormDocument());
  }
  select->SetRows(static_cast<std::uint32_t>(rows));
  if (reader.GetAttributeValue(ToCode(N::Width), number)) {
    select->SetWidth(static_cast<std::int32_t>(number & 0xFFFF));
  }
  bool closing = false;
  bool empty = false;
  (void)reader.GetCurrentTag(closing, empty);
  // An empty tag has no options to read, and the loop below would run into whatever follows it.
  // Its rows can come from a query instead: for sql:ABC the four-character prefix is cut and ABC
  // is passed.
  if (empty) {
    StringSlice source;
    if (reader.GetAttributeText(ToCode(N::Src), source) && source.CompareChars(u"sql:", true) == 0) {
      // A query that fails leaves the list empty; the page still shows.
      (void)select->SetQuery(source.View().substr(4));
    }
    return select;
  }
  select->ClearQuery();
  bool inOption = false;
  std::u16string label;
  std::u16string value;
  bool hasValue = false;
  std::uint32_t toSelect = SelectControl::kNoRow;
  // Adds the option being gathered, if there is one. It runs at opening and closing OPTION tags
  // and after the loop, so options without closing tags work. Without a VALUE the label is sent,
  // copied before the space is added: the label becomes "Red " and the value "Red".
  const auto closeOption = [&] {
    if (!inOption) {
      return;
    }
    if (!hasValue) {
      value = label;
    }
    label += u' ';
    (void)select->AddOption(label, value);
    label.clear();
    value.clear();
    hasValue = false;
    inOption = false;
  };
  // A page has at most this many items inside one list.
  for (std::uint32_t steps = 0; steps < 0x100000; ++steps) {
    const ItemResult result = reader.Next();
    if (result == ItemResult::kText || result == ItemResult::kBreak) {
      if (inOption) {
        label += reader.GetText().View();
      }
    } else if (result == ItemResult::kSpace) {
      if (inOption) {
        label += u' ';
      }
    } else if (result == ItemResult::kTag) {
      const auto code = static_cast<N>(reader.GetCurrentTag(closing, empty));
      if (code == N::Option) {
        closeOption();
        if (!closing) {
          inOption = true;
          StringSlice text;
          // Tells an empty VALUE, which stays empty, from an absent one, which takes the label.
          hasValue = reader.GetAttributeText(ToCode(N::Value), text);
          value = text.View();
          StringSlice probe;
          if (reader.GetAttributeText(ToCode(N::Selected), probe)) {
            // This option is not in the list yet, so the count is the row it will get: 2 after two
            // options. That holds because the previous option was closed first. With several
            // SELECTED options the last one wins.
            toSelect = select->CountOptions();
          }
        }
      } else if (code == N::Select) {
        break;
      }
    } else if (result != ItemResult::kNothing) {
      break;
    }
  }
  closeOption();
  if (toSelect < select->CountOptions()) {
    select->SelectIndex(toSelect, true);
  }
  return select;
}

// Ties the control to the field of this id or name, making the field when there is none. The value
// the field holds goes into the control: if VALUE is a and the reader typed b, a control made
// again for the field is given b.
bool PageForm::AttachControl(FormControl& control, std::u16string_view name, std::int32_t id, bool owned) {
  std::u16string value;
  FormField* field = FindField(id, name);
  bool added = false;
  if (field != nullptr && field->control != nullptr && field->control != &control) {
    FormControl* old = field->control;
    // The old control's value is taken first, because resetting owned may drop its last reference.
    // The successor is set for whoever still holds the old control.
    if (old->GetValueText(value)) {
      field->currentValue = value;
    }
    old->SetSuccessor(&control);
    field->control = nullptr;
    old->Attach(nullptr, -1, -1);
    if (field->owned) {
      field->owned.Reset();
    }
  } else if (field != nullptr && field->control == nullptr && owned) {
    if (control.GetValueText(value)) {
      field->defaultValue = value;
    }
  } else if (field == nullptr) {
    FormField made;
    made.id = id;
    made.name = name;
    if (control.GetValueText(value)) {
      made.defaultValue = value;
    }
    made.currentValue = made.defaultValue;
    m_fields.push_back(std::move(made));
    field = &m_fields.back();
    added = true;
  }
  (void)added;
  // An id of -1 means that the caller gave the name alone; the field then keeps its own id.
  if (id != -1) {
    field->id = id;
  }
  field->control = &control;
  field->name = name;
  if (owned) {
    field->owned = RefPtr<FormControl>(&control);
  }
  control.Attach(this, field->id, m_pass);
  (void)control.SetValueText(field->currentValue);
  if (View* view = control.GetView(); view != nullptr && m_listener != nullptr && view->GetParent() != m_listener) {
    (void)view->SetParent(m_listener);
  }
  return true;
}

void PageForm::DetachControl(FormControl& control) {
  for (FormField& field : m_fields) {
    if (field.control != &control) {
      continue;
    }
    std::u16string value;
    if (control.GetValueText(value)) {
      field.currentValue = value;
    }
    const FormFieldKind kind = control.GetFieldKind();
    std::u16string submitValue;
    const bool hasSubmitValue = control.GetSubmitValue(submitValue);
    field.control = nullptr;
    const bool owned = field.owned.Get() == &control;
    if (m_destroying || owned) {
      return;
    }
    // The field lives on in a substitute, and the scripts that held the
    // control reach it. Without a table entry a page's field keeps what its
    // control had: a form that runs over several pages is sent whole from
    // any of them, not refused for the fields of pages no longer shown.
    const bool bookPlace = m_set.IsBookPlace();
    // Copied, since attaching a control can rename the field or add to m_fields while the name
    // passed in is still in use.
    const std::u16string name = field.name;
    const std::int32_t id = field.id;
    FormControl* substitute = nullptr;
    const bool made = bookPlace ? m_set.CreateSubstituteWithValue(*this, name, kind, id, substitute)
                                : m_set.CreateSubstituteFromTable(*this, name, substitute) ||
                                      m_set.CreateSubstituteWithValue(*this, name, kind, id, substitute);
    if (made && substitute != nullptr) {
      // A check box's state is its value text; what it sends when checked
      // is its own value, which the substitute keeps too.
      if (auto* stored = dynamic_cast<StoredFieldControl*>(substitute); stored != nullptr && hasSubmitValue) {
        stored->KeepCheckValue(submitValue);
      }
      control.SetSuccessor(substitute);
    }
    // The loop must not go on, as m_fields may have changed while the substitute was made.
    return;
  }
}

FormField* PageForm::FindField(std::int32_t id, std::u16string_view name) {
  if (id != -1) {
    for (FormField& field : m_fields) {
      if (field.id == id) {
        return &field;
      }
    }
  }
  for (FormField& field : m_fields) {
    if (field.name == name) {
      // The first field of that name decides. With a field "a" at id 40, looking for "a" at id 90
      // gives null, so AttachControl makes a second field of the same name. If either id is -1,
      // the name is enough.
      return field.id == -1 || id == -1 || field.id == id ? &field : nullptr;
    }
  }
  return nullptr;
}

}  // namespace nubrio
