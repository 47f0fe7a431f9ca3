/*
 * Keeps a form's settings and field values while the controls that show them come and go, and
 * carries out reset, submit, saving, restoring and script access. Settings come from a tag or from
 * a forms table entry, with URL encoding and GET as the defaults. A stored value can lag behind
 * its control, so comparing and saving go through CurrentValue, which asks the control first.
 * Reset and Submit first run the form's own script, which can refuse the action or end the form's
 * life, so a lifetime guard is checked before members are used again. SubmitIfAuto and CallMethod
 * follow a successful submit with Reset.
 */
#include "layout/forms/PageForm.h"

#include "core/keywords/MarkupName.h"
#include "core/stream/ByteStream.h"
#include "core/stream/StreamStringPool.h"
#include "layout/forms/FormTable.h"
#include "layout/forms/PageFormSet.h"
#include "layout/markup/ItemSource.h"
#include "layout/markup/TagTable.h"
#include "layout/style/AttributeValue.h"
#include "script/names/ScriptNameCode.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {
namespace {

using N = MarkupName;
using Name = ScriptNameCode;

// The member of a form that names no field yet.
constexpr std::uint32_t kUnboundMember = 0xFFFFFFFE;

// A missing attribute gives an empty text, which the script checks in Reset and Submit take as no
// script.
std::u16string TagText(TagSource& tag, N code) {
  StringSlice text;
  return tag.GetAttributeText(ToCode(code), text) ? std::u16string(text.View()) : std::u16string();
}

}  // namespace

// The comparison is exact, so "False" or "00" still counts as a yes.
bool IsTrueText(std::u16string_view text) { return text != u"false" && text != u"0" && text != u"\"\""; }

PageForm::PageForm(PageFormSet& set) : m_set(set) {}

void PageForm::SetName(std::u16string_view name) { m_name.assign(name.data(), name.size()); }

PageForm::~PageForm() {
  m_destroying = true;
  DetachAll();
  // Guards still on the stack of a running Reset or Submit learn here that the form is gone.
  m_lifetime.ReleaseAll();
}

void PageForm::DetachAll() {
  for (FormField& field : m_fields) {
    if (field.control != nullptr) {
      // The value is fetched while the control is still attached. The control is counted and may
      // live on in other holders, so it is cut loose from the form before the field forgets it.
      std::u16string value;
      if (field.control->GetValueText(value)) {
        field.currentValue = value;
      }
      field.control->Attach(nullptr, -1, -1);
      field.control = nullptr;
    }
    // Dropped last: this may be the final reference to a substitute, and the steps above still use
    // the control.
    field.owned.Reset();
  }
}

void PageForm::ReadFromTag(TagSource& tag, std::uint32_t position) {
  // Both ends start at the tag; SetEnd moves the end later. The name is not read here and has to
  // come through SetName.
  m_start = m_end = position;
  std::uint32_t value = 0;
  m_encoding = tag.GetAttributeValue(ToCode(N::Enctype), value) ? static_cast<FormEncoding>(value)
                                                                : FormEncoding::kUrlEncoded;
  m_method = tag.GetAttributeValue(ToCode(N::Method), value) ? static_cast<FormMethod>(value) : FormMethod::kGet;
  m_action = TagText(tag, N::Action);
  m_submitScript = TagText(tag, N::Onsubmit);
  m_resetScript = TagText(tag, N::Onreset);
  // The flags parse only from the keyword YES.
  m_autoSubmit = tag.GetAttributeValue(ToCode(N::VrpAutoSubmit), value);
  m_persistent = tag.GetAttributeValue(ToCode(N::VrpPersistent), value);
}

bool PageForm::ReadFromIndexEntry(IndexReader& index, const IndexPosition& entry) {
  FormTableEntry read;
  return FormTable(index).ReadForm(entry, read) && ReadFromEntry(read);
}

bool PageForm::ReadFromEntry(const FormTableEntry& entry) {
  m_name = entry.name;
  m_start = entry.start;
  m_end = entry.end;
  m_action = entry.action;
  m_submitScript = entry.submitScript;
  AttributeRecord attribute;
  std::uint32_t value = 0;
  // The table gives encoding and method as text, so they are parsed as the tag's attributes would
  // be. A text that is empty or does not parse falls back to the default.
  attribute.value = StringSlice(entry.encodingText);
  m_encoding = !entry.encodingText.empty() && ParseAttributeValue(ToCode(N::Enctype), attribute, value)
                   ? static_cast<FormEncoding>(value)
                   : FormEncoding::kUrlEncoded;
  attribute.value = StringSlice(entry.methodText);
  m_method = !entry.methodText.empty() && ParseAttributeValue(ToCode(N::Method), attribute, value)
                 ? static_cast<FormMethod>(value)
                 : FormMethod::kGet;
  m_autoSubmit = entry.autoSubmit;
  m_persistent = entry.persistent;
  return !m_name.empty();
}

