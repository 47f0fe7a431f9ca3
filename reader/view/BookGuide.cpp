// The book's guide as the view shows it: the named places of its
// reference table, a query result positioned at the entry the current page
// belongs to, and the position of a reference.
#include "reader/view/BookGuide.h"

#include <array>

#include "book/document/BookIndexTable.h"
#include "book/document/Document.h"
#include "database/query/QueryResult.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReferenceTable.h"
#include "reader/view/ShownPage.h"

namespace nubrio {

std::uint32_t BookGuide::GetEntryCount() const { return CountReferenceEntries(m_shown.GetOpenDocument()); }

bool BookGuide::GetEntryText(std::uint32_t n, StringSlice& text) const {
  EntryInfo entry;
  // On failure text keeps whatever the caller had in it; once an entry is found it is overwritten,
  // even when the result is still false because title and type are both empty.
  if (!GetReferenceEntry(m_shown.GetOpenDocument(), n, entry)) {
    return false;
  }
  text = entry.value.IsEmpty() ? entry.name : entry.value;
  return !text.IsEmpty();
}

RefPtr<QueryResult> BookGuide::QueryFromCurrentPage(const StringSlice& table, QueryCursor& cursor) const {
  Document* document = m_shown.GetOpenDocument();
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  const PageContent* page = m_shown.GetPageContent();
  if (document == nullptr || document->GetReader() == nullptr || page == nullptr ||
      !page->GetPageRange(start, end)) {
    return {};
  }
  RefPtr<BookIndexTable> index = OpenNamedIndexTable(*document, &table);
  std::array<std::uint32_t, 2> found{};
  // Only the page's start is looked up, so a page holding several entries yields the one its first
  // position belongs to; the end is not used.
  if (!index || !document->GetReader()->FindIndexEntryAt(start, index.Get(), found)) {
    return {};
  }
  RefPtr<QueryResult> result;
  result.Adopt(new (std::nothrow) QueryResult(index));
  // The allocation does not throw, so running out of memory returns null. The search's own outcome
  // is dropped: the caller gets the result even if the cursor found no place.
  if (result) {
    (void)result->FindFrom(index->PositionFromOrdinal(found[0]), cursor);
  }
  return result;
}

std::int32_t BookGuide::FindReferencePosition(const StringSlice& name) const {
  if (name.IsEmpty()) {
    const PageContent* page = m_shown.GetPageContent();
    return page != nullptr ? page->GetPageStart() : -1;
  }
  EntryInfo entry;
  // An anchor that is listed without a number counts as not found, so kNone never leaves here as a
  // position.
  if (!FindReferenceEntry(m_shown.GetOpenDocument(), name, ReferenceMode::kAnchor, entry) ||
      entry.numbers[0] == EntryInfo::kNone) {
    return -1;
  }
  return static_cast<std::int32_t>(entry.numbers[0]);
}

}  // namespace nubrio
