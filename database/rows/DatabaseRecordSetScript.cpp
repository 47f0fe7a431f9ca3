// The record set as scripts see it: its methods, BOF and EOF, and every
// column of the table as a member that stands for the cell of the current
// row.
#include "database/rows/DatabaseRecordSet.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

namespace {

// Must list each built-in that GetValue or CallMethod answers. ResolveMember asks here first, so a
// name handled there but missing here would be looked up as a column and fail as unknown. BOF and
// EOF are here too, though they are read through GetValue and not called.
bool IsRecordSetMember(std::uint32_t code) {
  switch (static_cast<ScriptNameCode>(code)) {
    case ScriptNameCode::MoveNext:
    case ScriptNameCode::MovePrevious:
    case ScriptNameCode::BeginningOfFile:
    case ScriptNameCode::EndOfFile:
    case ScriptNameCode::MoveFirst:
    case ScriptNameCode::MoveLast:
    case ScriptNameCode::AddNew:
    case ScriptNameCode::Delete:
    case ScriptNameCode::FindFirst:
    case ScriptNameCode::FindNext:
    case ScriptNameCode::MoveRandom:
      return true;
    default:
      return false;
  }
}

// Tells the two kinds of reference from ResolveMember apart: a column has its index and code 0, a
// built-in has its name code and kNoIndex. Index 0 is a valid column, hence the >= test.
bool NamesColumn(const MemberRef& reference) { return reference.index >= 0 && reference.code == 0; }

}  // namespace

ScriptErrorCode DatabaseRecordSet::ResolveMember(const ScriptName& name, MemberRef& reference,
                                                 bool /*create*/) {
  // A reference that already names a member is refused, so nothing resolves beneath a cell or a
  // method.
  if (reference.NamesMember()) {
    return ScriptErrorCode::kMemberUnknown;
  }
  // Built-ins win over columns: a column named like one of them cannot be reached as a member,
  // though FindFirst can still search it, since it looks the column up by text.
  if (IsRecordSetMember(name.Code())) {
    reference = {this, MemberRef::kNoIndex, name.Code(), 0};
    return ScriptErrorCode::kNone;
  }
  const std::int32_t column = GetTable().FindColumn(name.View());
  if (column == TableAccess::kNoColumn) {
    return ScriptErrorCode::kMemberUnknown;
  }
  // Only the column is stored, not the row. A reference resolved on one row and used after
  // MoveNext reads or writes the cell of the new row.
  reference = {this, column, 0, 0};
  return ScriptErrorCode::kNone;
}

ScriptErrorCode DatabaseRecordSet::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                            std::uint32_t /*wantedTag*/) {
  if (reference.NamesObjectItself()) {
    heap.Release(value);
    return heap.NewString(u"[Object RecordSet]", value);
  }
  // Answered ahead of the row check below, because scripts ask for BOF and EOF just when the
  // record set stands on no row.
  if (reference.code == NameCode(ScriptNameCode::BeginningOfFile) ||
      reference.code == NameCode(ScriptNameCode::EndOfFile)) {
    heap.Release(value);
    return heap.NewBoolean(reference.code == NameCode(ScriptNameCode::BeginningOfFile) ? IsBof() : IsEof(),
                           value);
  }
  const DatabaseTable& table = GetTable();
  // The old value is released only after these checks, so a refused read leaves it as it was.
  if (!NamesColumn(reference) || !table.IsUsedColumn(reference.index) || !IsOnRow()) {
    return ScriptErrorCode::kCannotGetValue;
  }
  heap.Release(value);
  // A null cell reads as undefined and counts as success, which lets a script tell it from a
  // stored 0 or empty string.
  if (table.IsNull(m_position, reference.index)) {
    value = ScriptValue::Undefined();
    return ScriptErrorCode::kNone;
  }
  if (table.IsNumberColumn(reference.index)) {
    return heap.NewNumber(table.GetNumber(m_position, reference.index), value);
  }
  return heap.NewString(table.GetString(m_position, reference.index), value);
}

