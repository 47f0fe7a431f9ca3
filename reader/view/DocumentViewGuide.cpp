// The book's guide as the view shows it: the named places of its
// reference table, a query result positioned at the entry the current page
// belongs to, and the position of a reference.
#include <array>

#include "book/document/BookIndexTable.h"
#include "book/document/Document.h"
#include "database/query/QueryResult.h"
#include "reader/view/DocumentView.h"
#include "reader/view/ReferenceTable.h"

namespace nubrio {

std::uint32_t DocumentView::GetDocumentEntryCount() const { return CountReferenceEntries(m_document.Get()); }

// The entry's value is preferred and its name stands in when the value is empty. An entry with
// neither answers false, as a missing one does.
bool DocumentView::GetEntryText(std::uint32_t n, StringSlice& text) const {
  EntryInfo entry;
  if (!GetReferenceEntry(m_document.Get(), n, entry)) {
    return false;
  }
  text = entry.value.IsEmpty() ? entry.name : entry.value;
  return !text.IsEmpty();
}

// The start of the shown page is looked up in the named index table, and the result is positioned
// from the entry found. Without a document, a reader, a page range, the table or an entry for the
// page, the returned pointer is null.
RefPtr<QueryResult> DocumentView::QueryFromCurrentPage(const StringSlice& table, QueryCursor& cursor) {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  if (!HasDocument() || m_document->GetReader() == nullptr || !GetPageRange(start, end)) {
    return {};
  }
  RefPtr<BookIndexTable> index = OpenNamedIndexTable(*m_document, &table);
  std::array<std::uint32_t, 2> found{};
  if (!index || !m_document->GetReader()->FindIndexEntryAt(start, index.Get(), found)) {
    return {};
  }
  RefPtr<QueryResult> result;
  // This form of new gives null when memory runs out, hence the test before the result is
  // positioned.
  result.Adopt(new (std::nothrow) QueryResult(index));
  if (result) {
    (void)result->FindFrom(index->PositionFromOrdinal(found[0]), cursor);
  }
  return result;
}

// An empty name asks for the place of the current page; -1 tells that the reference is unknown or
// has no position.
std::int32_t DocumentView::FindReferencePosition(const StringSlice& name) {
  if (name.IsEmpty()) {
    return GetPageStartPosition();
  }
  EntryInfo entry;
  if (!FindReferenceEntry(m_document.Get(), name, ReferenceMode::kAnchor, entry) ||
      entry.numbers[0] == EntryInfo::kNone) {
    return -1;
  }
  return static_cast<std::int32_t>(entry.numbers[0]);
}

// Another content is left for the book text first; if that fails, nothing is laid out or reported.
void DocumentView::RelayoutCurrentPage() {
  bool contentChanged = false;
  bool moved = false;
  if (!ReturnToPageContent(false, contentChanged, moved)) {
    return;
  }
  Reload();
  OnPageShown();
}

}  // namespace nubrio
