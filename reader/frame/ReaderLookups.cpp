// The reader controller's dictionary look-ups: a word searched in the
// dictionaries of its language, shown as one entry, a list of matches or a
// pane of dictionaries to search by hand; an entry shown joins the view's
// reading history. Also the small services other parts call back into:
// the annotation text pane, the carts of command links, the layout lock
// and the font names.
#include <memory>
#include <vector>

#include "book/document/DocumentManager.h"
#include "book/index/IndexEntryReader.h"
#include "core/encoding/LanguageTable.h"
#include "core/files/ApplicationPaths.h"
#include "gui/surface/DrawingSurface.h"
#include "library/AppStrings.h"
#include "library/Cart.h"
#include "library/DictionaryCatalog.h"
#include "library/LibraryModel.h"
#include "library/ReaderSettings.h"
#include "library/ReaderTheme.h"
#include "library/TextPaneFont.h"
#include "pages/pane/EntryPane.h"
#include "pages/pane/LookupResultList.h"
#include "pages/pane/ResultPopupWindow.h"
#include "pages/pane/TwoPaneListControl.h"
#include "pages/pane/TwoPaneWindow.h"
#include "reader/frame/DictionarySearch.h"
#include "reader/frame/LookupWindows.h"
#include "reader/frame/ReaderController.h"
#include "reader/view/PageTextSelection.h"
#include "reader/view/ReaderView.h"
#include "script/names/ScriptNameCode.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kNoTranslationDictionary = 5098;
constexpr std::uint32_t kNoDictionary = 5099;
constexpr std::uint32_t kPurchaseDictionaries = 5095;
constexpr std::uint32_t kDictionaryStore = 5101;
constexpr std::uint32_t kMatchesInDictionaries = 5102;
constexpr std::uint32_t kMultipleMatches = 5103;
constexpr std::uint32_t kNoMatchingEntry = 5104;
constexpr std::uint32_t kChooseDictionary = 5105;
constexpr std::uint32_t kCannotHelp = 5112;
constexpr std::uint32_t kDeleteText = 5008;
constexpr std::uint32_t kEditText = 5011;
constexpr std::uint32_t kConfirmation = 5017;
constexpr std::uint32_t kItemAdded = 5139;
constexpr std::uint32_t kDrugAdded = 5140;
// The panes' font size without reader settings.
constexpr std::int8_t kPaneFontSize = 16;
// The annotation text dialog's kind titled "Add to Vocabulary List".
constexpr std::uint32_t kVocabularyKind = 32768;
constexpr char16_t kInteractionsList[] = u"interactions";
// A link of kind 8: an entry of a dictionary (its URL and the entry's
// ordinal).
constexpr auto kEntryLinkKind = static_cast<LinkKind>(8);
// The annotation pane's links: "bookmarks" commands with the annotation's
// id.
constexpr auto kBookmarksObject = static_cast<std::uint16_t>(ScriptNameCode::bookmarks);
constexpr auto kDeleteMember = static_cast<std::uint16_t>(ScriptNameCode::Remove);
constexpr auto kEditMember = static_cast<std::uint16_t>(ScriptNameCode::edit);
// Keeps the low ten bits of a language code, the primary language, and drops the region: 0x0409
// (US English) becomes 9.
constexpr std::uint32_t kPrimaryLanguageMask = 0x3FF;
constexpr std::uint32_t kUiFrench = 12;
constexpr std::uint32_t kUiEnglish = 9;

StringSlice Loaded(std::uint32_t id) {
  StringSlice text;
  (void)AppStrings::LoadSlice(id, text);
  return text;
}

StringSlice Text(std::u16string_view text) { return StringSlice(text); }

// Returns an empty pointer when memory runs out, so check it before reading or setting fields of
// the link. Adopt takes over the object just made.
RefPtr<LinkTarget> NewLink(LinkKind kind, const StringSlice& text, std::uint32_t number) {
  RefPtr<LinkTarget> link;
  link.Adopt(new (std::nothrow) LinkTarget(kind, text, number));
  return link;
}

