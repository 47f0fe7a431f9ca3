/*
 * Gives scripts one field of a record set's entry as an object whose values are picked by index.
 * The field copies the record set's cursor when it is made, so later moves of the record set leave
 * it on its entry. ResolveMember turns what a script names into a reference, with an index for a
 * value and a code for anchor, url or Count, and GetValue acts on that reference. The mode inside
 * the field code decides whether a selected value has a text or an anchor.
 */
#include "database/query/RecordSetField.h"

#include <new>

#include "database/query/RecordSet.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

namespace {

using Code = ScriptNameCode;

// The old value is released before the new string is made, so text must not point into value.
ScriptErrorCode SetString(ScriptHeap& heap, std::u16string_view text, ScriptValue& value) {
  heap.Release(value);
  return heap.NewString(text, value);
}

}  // namespace

RecordSetField::RecordSetField(RecordSet& owner, ScriptHeap& heap, std::uint32_t code)
    : IndexCursor(*owner.GetResult().GetTable()), m_owner(owner), m_heap(heap), m_code(code),
      m_cursor(owner.GetCursor()) {
  SetPosition(m_cursor.GetPosition());
}

// This may end the record set, so m_owner must not be used after it.
RecordSetField::~RecordSetField() { m_heap.Release(m_ownerValue); }

ScriptErrorCode RecordSetField::Create(RecordSet& owner, ScriptHeap& heap, std::uint32_t code, ScriptValue& result) {
  if (owner.GetResult().GetTable() == nullptr) return ScriptErrorCode::kInvalidType;
  auto* field = new (std::nothrow) RecordSetField(owner, heap, code);
  if (field == nullptr) return ScriptErrorCode::kNoMemory;
  // The field takes its hold on the record set before any script value can reach it. If either
  // step fails the field is deleted here, and its destructor releases the hold.
  ScriptErrorCode error = heap.NewObject(&owner, field->m_ownerValue);
  ScriptValue made;
  if (!IsError(error)) error = heap.NewObject(field, made);
  if (IsError(error)) {
    delete field;
    return error;
  }
  // Touched only after both steps worked, so a failure leaves the caller's result as it was.
  heap.Release(result);
  heap.Move(made, result);
  return ScriptErrorCode::kNone;
}

void RecordSetField::Notify(ScriptNotification event, ScriptHeap& /*heap*/) {
  if (event == ScriptNotification::kUnreferenced) delete this;
}

ScriptErrorCode RecordSetField::ResolveMember(const ScriptName& name, MemberRef& reference, bool /*create*/) {
  const std::uint32_t code = name.Code();
  // An integer name carries its number below the flag bit, so flag | 2 selects index 2. A
  // reference that already has an index takes no second one.
  if ((code & kIntegerNameFlag) != 0 && reference.index == MemberRef::kNoIndex && reference.code == 0) {
    reference = {this, static_cast<std::int32_t>(code & ~kIntegerNameFlag), 0, 0};
    return ScriptErrorCode::kNone;
  }
  // These need a selected value and keep its index: after [2], url gives index 2 with the code of
  // url.
  if ((code == NameCode(Code::anchor) || code == NameCode(Code::url)) && reference.index != MemberRef::kNoIndex &&
      reference.code == 0) {
    reference.object = this;
    reference.code = code;
    return ScriptErrorCode::kNone;
  }
  if (code == NameCode(Code::Value) && reference.NamesObjectItself()) {
    reference = {this, 0, 0, 0};
    return ScriptErrorCode::kNone;
  }
  if (code == NameCode(Code::Count) && reference.NamesObjectItself()) {
    reference = {this, MemberRef::kNoIndex, code, 0};
    return ScriptErrorCode::kNone;
  }
  return ScriptErrorCode::kMemberUnknown;
}

ScriptErrorCode RecordSetField::CallMethod(const MemberRef& /*reference*/, std::uint32_t /*argumentCount*/,
                                           ScriptValueStack& /*stack*/, ScriptValue& /*result*/) {
  return ScriptErrorCode::kMemberUnknown;
}

ScriptErrorCode RecordSetField::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                         std::uint32_t /*wantedTag*/) {
  // An index means a selected value, whatever the code says, so it is tested before the bare field
  // and Count.
  if (reference.index != MemberRef::kNoIndex) return GetSelected(reference, heap, value);
  if (reference.code == 0) return SetString(heap, kFieldText, value);
  if (reference.code == NameCode(Code::Count)) {
    heap.Release(value);
    const auto count = m_owner.GetResult().GetTagNumber(m_code & 0xFF, m_cursor.GetPosition());
    return heap.NewInteger(static_cast<std::int32_t>(count), value);
  }
  return ScriptErrorCode::kMemberUnknown;
}

ScriptErrorCode RecordSetField::GetSelected(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value) {
  const auto valueIndex = static_cast<std::uint32_t>(reference.index);
  FieldValue read;
  // A failed read is a script error, while a read that works but finds no value gives undefined.
  if (!ReadField(m_cursor.GetPosition(), m_code, &m_owner.GetKeyTables(), valueIndex, read)) {
    return ScriptErrorCode::kUnhandledException;
  }
  if (read.missing) {
    heap.Release(value);
    value = ScriptValue::Undefined();
    return ScriptErrorCode::kNone;
  }
  // Bits 8 to 15 hold the mode and the low byte the tag: 0x0203 is mode 2, tag 3.
  const std::uint32_t mode = m_code >> 8 & 0xFF;
  if (reference.code == 0) {
    return mode == kFieldModeText ? SetString(heap, read.text.View(), value) : SetString(heap, kPropertyText, value);
  }
  if (mode != kFieldModeBased && mode != kFieldModeNumber && mode != kFieldModePair) {
    return ScriptErrorCode::kMemberUnknown;
  }
  StringSlice anchor;
  const IndexPosition& at = m_cursor.GetPosition();
  const std::uint32_t entry = Reader().OrdinalFromPosition(at);
  // The value read becomes the position number, and the tag and value index end the anchor: tag 3,
  // index 0 gives "-sub3.0".
  if (!m_owner.BuildAnchor(anchor, read.value, m_code, valueIndex, entry)) return ScriptErrorCode::kNoMemory;
  // The result of GetSourceUrl is ignored, so failing to get a source URL is not an error for the
  // script.
  if (reference.code == NameCode(Code::url)) {
    StringSlice url;
    (void)m_owner.GetResult().GetSourceUrl(url);
    if (!url.Append(anchor)) return ScriptErrorCode::kNoMemory;
    return SetString(heap, url.View(), value);
  }
  return SetString(heap, anchor.View(), value);
}

}  // namespace nubrio
