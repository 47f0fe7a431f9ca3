// The book's guide: its reference table names places ("start", "toc") and
// index tables whose entries point into the text. The view goes to the
// start, to the table of contents (else the start, else the container's
// table of contents, else the first page), to entry N of the named places,
// to a random entry of an index, and makes a query result positioned at
// the entry the current page belongs to.
#include <array>

#include "book/document/BookIndexTable.h"
#include "book/document/Document.h"
#include "book/index/IndexEntryReader.h"
#include "core/system/RandomGenerator.h"
#include "database/query/QueryResult.h"
#include "reader/view/DocumentView.h"
#include "reader/view/ReferenceTable.h"

namespace nubrio {

namespace {

constexpr char16_t kStartName[] = u"start";
constexpr char16_t kTocName[] = u"toc";
constexpr char16_t kTablePrefix[] = u"table=";
constexpr char16_t kDefaultTable[] = u"special_table=default";
constexpr std::uint32_t kPositionTag = 1;

StringSlice Text(const char16_t* text) { return StringSlice(std::u16string_view(text)); }

RefPtr<BookIndexTable> OpenNamedTable(Document& document, const StringSlice* name) {
  StringSlice selector = Text(name != nullptr ? kTablePrefix : kDefaultTable);
  if (name != nullptr && !selector.Append(*name)) {
    return {};
  }
  return BookIndexTable::FromTable(document.OpenResourceByName(selector));
}

}  // namespace

bool DocumentView::GoToStart() {
  EntryInfo entry;
  return HasDocument() && FindReferenceEntry(m_document.Get(), Text(kStartName), ReferenceMode::kNamedPlace, entry) &&
         GoToEntry(entry);
}

bool DocumentView::GoToStartEntry() { return GoToStart(); }

bool DocumentView::GoToTableOfContents() {
  if (!HasDocument() || m_document->GetReader() == nullptr) {
    return false;
  }
  EntryInfo entry;
  const bool found = FindReferenceEntry(m_document.Get(), Text(kTocName), ReferenceMode::kNamedPlace, entry) ||
                     FindReferenceEntry(m_document.Get(), Text(kStartName), ReferenceMode::kNamedPlace, entry);
  if (found && GoToEntry(entry)) {
    return true;
  }
  const ParsedUrl& url = m_document->GetUrl();
  if (url.GetKind() == UrlKind::kBookLink && url.GetNumber() > 0) {
    StringSlice container;
    container.AssignRange(url.GetText(), 0, url.GetNumber());
    if (!container.IsEmpty()) {
      LifetimeGuard guard(&m_lifetime);
      return Navigate(container, false) && guard.IsAlive() && GoToTableOfContents();
    }
  }
  return GoToFirstPage();
}

std::uint32_t DocumentView::GetDocumentEntryCount() const { return CountReferenceEntries(m_document.Get()); }

bool DocumentView::GetEntryText(std::uint32_t n, StringSlice& text) const {
  EntryInfo entry;
  if (!GetReferenceEntry(m_document.Get(), n, entry)) {
    return false;
  }
  text = entry.value.IsEmpty() ? entry.name : entry.value;
  return !text.IsEmpty();
}

bool DocumentView::GoToEntryNumber(std::uint32_t n) {
  EntryInfo entry;
  return HasDocument() && GetReferenceEntry(m_document.Get(), n, entry) && GoToEntry(entry);
}

bool DocumentView::GoToRandomEntry(const StringSlice* table) {
  if (!HasDocument()) {
    return false;
  }
  RefPtr<BookIndexTable> index = OpenNamedTable(*m_document, table);
  // An index without entries has no entry to go to (and nothing to divide
  // the drawn value by).
  const std::uint32_t count = index ? index->GetEntryCount() : 0;
  if (count == 0) {
    return false;
  }
  RandomGenerator random;
  if (m_randomSeed.has_value()) {
    random.SetSeed(*m_randomSeed);
  }
  IndexPosition position = index->PositionFromOrdinal(random.Next() % count);
  IndexEntryReader entry(*index);
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  std::uint32_t textPosition = 0;
  if (!entry.IsValid() || !entry.Seek(position) || !entry.ResolveLinks(position) || !entry.Seek(position) ||
      !entry.FindTag(kPositionTag, length, perEntry) || !entry.ReadValue(textPosition)) {
    return false;
  }
  return GoToPosition(textPosition);
}

RefPtr<QueryResult> DocumentView::QueryFromCurrentPage(const StringSlice& table, QueryCursor& cursor) {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  if (!HasDocument() || m_document->GetReader() == nullptr || !GetPageRange(start, end)) {
    return {};
  }
  RefPtr<BookIndexTable> index = OpenNamedTable(*m_document, &table);
  std::array<std::uint32_t, 2> found{};
  if (!index || !m_document->GetReader()->FindIndexEntryAt(start, index.Get(), found)) {
    return {};
  }
  RefPtr<QueryResult> result;
  result.Adopt(new (std::nothrow) QueryResult(index));
  if (result) {
    (void)result->FindFrom(index->PositionFromOrdinal(found[0]), cursor);
  }
  return result;
}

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
