// The record set as scripts see it: moves, its ends, finds by key, the
// headword and the fields of the entry it stands on, its anchor and URL,
// and field objects (Fields) that also give a field's values one by one.
#include "core/encoding/LanguageTable.h"
#include "database/query/RecordSet.h"
#include "database/query/RecordSetField.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

namespace {

using Code = ScriptNameCode;

bool IsPlainMember(std::uint32_t code) {
  // Both ranges include their ends and rest on the order of the name codes, so a code added
  // between the ends becomes a member here at once.
  return code == NameCode(Code::language) || code == NameCode(Code::gramgrp) || code == NameCode(Code::orth) ||
         (code >= NameCode(Code::format) && code <= NameCode(Code::MoveFirst)) ||
         (code >= NameCode(Code::FindFirst) && code <= NameCode(Code::Infl)) || code == NameCode(Code::Fields);
}

ScriptErrorCode SetString(ScriptHeap& heap, const StringSlice& text, ScriptValue& value) {
  heap.Release(value);
  return heap.NewString(text, value);
}

ScriptErrorCode SetUndefined(ScriptHeap& heap, ScriptValue& value) {
  heap.Release(value);
  value = ScriptValue::Undefined();
  return ScriptErrorCode::kNone;
}

}  // namespace

// Sorts a name into three kinds. Anchor and url keep a field index that is already in the
// reference; a built-in member goes into code; a book field puts its packed field code into index
// and leaves code 0. A field's url therefore takes two calls: the first stores the field in index,
// the second adds url as the code.
ScriptErrorCode RecordSet::ResolveMember(const ScriptName& name, MemberRef& reference, bool /*create*/) {
  // A code already set means the name is complete, and nothing can follow it.
  if (reference.code != 0) return ScriptErrorCode::kMemberUnknown;
  const std::uint32_t code = name.Code();
  // Refused before all other tests, so even a book field of this name cannot be reached.
  if (code == NameCode(Code::MoveLast)) return ScriptErrorCode::kMemberUnknown;
  if (code == NameCode(Code::anchor) || code == NameCode(Code::url)) {
    reference.object = this;
    reference.code = code;
    return ScriptErrorCode::kNone;
  }
  // After a field only anchor or url may follow.
  if (reference.index != MemberRef::kNoIndex) return ScriptErrorCode::kMemberUnknown;
  // Built-in names are tested before book fields, so a field called "orth" cannot hide the
  // headword.
  if (IsPlainMember(code)) {
    reference.object = this;
    reference.code = code;
    return ScriptErrorCode::kNone;
  }
  std::uint32_t field = 0;
  if (!ResolveField(name.View(), field)) return ScriptErrorCode::kMemberUnknown;
  reference.object = this;
  // The index only carries the bits of the field code; GetFieldValue and GetAnchor get them back
  // through a cast to unsigned.
  reference.index = static_cast<std::int32_t>(field);
  reference.code = 0;
  return ScriptErrorCode::kNone;
}

ScriptErrorCode RecordSet::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                      ScriptValueStack& stack, ScriptValue& result) {
  ScriptHeap& heap = stack.Heap();
  // The moves leave this undefined as their result and drop what the query result returns, so a
  // script learns from BeginningOfFile and EndOfFile whether it ran off an end.
  heap.Release(result);
  result = ScriptValue::Undefined();
  const auto code = static_cast<Code>(reference.code);
  // Formatted does not move but shares the rule of taking no arguments. The check comes before the
  // switch, so a wrong call leaves the cursor in place.
  const bool moving = code == Code::MoveNext || code == Code::MovePrevious || code == Code::MoveFirst ||
                      code == Code::MoveRandom || code == Code::Formatted;
  if (moving && argumentCount != 0) return ScriptErrorCode::kInvalidType;
  switch (code) {
    case Code::Formatted:
      return CallFormatted(heap, result);
    case Code::MoveNext:
      (void)m_result->Next(m_cursor);
      return ScriptErrorCode::kNone;
    case Code::MovePrevious:
      (void)m_result->Previous(m_cursor);
      return ScriptErrorCode::kNone;
    case Code::MoveFirst:
      (void)m_result->First(m_cursor);
      return ScriptErrorCode::kNone;
    case Code::MoveRandom:
      (void)m_result->Random(m_cursor);
      return ScriptErrorCode::kNone;
    case Code::FindFirst:
    case Code::FindNext:
      return CallFind(code == Code::FindFirst, argumentCount, stack, result);
    case Code::Infl: {
      // Arguments after the first are ignored.
      if (argumentCount < 1) return ScriptErrorCode::kInvalidType;
      StringSlice form;
      const ScriptErrorCode error = heap.ToText(stack.Argument(argumentCount, 0), form);
      if (IsError(error)) return error;
      StringSlice text;
      m_result->GetInflections(form, m_cursor, text);
      return heap.NewString(text, result);
    }
    case Code::Fields:
      return CallFields(argumentCount, stack, result);
    default:
      return ScriptErrorCode::kInvalidType;
  }
}

