// Internal pages made from a request (a host command with its arguments)
// rather than named by an anchor. Of them the audio page is built: the
// request "audio"."show" with the audio link to play and, as a second
// argument, the reference whose place the page stands for. The audio page
// always takes the anchor "$audio", so that a saved place returns to it.
// The other requests are reported with their call.
#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "reader/view/AudioHostCommands.h"
#include "reader/view/AudioStatusView.h"
#include "reader/view/DocumentView.h"
#include "script/names/ScriptNameCode.h"

namespace nubrio {

namespace {

// The script name table's code of "show" (of "audio").
constexpr std::uint32_t kShowMember = static_cast<std::uint32_t>(ScriptNameCode::show);
// The history is being recorded for a navigation that runs.
constexpr std::uint32_t kRecordOnce = 2;

bool HasRequestPage(const HostCommand& request) {
  return request.GetMember() == kShowMember && request.GetObject() == kAudioObject;
}

}  // namespace

bool DocumentView::OpenInternalPage(const ParsedUrl& url, const HostCommand& request) {
  if (!HasRequestPage(request)) {
    // The other pages made from requests (word lists, queries, index
    // pages) come with the internal pages: none shows, and the user hears
    // which request could not be answered.
    RecordStandInCall("ShowRequestContent");
    ReportOpenFailure(url, &request);
    return false;
  }
  LifetimeGuard guard(&m_lifetime);
  const bool suppressionSet = m_historySuppression == 0;
  if (suppressionSet) {
    m_historySuppression = kRecordOnce;
  }
  bool recorded = false;
  (void)PushHistoryAndNotify(recorded);
  if (!guard.IsAlive()) {
    return false;
  }
  if (suppressionSet) {
    m_historySuppression = 0;
  }
  if (!HasDocument() || ParsedUrl::Compare(url, m_url) != 0) {
    ParsedUrl opening = url;
    RefPtr<Document> document = m_manager != nullptr ? m_manager->GetDocument(opening) : RefPtr<Document>();
    bool changed = false;
    if (!guard.IsAlive() || !document || !OpenDocumentUrl(document.Get(), changed, 0)) {
      return false;
    }
  }
  bool changed = false;
  bool relayout = true;
  if (!ShowRequestContent(request, false, changed, relayout, false)) {
    return false;
  }
  OnContentEvent(changed, relayout);
  Invalidate(true);
  return true;
}

bool DocumentView::ReopenWithRequest(const HostCommand& request) {
  return HasDocument() && OpenInternalPage(m_url, request);
}

bool DocumentView::ShowRequestContent(const HostCommand& request, bool keep, bool& changed, bool& relayout,
                                      bool notify) {
  changed = false;
  relayout = true;
  if (!keep) {
    DestroySpecialContent();
    changed = true;
  }
  StringSlice link;
  if (!HasRequestPage(request) || !request.GetText(0, link)) {
    return false;
  }
  if (!ShowAudioPage()) {
    return false;
  }
  auto* page = static_cast<AudioStatusView*>(m_specialContent.get());
  StringSlice reference;
  if (request.Count() == 2 && request.GetText(1, reference)) {
    page->SetReferencePosition(FindReferencePosition(reference));
  }
  m_contentAnchor = StringSlice(kAudioMarker);
  ShowContent(page, notify);
  // A link that does not open leaves the page shown with nothing playing;
  // the player has said why.
  (void)page->Play(link);
  return true;
}

}  // namespace nubrio