ScriptErrorCode DatabaseRecordSet::SetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue value) {
  DatabaseTable& table = GetTable();
  // Assigning to BOF, EOF or a method ends here as well, since their code is not 0.
  if (!NamesColumn(reference) || !table.IsUsedColumn(reference.index) || !IsOnRow()) {
    return ScriptErrorCode::kCannotSetValue;
  }
  if (table.IsNumberColumn(reference.index)) {
    std::int32_t number = 0;
    // Conversion comes before the write, so a value that does not convert leaves the cell
    // unchanged. A negative number is stored as its unsigned equivalent: -1 goes in as 4294967295.
    const ScriptErrorCode error = heap.ToInteger(value, number);
    if (IsError(error)) {
      return error;
    }
    return table.SetNumber(m_position, reference.index, static_cast<std::uint32_t>(number))
               ? ScriptErrorCode::kNone
               : ScriptErrorCode::kNoMemory;
  }
  StringSlice text;
  const ScriptErrorCode error = heap.ToText(value, text);
  if (IsError(error)) {
    return error;
  }
  return table.SetString(m_position, reference.index, text.View()) ? ScriptErrorCode::kNone
                                                                   : ScriptErrorCode::kNoMemory;
}

ScriptErrorCode DatabaseRecordSet::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                              ScriptValueStack& stack, ScriptValue& result) {
  // The result is cleared before the dispatch, so moves, AddNew, Delete and failed calls all leave
  // undefined; only FindFirst puts a value there. Calling BOF or EOF as a method reaches the
  // default case.
  stack.Heap().Release(result);
  result = ScriptValue::Undefined();
  switch (static_cast<ScriptNameCode>(reference.code)) {
    case ScriptNameCode::MoveNext:
      MoveNext();
      return ScriptErrorCode::kNone;
    case ScriptNameCode::MovePrevious:
      MovePrevious();
      return ScriptErrorCode::kNone;
    case ScriptNameCode::MoveFirst:
      MoveFirst();
      return ScriptErrorCode::kNone;
    case ScriptNameCode::MoveLast:
      MoveLast();
      return ScriptErrorCode::kNone;
    case ScriptNameCode::MoveRandom:
      MoveRandom();
      return ScriptErrorCode::kNone;
    case ScriptNameCode::AddNew:
      return AddNew() ? ScriptErrorCode::kNone : ScriptErrorCode::kNoMemory;
    case ScriptNameCode::Delete:
      // Fails when the record set stands on no live row, for instance before the first MoveNext.
      return Delete() ? ScriptErrorCode::kNone : ScriptErrorCode::kUnhandledException;
    case ScriptNameCode::FindFirst:
      return RunFindFirst(argumentCount, stack, result);
    case ScriptNameCode::FindNext:
      FindNext();
      return ScriptErrorCode::kNone;
    default:
      return ScriptErrorCode::kMemberUnknown;
  }
}

// FindFirst (column, value): the value is taken as the column's kind of
// cell; the result is "" or the text of an unknown column.
ScriptErrorCode DatabaseRecordSet::RunFindFirst(std::uint32_t argumentCount, ScriptValueStack& stack,
                                                ScriptValue& result) {
  // Arguments past the second are ignored.
  if (argumentCount < 2) {
    return ScriptErrorCode::kBadParameterCount;
  }
  ScriptHeap& heap = stack.Heap();
  StringSlice column;
  ScriptErrorCode error = heap.ToText(stack.Argument(argumentCount, 0), column);
  if (IsError(error)) {
    return error;
  }
  const DatabaseTable& table = GetTable();
  const std::int32_t found = table.FindColumn(column.View());
  // Stands unless the column is found. A search of a known column that matches no row still
  // reports kNone; the script sees the miss in EOF, because FindFirst then leaves the position at
  // the end.
  DatabaseError outcome = DatabaseError::kColumnNotFound;
  if (found != TableAccess::kNoColumn) {
    StringSlice text;
    std::int32_t number = 0;
    // Only the variable of the column's kind is filled; the other stays empty or 0. A failed
    // conversion returns before FindFirst runs, so position and remembered search are kept.
    error = table.IsNumberColumn(found) ? heap.ToInteger(stack.Argument(argumentCount, 1), number)
                                        : heap.ToText(stack.Argument(argumentCount, 1), text);
    if (IsError(error)) {
      return error;
    }
    (void)FindFirst(column.View(), text, static_cast<std::uint32_t>(number));
    outcome = DatabaseError::kNone;
  }
  // Built apart and moved over only on success, so a failure leaves the undefined set by
  // CallMethod.
  ScriptValue made;
  error = heap.NewString(DatabaseErrorText(outcome), made);
  if (!IsError(error)) {
    heap.Move(made, result);
  }
  return error;
}

// The first value that holds the record set takes a reference to it and
// the last one to let go drops it.
void DatabaseRecordSet::Notify(ScriptNotification event, ScriptHeap& /*heap*/) {
  m_scriptHold.Follow(event, *this);
}

}  // namespace nubrio
