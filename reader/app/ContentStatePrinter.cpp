/*
 * Writes the state of the main view as plain text to a stream the caller passes, one printer per
 * aspect: content, search box, page and anchors. Each printer finds the view afresh through the
 * current Application, so nothing is kept between calls and they may run in any order. Where the
 * view or the part asked for is absent, a printer still writes a line saying so and answers true,
 * so a reader of the output gets a reply to each request.
 */
#include "reader/app/ContentStatePrinter.h"

#include <cstdint>
#include <ostream>
#include <string>

#include "book/document/BookIndexTable.h"
#include "database/query/QueryResult.h"
#include "database/rows/DatabaseRecordSet.h"
#include "pages/list/ListPageView.h"
#include "pages/wordsearch/WordSearchView.h"
#include "platform/backend/Utf8.h"
#include "platform/win/Input.h"
#include "platform/win/WindowData.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/AudioStatusView.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

std::string Utf8(const StringSlice& text) { return platform::Utf16ToUtf8(text.View()); }

// Null as soon as one link is absent: no Application alive, no document window in it, or no view
// in that window. Callers test only this one pointer.
ReaderView* MainView() {
  Application* application = Application::Current();
  DocumentWindow* window = application != nullptr ? application->GetDocumentWindow() : nullptr;
  return window != nullptr ? window->GetView() : nullptr;
}

// The matches of a result, counted by walking it; its table bounds the walk.
std::uint64_t CountMatches(QueryResult& result) {
  QueryCursor cursor;
  std::uint64_t count = 0;
  // A result without a table gets a bound of 0 and so counts as 0, whatever its cursor would
  // yield. With a table of 5 entries the walk stops after 5 steps even if no sentinel has come.
  const std::uint64_t most = result.GetTable() != nullptr ? result.GetTable()->GetEntryCount() : 0;
  for (IndexPosition at = result.First(cursor); !at.IsSentinel() && count < most; at = result.Next(cursor)) {
    ++count;
  }
  return count;
}

// The entries of the page's first level: the first table a query binds,
// else the query's matches, else the page's table.
std::uint64_t CountFirstLevel(const WordSearchView& page) {
  if (QueryResult* query = page.GetQuery()) {
    if (query->CountActiveTables() > 0) {
      RefPtr<BookIndexTable> first = query->GetActiveTable(0);
      // A query with active tables whose first one is null counts as 0; it does not fall back to
      // the query's matches.
      return first ? first->GetEntryCount() : 0;
    }
    return CountMatches(*query);
  }
  return page.GetTable() != nullptr ? page.GetTable()->GetEntryCount() : 0;
}

// Continues the line PrintContentState has begun, hence the leading space and no newline at the
// end.
void PrintWordSearchPage(const WordSearchView& page, std::ostream& out) {
  out << " title=\"" << Utf8(page.GetTitle()) << "\" start=" << page.GetReferencePosition()
      << " count=" << CountFirstLevel(page) << " recordset=\"" << Utf8(page.GetRecordSetName())
      << "\" options=" << page.GetOptions();
}

void PrintListPage(ListPageView& page, std::ostream& out) {
  StringSlice name;
  TableSource* records = page.GetRecords();
  // The name is cleared on failure too, so the field prints as an empty pair of quotes and not as
  // whatever the failed call left.
  if (records == nullptr || !records->GetTableName(name, false)) {
    name.Clear();
  }
  out << " recordset=\"" << Utf8(name) << "\" columns=";
  // The cast also gives null for null records. The line then ends in a bare "columns=", the same
  // as for a table with no columns.
  auto* rows = dynamic_cast<DatabaseRecordSet*>(records);
  if (rows == nullptr) {
    return;
  }
  const DatabaseTable& table = rows->GetTable();
  const char* separator = "";
  for (std::int32_t column = table.FirstColumn(); column >= 0; column = table.NextColumn(column)) {
    // The cast prints the type as a number. Two columns named a and b of types 1 and 2 come out as
    // "a:1,b:2": the separator is empty before the first and a comma from then on.
    out << separator << Utf8(table.ColumnName(column)) << ':' << static_cast<std::uint32_t>(table.ColumnType(column));
    separator = ",";
  }
}

}  // namespace