// The lower left corner of the word, so that a window opens beneath it: a word at x 10 whose
// bottom is 40 gives (10, 40). Without a rectangle the default point is used.
Point PointOf(const Rect* at) { return at != nullptr ? Point{at->x, static_cast<std::int32_t>(at->Bottom())} : Point{}; }

// The catalog of a look-up: the one set, else a library model made for it.
class LookupCatalog {
 public:
  // Uses the given catalog as it is, or builds and updates a library model when there is none.
  // That happens anew for each object, so it is the costly path.
  LookupCatalog(DictionaryCatalog* given, DocumentManager& manager) : m_catalog(given) {
    if (m_catalog == nullptr) {
      TextString path;
      GetCacheFilePath(path);
      const char16_t* wide = path.ConvertToUtf16() ? path.GetWide() : nullptr;
      m_model = std::make_unique<LibraryModel>(
          nullptr, wide != nullptr ? std::u16string(wide, path.GetViewCharCount()) : std::u16string());
      m_model->SetDocumentManager(manager);
      m_model->Update();
      m_catalog = m_model.get();
    }
  }
  // The reference may point into m_model and must not be kept longer than this object.
  [[nodiscard]] DictionaryCatalog& Get() { return *m_catalog; }

 private:
  // Not owned: either the caller's catalog or the model held below.
  DictionaryCatalog* m_catalog;
  std::unique_ptr<LibraryModel> m_model;
};

// The catalog's dictionaries for a word of the languages, read in the
// interface's language.
void FindCatalogCandidates(DictionaryCatalog& catalog, std::uint32_t input, std::uint32_t output, std::uint32_t mode,
                           std::vector<DictionaryCandidate>& candidates) {
  // Only French and English are told apart here; any other interface language counts as English.
  const std::uint32_t ui = GetUiLanguage() == kUiFrench ? kUiFrench : kUiEnglish;
  FindCandidates(catalog, input & kPrimaryLanguageMask, output & kPrimaryLanguageMask, ui, mode, candidates);
}

}  // namespace

// Made on first use and then kept. The font is set again on each call, so windows opened after a
// change of settings use the new one.
LookupWindows& ReaderController::GetLookupWindows() {
  if (!m_lookupWindows) {
    m_lookupWindows = std::make_unique<LookupWindows>();
  }
  if (m_settings != nullptr) {
    m_lookupWindows->SetFont(TextPaneFont(m_settings, kPaneFontSize));
  }
  return *m_lookupWindows;
}

Rect ReaderController::PopupClient() const {
  if (!m_contentRect.IsEmpty()) {
    return m_contentRect;
  }
  return m_documentView != nullptr ? m_documentView->GetViewPart().GetRect() : Rect{};
}

// Without a view or its document manager the list is left as it came. The catalog may be a
// temporary one that ends with this call.
void ReaderController::FindDictionaryCandidates(std::uint32_t input, std::uint32_t output, std::uint32_t mode,
                                                std::vector<DictionaryCandidate>& candidates) {
  DocumentManager* manager = m_documentView != nullptr ? m_documentView->GetDocumentManager() : nullptr;
  if (manager == nullptr) {
    return;
  }
  LookupCatalog catalog(m_catalog, *manager);
  FindCatalogCandidates(catalog.Get(), input, output, mode, candidates);
}

// The selected word comes first, then the text remembered from the last look-up. Returns false
// when both are missing.
bool ReaderController::TakeLookupWord(SelectedWord& word) const {
  if (m_documentView != nullptr && m_documentView->Selection().GetWordAtPoint(word)) {
    return true;
  }
  // Starts afresh, since the failed attempt may have filled part of it. The remembered word has no
  // rectangle, so its windows open at the default point.
  word = SelectedWord();
  word.text = m_rememberedText.View();
  word.languages.first = m_rememberedLanguage;
  return !word.text.empty();
}

// Both results are set even when no word is found: the text is then empty and the language is the
// remembered one.
bool ReaderController::GetLookupWord(StringSlice& text, std::uint16_t& language) const {
  SelectedWord word;
  const bool found = TakeLookupWord(word);
  text = StringSlice(std::u16string_view(word.text));
  language = word.languages.first;
  return found;
}

