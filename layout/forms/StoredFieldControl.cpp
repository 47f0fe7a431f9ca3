#include "layout/forms/StoredFieldControl.h"

#include "layout/forms/CheckBoxControl.h"
#include "script/names/ScriptNameCode.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {
namespace {

using Name = ScriptNameCode;

constexpr std::uint32_t kFirstKind = 2;
constexpr std::uint32_t kLastKind = 14;

}  // namespace

void StoredFieldControl::SetHidden(std::u16string_view value) {
  m_kind = static_cast<std::uint32_t>(FormFieldKind::kHidden);
  m_value = value;
}

bool StoredFieldControl::SetKind(std::uint32_t kind) {
  if (kind < kFirstKind || kind > kLastKind) {
    return false;
  }
  m_kind = kind;
  return true;
}

bool StoredFieldControl::IsSuccessful() {
  if (IsTextKind() || m_kind == 12 || m_kind == 10 || m_kind == 6 || m_kind == 13) {
    return true;
  }
  return IsCheckKind() && m_checked;
}

bool StoredFieldControl::GetSubmitValue(std::u16string& out) {
  if (IsTextKind() || IsCheckKind() || m_kind == 12) {
    out = m_value;
    return true;
  }
  return false;
}

bool StoredFieldControl::HasSendableValue() {
  if (m_notSendable) {
    return false;
  }
  return (IsTextKind() && m_kind != 3) || IsCheckKind() || m_kind == 12 || m_kind == 10 || m_kind == 6 ||
         m_kind == 13;
}

bool StoredFieldControl::SetValueText(std::u16string_view text) {
  if (IsTextKind() || m_kind == 12) {
    m_value = text;
    return true;
  }
  if (IsCheckKind()) {
    m_checked = CheckBoxControl::StateOfText(text) == CheckState::kChecked;
    return true;
  }
  return m_kind != 6 && m_kind != 13;
}

bool StoredFieldControl::GetValueText(std::u16string& out) {
  if (IsTextKind() || m_kind == 12) {
    out = m_value;
    return true;
  }
  if (IsCheckKind()) {
    out = m_checked ? u"checked" : u"unchecked";
    return true;
  }
  out.clear();
  return m_kind != 6 && m_kind != 13;
}

ScriptErrorCode StoredFieldControl::ResolveMember(const ScriptName& name, MemberRef& reference, bool create) {
  // A member of the control holds no members of its own here.
  if (IsOwnMember(reference)) {
    return ScriptErrorCode::kMemberUnknown;
  }
  const std::uint32_t code = name.Code();
  if ((IsTextKind() && code == NameCode(Name::value)) || (IsCheckKind() && code == NameCode(Name::checked))) {
    return BindMember(code, reference);
  }
  return FormControl::ResolveMember(name, reference, create);
}

ScriptErrorCode StoredFieldControl::SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) {
  if (IsTextKind() && reference.code == NameCode(Name::value)) {
    StringSlice text;
    const ScriptErrorCode error = heap.ToText(value, text);
    if (!IsError(error)) {
      m_value = text.View();
    }
    return error;
  }
  if (IsCheckKind() && reference.code == NameCode(Name::checked)) {
    return heap.ToBoolean(value, m_checked);
  }
  return ScriptErrorCode::kCannotSetValue;
}

ScriptErrorCode StoredFieldControl::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                             std::uint32_t wantedTag) {
  if (IsTextKind() && reference.code == NameCode(Name::value)) {
    return heap.NewString(std::u16string_view(m_value), value);
  }
  if (IsCheckKind() && reference.code == NameCode(Name::checked)) {
    return heap.NewBoolean(m_checked, value);
  }
  return FormControl::GetValue(reference, heap, value, wantedTag);
}

}  // namespace nubrio
