// What Enter and a chosen row lead to: the wildcard, exact, similar-word
// and correction searches, "Sorry, can't help.", and the entry behind a
// row, opened in this book, in another one, or handed to the page's
// script.
#include <algorithm>
#include <new>

#include "book/document/BookIndexTable.h"
#include "book/document/Document.h"
#include "book/index/IndexEntryReader.h"
#include "database/query/QueryResult.h"
#include "layout/style/LinkTarget.h"
#include "library/AppStrings.h"
#include "library/ReaderSettings.h"
#include "library/host/HostCommand.h"
#include "library/host/PageWindow.h"
#include "library/host/ShownDocument.h"
#include "library/host/UserPrompts.h"
#include "pages/wordsearch/WildcardQuery.h"
#include "pages/wordsearch/WordSearchView.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kPositionTag = 1;
constexpr std::uint32_t kOtherBookTag = 41;
constexpr std::uint32_t kSorryText = 5112;
constexpr std::uint32_t kCorrectionText = 5114;
constexpr std::uint32_t kNotInstalledText = 5042;
// The command a position in a book is opened with (a link of kind 2).
constexpr std::uint32_t kPositionCommand = 75;
constexpr std::uint32_t kCommandObject = 23;
constexpr std::uint32_t kTitleStyle = 2;
constexpr std::uint32_t kSuggestionStyle = 1;

// A text of spaces, digits and lower-case ASCII letters alone is left to
// the other searches: the typing found it already if it is there.
bool IsPlainLowerText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t unit) {
    return unit == u' ' || (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z');
  });
}

}  // namespace

bool WordSearchView::RunWildcardSearch(const StringSlice& typed) {
  LevelSource source = CurrentSource();
  WildcardSearch search;
  search.typed = typed;
  search.storedQuery = m_storedQuery;
  search.hasTable = source.table != nullptr;
  search.tableId = source.table != nullptr ? source.table->GetFirstRecord() : 0;
  search.referencePosition = m_referencePosition;
  search.recordSetName = m_recordSetName;
  search.viewOptions = m_options;
  HostCommand command;
  switch (BuildWildcardCommand(search, command)) {
    case WildcardOutcome::kNoWildcard: return true;
    case WildcardOutcome::kNoTable: return false;
    case WildcardOutcome::kCommand: break;
  }
  if (!m_owner.HasShownDocument()) {
    return false;
  }
  const ParsedUrl url = m_owner.ShownUrl();
  // The page is replaced: nothing of this view may be touched after.
  (void)m_owner.OpenPageWithRequest(url, command);
  return false;
}

bool WordSearchView::RunExactSearch(const StringSlice& text) {
  LevelSource source = CurrentSource();
  if (source.table == nullptr || IsPlainLowerText(text.View())) {
    return false;
  }
  IndexPosition at;
  if (!source.table->FindKey(text.View(), at, true) && at.IsSentinel()) {
    return false;
  }
  // Equal keys under the collation follow one another; the first whose
  // characters are the text's is opened.
  for (std::uint32_t steps = 0; !at.IsSentinel() && steps < source.table->GetEntryCount(); ++steps) {
    StringSlice key;
    if (source.table->GetKeyText(at, key, false) && key.View() == text.View()) {
      (void)OpenEntryAt(*source.table, at);
      return true;
    }
    if (!source.table->NextMatch(at, true)) {
      break;
    }
  }
  return false;
}

bool WordSearchView::RunSimilarSearch(const StringSlice& text) {
  LevelSource source = CurrentSource();
  std::vector<WordMatch> matches;
  if (source.table == nullptr ||
      !m_services->FindSimilarWords(*source.table, text, (m_options & WordSearchOption::kSimilarPattern) != 0,
                                    matches) ||
      matches.empty()) {
    return false;
  }
  if (matches.size() == 1) {
    (void)OpenEntryAt(*source.table, matches.front().position);
    return true;
  }
  m_services->ShowMatchList(matches, FrameRect());
  return true;
}

bool WordSearchView::RunCorrection(const StringSlice& text) {
  LevelSource source = CurrentSource();
  std::vector<WordMatch> suggestions;
  if (source.table == nullptr || !m_services->SuggestSpellings(*source.table, text, suggestions) ||
      suggestions.empty()) {
    return false;
  }
  if (suggestions.size() > WordSearchServices::kMaxSuggestions) {
    suggestions.resize(WordSearchServices::kMaxSuggestions);
  }
  std::vector<PopupRun> runs;
  PopupRun title;
  (void)AppStrings::LoadSlice(kCorrectionText, title.text);
  title.style = kTitleStyle;
  runs.push_back(title);
  for (const WordMatch& suggestion : suggestions) {
    runs.push_back(PopupRun{StringSlice(std::u16string_view(u"\n  ")), kSuggestionStyle, 0, 0, StringSlice()});
    runs.push_back(PopupRun{suggestion.key, kSuggestionStyle, WordSearchServices::kEntryLinkKind,
                            source.table->OrdinalFromPosition(suggestion.position), m_globalRecordSetName});
  }
  m_services->ShowResultPopup(runs, FrameRect());
  return true;
}

