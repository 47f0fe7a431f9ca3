// Internal pages made from a request (a host command with its arguments)
// rather than named by an anchor: the word list (display, add a word, add
// an entry), the search history, query pages (sql_search and the bulleted
// sql_bullet_search), index pages over one or two tables (index_search,
// filtered_index_search, cond_index_search, ideogram_search), the book
// text at a reference or a position (goto_toc, and the command a link to a
// book position makes), and the audio page ("audio"."show"). Each page
// writes the anchor that reopens it.
#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "core/text/TextStream.h"
#include "pages/list/ListPageView.h"
#include "pages/wordsearch/WordSearchView.h"
#include "reader/view/AudioHostCommands.h"
#include "reader/view/AudioStatusView.h"
#include "reader/view/BookGuide.h"
#include "reader/view/ContentSwitcher.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReferenceTable.h"
#include "reader/view/RequestArguments.h"
#include "reader/view/ShownPage.h"
#include "reader/view/SpecialPagePresenter.h"
#include "reader/view/ViewDisplay.h"
#include "reader/view/ViewSurroundings.h"
#include "script/names/ScriptName.h"
#include "script/names/ScriptNameCode.h"

namespace nubrio {

namespace {

using Name = ScriptNameCode;


// The command a link to a position of a book makes; it has no script name.
constexpr std::uint32_t kPositionRequest = 75;
constexpr char16_t kTocName[] = u"toc";

bool IsAudioPageRequest(const HostCommand& request) {
  return request.GetMember() == NameCode(Name::show) && request.GetObject() == kAudioObject;
}

}  // namespace

bool ContentSwitcher::ShowRequest(const HostCommand& request, bool keep, bool& changed, bool& relayout,
                                  bool notify) {
  changed = false;
  relayout = true;
  if (!keep) {
    DestroySpecial();
    changed = true;
  }
  m_anchor.Clear();
  m_display.ClearCurrentContent();
  if (IsAudioPageRequest(request)) {
    return ShowAudioRequest(request, notify);
  }
  StringSlice anchor;
  bool shown = false;
  std::int64_t position = -1;
  switch (static_cast<Name>(request.GetMember())) {
    case Name::display_wordlist:
    case Name::add_to_wordlist:
    case Name::add_entry_to_wordlist:
      m_special = m_specialPages.OpenWordListRequest(request, anchor);
      shown = m_special != nullptr;
      break;
    case Name::display_search_history:
      m_special = m_specialPages.OpenSearchHistoryRequest(anchor);
      shown = m_special != nullptr;
      break;
    case Name::sql_search:
    case Name::sql_bullet_search:
      m_special = m_specialPages.OpenQueryRequest(request, anchor);
      shown = m_special != nullptr;
      break;
    case Name::index_search:
    case Name::filtered_index_search:
    case Name::cond_index_search:
    case Name::ideogram_search:
      m_special = m_specialPages.OpenIndexRequest(request, anchor);
      shown = m_special != nullptr;
      break;
    case Name::goto_toc: {
      relayout = false;
      bool made = false;
      shown = m_display.EnsurePageContent(false, made);
      // The contents are a place of the book's guide, as the reader's own
      // "Table of contents" finds them, not an anchor of its text.
      EntryInfo toc;
      if (FindReferenceEntry(m_shown.GetOpenDocument(), StringSlice(std::u16string_view(kTocName)),
                             ReferenceMode::kNamedPlace, toc) &&
          toc.numbers[0] != EntryInfo::kNone && toc.numbers[0] != EntryInfo::kScriptPosition) {
        position = toc.numbers[0];
      }
      break;
    }
    default:
      if (request.GetMember() != kPositionRequest) {
        return false;
      }
      relayout = false;
      bool made = false;
      shown = m_display.EnsurePageContent(false, made);
      std::uint32_t value = 0;
      if (ReadDecimalArgument(request, 0, value)) {
        position = value;
      }
      break;
  }
  if (!shown) {
    DestroySpecial();
    return false;
  }
  m_anchor = anchor;
  PageContent* page = m_shown.GetPageContent();
  m_display.ShowContent(m_special != nullptr ? m_special.get() : page, notify);
  if (m_special == nullptr && position >= 0 && page != nullptr &&
      !page->GoToSourcePosition(static_cast<std::uint32_t>(position))) {
    m_display.OnPageShown();
  }
  return true;
}

bool ContentSwitcher::ShowAudioRequest(const HostCommand& request, bool notify) {
  StringSlice link;
  if (!request.GetText(0, link) || !ShowAudioPage()) {
    return false;
  }
  auto* page = static_cast<AudioStatusView*>(m_special.get());
  StringSlice reference;
  if (request.Count() == 2 && request.GetText(1, reference)) {
    page->SetReferencePosition(m_guide.FindReferencePosition(reference));
  }
  // The audio page always takes the anchor "$audio", so that a saved place
  // returns to it.
  m_anchor = StringSlice(kAudioMarker);
  m_display.ShowContent(page, notify);
  // A link that does not open leaves the page shown with nothing playing;
  // the player has said why.
  (void)page->Play(link);
  return true;
}

}  // namespace nubrio