ScriptErrorCode RecordSet::CallFind(bool restart, std::uint32_t argumentCount, ScriptValueStack& stack,
                                    ScriptValue& result) {
  if (argumentCount != 2) return ScriptErrorCode::kInvalidType;
  ScriptHeap& heap = stack.Heap();
  StringSlice column;
  StringSlice key;
  ScriptErrorCode error = heap.ToText(stack.Argument(argumentCount, 0), column);
  if (!IsError(error)) error = heap.ToText(stack.Argument(argumentCount, 1), key);
  if (IsError(error)) return error;
  // Both arguments are converted before this test, so a conversion error is reported ahead of an
  // unsupported column. The comparison is exact: "Orth" is refused.
  if (column.View() != u"orth") return ScriptErrorCode::kNotImplemented;
  // FindFirst and FindNext differ only in restart. Both hand over the record set's own cursor, and
  // the script gets the outcome as a boolean.
  return heap.NewBoolean(m_result->FindKey(key.View(), restart, m_cursor), result);
}

ScriptErrorCode RecordSet::CallFields(std::uint32_t argumentCount, ScriptValueStack& stack, ScriptValue& result) {
  // Without a naming table no name could resolve, and the call then fails as an invalid type, not
  // as an unknown member.
  if (argumentCount < 1 || !m_naming) return ScriptErrorCode::kInvalidType;
  ScriptHeap& heap = stack.Heap();
  StringSlice name;
  const ScriptErrorCode error = heap.ToText(stack.Argument(argumentCount, 0), name);
  if (IsError(error)) return error;
  std::uint32_t code = 0;
  if (!ResolveField(name.View(), code)) return ScriptErrorCode::kMemberUnknown;
  return RecordSetField::Create(*this, heap, code, result);
}

ScriptErrorCode RecordSet::CallFormatted(ScriptHeap& heap, ScriptValue& result) {
  BookIndexTable* table = m_result->GetTable();
  if (table == nullptr) return ScriptErrorCode::kUnhandledException;
  // Built on the first call and kept for later ones. It is handed the record set's own naming
  // table and key tables, so it must not outlive them.
  if (!m_lookup) {
    m_lookup = std::make_unique<IndexLookup>();
    m_lookup->Attach(*table, m_naming.Get(), &m_keyTables);
  }
  // The lookup's outcome is ignored: when it puts nothing here, the script gets an empty string
  // and no error.
  StringSlice text;
  (void)m_lookup->GetFieldText(m_cursor.GetPosition(), text);
  return heap.NewString(text, result);
}

