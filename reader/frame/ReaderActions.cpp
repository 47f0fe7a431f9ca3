// The reader actions: what each numbered action does. Every action is best
// effort: without a view, a document or a selection it does nothing (and
// the observer still hears of it).
#include "core/system/ParsedUrl.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderSettings.h"
#include "reader/app/AppStrings.h"
#include "reader/app/ReaderTheme.h"
#include "reader/frame/ReaderController.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"
#include "reader/view/ViewObserver.h"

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

bool OpenRequestPage(ReaderView& view, const char16_t* url, std::uint32_t member, std::uint32_t object) {
  ParsedUrl parsed;
  return parsed.Parse(Text(url), false) && view.OpenInternalPage(parsed, HostCommand(member, object));
}

}  // namespace

void ReaderController::CarryOut(std::uint32_t action) {
  switch (action) {
    case ReaderAction::kExit:
      Close();
      return;
    case 4:
      ShowFind();
      return;
    case 6:
      ShowOptions();
      return;
    case 7:
      ShowAbout();
      return;
    case 8:
      BeamCurrentBook();
      return;
    case 9: {
      StringSlice address;
      if (AppStrings::LoadSlice(kStoreAddress, address)) {
        OpenWebLink(address);
      }
      return;
    }
    case 17:
      RecordVoiceNote();
      return;
    case 20:
      ShowGoToPage();
      return;
    case 25:
      ChooseFileAndOpen();
      return;
    case 55:
      ToggleFullScreen(true, true);
      return;
    case 84:
      OpenWebLink(Text(kMakerPage));
      return;
    case 113:
      ShowFindPopup(0);
      return;
    case 114:
      SetDefaultFontSize();
      return;
    case 115:
      ToggleProgressBar();
      return;
    case 116:
    case 117:
    case 118:
      (void)CarryOutFrameAction(action);
      return;
    case 119:
      ShowVolume();
      return;
    default:
      break;
  }
  if (action >= 56 && action <= 65) {
    SetSelectionAction(action);
    return;
  }
  CarryOutNavigation(action);
}

void ReaderController::CarryOutNavigation(std::uint32_t action) {
  ReaderView* view = m_documentView;
  if (view == nullptr) {
    return;
  }
  switch (action) {
    case ReaderAction::kLibrary:
      (void)view->Navigate(Text(kLibraryUrl), false);
      return;
    case 1: {
      StringSlice path;
      if (view->GetDocumentUrl(path)) {
        ShowBookProperties(path);
      }
      return;
    }
    case 2:
      (void)view->ReopenWithRequest(HostCommand(69, 23));
      return;
    case ReaderAction::kBackToPreviousDocument:
      (void)view->GoBackToPreviousDocument();
      return;
    case 5:
      (void)view->Navigate(Text(kHelpUrl), false);
      return;
    case 11:
      (void)view->ChangeFontSize(1);
      return;
    case 12:
      (void)view->ChangeFontSize(-1);
      return;
    case 15: {
      const ParsedUrl* url = GetCurrentUrl();
      if (url == nullptr || !url->IsPageOrBookKind()) {
        (void)view->Navigate(Text(kBookmarksUrl), false);
      }
      return;
    }
    case 16:
      ToggleBookmark();
      return;
    case 41:
    case 42:
    case 43:
    case 44:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
      CarryOutAnnotationAction(action);
      return;
    case 18:
      (void)view->GoToCover();
      return;
    case 19:
      (void)view->GoToStartEntry();
      return;
    case 21:
      (void)view->GoToFirstPage();
      return;
    case 22: {
      // The observer is asked as for any navigation, with the place ahead.
      ViewObserver* observer = view->GetObserver();
      const HistoryEntry* ahead = view->History().At(view->History().Index() + 1);
      StringSlice url;
      if (ahead != nullptr && !ahead->url.GetFullText(url)) {
        url.Clear();
      }
      if (observer == nullptr || observer->OnNavigate(*view, url, view->GetObserverContext())) {
        (void)view->GoForward();
      }
      return;
    }
    case 24: {
      const ParsedUrl* url = GetCurrentUrl();
      if (url != nullptr && !url->IsPageOrBookKind()) {
        (void)view->GoToTableOfContents();
        return;
      }
      ParsedUrl book;
      const bool opened = m_settings != nullptr && book.Parse(m_settings->GetCurrentBookUrl(), false) &&
                          view->OpenInternalPage(book, HostCommand(54, 23));
      if (!opened) {
        ExecuteAction(ReaderAction::kLibrary, true);
      }
      return;
    }
    case 49: {
      std::u16string selected;
      StringSlice text = view->GetSelectedText(selected) ? StringSlice(std::u16string_view(selected))
                                                         : m_rememberedText;
      if (!text.IsEmpty()) {
        CopyToClipboard(text);
      }
      return;
    }
    case 45:
    case 46:
    case 47:
      LookUpSelection(action);
      return;
    case 48: {
      // The whole picture of the reduced one the page has focused.
      StringSlice url;
      if (view->GetCurrentContent() == view->GetPageContent() && view->GetFocusedPictureUrl(url)) {
        (void)view->Navigate(url, false);
      }
      return;
    }
    case 101:
      (void)OpenRequestPage(*view, kWordListUrl, 109, 25);
      return;
    case 102:
      (void)OpenRequestPage(*view, kHistoryUrl, 115, 25);
      return;
    default:
      break;
  }
}

void ReaderController::SetSelectionAction(std::uint32_t action) {
  // The order of the choices is not the order of the codes.
  static constexpr std::uint32_t kChoices[] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9};
  if (m_settings != nullptr) {
    m_settings->Options().defaultSelectionAction = kChoices[action - 56];
  }
  if (action != 65 && m_documentView != nullptr) {
    (void)m_documentView->GetViewPart().DoCommand(action == 59 ? 87 : 40, 0);
  }
}

void ReaderController::SetDefaultFontSize() {
  if (m_settings == nullptr) {
    return;
  }
  const auto step = static_cast<std::int8_t>(ReaderTheme::Metric(kDefaultFontMetric) & 0xFF);
  if (m_settings->SetFontSize(step) && m_documentView != nullptr) {
    m_documentView->ApplyFontSize();
  }
}

void ReaderController::ToggleProgressBar() {
  if (m_settings == nullptr) {
    return;
  }
  m_settings->Options().progressBar = m_settings->Options().progressBar != 0 ? 0 : 1;
  m_settings->ApplyToReader();
  ArrangeContent();
}

}  // namespace nubrio