void ReaderController::LookUpSelection(std::uint32_t mode) {
  SelectedWord word;
  if (!TakeLookupWord(word)) {
    return;
  }
  // The settings' dictionary choice is read afresh: the options may have
  // changed it since the last look-up.
  const std::u16string choice = m_settings != nullptr ? m_settings->GetDictionaryChoice() : std::u16string();
  // An empty rectangle is passed as null, which tells LookUpWord that there is no place on the
  // page to open under.
  LookUpWord(StringSlice(std::u16string_view(word.text)), word.rect.IsEmpty() ? nullptr : &word.rect,
             StringSlice(std::u16string_view(choice)), word.languages.first, word.languages.second, mode, true);
}

bool ReaderController::HasDictionaryFor(std::uint32_t mode) {
  // Unlike FindDictionaryCandidates, this builds no temporary library model, and without a catalog
  // the answer is simply false.
  DictionaryCatalog* catalog = m_catalog != nullptr ? m_catalog : GetLibraryDictionaries();
  if (catalog == nullptr) {
    return false;
  }
  SelectedWord word;
  (void)TakeLookupWord(word);
  // The word itself does not matter here, only its languages. With no word selected or remembered,
  // the remembered language still decides.
  std::vector<DictionaryCandidate> candidates;
  FindCatalogCandidates(*catalog, word.languages.first, word.languages.second, mode, candidates);
  return !candidates.empty();
}

// Collects candidates, searches them, then picks one of four displays: a notice that there is no
// dictionary, a notice that nothing matched, the entry itself for a single match, or a list for
// several.
void ReaderController::LookUpWord(const StringSlice& word, const Rect* at, const StringSlice& choice,
                                  std::uint16_t input, std::uint16_t output, std::uint32_t mode, bool inflect) {
  // Comes before the checks, so even a look-up that stops at once closes the windows of the last
  // one.
  GetLookupWindows().CloseAll();
  if (m_documentView == nullptr || m_documentView->GetDocumentManager() == nullptr || word.IsEmpty()) {
    return;
  }
  DocumentManager& manager = *m_documentView->GetDocumentManager();
  const Point point = PointOf(at);
  std::vector<DictionaryCandidate> candidates;
  if (!choice.IsEmpty()) {
    // A dictionary chosen in the settings is the only candidate.
    candidates.push_back(DictionaryCandidate{std::u16string(choice.View()), {}});
  } else {
    FindDictionaryCandidates(input, output, mode, candidates);
  }
  std::vector<SearchedDictionary> searched;
  std::vector<DictionaryMatch> matches;
  SearchDictionaries(manager, candidates, word, inflect, searched, matches);
  // Done before the results are judged, so a word that was not found is remembered too and can be
  // looked up again without a selection.
  SetRememberedText(word, input);
  // No dictionary searched and no match are different cases: the first offers the store, the
  // second offers the indexes of the dictionaries tried.
  if (searched.empty()) {
    ShowNoDictionary(point, mode);
    return;
  }
  if (matches.empty()) {
    ShowNoMatch(point, word, searched);
    return;
  }
  std::uint32_t withMatches = 0;
  for (const SearchedDictionary& dictionary : searched) {
    // Only counts above zero are hits. Zero means searched without a match, and a negative count
    // marks a dictionary that ShowNoMatch leaves out.
    withMatches += dictionary.matchCount > 0 ? 1 : 0;
  }
  // A single match needs no list. The match's searched field is an index into the searched vector,
  // so that vector must not be reordered after the search.
  if (matches.size() == 1) {
    SearchedDictionary& dictionary = searched[matches[0].searched];
    (void)ShowEntry(dictionary.tables, dictionary.tables.table->OrdinalFromPosition(matches[0].position), point);
    return;
  }
  std::vector<LookupResult> lines;
  // No real index has this value, so the first match is never taken for a repeat.
  std::uint32_t lastDictionary = 0xFFFFFFFF;
  for (const DictionaryMatch& match : matches) {
    SearchedDictionary& dictionary = searched[match.searched];
    // With hits in several dictionaries only the first match of each is listed. This relies on the
    // matches of one dictionary standing together. Three hits in dictionary 0 and two in
    // dictionary 1 give two lines, "word (3)" and "word (2)"; three hits in dictionary 0 alone
    // give three lines with their headwords.
    if (withMatches > 1 && match.searched == lastDictionary) {
      continue;
    }
    lastDictionary = match.searched;
    LookupResult line;
    const auto language = static_cast<std::uint16_t>(dictionary.tables.table->GetHeaderCode());
    line.firstLanguage = language;
    line.secondLanguage = language;
    // In a line that stands for a whole dictionary, the link leads to the first of its matches.
    line.link = NewLink(kEntryLinkKind, Text(dictionary.tables.path),
                        dictionary.tables.table->OrdinalFromPosition(match.position));
    if (withMatches > 1) {
      // One line per dictionary: the word and its number of matches.
      (void)line.firstText.Append(word);
      (void)line.firstText.AppendChars(u" (");
      (void)line.firstText.AppendUnsigned(static_cast<std::uint32_t>(dictionary.matchCount), 10);
      (void)line.firstText.AppendChars(u")");
      line.secondText = dictionary.title;
    } else {
      line.firstText = match.headword;
    }
    lines.push_back(std::move(line));
  }
  (void)ShowMatchList(point, withMatches > 1 ? kMatchesInDictionaries : kMultipleMatches, lines);
}