bool PrintContentState(std::ostream& out) {
  ReaderView* view = MainView();
  if (view == nullptr) {
    out << "content kind=0 anchor=\"\"\n";
    return true;
  }
  out << "content kind=" << static_cast<std::uint32_t>(view->GetContentKind()) << " anchor=\""
      << Utf8(view->Contents().GetAnchor()) << '"';
  if (const WordSearchView* page = view->Contents().GetWordSearchPage()) {
    PrintWordSearchPage(*page, out);
  } else if (ListPageView* list = view->Contents().GetListPage()) {
    PrintListPage(*list, out);
  }
  out << '\n';
  return true;
}

bool PrintSearchBoxState(std::ostream& out) {
  ReaderView* view = MainView();
  const WordSearchView* page = view != nullptr ? view->Contents().GetWordSearchPage() : nullptr;
  const SearchBox* box = page != nullptr ? page->GetSearchBox() : nullptr;
  // A box whose window does not exist yet counts as none, since the id and the focus below are
  // read from that window.
  if (box == nullptr || box->GetWindow() == nullptr) {
    out << "searchbox none\n";
    return true;
  }
  const Rect& rect = box->GetRect();
  out << "searchbox id=" << platform::GetWindowLongW(box->GetWindow(), platform::GWL_ID) << " rect=" << rect.x << ',' << rect.y << ','
      << rect.width << ',' << rect.height << " text=\"" << Utf8(box->GetText()) << "\" focused="
      << (platform::GetFocus() == box->GetWindow() ? 1 : 0) << '\n';
  return true;
}

bool PrintPageState(std::ostream& out) {
  ReaderView* view = MainView();
  if (view == nullptr) {
    out << "page kind=0\n";
    return true;
  }
  if (WordSearchView* page = view->Contents().GetWordSearchPage()) {
    // The page's own description is written as it comes; no newline is added here.
    out << page->DescribePage();
    return true;
  }
  if (ListPageView* page = view->Contents().GetListPage()) {
    out << page->DescribePage();
    return true;
  }
  // The kind is what makes the static_cast below valid, and the null test must precede the
  // dereference.
  if (view->GetContentKind() == ContentKind::kAudioStatus && view->GetCurrentContent() != nullptr) {
    out << static_cast<AudioStatusView&>(*view->GetCurrentContent()).DescribePage();
    return true;
  }
  out << "page kind=" << static_cast<std::uint32_t>(view->GetContentKind()) << '\n';
  return true;
}

bool PrintAnchorState(std::ostream& out) {
  ReaderView* view = MainView();
  const PageContent* content = view != nullptr ? view->GetPageContent() : nullptr;
  Paginator* paginator = content != nullptr ? content->GetPagePaginator() : nullptr;
  if (paginator == nullptr) {
    out << "anchors none\n";
    return true;
  }
  const AnchorList& anchors = content->GetAnchors();
  out << "anchors hosts=" << anchors.HostCount() << " shown=\"";
  for (std::uint32_t i = 0; i < anchors.ShownCount(); ++i) {
    out << (i == 0 ? "" : ",") << Utf8(anchors.GetShown(i));
  }
  out << "\"\n";
  for (std::uint32_t i = 0; i < anchors.HostCount(); ++i) {
    const AnchorList::LogHost& host = anchors.GetHost(i);
    out << "host " << i << " url=\"" << Utf8(host.url) << "\" prefix=\"" << Utf8(host.prefix)
        << "\" encoding=" << host.encoding << '\n';
  }
  const TypedPagedArray<AnchorEntry>* page = paginator->GetPageAnchors();
  // The page's anchors may be null, which the loop condition takes as an empty list.
  for (std::uint32_t i = 0; page != nullptr && i < page->Count(); ++i) {
    const AnchorEntry& entry = page->Get(i);
    // The cast shows a host word of 0xFFFFFFFF as -1. std::hex stays set on the stream, so
    // std::dec must follow the key, or the next position would print in hexadecimal.
    out << "anchor at=" << entry.position << " host=" << static_cast<std::int32_t>(entry.words[0]) << " key=" << std::hex
        << entry.words[1] << std::dec << '\n';
  }
  return true;
}

}  // namespace nubrio