// Asking the control also refreshes the stored value. Without a control, or when it cannot give
// its text, the last stored value is the answer.
std::u16string PageForm::CurrentValue(FormField& field) {
  std::u16string value;
  if (field.control != nullptr && field.control->GetValueText(value)) {
    field.currentValue = value;
  }
  return field.currentValue;
}

bool PageForm::IsUnchanged() {
  for (FormField& field : m_fields) {
    if (CurrentValue(field) != field.defaultValue) {
      return false;
    }
  }
  return true;
}

// False means the script could not be evaluated, and yes is then left unset. No member is used
// after the script has run, as the form may be gone by then.
bool PageForm::RunFormScript(const std::u16string& script, bool& yes) {
  StringSlice result;
  if (!m_set.EvaluateScript(script, result)) {
    return false;
  }
  yes = IsTrueText(result.View());
  return true;
}

void PageForm::Reset() {
  LifetimeGuard guard(&m_lifetime);
  bool yes = true;
  // A script that fails counts as a refusal, just like one that answers no. With no script or no
  // owner to run it, the reset goes ahead unasked.
  if (!m_resetScript.empty() && m_set.GetOwner() != nullptr && (!RunFormScript(m_resetScript, yes) || !yes)) {
    return;
  }
  if (!guard.IsAlive()) {
    return;
  }
  for (FormField& field : m_fields) {
    if (field.control != nullptr) {
      (void)field.control->SetValueText(field.defaultValue);
      // Read back from the control, not copied from the default, so the field holds the text as
      // the control itself reports it.
      field.currentValue = CurrentValue(field);
      field.control->Refresh();
    } else {
      field.currentValue = field.defaultValue;
    }
  }
}

bool PageForm::Submit() {
  LifetimeGuard guard(&m_lifetime);
  bool yes = true;
  if (!m_submitScript.empty() && m_set.GetOwner() != nullptr && (!RunFormScript(m_submitScript, yes) || !yes)) {
    // Handled: the script kept the form back.
    return false;
  }
  // The guard is tested before Send because the script may have destroyed the form. True therefore
  // means that Send succeeded, which is what callers rely on before they clear the fields.
  return guard.IsAlive() && Send();
}

bool PageForm::SubmitIfAuto() {
  if (!m_autoSubmit) {
    return false;
  }
  LifetimeGuard guard(&m_lifetime);
  // The fields are reset only after a successful send, and only if the form outlived it. The
  // result is true whenever the flag is set, even when nothing was sent.
  if (Submit() && guard.IsAlive()) {
    Reset();
  }
  return true;
}

void PageForm::RaiseControlEvent(FormControl& control, const std::u16string& script) {
  m_set.RunControlScript(control, script);
}

bool PageForm::SaveState(ByteStream& stream, bool withLength) {
  ByteStream body;
  StreamStringPool pool;
  // The byte count stands before the body but is known only once the body is written, so that
  // variant is built in a stream of its own and copied afterwards.
  pool.Reset(withLength ? &body : &stream);
  pool.WriteString(StringSlice(m_name));
  bool first = true;
  for (FormField& field : m_fields) {
    const std::u16string value = CurrentValue(field);
    if (field.name.empty() || value == field.defaultValue) {
      continue;
    }
    // Tag 0 opens the first field, 1 each later one, and 2 closes a list. A form F with a changed
    // to x and b to y is written as F, 0, a, 0, state, x, 2, 1, b, 0, state, y, 2, 2. With nothing
    // changed it is F, 2.
    pool.WriteTag(first ? 0 : 1);
    first = false;
    pool.WriteString(StringSlice(field.name));
    pool.WriteTag(0);
    pool.WriteString(StringSlice(std::u16string_view(u"state")));
    pool.WriteString(StringSlice(value));
    pool.WriteTag(2);
  }
  pool.WriteTag(2);
  if (!withLength) {
    return stream.IsOk();
  }
  if (!body.IsOk()) {
    return false;
  }
  // Taken before the padding, so the count covers the body alone.
  const std::uint32_t length = body.Size();
  (void)stream.WriteWordsBigEndian(&length, 1);
  for (std::uint32_t i = 0; i < length; ++i) {
    const std::uint8_t byte = body.ByteAt(i);
    (void)stream.WriteBytes(&byte, 1);
  }
  (void)stream.AlignWrite(4);
  return stream.IsOk();
}

