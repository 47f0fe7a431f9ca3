/*
 * Keeps a form field as a few stored values and answers from them for submission, saved text and
 * scripts. The kind number decides which branch each method takes, so it has to be set before the
 * other values mean anything. Two members are shared between kinds: m_checked is the tick of a
 * check kind, but for a list it says that the rows come from a query, and m_value then holds that
 * query instead of an option's value. A list's text has the same form as the one SelectListPart
 * writes, so either can read the other's.
 */
#include "layout/forms/StoredFieldControl.h"

#include <charconv>

#include "layout/forms/CheckBoxControl.h"
#include "layout/forms/FormTable.h"
#include "script/names/ScriptNameCode.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {
namespace {

using Name = ScriptNameCode;

// Both ends are included: SetKind accepts 2 to 14.
constexpr std::uint32_t kFirstKind = 2;
constexpr std::uint32_t kLastKind = 14;

// A list's index is at most this many digits.
constexpr std::size_t kMostIndexDigits = 10;

}  // namespace

bool StoredFieldControl::FillFromIndexEntry(IndexReader& index, const IndexPosition& entry) {
  FieldTableEntry read;
  return FormTable(index).ReadField(entry, read) && FillFromEntry(read);
}

bool StoredFieldControl::FillFromEntry(const FieldTableEntry& entry) {
  // The kind is tested first, so a refused entry leaves the control as it was.
  if (!SetKind(entry.kind)) {
    return false;
  }
  m_value = entry.value;
  m_checked = entry.checked;
  m_selected = entry.selected;
  return true;
}

// Everything is parsed before anything is stored, so a malformed text changes nothing.
bool StoredFieldControl::SetListText(std::u16string_view text) {
  const std::size_t separator = text.find(u';');
  // A separator below 2 leaves no room for a digit, and one above 11 means more than ten. In
  // "N12;x" it is at 3.
  if (text.empty() || (text[0] != u'I' && text[0] != u'N') || separator == std::u16string_view::npos ||
      separator < 2 || separator > kMostIndexDigits + 1) {
    return false;
  }
  std::string digits;
  for (char16_t c : text.substr(1, separator - 1)) {
    if (c < u'0' || c > u'9') {
      return false;
    }
    digits += static_cast<char>(c);
  }
  std::uint32_t index = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // Ten digits can exceed 32 bits, which the error reports. The upper limit keeps the index from
  // turning negative in the signed m_selected, where negative means no row.
  if (error != std::errc() || end != digits.data() + digits.size() || index > 0x7FFFFFFFu) {
    return false;
  }
  m_checked = text[0] == u'I';
  m_selected = static_cast<std::int32_t>(index);
  m_value = text.substr(separator + 1);
  return true;
}

std::u16string StoredFieldControl::ListText() const {
  // An option list without a choice gives an empty text. A query is still written, with index 0 in
  // place of a negative one.
  if (!m_checked && m_selected < 0) {
    return {};
  }
  std::u16string text(1, m_checked ? u'I' : u'N');
  for (char c : std::to_string(m_selected < 0 ? 0 : m_selected)) {
    text += static_cast<char16_t>(c);
  }
  text += u';';
  text += m_value;
  return text;
}

void StoredFieldControl::SetHidden(std::u16string_view value) {
  // Set directly, without the range test of SetKind.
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
  // A check kind counts only while it is checked.
  return IsCheckKind() && m_checked;
}

bool StoredFieldControl::GetSubmitValue(std::u16string& out) {
  // A list sends its chosen row's value: nothing without one, nothing when
  // its rows come from a query (its value is the query).
  if (IsListKind() && (m_checked || m_selected < 0)) {
    return false;
  }
  if (IsTextKind() || IsCheckKind() || IsListKind()) {
    out = m_value;
    return true;
  }
  return false;
}

bool StoredFieldControl::HasSendableValue() {
  if (m_notSendable) {
    return false;
  }
  // Unlike in IsSuccessful, the tick plays no part here, and a text kind numbered 3 is left out.
  return (IsTextKind() && m_kind != 3) || IsCheckKind() || m_kind == 12 || m_kind == 10 || m_kind == 6 ||
         m_kind == 13;
}

bool StoredFieldControl::SetValueText(std::u16string_view text) {
  if (IsListKind()) {
    return SetListText(text);
  }
  if (IsTextKind()) {
    m_value = text;
    return true;
  }
  if (IsCheckKind()) {
    // Any text that does not stand for the checked state clears the tick.
    m_checked = CheckBoxControl::StateOfText(text) == CheckState::kChecked;
    return true;
  }
  // The remaining kinds store nothing; the text is dropped, and only 6 and 13 report that as a
  // failure.
  return m_kind != 6 && m_kind != 13;
}

bool StoredFieldControl::GetValueText(std::u16string& out) {
  if (IsListKind()) {
    out = ListText();
    return true;
  }
  if (IsTextKind()) {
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
  // A list over a query offers its source; one over options offers the index and the value
  // instead.
  if ((IsTextKind() && code == NameCode(Name::value)) || (IsCheckKind() && code == NameCode(Name::checked)) ||
      (IsListKind() && m_checked && code == NameCode(Name::source)) ||
      (IsListKind() && !m_checked && (code == NameCode(Name::selectedIndex) || code == NameCode(Name::value)))) {
    return BindMember(code, reference);
  }
  return FormControl::ResolveMember(name, reference, create);
}

ScriptErrorCode StoredFieldControl::SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) {
  if (IsTextKind() && reference.code == NameCode(Name::value)) {
    StringSlice text;
    const ScriptErrorCode error = heap.ToText(value, text);
    // If the conversion fails, the old value stays and the error goes back to the script.
    if (!IsError(error)) {
      m_value = text.View();
    }
    return error;
  }
  if (IsCheckKind() && reference.code == NameCode(Name::checked)) {
    return heap.ToBoolean(value, m_checked);
  }
  if (IsListKind() && m_checked && reference.code == NameCode(Name::source)) {
    StringSlice text;
    const ScriptErrorCode error = heap.ToText(value, text);
    if (!IsError(error)) {
      m_value = text.View();
    }
    return error;
  }
  // A list's selectedIndex and value end here: they can be resolved and read, but not set.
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
  // Both names read the same string, as m_value is the query or the option's value depending on
  // m_checked.
  if (IsListKind() && (reference.code == NameCode(Name::source) || reference.code == NameCode(Name::value))) {
    return heap.NewString(std::u16string_view(m_value), value);
  }
  if (IsListKind() && reference.code == NameCode(Name::selectedIndex)) {
    // The cast through unsigned makes a missing row read as a large number: -1 gives 4294967295.
    return heap.NewNumber(static_cast<double>(static_cast<std::uint32_t>(m_selected)), value);
  }
  return FormControl::GetValue(reference, heap, value, wantedTag);
}

}  // namespace nubrio
