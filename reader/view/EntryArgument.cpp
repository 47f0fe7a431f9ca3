/*
 * Turns a script value that refers to a record set into arguments of a host command. The entry's
 * two text members are read and its ordinal checked before anything is appended, so an error up to
 * that point leaves the command untouched. Both member reads share one helper, which releases the
 * script value whether or not the read succeeds.
 */
#include "reader/view/EntryArgument.h"

#include "book/index/IndexPosition.h"
#include "database/query/RecordSet.h"
#include "script/names/ScriptNameCode.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

namespace {

// A member of the record set read as text; only a string is kept.
ScriptErrorCode ReadMemberText(ScriptHeap& heap, RecordSet& records, ScriptNameCode member, StringSlice& text) {
  const MemberRef reference{&records, MemberRef::kNoIndex, static_cast<std::uint32_t>(member), 0};
  ScriptValue value;
  ScriptErrorCode error = records.GetValue(reference, heap, value, kAnyTag);
  if (!IsError(error)) {
    // A value of another type is refused rather than converted, so a number gives kInvalidType.
    error = value.Is(ScriptTag::kString) ? heap.ToText(value, text) : ScriptErrorCode::kInvalidType;
  }
  heap.Release(value);
  return error;
}

}  // namespace

ScriptErrorCode ExpandEntryArgument(ScriptHeap& heap, ScriptValue argument, HostCommand& command) {
  const MemberRef* reference = argument.Is(ScriptTag::kObject) ? heap.GetReference(argument) : nullptr;
  auto* records = reference != nullptr ? dynamic_cast<RecordSet*>(reference->object) : nullptr;
  if (records == nullptr) {
    return ScriptErrorCode::kInvalidType;
  }
  StringSlice orth;
  StringSlice language;
  ScriptErrorCode error = ReadMemberText(heap, *records, ScriptNameCode::orth, orth);
  if (!IsError(error)) {
    error = ReadMemberText(heap, *records, ScriptNameCode::language, language);
  }
  if (IsError(error)) {
    return error;
  }
  const std::uint32_t ordinal = records->GetOrdinal();
  // These two ordinals mark a record set that stands on no row, so they must not be passed on as
  // an entry number.
  if (ordinal == kNoOrdinal || ordinal == kPastEndOrdinal) {
    return ScriptErrorCode::kCannotGetValue;
  }
  StringSlice book;
  StringSlice table;
  StringSlice formatted;
  StringSlice shortName;
  (void)records->GetBookName(book);
  (void)records->GetTableName(table);
  (void)records->GetFormatText(formatted);
  (void)records->GetBookShortName(shortName);
  // The order is what the receiver reads by. The chain stops at the first failed append, and
  // arguments added before it stay in the command.
  const bool appended = command.Append(orth, false) && command.Append(language, false) &&
                        command.Append(book, false) && command.Append(table, false) &&
                        command.AppendNumber(static_cast<std::int32_t>(ordinal)) && command.Append(formatted, false) &&
                        command.Append(shortName, false);
  return appended ? ScriptErrorCode::kNone : ScriptErrorCode::kNoMemory;
}

}  // namespace nubrio
