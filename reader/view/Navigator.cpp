// Opening a URL in the view: the URL resolved against the shown document,
// the special pages answered by the frame, every other URL opened through
// the document manager, and the message when it cannot be; the internal
// pages a request makes; and the quiet openings of a frame.
#include "reader/view/Navigator.h"

#include <array>
#include <utility>

#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "book/sidefile/AnnotationFile.h"
#include "core/system/LifetimeGuard.h"
#include "core/text/TextString.h"
#include "library/AppStrings.h"
#include "library/LibraryModel.h"
#include "library/host/HostCommand.h"
#include "reader/view/LinkStrings.h"
#include "reader/view/PlaceKeeper.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ReaderMessages.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewDisplay.h"
#include "reader/view/ViewHost.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"
#include "script/names/ScriptNameCode.h"

namespace nubrio {

namespace {

constexpr char16_t kLibraryUrl[] = u"oeb:library";

bool HasBookmark(AnnotationFile* file) {
  if (file == nullptr) {
    return false;
  }
  BookmarkKey key;
  return file->FindBookmark(0, 0xFFFFFFFF, key) != AnnotationFile::kNotFound;
}

// A book opened from any folder is listed in the library afterwards (its
// scan looks only in the book folders), from what its document read.
void ListInLibrary(ViewHost* frame, const ParsedUrl& opened, Document& document) {
  LibraryModel* model = frame != nullptr ? frame->GetLibraryModel() : nullptr;
  TextString path;
  if (model == nullptr || (opened.GetKind() != UrlKind::kPlain && opened.GetKind() != UrlKind::kDocument) ||
      !opened.Format(path) || !path.ConvertToUtf16() || path.GetWide() == nullptr) {
    return;
  }
  model->AddOpenedBook(std::u16string(path.GetWide(), path.GetViewCharCount()), document);
}

// What a message names for a URL that did not open: a file as its path,
// readable (not percent-encoded), else the URL's text.
bool TargetText(const ParsedUrl& url, StringSlice& text) {
  TextString path;
  if (!url.IsDocumentKind() || !url.Format(path) || !path.ConvertToUtf16() || path.GetWide() == nullptr) {
    return url.GetFullText(text);
  }
  text.Clear();
  return text.AppendChars(std::u16string_view(path.GetWide(), path.GetViewCharCount()));
}

}  // namespace

Navigator::Navigator(ViewSurroundings& view,
                     ShownPage& shown,
                     PlaceMoves& moves,
                     ViewDisplay& display,
                     PlaceKeeper& places,
                     FrameMembership& membership,
                     PageTextSelection& selection)
    : m_view(view),
      m_shown(shown),
      m_moves(moves),
      m_display(display),
      m_places(places),
      m_membership(membership),
      m_selection(selection) {}

bool Navigator::GetBaseUrl(ParsedUrl& base) const {
  base.Clear();
  if (!m_shown.HasDocument()) {
    return true;
  }
  const ParsedUrl& url = m_shown.GetUrl();
  base = url;
  base.SetAnchor(StringSlice());
  // A book's own links are relative to the book as if it were a folder.
  if (m_shown.GetOpenDocument()->GetPalmDatabase() != nullptr && url.IsDocumentKind()) {
    StringSlice text = url.GetText();
    StringSlice folder;
    if (!folder.Append(text) || !folder.AppendChars(u"\\") || !base.Parse(folder, true)) {
      return false;
    }
  }
  return true;
}

bool Navigator::NavigateInternal(const StringSlice& text, bool absolute) {
  ParsedUrl url;
  if (absolute) {
    if (!url.SetText(text, nullptr)) {
      return false;
    }
  } else {
    ParsedUrl base;
    if (!GetBaseUrl(base) || !url.SetText(text, &base)) {
      return false;
    }
  }
  return OpenParsedUrl(url, nullptr, false);
}

bool Navigator::NavigateNamed(const StringSlice& url, const StringSlice& name) {
  LifetimeGuard guard(&m_view.Lifetime());
  m_failureName = name;
  const bool opened = m_moves.Navigate(url, true);
  if (guard.IsAlive()) {
    m_failureName.Clear();
  }
  return opened;
}

bool Navigator::OpenParsedUrl(const ParsedUrl& url, const HostCommand* request, bool goBackOnFailure) {
  // The name is this URL's, not that of one opened on the way.
  const StringSlice failureName = std::exchange(m_failureName, StringSlice());
  if (url.GetHost() == UrlHost::kWordList) {
    return m_moves.OpenInternalPage(url, HostCommand(ScriptNameCode::display_wordlist, ScriptNameCode::window));
  }
  if (url.GetHost() == UrlHost::kHistory) {
    return m_moves.OpenInternalPage(url,
                                   HostCommand(ScriptNameCode::display_search_history, ScriptNameCode::window));
  }
  ViewHost* frame = m_view.Services().host;
  ReaderMessages* messages = m_view.Services().messages;
  DocumentManager* manager = m_view.GetDocumentManager();
  LifetimeGuard guard(&m_view.Lifetime());
  bool suppressionSet = m_history.GetRecording() == NavigationHistory::Recording::kOn;
  if (suppressionSet) {
    m_history.SetRecording(NavigationHistory::Recording::kOnce);
  }
  // A link that does not open leaves the history as it was: the place
  // recorded for it, and the entries ahead that recording dropped, go back.
  NavigationHistory::Copy before = HostHistory().MakeCopy();
  bool recorded = false;
  (void)PushHistoryAndNotify(recorded);

  bool opened = false;
  bool reported = false;
  if (url.IsSpecialPage()) {
    if (url.GetHost() == UrlHost::kLibrary && frame != nullptr) {
      frame->ShowLibrary();
      opened = true;
    } else if (url.GetHost() == UrlHost::kBookmarks && frame != nullptr && messages != nullptr) {
      // Without bookmarks the user hears why no list comes.
      if (HasBookmark(m_shown.GetAnnotationFile())) {
        frame->ShowAnnotationList();
      } else {
        (void)messages->AskUserById(static_cast<std::int32_t>(StringId::kInformation),
                                    StringId::kNoAnnotation, MessageBoxStyle::kInformation);
      }
      opened = true;
    }
  } else if (manager != nullptr) {
    // The shown document stays until the new one opened, so that a page
    // or a link that does not open leaves it shown.
    ParsedUrl opening = url;
    RefPtr<Document> document = manager->GetDocument(opening, 0, &reported);
    if (guard.IsAlive() && document && url.IsPageOrBookKind() && document.Get() == m_shown.GetOpenDocument()) {
      // A reader page or a link into the shown book opens afresh, not
      // from the cache: the page is made again.
      document.Reset();
      m_moves.CloseDocument();
      opening = url;
      document = manager->GetDocument(opening, 0, &reported);
    }
    if (guard.IsAlive() && document) {
      opened = m_moves.ShowDocument(document.Get(), url.GetAnchor(), true);
    }
    if (opened && guard.IsAlive()) {
      ListInLibrary(frame, opening, *document);
    }
  }
  if (!guard.IsAlive()) {
    return opened;
  }
  if (suppressionSet) {
    m_history.SetRecording(NavigationHistory::Recording::kOn);
  }
  if (!opened && !reported) {
    ReportOpenFailure(url, request, failureName);
  }
  if (!opened && goBackOnFailure) {
    (void)GoBack(false);
  } else if (!opened) {
    HostHistory().Restore(std::move(before));
  }
  return opened;
}

void Navigator::ReportOpenFailure(const ParsedUrl& url, const HostCommand* request, const StringSlice& name) {
  ReaderMessages* messages = m_view.Services().messages;
  if (messages == nullptr) {
    return;
  }
  std::array<StringSlice, 2> arguments;
  if (!name.IsEmpty()) {
    arguments[0] = name;
  } else if (!TargetText(url, arguments[0])) {
    arguments[0].Clear();
  }
  StringSlice call;
  if (request != nullptr && request->ToScriptText(call)) {
    StringSlice description;
    if (description.AppendChars(u" (") && description.Append(call) && description.AppendChars(u")")) {
      arguments[1] = description;
    }
  }
  (void)messages->AskUserFormatted(kNoCaption, StringId::kCouldNotOpen, MessageBoxStyle::kError, arguments);
}

namespace {

bool PathIsBelow(std::u16string_view path, std::u16string_view prefix) {
  if (prefix.empty() || path.size() < prefix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char16_t a = path[i];
    char16_t b = prefix[i];
    a = a >= u'A' && a <= u'Z' ? static_cast<char16_t>(a + 32) : a;
    b = b >= u'A' && b <= u'Z' ? static_cast<char16_t>(b + 32) : b;
    if (a != b) {
      return false;
    }
  }
  // "\SD" covers "\SD\book.pdb" but not "\SD Card2\book.pdb".
  const char16_t last = prefix.back();
  return path.size() == prefix.size() || last == u'\\' || last == u'/' || path[prefix.size()] == u'\\' ||
         path[prefix.size()] == u'/';
}

}  // namespace

bool Navigator::CloseBookAndShowLibrary(const TextString& path, bool force) {
  TextString prefix(path);
  if (!prefix.ConvertToUtf16() || prefix.GetWide() == nullptr) {
    return false;
  }
  const std::u16string_view wanted(prefix.GetWide(), prefix.GetViewCharCount());
  bool closed = false;
  TextString documentPath;
  if (m_shown.HasDocument() && m_shown.GetUrl().Format(documentPath) && documentPath.ConvertToUtf16() &&
      documentPath.GetWide() != nullptr &&
      PathIsBelow(std::u16string_view(documentPath.GetWide(), documentPath.GetViewCharCount()), wanted)) {
    // Nothing an open document holds refuses the close yet.
    m_moves.CloseDocument();
    closed = true;
  }
  // The manager keeps no document that no view holds, so there is nothing
  // more to drop.
  (void)force;
  if (!closed) {
    return false;
  }
  return m_moves.Navigate(StringSlice(std::u16string_view(kLibraryUrl)), true);
}

bool Navigator::OpenInternalPage(const ParsedUrl& url, const HostCommand& request) {
  LifetimeGuard guard(&m_view.Lifetime());
  const bool suppressionSet = m_history.GetRecording() == NavigationHistory::Recording::kOn;
  if (suppressionSet) {
    m_history.SetRecording(NavigationHistory::Recording::kOnce);
  }
  bool recorded = false;
  (void)PushHistoryAndNotify(recorded);
  if (!guard.IsAlive()) {
    return false;
  }
  if (suppressionSet) {
    m_history.SetRecording(NavigationHistory::Recording::kOn);
  }
  if (!m_shown.HasDocument() || ParsedUrl::Compare(url, m_shown.GetUrl()) != 0) {
    ParsedUrl opening = url;
    DocumentManager* manager = m_view.GetDocumentManager();
    RefPtr<Document> document = manager != nullptr ? manager->GetDocument(opening) : RefPtr<Document>();
    bool changed = false;
    if (!guard.IsAlive() || !document || !m_moves.OpenDocument(document.Get(), changed, 0)) {
      if (guard.IsAlive()) {
        ReportOpenFailure(url, &request, StringSlice());
      }
      return false;
    }
  }
  bool changed = false;
  bool relayout = true;
  if (!m_moves.ShowRequest(request, false, changed, relayout, false)) {
    ReportOpenFailure(url, &request, StringSlice());
    return false;
  }
  m_display.OnContentEvent(changed, relayout);
  m_display.Invalidate(true);
  return true;
}

bool Navigator::ReopenWithRequest(const HostCommand& request) {
  return m_shown.HasDocument() && m_moves.OpenInternalPage(m_shown.GetUrl(), request);
}

bool Navigator::NavigateReplacing(const StringSlice& url) {
  LifetimeGuard guard(&m_view.Lifetime());
  const NavigationHistory::Recording saved = m_history.GetRecording();
  m_history.SetRecording(NavigationHistory::Recording::kSuppressed);
  const bool done = m_moves.Navigate(url, false);
  if (guard.IsAlive()) {
    m_history.SetRecording(saved);
  }
  return done;
}

bool Navigator::OpenFrameSource(const StringSlice& url) {
  ParsedUrl parsed;
  DocumentManager* manager = m_view.GetDocumentManager();
  if (IsWebLink(url) || !parsed.SetText(url, nullptr) || !parsed.IsDocumentKind() || manager == nullptr) {
    return false;
  }
  LifetimeGuard guard(&m_view.Lifetime());
  const NavigationHistory::Recording saved = m_history.GetRecording();
  m_history.SetRecording(NavigationHistory::Recording::kSuppressed);
  // A page may name any number of missing frames: none of them shows a
  // message.
  const bool reported = manager->SetReportErrors(false);
  RefPtr<Document> document = manager->GetDocument(parsed);
  const bool opened = guard.IsAlive() && document && m_moves.ShowDocument(document.Get(), parsed.GetAnchor(), true);
  manager->RestoreReportErrors(reported);
  if (guard.IsAlive()) {
    m_history.SetRecording(saved);
  }
  return opened;
}

bool Navigator::RestoreFramePlace(HistoryEntry& entry) {
  DocumentManager* manager = m_view.GetDocumentManager();
  if (!entry.url.IsDocumentKind() || manager == nullptr) {
    return false;
  }
  LifetimeGuard guard(&m_view.Lifetime());
  const NavigationHistory::Recording saved = m_history.GetRecording();
  m_history.SetRecording(NavigationHistory::Recording::kSuppressed);
  const bool reported = manager->SetReportErrors(false);
  const bool restored = m_places.RestoreLocation(entry, true);
  manager->RestoreReportErrors(reported);
  if (guard.IsAlive()) {
    m_history.SetRecording(saved);
  }
  return restored;
}

}  // namespace nubrio
