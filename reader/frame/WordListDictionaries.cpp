// A word typed into a word list has no dictionary yet: it is looked up in
// the dictionaries of the list's language, and the one that holds it gives
// the row its link and entry. When several hold it, the user picks one
// from a pane of their titles; each title is a dictionary link that hands
// the entry to the view's list page.
#include <vector>

#include "book/document/DocumentManager.h"
#include "gui/surface/DrawingSurface.h"
#include "layout/style/LinkTarget.h"
#include "library/DictionaryCatalog.h"
#include "pages/pane/EntryPane.h"
#include "pages/pane/ResultPopupWindow.h"
#include "reader/frame/DictionarySearch.h"
#include "reader/frame/IndexLinks.h"
#include "reader/frame/LookupWindows.h"
#include "reader/frame/ReaderController.h"
#include "reader/view/LookupRequest.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

constexpr char16_t kTableName[] = u"$table=";
// The link's text is "SHORT-ID`TITLE": the entry has no short id.
constexpr char16_t kNoShortId[] = u"`";

// A dictionary that holds the word and the entry the row takes: the one
// whose headword is the word itself, else its first match.
struct Holder {
  std::uint32_t searched = 0;
  const DictionaryMatch* match = nullptr;
};

std::vector<Holder> FindHolders(const std::vector<DictionaryMatch>& matches, const StringSlice& word) {
  std::vector<Holder> holders;
  for (const DictionaryMatch& match : matches) {
    if (holders.empty() || holders.back().searched != match.searched) {
      holders.push_back(Holder{match.searched, &match});
    } else if (holders.back().match->headword.View() != word.View() && match.headword.View() == word.View()) {
      holders.back().match = &match;
    }
  }
  return holders;
}

// The dictionary link of the view (kind 10) that adds the entry.
RefPtr<LinkTarget> NewEntryRequestLink(const SearchedDictionary& dictionary, const DictionaryMatch& match) {
  BookIndexTable& table = *dictionary.tables.table;
  StringSlice text;
  const StringSlice& name = table.GetTableName();
  if (!text.AppendChars(kNoShortId) || !text.Append(dictionary.title) ||
      (!name.IsEmpty() && (!text.AppendChars(kTableName) || !text.Append(name)))) {
    return {};
  }
  RefPtr<LinkTarget> link;
  link.Adopt(new (std::nothrow) LinkTarget(LinkKind::kKey, text, table.OrdinalFromPosition(match.position)));
  if (link) {
    link->values[0] = static_cast<std::uint16_t>(table.GetHeaderCode());
    link->secondText = match.headword;
  }
  return link;
}

}  // namespace

bool ReaderController::AddWordFromDictionaries(const StringSlice& word, std::uint32_t language) {
  DocumentManager* manager = m_documentView != nullptr ? m_documentView->GetDocumentManager() : nullptr;
  if (manager == nullptr || word.IsEmpty() || language == 0) {
    return false;
  }
  std::vector<DictionaryCandidate> candidates;
  FindDictionaryCandidates(language, language, kLookupAnyDictionary, candidates);
  std::vector<SearchedDictionary> searched;
  std::vector<DictionaryMatch> matches;
  SearchDictionaries(*manager, candidates, word, true, searched, matches);
  const std::vector<Holder> holders = FindHolders(matches, word);
  if (holders.empty()) {
    return false;
  }
  if (holders.size() == 1) {
    SearchedDictionary& dictionary = searched[holders[0].searched];
    LookupRequest request;
    const std::uint32_t ordinal = dictionary.tables.table->OrdinalFromPosition(holders[0].match->position);
    return BuildEntryLookupRequest(dictionary.tables, ordinal, dictionary.title, request) &&
           m_documentView->Contents().ShowLookupResult(request);
  }
  ResultPopupWindow* pane = GetLookupWindows().NewPane(m_surface, m_documentView, PopupClient());
  if (pane == nullptr) {
    return true;
  }
  bool first = true;
  for (const Holder& holder : holders) {
    const SearchedDictionary& dictionary = searched[holder.searched];
    RefPtr<LinkTarget> link = NewEntryRequestLink(dictionary, *holder.match);
    if (!first) {
      (void)pane->AppendRun(StringSlice(std::u16string_view(u"\n")), 0, nullptr);
    }
    first = false;
    (void)pane->AppendRun(dictionary.title, kEntrySearchLinkStyle, link.Get());
  }
  const Rect client = PopupClient();
  pane->SetOrigin(Point{client.x, client.y});
  (void)pane->Open();
  return true;
}

}  // namespace nubrio