void ReaderController::ShowNoDictionary(const Point& at, std::uint32_t mode) {
  ResultPopupWindow* pane = GetLookupWindows().NewPane(m_surface, m_documentView, PopupClient());
  if (pane == nullptr) {
    return;
  }
  (void)pane->AppendRun(Loaded(mode == kLookupBilingual ? kNoTranslationDictionary : kNoDictionary), 0, nullptr);
  (void)pane->AppendRun(Text(u"\n"), 0, nullptr);
  (void)pane->AppendRun(Loaded(kPurchaseDictionaries), 0, nullptr);
  (void)pane->AppendRun(Text(u"\n"), 0, nullptr);
  const StringSlice store = Loaded(kDictionaryStore);
  // The store's text serves twice, as the link's address and as the words shown in the pane.
  RefPtr<LinkTarget> link = NewLink(LinkKind::kUrl, store, 0);
  (void)pane->AppendRun(store, kEntrySearchLinkStyle, link.Get());
  pane->SetOrigin(at);
  (void)pane->Open();
}

void ReaderController::ShowNoMatch(const Point& at, const StringSlice& word,
                                   const std::vector<SearchedDictionary>& searched) {
  ResultPopupWindow* pane = GetLookupWindows().NewPane(m_surface, m_documentView, PopupClient());
  if (pane == nullptr) {
    return;
  }
  std::uint32_t opened = 0;
  for (const SearchedDictionary& dictionary : searched) {
    // Zero matches still means that the dictionary was opened. Counts of 0, 0 and -1 give two
    // opened dictionaries, so the user is asked to choose, and only those two get a link.
    opened += dictionary.matchCount >= 0 ? 1 : 0;
  }
  if (opened == 0) {
    (void)pane->AppendRun(Loaded(kCannotHelp), 0, nullptr);
  } else {
    (void)pane->AppendRun(Loaded(opened > 1 ? kChooseDictionary : kNoMatchingEntry), 0, nullptr);
    for (const SearchedDictionary& dictionary : searched) {
      if (dictionary.matchCount < 0) {
        continue;
      }
      (void)pane->AppendRun(Text(u"\n"), 0, nullptr);
      // The link opens the dictionary's index at the word.
      BuildIndexSearchLink(*pane, Text(dictionary.tables.path), word, dictionary.title);
    }
  }
  pane->SetOrigin(at);
  (void)pane->Open();
}

bool ReaderController::ShowMatchList(const Point& at, std::uint32_t titleId, std::vector<LookupResult>& lines) {
  // Static because the window is given its address and stays open after this call returns.
  static const ReaderTheme kTheme;
  TwoPaneWindow* window = GetLookupWindows().NewList(m_surface, m_documentView, &kTheme, PopupClient());
  if (window == nullptr) {
    return false;
  }
  RefPtr<LookupResultList> list;
  list.Adopt(new LookupResultList());
  for (const LookupResult& line : lines) {
    (void)list->AddItem(line);
  }
  // Filled before it becomes the source, so the control gets a finished list.
  static_cast<TwoPaneListControl&>(window->List()).SetSource(list);
  window->SetTopText(Loaded(titleId).View());
  window->SetOrigin(at, true);
  return window->SetWindowOpen(true);
}