// Reading starts at the form's name, so a byte count written by SaveState must already have been
// consumed. The name is read only to get past it; choosing the right form is up to the caller.
// Fields absent from the stream keep their present values.
bool PageForm::RestoreState(ByteStream& stream) {
  StreamStringPool pool;
  pool.Reset(&stream);
  StringSlice name;
  if (!pool.ReadString(name)) {
    return false;
  }
  std::uint8_t marker = 0;
  while (pool.ReadTag(marker) && marker != 2) {
    StringSlice fieldName;
    if (!pool.ReadString(fieldName)) {
      return false;
    }
    FormField* field = FindField(-1, fieldName.View());
    if (field == nullptr) {
      // A saved field may have no entry yet because its control has not been made. One is added to
      // hold the value, and the pointer is taken after the push, which can move the vector's
      // elements.
      FormField made;
      made.name = fieldName.View();
      m_fields.push_back(std::move(made));
      field = &m_fields.back();
    }
    std::uint8_t pair = 0;
    while (pool.ReadTag(pair) && pair != 2) {
      StringSlice attribute;
      StringSlice value;
      if (!pool.ReadString(attribute) || !pool.ReadString(value)) {
        return false;
      }
      // Other attributes are read and dropped, which keeps the stream in step.
      if (attribute.View() == u"state") {
        field->currentValue = value.View();
        if (field->control != nullptr) {
          (void)field->control->SetValueText(field->currentValue);
        }
      }
    }
    // The loop also ends when a tag cannot be read; only a real closing 2 counts as a complete
    // field.
    if (!stream.IsOk() || pair != 2) {
      return false;
    }
  }
  return stream.IsOk() && marker == 2;
}

ScriptErrorCode PageForm::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  // A reference already bound to reset, submit, name or an unbound member has no members of its
  // own.
  if (reference.object == this && reference.code != 0) {
    return ScriptErrorCode::kMemberUnknown;
  }
  const std::uint32_t code = name.Code();
  // These three are matched before the fields, so a field named "submit" cannot be reached this
  // way.
  if (code == NameCode(Name::reset) || code == NameCode(Name::submit) || code == NameCode(Name::name)) {
    reference.object = this;
    reference.index = MemberRef::kNoIndex;
    reference.code = code;
    return ScriptErrorCode::kNone;
  }
  for (FormField& field : m_fields) {
    if (field.name != name.View()) {
      continue;
    }
    if (field.control != nullptr) {
      reference.object = field.control;
      reference.index = MemberRef::kNoIndex;
      // Code 0 makes the reference stand for the control as a whole, not for one of its members.
      reference.code = 0;
      return ScriptErrorCode::kNone;
    }
    break;
  }
  FormControl* substitute = nullptr;
  if (m_set.CreateSubstituteFromTable(*this, name.View(), substitute)) {
    reference.object = substitute;
    reference.index = MemberRef::kNoIndex;
    reference.code = 0;
    return ScriptErrorCode::kNone;
  }
  if (create) {
    reference.object = this;
    reference.index = MemberRef::kNoIndex;
    // Lets a script name a field that does not exist: the reference is valid, and GetValue gives
    // undefined for it.
    reference.code = kUnboundMember;
    return ScriptErrorCode::kNone;
  }
  return ScriptErrorCode::kMemberUnknown;
}

ScriptErrorCode PageForm::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                     ScriptValueStack& /*stack*/, ScriptValue& /*result*/) {
  if (reference.object != this || reference.code == 0) {
    return ScriptErrorCode::kInvalidType;
  }
  if (argumentCount != 0) {
    return ScriptErrorCode::kBadParameterCount;
  }
  if (reference.code == NameCode(Name::reset)) {
    Reset();
    return ScriptErrorCode::kNone;
  }
  if (reference.code == NameCode(Name::submit)) {
    LifetimeGuard guard(&m_lifetime);
    // What the user typed goes only once a send ran and succeeded.
    if (Submit() && guard.IsAlive()) {
      Reset();
    }
    return ScriptErrorCode::kNone;
  }
  return ScriptErrorCode::kInvalidType;
}

ScriptErrorCode PageForm::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                   std::uint32_t /*wantedTag*/) {
  if (reference.object != this || reference.code == 0) {
    return ScriptErrorCode::kBadMemberCode;
  }
  if (reference.code == NameCode(Name::name)) {
    return heap.NewString(std::u16string_view(m_name), value);
  }
  if (reference.code == kUnboundMember) {
    value = ScriptValue::Undefined();
    return ScriptErrorCode::kNone;
  }
  // Reset and submit end up here: they can be called but have no value to read.
  return ScriptErrorCode::kCannotGetValue;
}

}  // namespace nubrio
