// The query result as a row source: rows are entry ordinals, and every
// step is evaluated from the row's place with a cursor of its own.
#include <new>

#include "database/query/QueryResult.h"
#include "database/query/RecordSet.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

namespace {

// Before the start is tested first, because the second test takes every remaining sentinel for the
// end.
std::uint32_t RowOf(const IndexPosition& position, BookIndexTable& table) {
  if (position.IsNone()) return RowPosition::kBeforeStart;
  if (position.IsSentinel()) return RowPosition::kAtEnd;
  return table.OrdinalFromPosition(position);
}

}  // namespace

// The row need not match. With matches 3 and 8, row 5 first lands on 8 and then steps back to 3. A
// position that is not a row comes back unchanged.
RowPosition QueryResult::Previous(const RowPosition& position) {
  if (!position.IsRow() || !m_table) return position;
  QueryCursor cursor;
  (void)FindFrom(m_table->PositionFromOrdinal(position.Get()), cursor);
  return RowPosition::At(RowOf(Previous(cursor), *m_table));
}

RowPosition QueryResult::Next(const RowPosition& position) {
  // The end stays the end; without a table every other position goes there too.
  if (position.atEnd != 0 || !m_table) return position.atEnd != 0 ? position : RowPosition::AtEnd();
  QueryCursor cursor;
  // From before the start the first match is the answer, so no further step is taken.
  if (position.beforeStart != 0) return RowPosition::At(RowOf(FindFrom({1, 0}, cursor), *m_table));
  (void)FindFrom(m_table->PositionFromOrdinal(position.Get()), cursor);
  return RowPosition::At(RowOf(Next(cursor), *m_table));
}

// The text is read straight from the table, without testing whether the row matches the condition.
void QueryResult::GetText(const RowPosition& position, StringSlice& text) {
  text.Release();
  if (!position.IsRow() || !m_table) return;
  const IndexPosition at = m_table->PositionFromOrdinal(position.Get());
  if (!at.IsSentinel()) (void)m_table->GetKeyText(at, text, false);
}

void QueryResult::GetFormatted(const RowPosition& position, StringSlice& text) { GetText(position, text); }

std::uint32_t QueryResult::GetIcon(const RowPosition& /*position*/) { return kNoIcon; }

void QueryResult::GetShortId(const RowPosition& /*position*/, StringSlice& text) { text.Release(); }

// Ordinals count the table's entries, not the matches, so neighbouring rows may be numbered 3 and
// 8.
std::uint32_t QueryResult::Ordinal(const RowPosition& position) { return position.Get(); }

RowPosition QueryResult::FromOrdinal(std::uint32_t ordinal) { return RowPosition::At(ordinal); }

// The record set holds a reference to this result and takes over the cursor. It is made even when
// nothing matches, with the cursor past the end.
ScriptErrorCode QueryResult::CreateRecordSet(ScriptObject*& recordSet) {
  recordSet = nullptr;
  QueryCursor cursor;
  (void)First(cursor);
  auto* made = new (std::nothrow) RecordSet(RefPtr<QueryResult>(this), std::move(cursor));
  if (made == nullptr) return ScriptErrorCode::kNoMemory;
  recordSet = made;
  return ScriptErrorCode::kNone;
}

ScriptErrorCode QueryResult::CreateRecordSet(const RowPosition& position, ScriptHeap& heap, ScriptValue& value) {
  QueryCursor cursor;
  // A row that does not match puts the cursor on the next match after it.
  if (position.IsRow() && m_table) {
    (void)FindFrom(m_table->PositionFromOrdinal(position.Get()), cursor);
  } else {
    (void)First(cursor);
  }
  auto* made = new (std::nothrow) RecordSet(RefPtr<QueryResult>(this), std::move(cursor));
  if (made == nullptr) return ScriptErrorCode::kNoMemory;
  ScriptValue wrapped;
  const ScriptErrorCode error = heap.NewObject(made, wrapped);
  if (IsError(error)) {
    // No value will refer to the new record set, so it is told so directly; the caller's value is
    // still untouched.
    made->Notify(ScriptNotification::kUnreferenced, heap);
    return error;
  }
  // The old value is given up only now that its replacement exists.
  heap.Release(value);
  heap.Move(wrapped, value);
  return ScriptErrorCode::kNone;
}

}  // namespace nubrio
