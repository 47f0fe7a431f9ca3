/*
 * Shows a short text in a popup window and can close it again by a one-shot timer. Show replaces
 * any earlier notice, Flash adds the timer, and every way of closing goes through Close, which
 * stops the timer before it drops the window.
 */
#include "reader/frame/WaitNotice.h"

#include "pages/pane/ResultPopupWindow.h"
#include "platform/backend/Utf8.h"

namespace nubrio {

WaitNotice::WaitNotice() = default;

WaitNotice::~WaitNotice() { Close(); }

bool WaitNotice::Show(ContainerView* host, ShownDocument* view, const Rect& client, const StringSlice& text) {
  // Closing first also stops the timer of an earlier flash, which could otherwise end the new
  // notice too soon.
  Close();
  if (host == nullptr) {
    return false;
  }
  m_window = std::make_unique<ResultPopupWindow>(host, view, client);
  // The notice must not take the taps and keys meant for the page.
  m_window->SetModal(false);
  m_window->SetNoFocus(true);
  m_window->SetCentred(true);
  m_text = StringSlice(text.View());
  (void)m_window->AppendRun(m_text, 0, nullptr);
  if (!m_window->Open()) {
    m_window.reset();
    return false;
  }
  return true;
}

bool WaitNotice::Flash(ContainerView* host, ShownDocument* view, const Rect& client, const StringSlice& text,
                       TimerList* timers, std::uint32_t milliseconds) {
  if (!Show(host, view, client, text)) {
    return false;
  }
  // The result is still true when the timer cannot start, because the notice did open.
  if (timers == nullptr || !timers->StartOneShot(this, milliseconds, &m_timer, true)) {
    Close();
    return true;
  }
  m_timers = timers;
  m_timersAlive.Attach(&timers->GetGuards());
  return true;
}

void WaitNotice::StopTimer() {
  // The guard is asked before the pointer is used, since the list may already be gone.
  if (m_timers != nullptr && m_timersAlive.IsAlive() && m_timer != TimerList::kNoTimer) {
    m_timers->Stop(this, &m_timer);
  }
  m_timersAlive.Detach();
  m_timers = nullptr;
  m_timer = TimerList::kNoTimer;
}

void WaitNotice::Close() {
  StopTimer();
  if (m_window) {
    m_window->Close();
    m_window.reset();
  }
}

bool WaitNotice::IsShown() const { return m_window && m_window->IsOpen(); }

void WaitNotice::Describe(std::ostream& out) const {
  if (IsShown()) {
    out << "popup notice \"" << platform::Utf16ToUtf8(m_text.View()) << "\"\n";
  }
}

void WaitNotice::OnTimer(TimerList& /*list*/, std::uint32_t timerId) {
  if (timerId == m_timer) {
    Close();
  }
}

}  // namespace nubrio
