#pragma once

// SpecialPagePresenter: makes the special pages a document view shows in
// place of the book text: query pages over the result of a query, index
// pages over one or two index tables of the book, and the list pages (a
// word list, the search history), from the anchors that name them and from
// the requests that carry their arguments. Each page writes the anchor
// that opens it again, so that a saved place and the history come back to
// it. It keeps the text a rebuilt search page takes back and the services
// the word-search pages use.

#include <cstdint>
#include <memory>

#include "core/containers/RefCounted.h"
#include "core/text/StringSlice.h"
#include "database/rows/TableSource.h"
#include "reader/view/SpecialPageRequests.h"

namespace nubrio {

class BookGuide;
class ShownDocument;
class HostCommand;
class ListPageView;
class PageActivity;
class PlaceMoves;
class QueryResult;
class ShownPage;
class ViewSurroundings;
class WordSearchServices;
class WordSearchView;

class SpecialPagePresenter {
 public:
  SpecialPagePresenter(ViewSurroundings& view, ShownPage& shown, PlaceMoves& moves, PageActivity& activity,
                       const BookGuide& guide, ShownDocument& pageOwner);
  ~SpecialPagePresenter();
  SpecialPagePresenter(const SpecialPagePresenter&) = delete;
  SpecialPagePresenter& operator=(const SpecialPagePresenter&) = delete;

  // Each writes the anchor that opens the page again ("$vrpsql&...",
  // "$vrpindex&...", "$vrpwordlist&L", "$vrpsearchhistory") into anchor;
  // null when it cannot be made.
  [[nodiscard]] std::unique_ptr<WordSearchView> CreateSqlPage(RefPtr<QueryResult> result,
                                                              const QueryPageRequest& request,
                                                              StringSlice& anchor);
  [[nodiscard]] std::unique_ptr<WordSearchView> OpenQueryPage(const QueryPageRequest& request,
                                                              StringSlice& anchor);
  [[nodiscard]] std::unique_ptr<WordSearchView> CreateIndexPage(const IndexPageRequest& request,
                                                                StringSlice& anchor);
  [[nodiscard]] std::unique_ptr<ListPageView> CreateListPage(const ListPageRequest& request,
                                                             StringSlice& anchor);

  // The pages the names after "$" ask for. A page opened from its anchor
  // alone has options 0 and no texts: its saved state brings them back
  // when a place reopens it.
  [[nodiscard]] std::unique_ptr<SpecialContent> OpenIndexAnchor(const IndexPageName& name);
  [[nodiscard]] std::unique_ptr<SpecialContent> OpenQueryAnchor(const SqlPageName& name);
  [[nodiscard]] std::unique_ptr<SpecialContent> OpenWordListAnchor(const StringSlice& name,
                                                                   StringSlice& anchor);
  [[nodiscard]] std::unique_ptr<SpecialContent> OpenSearchHistoryAnchor(StringSlice& anchor);

  // The pages of the requests that carry arguments: the word list (display,
  // add a word, add an entry), the search history, query pages (sql_search, sql_bullet_search)
  // and index pages (index_search, filtered_index_search,
  // cond_index_search, ideogram_search). Each reads its arguments by
  // position; a missing required one, or an options word that is no
  // number, fails the request (null).
  [[nodiscard]] std::unique_ptr<SpecialContent> OpenWordListRequest(const HostCommand& request,
                                                                    StringSlice& anchor);
  [[nodiscard]] std::unique_ptr<SpecialContent> OpenSearchHistoryRequest(StringSlice& anchor);
  [[nodiscard]] std::unique_ptr<SpecialContent> OpenQueryRequest(const HostCommand& request,
                                                                 StringSlice& anchor);
  [[nodiscard]] std::unique_ptr<SpecialContent> OpenIndexRequest(const HostCommand& request,
                                                                 StringSlice& anchor);

  // The pending text goes into the page when it was kept for a page of the
  // same input mode over a table of the same language; otherwise it is
  // dropped.
  [[nodiscard]] bool RestorePendingSearchState(WordSearchView& view, std::uint32_t viewFlags,
                                               std::uint32_t sourceFlags);
  void KeepPendingSearchState(const PendingSearchState& state) { m_pendingSearch = state; }
  [[nodiscard]] const PendingSearchState& GetPendingSearchState() const { return m_pendingSearch; }
  // What the word-search pages ask of the look-ups and pop-ups; by default
  // the view's own (ViewWordSearchServices).
  void SetWordSearchServices(WordSearchServices* services) { m_services = services; }
  [[nodiscard]] WordSearchServices* GetWordSearchServices();

 private:
  // The word list table "wl_" + the language's name of the open database,
  // made when missing, with its six columns; null when there is none.
  [[nodiscard]] RefPtr<TableSource> OpenWordListRecords(std::uint32_t language, std::uint32_t& primary);
  void PrepareWordSearchPage(WordSearchView& page);

  ViewSurroundings& m_view;
  ShownPage& m_shown;
  PlaceMoves& m_moves;
  PageActivity& m_activity;
  const BookGuide& m_guide;
  // The owner the pages it makes take: the view itself.
  ShownDocument& m_pageOwner;
  PendingSearchState m_pendingSearch;
  WordSearchServices* m_services = nullptr;
  std::unique_ptr<WordSearchServices> m_viewServices;
};

}  // namespace nubrio
