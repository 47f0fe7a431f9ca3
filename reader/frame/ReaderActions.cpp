// The reader actions: what each numbered action does. Every action is best
// effort: without a view, a document or a selection it does nothing (and
// the observer still hears of it).
#include "core/system/ParsedUrl.h"
#include "gui/surface/DrawingSurface.h"
#include "library/AppStrings.h"
#include "library/ReaderSettings.h"
#include "library/ReaderTheme.h"
#include "library/host/HostCommand.h"
#include "reader/frame/ReaderController.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"
#include "reader/view/ViewObserver.h"
#include "script/names/ScriptNameCode.h"

namespace nubrio {

namespace {

constexpr char16_t kLibraryUrl[] = u"oeb:library";
constexpr char16_t kBookmarksUrl[] = u"oeb:bookmarks";
constexpr char16_t kHelpUrl[] = u"oeb:redirect?title=Nubrio_Help";
constexpr char16_t kWordListUrl[] = u"oeb:database?name=nubrio_wordlist";
constexpr char16_t kHistoryUrl[] = u"oeb:database?name=nubrio_history";
constexpr char16_t kMakerPage[] = u"http://www.nubrio.example/mobile/myxelo.asp";
constexpr std::uint32_t kStoreAddress = 5153;
// The theme metric that holds the default font size step.
constexpr std::uint32_t kDefaultFontMetric = 3;

StringSlice Text(const char16_t* text) { return StringSlice(std::u16string_view(text)); }

// The word list and search history pages are window requests.
bool OpenRequestPage(ReaderView& view, const char16_t* url, ScriptNameCode member) {
  // The address must parse before the view is asked; when it does not, the view is left alone and
  // the result is false.
  ParsedUrl parsed;
  return parsed.Parse(Text(url), false) &&
         view.OpenInternalPage(parsed, HostCommand(member, ScriptNameCode::window));
}

}  // namespace

// Sorts an action in three steps: the cases here work without a document view, then comes the
// range of selection choices, and what is left goes to CarryOutNavigation, which needs a view. A
// number that none of them knows ends there without effect.
void ReaderController::CarryOut(std::uint32_t action) {
  switch (action) {
    case ReaderAction::kExit:
      Close();
      return;
    case ReaderAction::kFind:
      ShowFind();
      return;
    case ReaderAction::kOptions:
      ShowOptions();
      return;
    case ReaderAction::kAbout:
      ShowAbout();
      return;
    case ReaderAction::kBeam:
      BeamCurrentBook();
      return;
    case ReaderAction::kStore: {
      StringSlice address;
      // The store's address comes from the string table; when the string cannot be loaded, no page
      // is opened.
      if (AppStrings::LoadSlice(kStoreAddress, address)) {
        OpenWebLink(address);
      }
      return;
    }
    case ReaderAction::kRecordVoiceNote:
      RecordVoiceNote();
      return;
    case ReaderAction::kGoToPage:
      ShowGoToPage();
      return;
    case ReaderAction::kChooseFile:
      ChooseFileAndOpen();
      return;
    case ReaderAction::kFullScreen:
      ToggleFullScreen({.storeInSettings = true, .activate = true});
      return;
    case ReaderAction::kMakerPage:
      OpenWebLink(Text(kMakerPage));
      return;
    case ReaderAction::kFindNext:
      ShowFindPopup(0);
      return;
    case ReaderAction::kNormalTextSize:
      SetDefaultFontSize();
      return;
    case ReaderAction::kToggleProgressBar:
      ToggleProgressBar();
      return;
    case ReaderAction::kNextTrack:
    case ReaderAction::kPlayPause:
    case ReaderAction::kPreviousTrack:
      (void)CarryOutFrameAction(action);
      return;
    case ReaderAction::kVolume:
      ShowVolume();
      return;
    default:
      break;
  }
  // The choices are tested as a range because SetSelectionAction uses the distance from the first
  // one as a table index. This test is what keeps that index in bounds.
  if (action >= ReaderAction::kFirstSelectionChoice && action <= ReaderAction::kLastSelectionChoice) {
    SetSelectionAction(action);
    return;
  }
  CarryOutNavigation(action);
}

void ReaderController::CarryOutNavigation(std::uint32_t action) {
  ReaderView* view = m_documentView;
  // ToggleBookmark and CarryOutAnnotationAction use m_documentView without testing it, so this
  // test has to stay ahead of the switch.
  if (view == nullptr) {
    return;
  }
  switch (action) {
    case ReaderAction::kLibrary:
      (void)view->Navigate(Text(kLibraryUrl), false);
      return;
    case ReaderAction::kProperties: {
      StringSlice path;
      if (view->Session().GetUrlText(path)) {
        ShowBookProperties(path);
      }
      return;
    }
    case ReaderAction::kReopenIndexSearch:
      (void)view->Navigation().ReopenWithRequest(HostCommand(ScriptNameCode::index_search, ScriptNameCode::document));
      return;
    case ReaderAction::kBackToPreviousDocument:
      (void)view->Navigation().GoBackToPreviousDocument();
      return;
    case ReaderAction::kHelp:
      (void)view->Navigate(Text(kHelpUrl), false);
      return;
    case ReaderAction::kLargerText:
      (void)view->ChangeFontSize(1);
      return;
    case ReaderAction::kSmallerText:
      (void)view->ChangeFontSize(-1);
      return;
    case ReaderAction::kAnnotations: {
      const ParsedUrl* url = GetCurrentUrl();
      // An address of the page or book kind leaves the action without effect, while having no
      // address at all still opens the bookmarks.
      if (url == nullptr || !url->IsPageOrBookKind()) {
        (void)view->Navigate(Text(kBookmarksUrl), false);
      }
      return;
    }
    case ReaderAction::kToggleBookmark:
      ToggleBookmark();
      return;
    case ReaderAction::kDeleteHighlight:
    case ReaderAction::kHighlight:
    case ReaderAction::kAddNote:
    case ReaderAction::kModify:
    case ReaderAction::kEditNote:
    case ReaderAction::kEditModification:
    case ReaderAction::kAddDrawing:
    case ReaderAction::kAddLink:
    case ReaderAction::kSetLinkTarget:
      CarryOutAnnotationAction(action);
      return;
    case ReaderAction::kGoToCover:
      (void)view->Navigation().GoToCover();
      return;
    case ReaderAction::kGoToStart:
      (void)view->Navigation().GoToStartEntry();
      return;
    case ReaderAction::kFirstPage:
      (void)view->Navigation().GoToFirstPage();
      return;
    case ReaderAction::kForward: {
      // The observer is asked as for any navigation, with the place ahead.
      ViewObserver* observer = view->GetObserver();
      // At the newest entry there is nothing ahead: with the index at 2 the entry asked for is 3,
      // and a null answer leaves the url empty. The observer is asked even then.
      const HistoryEntry* ahead = view->Navigation().History().At(view->Navigation().History().Index() + 1);
      StringSlice url;
      if (ahead != nullptr && !ahead->url.GetFullText(url)) {
        // Drops whatever a failed call may have left in the slice, so the observer sees either the
        // full address or an empty one.
        url.Clear();
      }
      // No observer means consent; an observer that answers false stops the move.
      if (observer == nullptr || observer->OnNavigate(*view, url, view->GetObserverContext())) {
        (void)view->Navigation().GoForward();
      }
      return;
    }
    case ReaderAction::kTableOfContents: {
      // Two ways to the contents: an address not of the page or book kind is handled by the view's
      // own navigation, and otherwise the settings' current book is opened with a request for its
      // contents.
      const ParsedUrl* url = GetCurrentUrl();
      if (url != nullptr && !url->IsPageOrBookKind()) {
        (void)view->Navigation().GoToTableOfContents();
        return;
      }
      ParsedUrl book;
      const bool opened =
          m_settings != nullptr && book.Parse(m_settings->GetCurrentBookUrl(), false) &&
          view->OpenInternalPage(book, HostCommand(ScriptNameCode::goto_toc, ScriptNameCode::document));
      // Reached with false when there are no settings, when the book's address does not parse or
      // when the view refuses the page; the library then stands in for the contents.
      if (!opened) {
        ExecuteAction(ReaderAction::kLibrary, true);
      }
      return;
    }
    case ReaderAction::kCopy: {
      std::u16string selected;
      // The live selection comes first. The remembered text steps in when the selection gives
      // none; OnSelection sets it for an empty range and clears it for a real one.
      StringSlice text =
          view->Selection().GetText(selected) ? StringSlice(std::u16string_view(selected)) : m_rememberedText;
      if (!text.IsEmpty()) {
        CopyToClipboard(text);
      }
      return;
    }
    case ReaderAction::kLookUp:
    case ReaderAction::kTranslate:
    case ReaderAction::kDictionaryLookUp:
      LookUpSelection(action);
      return;
    case ReaderAction::kImageMode: {
      // The whole picture of the reduced one the page has focused.
      StringSlice url;
      // Both must hold: the current content is the page itself, and the page has a focused picture
      // with an address.
      if (view->GetCurrentContent() == view->GetPageContent() && view->Areas().GetFocusedPictureUrl(url)) {
        (void)view->Navigate(url, false);
      }
      return;
    }
    case ReaderAction::kWordList:
      (void)OpenRequestPage(*view, kWordListUrl, ScriptNameCode::display_wordlist);
      return;
    case ReaderAction::kSearchHistory:
      (void)OpenRequestPage(*view, kHistoryUrl, ScriptNameCode::display_search_history);
      return;
    default:
      break;
  }
}

void ReaderController::SetSelectionAction(std::uint32_t action) {
  // The order of the choices is not the order of the codes.
  static constexpr std::uint32_t kChoices[] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9};
  // The caller must pass an action within the range of choices. The third choice, at index 2, is
  // stored as 3 and the fourth, at index 3, as 2. OnSelection later uses the stored number as its
  // own table index, so the two tables must change together.
  if (m_settings != nullptr) {
    m_settings->Options().defaultSelectionAction = kChoices[action - ReaderAction::kFirstSelectionChoice];
  }
  // The mode is switched even without settings. The look-up choice selects by pen and the others
  // by keys, while the choice that just clears leaves the current mode alone.
  if (action != ReaderAction::kSelectionChoiceClearOnly && m_documentView != nullptr) {
    const std::uint32_t mode = action == ReaderAction::kSelectionChoiceLookUp ? ReaderAction::kSelectByPen
                                                                              : ReaderAction::kSelectByKeys;
    (void)m_documentView->GetViewPart().DoCommand(mode, 0);
  }
}

void ReaderController::SetDefaultFontSize() {
  if (m_settings == nullptr) {
    return;
  }
  // The metric's low byte is read as signed, so a step may be negative: 2 stays 2, and 255 becomes
  // -1.
  const auto step = static_cast<std::int8_t>(ReaderTheme::Metric(kDefaultFontMetric) & 0xFF);
  // The view takes up the new size after the settings have accepted it; a false answer leaves the
  // view as it is.
  if (m_settings->SetFontSize(step) && m_documentView != nullptr) {
    m_documentView->ApplyFontSize();
  }
}

void ReaderController::ToggleProgressBar() {
  if (m_settings == nullptr) {
    return;
  }
  // Any nonzero value counts as on and becomes 0. The position strip reads this byte when it is
  // placed, so the content is arranged after the change and not before.
  m_settings->Options().progressBar = m_settings->Options().progressBar != 0 ? 0 : 1;
  m_settings->ApplyToReader();
  ArrangeContent();
}

}  // namespace nubrio