// Shows an entry in one of two ways: with text of its own it fills a pane, otherwise the
// dictionary opens at the place the entry points to. Returns whether either was shown.
bool ReaderController::ShowEntry(DictionaryTables& tables, std::uint32_t ordinal, const Point& at) {
  BookIndexTable& table = *tables.table;
  IndexEntryReader entry(table);
  IndexPosition position = table.PositionFromOrdinal(ordinal);
  // An ordinal without an entry gives the sentinel position, which must be ruled out before Seek.
  if (!entry.IsValid() || position.IsSentinel() || !entry.Seek(position)) {
    return false;
  }
  (void)entry.ResolveLinks(position);
  // Taken from the position as it stands after ResolveLinks, so the history records the entry
  // really shown and not just the ordinal asked for.
  const std::uint32_t resolved = table.OrdinalFromPosition(position);
  std::uint32_t length = 0;
  std::uint32_t perEntry = 0;
  // The spans tag is tried first and the text tag only if it is absent. Just the presence counts;
  // the lengths are not used afterwards.
  const bool hasText = entry.FindTag(kEntrySpansTag, length, perEntry) || entry.FindTag(kEntryTextTag, length, perEntry);
  bool shown = false;
  if (hasText) {
    ResultPopupWindow* pane = GetLookupWindows().NewPane(m_surface, m_documentView, PopupClient());
    if (pane != nullptr) {
      // The pane gets its document before FillEntryPane adds the entry's content.
      pane->SetDocument(tables.document.Get());
      FillEntryPane(*pane, *tables.document, Text(tables.path), entry, position);
      pane->SetOrigin(at);
      shown = pane->Open();
    }
  } else {
    std::uint32_t textPosition = 0;
    if (entry.FindTag(kEntryPositionTag, length, perEntry) && entry.ReadValue(textPosition) &&
        m_documentView != nullptr) {
      // The dictionary opens at the entry's place.
      RefPtr<LinkTarget> link = NewLink(kIndexPositionLink, Text(tables.path), textPosition);
      // The link can be empty when memory runs out, so it is tested before it is followed.
      shown = link && m_documentView->Links().Follow(nullptr, link.Get(), &at, nullptr);
    }
  }
  // Runs whatever shown says, so an entry whose window failed to open still joins the history.
  if (m_documentView != nullptr) {
    m_documentView->GetReadingHistory().AddEntry(Text(tables.path), table.GetFirstRecord(), resolved);
  }
  return shown;
}

bool ReaderController::ShowIndexEntry(std::uint32_t entry, const Point* point, const StringSlice& url,
                                      const StringSlice& /*secondText*/) {
  if (m_documentView == nullptr || m_documentView->GetDocumentManager() == nullptr) {
    return false;
  }
  // The tables live only for this call, and ShowEntry works with them by reference.
  DictionaryTables tables;
  if (!OpenDictionaryTables(*m_documentView->GetDocumentManager(), url, tables)) {
    return false;
  }
  return ShowEntry(tables, entry, point != nullptr ? *point : Point{});
}

void ReaderController::ShowAnnotationText(std::uint32_t id) {
  AnnotationFile* file = m_documentView != nullptr ? m_documentView->Session().GetAnnotationFile() : nullptr;
  std::u16string text;
  // A missing file, an unknown id or a failed read ends quietly, before any window is made.
  if (file == nullptr || file->GetBookmarkText(id, BookmarkSlot::kNote, text) != StoreStatus::kDone) {
    return;
  }
  ResultPopupWindow* pane = GetLookupWindows().NewPane(m_surface, m_documentView, PopupClient());
  if (pane == nullptr) {
    return;
  }
  (void)pane->AppendRun(Text(text), 0, nullptr);
  // Adds the two links after the note, Delete and then Edit, each carrying the annotation's id as
  // its number.
  for (const auto& [stringId, member] : {std::pair{kDeleteText, kDeleteMember}, std::pair{kEditText, kEditMember}}) {
    RefPtr<LinkTarget> link = NewLink(LinkKind::kPairWithNumber, StringSlice(), id);
    // If the link could not be made, its text is still added, as plain words.
    if (link) {
      link->values[0] = kBookmarksObject;
      link->values[1] = member;
    }
    (void)pane->AppendRun(Text(u"  "), 0, nullptr);
    (void)pane->AppendRun(Loaded(stringId), kEntryRunLinkStyle, link.Get());
  }
  (void)pane->Open();
}

