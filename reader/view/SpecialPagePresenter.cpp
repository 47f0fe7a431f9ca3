// The special pages the view makes: query pages over the result of a
// query, index pages over one or two index tables of the book, and the list
// pages (a word list, the search history). Each page writes the anchor
// that opens it again, so that a saved place and the history come back to
// it.
#include "reader/view/SpecialPagePresenter.h"

#include <string>

#include "book/document/BookIndexTable.h"
#include "book/document/Document.h"
#include "core/encoding/LanguageTable.h"
#include "database/query/QueryParser.h"
#include "database/query/QueryResult.h"
#include "library/host/PageWindow.h"
#include "pages/list/ListPageAnchors.h"
#include "pages/list/ListPageView.h"
#include "pages/list/SearchHistoryPageView.h"
#include "pages/list/WordListPageView.h"
#include "pages/wordsearch/WordSearchView.h"
#include "reader/view/PageActivity.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ShownPage.h"
#include "reader/view/SpecialPageRequests.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"
#include "reader/view/ViewWordSearchServices.h"

namespace nubrio {

namespace {

constexpr char16_t kDollar[] = u"$";
constexpr char16_t kTableIdPrefix[] = u"tableid=";
constexpr char16_t kDefaultTable[] = u"special_table=default";
constexpr std::uint32_t kLanguageBits = 0x3FF;
constexpr std::uint32_t kInputModeShift = 16;
constexpr std::uint32_t kInputModeBits = 0xF;
// An input mode of 3 is the default one.
constexpr std::uint32_t kDefaultInputMode = 3;

// The name vrpsearchhistory becomes $vrpsearchhistory. The anchor is overwritten before the name
// is appended, so the two must be different strings; on false the callers return no page.
bool PrefixDollar(const StringSlice& name, StringSlice& anchor) {
  anchor = StringSlice(std::u16string_view(kDollar));
  return anchor.Append(name);
}

// Folds the default mode 3 onto 0 so that both forms compare equal: 0x30000 and 0 give 0, while
// 0x20000 gives 2.
std::uint32_t InputModeOf(std::uint32_t flags) {
  const std::uint32_t mode = (flags >> kInputModeShift) & kInputModeBits;
  return mode == kDefaultInputMode ? 0 : mode;
}

}  // namespace

SpecialPagePresenter::SpecialPagePresenter(ViewSurroundings& view, ShownPage& shown, PlaceMoves& moves,
                                           PageActivity& activity, const BookGuide& guide,
                                           ShownDocument& pageOwner)
    : m_view(view),
      m_shown(shown),
      m_moves(moves),
      m_activity(activity),
      m_guide(guide),
      m_pageOwner(pageOwner) {}

// Defaulted here and not in the header, because deleting m_viewServices needs the complete
// WordSearchServices type, which the header only declares.
SpecialPagePresenter::~SpecialPagePresenter() = default;

// Services that were set win and are not owned here. While none are set, the view's own object is
// made on first need and then kept for the presenter's life.
WordSearchServices* SpecialPagePresenter::GetWordSearchServices() {
  if (m_services == nullptr) {
    if (m_viewServices == nullptr) {
      m_viewServices = std::make_unique<ViewWordSearchServices>(m_activity);
    }
    return m_viewServices.get();
  }
  return m_services;
}

void SpecialPagePresenter::PrepareWordSearchPage(WordSearchView& page) { page.SetServices(GetWordSearchServices()); }

// Writes the anchor first and builds the page second, so a name that cannot be written costs no
// page. The title and options go to the page but not into the anchor.
std::unique_ptr<WordSearchView> SpecialPagePresenter::CreateSqlPage(RefPtr<QueryResult> result,
                                                            const QueryPageRequest& request, StringSlice& anchor) {
  if (!result) {
    return nullptr;
  }
  SqlPageName name;
  name.iconNumber = request.iconNumber;
  name.iconFlag = request.iconFlag;
  name.query = request.query;
  name.recordSetName = request.recordSetName;
  StringSlice written;
  if (!WriteSqlPageName(name, written) || !PrefixDollar(written, anchor)) {
    return nullptr;
  }
  auto page = std::make_unique<WordSearchView>(m_pageOwner, m_view.Services().pageWindow, m_view.GetSurface());
  PrepareWordSearchPage(*page);
  // Read before the result is moved into the page, since the moved-from pointer can no longer be
  // asked. The flags decide below whether pending text fits this page's language.
  const std::uint32_t source = result->GetSourceFlags();
  page->SetQuery(std::move(result), request.title, request.query);
  page->SetRowIcon(request.iconNumber, request.iconFlag);
  if (!request.recordSetName.IsEmpty()) {
    page->SetRecordSetName(request.recordSetName);
  }
  // The input method that option 0x100 attaches has no counterpart here.
  page->SetOptions(request.options);
  (void)RestorePendingSearchState(*page, request.options, source);
  return page;
}

// The document test comes first so that RunQuery is not reached without one; an error and a
// missing result both give null.
std::unique_ptr<WordSearchView> SpecialPagePresenter::OpenQueryPage(const QueryPageRequest& request, StringSlice& anchor) {
  RefPtr<QueryResult> result;
  if (!m_shown.HasDocument() || IsError(RunQuery(request.query.View(), m_shown.GetOpenDocument(), result)) ||
      !result) {
    return nullptr;
  }
  return CreateSqlPage(std::move(result), request, anchor);
}

// Opens the tables, settles the ordinals, writes the anchor from the settled name and only then
// builds the page from the same values, so page and anchor agree. A second table that does not
// open is no failure: the request becomes a one-table page.
std::unique_ptr<WordSearchView> SpecialPagePresenter::CreateIndexPage(const IndexPageRequest& request, StringSlice& anchor) {
  Document* document = m_shown.GetOpenDocument();
  if (!m_shown.HasDocument()) {
    return nullptr;
  }
  const IndexPageName& name = request.name;
  auto openTable = [document](std::uint32_t id) {
    // Id 12 gives the selector tableid=12, while 65535 or more gives special_table=default without
    // a number.
    StringSlice selector(std::u16string_view(id < kDefaultSpecialTableId ? kTableIdPrefix : kDefaultTable));
    if (id < kDefaultSpecialTableId) {
      const std::string digits = std::to_string(id);
      if (!selector.AppendChars(std::u16string(digits.begin(), digits.end()))) {
        return RefPtr<BookIndexTable>();
      }
    }
    return BookIndexTable::FromTable(document->OpenResourceByName(selector));
  };
  RefPtr<BookIndexTable> first = openTable(name.tableId);
  RefPtr<BookIndexTable> second;
  // Ids from 65535 up mean no second table here, whereas for the first table they select the
  // default one.
  if (name.secondTableId < kDefaultSpecialTableId) {
    second = openTable(name.secondTableId);
  }
  if (!first) {
    return nullptr;
  }
  IndexPageName written = name;
  // The key is looked up only when the name carries no entry ordinal, so an ordinal from an anchor
  // is kept. A key that is not found gives the entry count: with 40 entries, entryOrdinal becomes
  // 40, and the page is still set up through SetTablesAt.
  if (second && !request.key.IsEmpty() && written.entryOrdinal == kNoPageNumber) {
    IndexPosition position;
    written.entryOrdinal = first->FindKey(request.key.View(), position, true) ? first->OrdinalFromPosition(position)
                                                                              : first->GetEntryCount();
  }
  if (!second) {
    // Clears what belongs to a second table, also when one was asked for but did not open;
    // otherwise the anchor would name a table the page does not show.
    written.secondTableId = kNoPageNumber;
    written.secondOrdinal = kNoPageNumber;
    written.entryOrdinal = kNoPageNumber;
  } else if (written.secondOrdinal == kNoPageNumber) {
    // The page gets the ordinal its anchor names, so that reopening it
    // makes the same page.
    written.secondOrdinal = kUnknownSecondOrdinal;
  }
  StringSlice text;
  if (!WriteIndexPageName(written, text) || !PrefixDollar(text, anchor)) {
    return nullptr;
  }
  auto page = std::make_unique<WordSearchView>(m_pageOwner, m_view.Services().pageWindow, m_view.GetSurface());
  PrepareWordSearchPage(*page);
  const std::uint32_t source = first->GetHeaderCode();
  if (second && written.entryOrdinal != kNoPageNumber) {
    page->SetTablesAt(first, second, written.secondOrdinal, written.entryOrdinal);
  } else if (second) {
    page->SetTables(first, second, written.secondOrdinal);
  } else {
    page->SetTable(first);
  }
  page->SetIdeographic(name.ideographic);
  page->SetOptions(request.options);
  if (!name.recordSetName.IsEmpty()) {
    page->SetRecordSetName(name.recordSetName);
  }
  // Text given by the request wins over pending text, which then stays stored and untouched for a
  // later page.
  if (!request.stateText.IsEmpty()) {
    page->RestoreTypedText(request.stateText);
  } else {
    (void)RestorePendingSearchState(*page, request.options, source);
  }
  page->SetTexts(request.headerText, request.levelTwoText);
  return page;
}

// A match hands over the text without clearing it, so the next matching page gets it as well; an
// empty text or a mismatch resets the whole state.
bool SpecialPagePresenter::RestorePendingSearchState(WordSearchView& view, std::uint32_t viewFlags,
                                             std::uint32_t sourceFlags) {
  PendingSearchState& pending = m_pendingSearch;
  // Only the low 10 bits of the language count: 0x409 and 0x809 both reduce to 0x009 and match. A
  // kind of 0x30000 likewise matches options 0.
  if (!pending.text.IsEmpty() && InputModeOf(pending.kind) == InputModeOf(viewFlags) &&
      (pending.source & kLanguageBits) == (sourceFlags & kLanguageBits)) {
    view.RestoreTypedText(pending.text);
    return true;
  }
  pending = PendingSearchState();
  return false;
}

// A word list's anchor carries its language, so request.language must be the one the records were
// opened for; OpenWordListRecords delivers both together.
std::unique_ptr<ListPageView> SpecialPagePresenter::CreateListPage(const ListPageRequest& request, StringSlice& anchor) {
  if (!request.records ||
      (request.kind != ContentKind::kWordList && request.kind != ContentKind::kSearchHistory)) {
    return nullptr;
  }
  StringSlice name;
  if (request.kind == ContentKind::kWordList) {
    if (!WriteWordListAnchorName(request.language, name)) {
      return nullptr;
    }
  } else {
    name = StringSlice(kSearchHistoryAnchorName);
  }
  if (!PrefixDollar(name, anchor)) {
    return nullptr;
  }
  std::unique_ptr<ListPageView> page;
  if (request.kind == ContentKind::kWordList) {
    auto words = std::make_unique<WordListPageView>(m_pageOwner, m_view.Services().pageWindow, m_view.GetSurface());
    if (request.entry.has_value()) {
      words->SetPendingEntry(*request.entry);
    }
    page = std::move(words);
  } else {
    page = std::make_unique<SearchHistoryPageView>(m_pageOwner, m_view.Services().pageWindow, m_view.GetSurface());
  }
  page->Configure(request.records, request.selection, request.flags);
  page->SetMessage(request.messageId);
  // The rows' table names the page until the page names itself.
  StringSlice title;
  if (request.records->GetTableName(title, false)) {
    page->SetTitle(title);
  }
  page->UpdateTitle();
  return page;
}

// A page opened from its anchor alone has options 0 and no texts: its
// saved state brings them back when a place reopens it.
std::unique_ptr<SpecialContent> SpecialPagePresenter::OpenIndexAnchor(const IndexPageName& name) {
  // The key stays empty, so CreateIndexPage takes the ordinals from the name without a lookup. The
  // anchor it writes is dropped, as this caller asks for none.
  IndexPageRequest request;
  request.name = name;
  StringSlice written;
  return CreateIndexPage(request, written);
}

std::unique_ptr<SpecialContent> SpecialPagePresenter::OpenQueryAnchor(const SqlPageName& name) {
  QueryPageRequest request;
  request.query = name.query;
  request.iconNumber = name.iconNumber;
  request.iconFlag = name.iconFlag;
  request.recordSetName = name.recordSetName;
  StringSlice written;
  return OpenQueryPage(request, written);
}

std::unique_ptr<SpecialContent> SpecialPagePresenter::OpenWordListAnchor(const StringSlice& name,
                                                                         StringSlice& anchor) {
  // A negative result means the name gave no language; the 64-bit type leaves room for that beside
  // the 32-bit ids.
  const std::int64_t language = ParseWordListLanguage(name);
  if (language < 0 || !m_shown.HasDocument() || !m_shown.GetOpenDocument()->IsDatabase()) {
    return nullptr;
  }
  ListPageRequest request;
  request.kind = ContentKind::kWordList;
  // The second argument is an output: request.language receives the id cut to 10 bits, and
  // CreateListPage writes that shorter id into the anchor.
  request.records = OpenWordListRecords(static_cast<std::uint32_t>(language), request.language);
  if (!request.records) {
    return nullptr;
  }
  return CreateListPage(request, anchor);
}

std::unique_ptr<SpecialContent> SpecialPagePresenter::OpenSearchHistoryAnchor(StringSlice& anchor) {
  if (!m_shown.HasDocument() || !m_shown.GetOpenDocument()->IsDatabase()) {
    return nullptr;
  }
  ListPageRequest request;
  request.kind = ContentKind::kSearchHistory;
  request.records = m_moves.GetSearchHistoryRecords();
  if (!request.records) {
    return nullptr;
  }
  return CreateListPage(request, anchor);
}

}  // namespace nubrio
