// The Database as scripts see it: OpenTable gives a record set; the other
// methods give "" or the text of the error.
#include <new>

#include "database/engine/Database.h"
#include "database/rows/DatabaseRecordSet.h"
#include "script/values/ScriptHeap.h"
#include "script/values/ScriptValueStack.h"

namespace nubrio {

namespace {

bool IsDatabaseMethod(std::uint32_t code) {
  switch (static_cast<ScriptNameCode>(code)) {
    case ScriptNameCode::OpenTable:
    case ScriptNameCode::AddField:
    case ScriptNameCode::RemoveField:
    case ScriptNameCode::CreateTable:
    case ScriptNameCode::DropTable:
    case ScriptNameCode::Save:
      return true;
    default:
      return false;
  }
}

std::uint32_t ArgumentsOf(ScriptNameCode code) {
  switch (code) {
    case ScriptNameCode::AddField:
      return 3;
    case ScriptNameCode::RemoveField:
      return 2;
    case ScriptNameCode::Save:
      return 0;
    default:
      return 1;
  }
}

// What making or freeing one cell of a column costs, in the heap's units
// of work (a character compared or copied): a cell, with the pages it
// takes or gives back, costs about as much time as four instructions.
constexpr std::uint64_t kRowWork = 256;

}  // namespace

ScriptErrorCode Database::ResolveMember(const ScriptName& name, MemberRef& reference, bool /*create*/) {
  if (reference.NamesMember() || !IsDatabaseMethod(name.Code())) {
    return ScriptErrorCode::kMemberUnknown;
  }
  reference = {this, MemberRef::kNoIndex, name.Code(), 0};
  return ScriptErrorCode::kNone;
}

ScriptErrorCode Database::GetValue(const MemberRef& reference, ScriptHeap& heap, ScriptValue& value,
                                   std::uint32_t /*wantedTag*/) {
  if (!reference.NamesObjectItself()) {
    return ScriptErrorCode::kCannotGetValue;
  }
  heap.Release(value);
  return heap.NewString(u"[Object Database]", value);
}

ScriptErrorCode Database::CallMethod(const MemberRef& reference, std::uint32_t argumentCount,
                                     ScriptValueStack& stack, ScriptValue& result) {
  stack.Heap().Release(result);
  result = ScriptValue::Undefined();
  if (!IsDatabaseMethod(reference.code)) {
    return ScriptErrorCode::kMemberUnknown;
  }
  const auto code = static_cast<ScriptNameCode>(reference.code);
  if (argumentCount < ArgumentsOf(code)) {
    return ScriptErrorCode::kBadParameterCount;
  }
  if (code == ScriptNameCode::OpenTable) {
    return OpenTableValue(argumentCount, stack, result);
  }
  ScriptErrorCode error = ScriptErrorCode::kNone;
  const DatabaseError outcome = RunTextMethod(reference.code, argumentCount, stack, error);
  if (IsError(error)) {
    return error;
  }
  ScriptHeap& heap = stack.Heap();
  ScriptValue text;
  error = heap.NewString(DatabaseErrorText(outcome), text);
  if (!IsError(error)) {
    heap.Move(text, result);
  }
  return error;
}

DatabaseError Database::RunTextMethod(std::uint32_t code, std::uint32_t argumentCount,
                                      ScriptValueStack& stack, ScriptErrorCode& error) {
  ScriptHeap& heap = stack.Heap();
  StringSlice first;
  StringSlice second;
  std::int32_t type = 0;
  const auto method = static_cast<ScriptNameCode>(code);
  if (method != ScriptNameCode::Save) {
    error = heap.ToText(stack.Argument(argumentCount, 0), first);
  }
  if (!IsError(error) && (method == ScriptNameCode::AddField || method == ScriptNameCode::RemoveField)) {
    error = heap.ToText(stack.Argument(argumentCount, 1), second);
  }
  if (!IsError(error) && method == ScriptNameCode::AddField) {
    error = heap.ToInteger(stack.Argument(argumentCount, 2), type);
  }
  if (IsError(error)) {
    return DatabaseError::kNone;
  }
  heap.ChargeWork(TextMethodWork(code, first, second));
  switch (method) {
    case ScriptNameCode::CreateTable:
      return CreateTableNamed(first);
    case ScriptNameCode::DropTable:
      return DropTableNamed(first.View());
    case ScriptNameCode::AddField:
      return AddFieldNamed(first.View(), second, static_cast<std::uint32_t>(type));
    case ScriptNameCode::RemoveField:
      return RemoveFieldNamed(first.View(), second.View());
    default:
      return Save() == 0 ? DatabaseError::kNone : DatabaseError::kCannotSave;
  }
}

// A method looks its table up among all the tables, comparing names; one
// that changes a table's columns looks among all its column slots, and a
// new or removed column reaches every row, as does every column of a
// dropped table, unless a record set open on the table refuses the change.
std::uint64_t Database::TextMethodWork(std::uint32_t code, const StringSlice& table,
                                       const StringSlice& column) const {
  const auto method = static_cast<ScriptNameCode>(code);
  if (method == ScriptNameCode::Save) {
    return 0;
  }
  std::uint64_t work = std::uint64_t{m_tables.Count()} * (table.Length() + 1);
  const DatabaseTable* found =
      method == ScriptNameCode::CreateTable ? nullptr : GetTable(FindTable(table.View()));
  if (found != nullptr) {
    const std::uint64_t columns = found->ColumnSlotCount();
    const std::uint64_t rowsWalked =
        found->UseCount() > 0 ? 0 : (method == ScriptNameCode::DropTable ? columns : 1) * found->RowCount();
    work += columns * (column.Length() + 1) + rowsWalked * kRowWork;
  }
  return work;
}

ScriptErrorCode Database::OpenTableValue(std::uint32_t argumentCount, ScriptValueStack& stack,
                                         ScriptValue& result) {
  ScriptHeap& heap = stack.Heap();
  StringSlice name;
  const ScriptErrorCode error = heap.ToText(stack.Argument(argumentCount, 0), name);
  if (IsError(error)) {
    return error;
  }
  const std::int32_t table = FindTable(name.View());
  if (table == kNoTable) {
    heap.Release(result);
    result = ScriptValue::Undefined();
    return ScriptErrorCode::kNone;
  }
  auto* recordSet = new (std::nothrow) DatabaseRecordSet(*this, table);
  if (recordSet == nullptr) {
    return ScriptErrorCode::kNoMemory;
  }
  // The value takes its own reference; the one of the making goes.
  ScriptValue made;
  const ScriptErrorCode madeError = heap.NewObject(recordSet, made);
  recordSet->Release();
  if (!IsError(madeError)) {
    heap.Move(made, result);
  }
  return madeError;
}

// The first value that holds the database takes a reference to it and the
// last one to let go drops it.
void Database::Notify(ScriptNotification event, ScriptHeap& /*heap*/) { m_scriptHold.Follow(event, *this); }

}  // namespace nubrio