bool ReaderController::EditBookmarkText(StringSlice& text, std::uint32_t /*flags*/) {
  // The dialog edits a copy, so cancelling leaves the caller's text as it was.
  std::u16string edited(text.View());
  if (!EditAnnotationText(kVocabularyKind, edited)) {
    return false;
  }
  text = StringSlice(std::u16string_view(edited));
  return true;
}

void ReaderController::LockLayout() {
  // The flag changes before the flush, here and in UnlockLayout, so whatever the flush sets off
  // already sees the new state.
  m_layoutLocked = true;
  if (m_surface != nullptr) {
    m_surface->FlushScroller();
  }
}

void ReaderController::UnlockLayout() {
  m_layoutLocked = false;
  if (m_surface != nullptr) {
    m_surface->FlushScroller();
  }
}

bool ReaderController::AddCartItem(const StringSlice& list, const StringSlice& item, const StringSlice& detail) {
  if (m_cartList == nullptr) {
    return false;
  }
  const std::u16string name(list.View());
  (void)m_cartList->Get(name).Add(std::u16string(item.View()), std::u16string(detail.View()));
  (void)ShowMessage(static_cast<std::int32_t>(kConfirmation), name == kInteractionsList ? kDrugAdded : kItemAdded,
                    MessageBoxStyle::kInformation);
  if (m_documentView != nullptr) {
    // Comes after the change, so that a page asking CheckCartItem while it loads gets the new
    // answer.
    m_documentView->Reload();
  }
  return true;
}

bool ReaderController::RemoveCartItem(const StringSlice& list, const StringSlice& item) {
  // Looked up with Find first, so that an unknown list gives false. Get is called only for a list
  // known to exist.
  const Cart* found = m_cartList != nullptr ? m_cartList->Find(std::u16string(list.View())) : nullptr;
  if (found == nullptr) {
    return false;
  }
  Cart& cart = m_cartList->Get(std::u16string(list.View()));
  for (size_t i = 0; i < cart.GetCount(); ++i) {
    if (cart.GetText(i) == item.View()) {
      (void)cart.Remove(i);
      // Removes just the first equal item, so duplicates stay. Leaving the loop here also avoids
      // going on with indexes that the removal has shifted.
      break;
    }
  }
  if (m_documentView != nullptr) {
    m_documentView->Reload();
  }
  // True means that the list exists, even if the item was not in it.
  return true;
}

bool ReaderController::EmptyCart(const StringSlice& list) {
  // An unknown list is refused; one that is already empty is cleared again and still gives true.
  if (m_cartList == nullptr || m_cartList->Find(std::u16string(list.View())) == nullptr) {
    return false;
  }
  m_cartList->Get(std::u16string(list.View())).Clear();
  if (m_documentView != nullptr) {
    m_documentView->Reload();
  }
  return true;
}

bool ReaderController::CheckCartItem(const StringSlice& list, const StringSlice& item) const {
  return m_cartList != nullptr && m_cartList->Check(std::u16string(list.View()), item.View());
}

void ReaderController::SetFontName(std::uint32_t slot, const StringSlice& name) {
  StoreFontName(slot, name);
  // The name is stored for any slot, but fonts are released only for slots that fit in a byte.
  // Without the limit, slot 256 would be cut to 0 and release the wrong fonts.
  if (m_surface != nullptr && slot <= 0xFF) {
    m_surface->ReleaseFonts(static_cast<std::uint8_t>(slot));
  }
}

}  // namespace nubrio