ScriptErrorCode RecordSet::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                    std::uint32_t /*wantedTag*/) {
  // A reference with neither field nor member is the record set itself and reads as its type name.
  if (reference.NamesObjectItself()) return SetString(heap, StringSlice(u"[Object RecordSet]"), value);
  switch (static_cast<Code>(reference.code)) {
    case Code::BeginningOfFile:
    case Code::EndOfFile:
      heap.Release(value);
      return heap.NewBoolean(reference.code == NameCode(Code::BeginningOfFile) ? m_cursor.IsBeforeStart()
                                                                                : m_cursor.IsPastEnd(),
                             value);
    case Code::anchor:
    case Code::url:
      return GetAnchor(reference, heap, value);
    case Code::language: {
      std::size_t length = 0;
      const char16_t* name = LanguageTable::FindNameByLcid(m_result->GetSourceFlags(), length);
      return SetString(heap, StringSlice(std::u16string_view(name != nullptr ? name : u"", length)), value);
    }
    // The name resolves, but no value is read for it, so scripts get undefined and not an error.
    case Code::gramgrp:
      return SetUndefined(heap, value);
    case Code::orth: {
      FieldValue headword;
      // The headword is read as a pseudo field described by hand, not through ResolveField, so it
      // works without a naming table.
      const FieldDescriptor field{0xFFFFFFFF, kNoFieldTable, 0, kFieldKindPseudo, kFieldHeadword};
      if (!FieldCursor().ReadFieldText(field, 0, &m_keyTables, headword)) return SetUndefined(heap, value);
      return SetString(heap, headword.text, value);
    }
    case Code::format: {
      StringSlice text;
      if (!GetFormatText(text)) return SetUndefined(heap, value);
      return SetString(heap, text, value);
    }
    default:
      // Code 0 here means that index holds a field code from ResolveMember, as the record set
      // itself was handled above. Other codes, such as a method named without a call, have no
      // value.
      if (reference.code == 0) return GetFieldValue(static_cast<std::uint32_t>(reference.index), heap, value);
      return ScriptErrorCode::kCannotGetValue;
  }
}

ScriptErrorCode RecordSet::GetFieldValue(std::uint32_t code, ScriptHeap& heap, ScriptValue& value) {
  FieldValue read;
  if (!FieldCursor().ReadFieldAtCursor(code, &m_keyTables, 0, read)) {
    // Off the entries a failed read is expected and gives undefined; on a real entry it is an
    // error.
    if (m_cursor.GetPosition().IsSentinel()) return SetUndefined(heap, value);
    return ScriptErrorCode::kUnhandledException;
  }
  if (read.missing) return SetUndefined(heap, value);
  const std::uint32_t mode = code >> 8 & 0xFF;
  if (mode == kFieldModeText) return SetString(heap, read.text, value);
  // Fields of these modes hold numbers of places, so they read as a placeholder text, and the
  // place itself is had through anchor or url.
  if (mode == kFieldModeBased || mode == kFieldModeNumber || mode == kFieldModePair) {
    return SetString(heap, StringSlice(RecordSetField::kPropertyText), value);
  }
  return SetUndefined(heap, value);
}

// The field's value (tag 1 as a number when the reference names none) is
// the anchor's position number.
ScriptErrorCode RecordSet::GetAnchor(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value) {
  const std::uint32_t code = reference.index == MemberRef::kNoIndex
                                 ? MakeFieldCode(1, kFieldModeNumber, kFieldKindString, 0)
                                 : static_cast<std::uint32_t>(reference.index);
  FieldValue read;
  // Unlike in GetFieldValue, a failed read gives undefined even on a real entry.
  if (!FieldCursor().ReadFieldAtCursor(code, &m_keyTables, 0, read) || read.missing) {
    return SetUndefined(heap, value);
  }
  StringSlice anchor;
  // The all-ones argument leaves out the part after the dot. With no field named, a tag 1 value of
  // 250, first record 40 and ordinal 9 give "##-pos250-tableid40-entry9-sub1".
  if (!BuildAnchor(anchor, read.value, code, 0xFFFFFFFF, GetOrdinal())) return ScriptErrorCode::kNoMemory;
  if (reference.code == NameCode(Code::url)) {
    StringSlice url;
    (void)m_result->GetSourceUrl(url);
    if (!url.Append(anchor)) return ScriptErrorCode::kNoMemory;
    return SetString(heap, url, value);
  }
  return SetString(heap, anchor, value);
}

}  // namespace nubrio