void WordSearchView::ShowSorry() {
  PopupRun run;
  (void)AppStrings::LoadSlice(kSorryText, run.text);
  m_services->ShowResultPopup({run}, FrameRect());
}

Rect WordSearchView::FrameRect() const { return m_window != nullptr ? m_window->ReadingRect() : m_viewRect; }

bool WordSearchView::OpenEntry(std::int32_t row) {
  if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size() || !m_rows[static_cast<std::size_t>(row)].openable) {
    return false;
  }
  const IndexPosition position = m_rows[static_cast<std::size_t>(row)].position;
  if (!IsLastLevel()) {
    return DescendLevel(position);
  }
  LevelSource source = CurrentSource();
  return source.table != nullptr && OpenEntryAt(*source.table, position);
}

// A row of a level before the last leads to the next level's list.
bool WordSearchView::DescendLevel(const IndexPosition& position) {
  if (m_query) {
    if (!m_query->ReadActiveTableEntry(static_cast<std::uint32_t>(m_level), position, m_cursor)) {
      return false;
    }
    Current().second = position;
    SelectLevel(m_level + 1);
    Current() = LevelState();
  } else {
    StringSlice key;
    m_savedFirstPosition = position;
    SelectLevel(2);
    Current() = LevelState();
    if (m_table && m_secondTable && m_table->GetKeyText(position, key, false)) {
      IndexPosition found;
      (void)m_secondTable->FindKey(key.View(), found, false);
      Current().top = found;
    }
  }
  BuildHeader();
  Reposition();
  return false;
}

bool WordSearchView::OpenEntryAt(BookIndexTable& table, const IndexPosition& at) {
  IndexEntryReader entry(table);
  IndexPosition position = at;
  if (!entry.IsValid() || !entry.Seek(position)) {
    return false;
  }
  (void)entry.ResolveLinks(position);
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  if (!entry.Seek(position) || !entry.FindTag(kPositionTag, length, perEntry)) {
    return false;
  }
  if (!m_recordSetName.IsEmpty()) {
    QueryResult* result = m_query && m_query->GetTable() == &table ? m_query.Get() : nullptr;
    return m_services->ChooseRecord(table, result, position, m_globalRecordSetName);
  }
  std::uint32_t textPosition = 0;
  if (!entry.ReadValue(textPosition)) {
    return false;
  }
  entry.StartEntry();
  std::uint32_t link = 0;
  if (entry.FindTag(kOtherBookTag, length, perEntry) && entry.ReadValue(link)) {
    return OpenInOtherBook(table, link, textPosition);
  }
  if (ReaderSettings* settings = Settings(); settings != nullptr && m_owner.IsShownView()) {
    settings->SetLastLookup(LastLookup());
  }
  // Going to the text replaces this page: only what outlives it is used
  // after.
  WordSearchServices* services = m_services;
  const RefPtr<BookIndexTable> kept(&table);
  if (!GoToEntryText(table, textPosition)) {
    return false;
  }
  services->RecordOpenedEntry(*kept, position);
  return true;
}

bool WordSearchView::GoToEntryText(BookIndexTable& table, std::uint32_t textPosition) {
  Document* document = table.GetDocument();
  RefPtr<LinkTarget> link;
  if (document != nullptr && m_owner.HasShownDocument() &&
      ParsedUrl::Compare(document->GetUrl(), m_owner.ShownUrl()) != 0) {
    // The table is another book's: followed as a link to that book's
    // position, so that it opens as any such link does.
    StringSlice bookUrl;
    if (!document->GetUrl().BuildText(bookUrl, true)) {
      return false;
    }
    link.Adopt(new (std::nothrow) LinkTarget(LinkKind::kBookPosition, bookUrl, textPosition));
  } else {
    // A position of this book, followed as a link too: the page is kept as
    // a place of the history, so that Back returns to it as it was typed.
    link.Adopt(new (std::nothrow) LinkTarget(LinkKind::kFilePosition, StringSlice(), textPosition));
  }
  return link && m_owner.FollowLink(*link, nullptr);
}

// The entry lives in another book: opened there at its position, or
// through a redirect by the book's title; message 5042 names the book when
// neither opens.
bool WordSearchView::OpenInOtherBook(BookIndexTable& table, std::uint32_t link, std::uint32_t position) {
  StringSlice url;
  StringSlice title;
  HostCommand command(kPositionCommand, kCommandObject);
  (void)command.AppendNumber(position);
  bool opened = false;
  if (m_services->ResolveBookLink(table, link, url, title)) {
    ParsedUrl target;
    ParsedUrl redirect;
    opened = target.Parse(url, false) && m_owner.OpenPageWithRequest(target, command);
    StringSlice byTitle(std::u16string_view(u"oeb:redirect?title="));
    StringSlice encoded = title;
    if (!opened && !title.IsEmpty() && encoded.EscapeUri(true, true) && byTitle.Append(encoded) &&
        redirect.Parse(byTitle, false)) {
      opened = m_owner.OpenPageWithRequest(redirect, command);
    }
  }
  if (!opened && m_window != nullptr) {
    const StringSlice arguments[] = {title};
    (void)m_window->Prompts().AskUserFormatted(kNoCaption, kNotInstalledText, MessageBoxStyle::kInformation,
                                               arguments);
  }
  return opened;
}

}  // namespace nubrio
