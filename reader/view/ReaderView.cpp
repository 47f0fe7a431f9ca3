#include "reader/view/ReaderView.h"

#include <string>

#include "core/system/ShellApi.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderSettings.h"
#include "platform/shell/ShellExecute.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/ViewObserver.h"

namespace nubrio {

namespace {

bool IsWebLink(const StringSlice& url) {
  return url.CompareChars(u"http:", true) == 0 || url.CompareChars(u"https:", true) == 0;
}

// Web links open in the device's browser, never inside the reader.
void OpenWebLink(const StringSlice& url, platform::HWND owner) {
  std::u16string text(url.View());
  platform::SHELLEXECUTEINFO info;
  info.fMask = platform::SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = owner;
  info.lpVerb = u"Open";
  info.lpFile = text.c_str();
  info.nShow = platform::SW_SHOW;
  (void)platform::ShellExecuteEx(&info);
}

// The reader action that turns the screen to the stored orientation.
std::uint32_t OrientationAction(std::uint32_t orientation) {
  switch (orientation) {
    case 1: return 78;
    case 2: return 77;
    case 3: return 76;
    default: return 75;
  }
}

}  // namespace

ReaderView::ReaderView() = default;

ReaderView::~ReaderView() = default;

bool ReaderView::Navigate(const StringSlice& url, bool absolute) {
  if (m_observer != nullptr && !m_observer->OnNavigate(*this, url, m_observerContext)) {
    return false;
  }
  if (IsWebLink(url)) {
    OpenWebLink(url, GetReaderFrame() != nullptr ? GetReaderFrame()->GetMainWindow() : nullptr);
    return false;
  }
  return NavigateInternal(url, absolute);
}

bool ReaderView::Attach(bool mustNotRestore) {
  if (GetSurface() != nullptr) {
    (void)GetViewPart().SetParent(GetSurface());
    // The window was laid out before the view joined it.
    if (GetReaderFrame() != nullptr) {
      GetReaderFrame()->ArrangeContent();
    }
  }
  if (!IsOrientationSupported() && GetReaderFrame() != nullptr && GetSettings() != nullptr) {
    GetReaderFrame()->ExecuteAction(OrientationAction(GetSettings()->Options().orientation), true);
  }
  bool started = DocumentView::Attach(mustNotRestore);
  SetAttachedFlag(true);
  return started;
}

void ReaderView::Detach() {
  ReaderFrame* frame = GetReaderFrame();
  if (frame != nullptr && frame->GetDocumentView() == this) {
    frame->DetachView();
  }
  DocumentView::Detach();
  GetViewPart().Detach();
  SetAttachedFlag(false);
}

void ReaderView::OnFocusCleared() {
  DocumentView::OnFocusCleared();
  if (m_observer != nullptr) {
    m_observer->OnFocusCleared(m_observerContext);
  }
}

void ReaderView::OnPageShown() {
  if (m_observer != nullptr) {
    m_observer->OnPageShown(m_observerContext);
  }
}

void ReaderView::OnPageMoved(bool /*applyFocus*/) {
  if (m_observer != nullptr) {
    m_observer->OnPageMoved(GetCurrentPageNumber() - 1, m_observerContext);
  }
}

void ReaderView::OnContentEvent(bool /*changed*/, bool /*relayout*/) {
  if (m_observer != nullptr) {
    m_observer->OnContentEvent(m_observerContext);
  }
}

void ReaderView::NotifyControllerEvent(std::uint32_t code) {
  if (m_observer != nullptr) {
    m_observer->OnControllerEvent(code, m_observerContext);
  }
}

void ReaderView::NotifyHistoryRecorded(std::uint32_t from, std::uint32_t to) {
  if (m_observer != nullptr) {
    m_observer->OnHistoryRecorded(from, to);
  }
}

}  // namespace nubrio
