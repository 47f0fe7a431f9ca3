// The page scripts' "__global_recordset": the entry a word-search page
// hands to its script, as a record set over the page's query result (or
// over every entry of its table) standing at that entry. The view keeps
// what it bound, so that a fresh global scope can be given it again.
#include "book/document/BookIndexTable.h"
#include "database/query/QueryResult.h"
#include "reader/view/DocumentView.h"
#include "script/exec/ScriptExecutor.h"
#include "script/values/ScriptHeap.h"

namespace nubrio {

namespace {

constexpr char16_t kGlobalRecordSetName[] = u"__global_recordset";

}  // namespace

bool DocumentView::BindGlobalRecordSet(BookIndexTable& table, QueryResult* result, const IndexPosition& position) {
  RefPtr<QueryResult> rows(result);
  if (!rows) {
    // A result without a condition holds every entry of its table.
    rows.Adopt(new (std::nothrow) QueryResult(RefPtr<BookIndexTable>(&table)));
    if (!rows) {
      return false;
    }
  }
  m_globalRecordTable = RefPtr<BookIndexTable>(&table);
  m_globalRecordResult = rows;
  m_globalRecordOrdinal = table.OrdinalFromPosition(position);
  return RebindGlobalRecordSet();
}

bool DocumentView::RebindGlobalRecordSet() {
  DocumentView& view = ScriptTarget();
  ScriptHeap* heap = view.m_heap;
  if (!m_globalRecordResult || heap == nullptr || !view.EnsureScriptGlobal()) {
    return false;
  }
  ScriptValue value;
  ScriptErrorCode error = m_globalRecordResult->CreateRecordSet(RowPosition::At(m_globalRecordOrdinal), *heap, value);
  if (!IsError(error)) {
    error = ScriptSetMemberByName(*heap, view, StringSlice(std::u16string_view(kGlobalRecordSetName)), value);
  }
  heap->Release(value);
  return !IsError(error);
}

}  // namespace nubrio
