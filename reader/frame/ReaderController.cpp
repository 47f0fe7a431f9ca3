/*
 * Runs numbered reader actions and keeps the content rectangle, the remembered text and the wait
 * notice. ExecuteAction sends a code to the view, the surface or CarryOut by the range it falls
 * in, then tells the view about it. QueueAction collects codes on the thread that made the
 * controller, and DrainActions runs them when the posted message arrives. The view and the surface
 * are plain pointers that may be null, so they are tested before they are followed. A lifetime
 * guard lets a drain stop when an action destroys the controller.
 */
#include "reader/frame/ReaderController.h"

#include <new>
#include <thread>
#include <utility>

#include "core/system/ParsedUrl.h"
#include "gui/surface/DrawingSurface.h"
#include "library/AppStrings.h"
#include "pages/pane/ResultPopupWindow.h"
#include "reader/frame/LookupWindows.h"
#include "reader/frame/WaitNotice.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

// ShowTextPopup's mode that centres the pane whatever the point.
constexpr std::uint32_t kCentredPopup = 2;

// Codes that travel on into the view tree as commands: the page view (or
// the document view itself) takes them. Inclusive ranges of stored codes.
struct ActionRange {
  std::uint32_t first;
  std::uint32_t last;
};
// A single code is a row whose first and last are equal. The order of the rows does not matter,
// since IsViewCommand accepts a match in any of them.
constexpr ActionRange kViewCommandRanges[] = {
    {ReaderAction::kLargerTextCommand, ReaderAction::kSmallerTextCommand},
    {ReaderAction::kBack, ReaderAction::kBack},
    {ReaderAction::kFirstContentCommand, ReaderAction::kLastContentCommand},
    {ReaderAction::kSelectByKeys, ReaderAction::kSelectByKeys},
    {ReaderAction::kNextPage, ReaderAction::kPreviousPage},
    {ReaderAction::kSpareContentCommand, ReaderAction::kSpareContentCommand},
    {ReaderAction::kFirstPageAndListCommand, ReaderAction::kLastPageAndListCommand},
    {ReaderAction::kFirstListCommand, ReaderAction::kLastListCommand},
    {ReaderAction::kFirstSpareContentCommand, ReaderAction::kLastSpareContentCommand},
};

bool IsViewCommand(std::uint32_t action) {
  for (const ActionRange& range : kViewCommandRanges) {
    if (action >= range.first && action <= range.last) {
      return true;
    }
  }
  return false;
}

}  // namespace

ReaderController::ReaderController() = default;

// Releases the guards, so that a DrainActions still on the stack learns that the controller is
// gone.
ReaderController::~ReaderController() { m_lifetime.ReleaseAll(); }

void ReaderController::ExecuteAction(std::uint32_t action, bool fromPopup) {
  if (!fromPopup) {
    HidePopups();
  }
  // This test comes first, so a code in the table goes to the view even if another range holds it
  // too. Without a view it is dropped, not handed to CarryOut.
  if (IsViewCommand(action)) {
    if (m_documentView != nullptr) {
      (void)m_documentView->GetViewPart().DoCommand(action, 0);
    }
  } else if (action >= ReaderAction::kFirstScrollAction && action <= ReaderAction::kLastScrollAction) {
    if (m_surface != nullptr) {
      m_surface->ScrollerAction(action);
    }
  } else if (action < ReaderAction::kCount) {
    CarryOut(action);
  }
  NotifyObserver(action);
}

void ReaderController::QueueAction(std::uint32_t action) {
  if (std::this_thread::get_id() != m_uiThread) {
    // Only the user-interface thread touches the queue; another thread
    // posts the action as the command that stands for it.
    PostActionCommand(action);
    return;
  }
  m_queue.push_back(action);
  // Only the step from an empty queue to one entry posts: three actions queued in a row give one
  // message and one drain.
  if (m_queue.size() == 1) {
    PostQueueMessage();
  }
}

bool ReaderController::DrainActions(std::uint32_t message) {
  if (message != ReaderAction::kDrainMessage) {
    return false;
  }
  LifetimeGuard guard(&m_lifetime);
  // Actions queued while these run wait for the next drain.
  std::vector<std::uint32_t> actions = std::exchange(m_queue, {});
  for (std::uint32_t action : actions) {
    // Passing true leaves open popups alone while queued actions run.
    ExecuteAction(action, true);
    // Once the controller is destroyed no member may be touched. The guard and the list of actions
    // are locals, so they can still be used here.
    if (!guard.IsAlive()) {
      return true;
    }
  }
  if (!m_queue.empty()) {
    PostQueueMessage();
  }
  return true;
}

void ReaderController::NotifyObserver(std::uint32_t action) {
  // The view may have gone with the window (action 10 closes it later, by
  // a posted message, so it is still here).
  if (m_documentView != nullptr) {
    m_documentView->NotifyControllerEvent(action);
  }
}

const ParsedUrl* ReaderController::GetCurrentUrl() const {
  if (m_documentView == nullptr || !m_documentView->HasDocument()) {
    return nullptr;
  }
  // The pointer leads into the view: take what is needed from it before closing the document, as
  // ReaderFrame::ShowLibrary does.
  return &m_documentView->GetUrl();
}

void ReaderController::SetContentRect(const Rect& rect, bool force) {
  if (m_layoutLocked && !force) {
    return;
  }
  if (force || !(rect == m_contentRect)) {
    m_contentRect = rect;
    ArrangeContent();
  }
}

void ReaderController::ArrangeContent() {
  if (m_surface != nullptr) {
    Rect rest;
    (void)m_surface->Arrange(rest, m_contentRect);
  }
}

bool ReaderController::BarsShown() const {
  // Without a view the kind is kNone, so the bars count as shown.
  ContentKind kind = m_documentView != nullptr ? m_documentView->GetContentKind() : ContentKind::kNone;
  return kind != ContentKind::kIndexPage && kind != ContentKind::kPicture;
}

bool ReaderController::ShowMessage(std::int32_t captionId, std::uint32_t textId, MessageBoxStyle style) {
  return ShowFormattedMessage(captionId, textId, style, {});
}

bool ReaderController::ShowFormattedMessage(std::int32_t captionId, std::uint32_t textId, MessageBoxStyle style,
                                            std::span<const StringSlice> arguments) {
  StringSlice format;
  (void)AppStrings::LoadSlice(textId, format);
  StringSlice text;
  // When the arguments cannot be filled in, the text is shown with its placeholders instead of no
  // message at all.
  if (arguments.empty() || !format.FormatArgs(arguments, text)) {
    text = format;
  }
  return MessageBox(captionId, text, style);
}

void ReaderController::HidePopups() {
  HidePopup();
  if (m_surface != nullptr) {
    m_surface->OnBroadcast(0);
  }
}

void ReaderController::SetRememberedText(const StringSlice& text, std::uint16_t language) {
  m_rememberedText = StringSlice(text.View());
  m_rememberedLanguage = language;
}

void ReaderController::ShowTextPopup(const StringSlice& text, const Point* point, std::uint32_t mode) {
  ResultPopupWindow* pane = GetLookupWindows().NewPane(m_surface, m_documentView, PopupClient());
  if (pane == nullptr) {
    return;
  }
  (void)pane->AppendRun(StringSlice(text.View()), 0, nullptr);
  // The same point places the pane's origin in mode 0 and is ignored in mode 2; a null point
  // centres it in either.
  if (point != nullptr && mode != kCentredPopup) {
    pane->SetOrigin(*point);
  } else {
    pane->SetCentred(true);
  }
  (void)pane->Open();
}

void ReaderController::ShowWaitText(const StringSlice& text) {
  // Made on first use and kept after CloseWaitText, so later notices reuse the same object.
  if (!m_waitNotice) {
    m_waitNotice = std::make_unique<WaitNotice>();
  }
  if (m_waitNotice->Show(m_surface, m_documentView, PopupClient(), text) && m_surface != nullptr) {
    m_surface->Invalidate(nullptr);
  }
}

void ReaderController::ShowWaitTextById(std::uint32_t stringId) {
  StringSlice text;
  // A string that cannot be loaded leaves the notice as it was.
  if (AppStrings::LoadSlice(stringId, text)) {
    ShowWaitText(text);
  }
}

void ReaderController::CloseWaitText() {
  if (m_waitNotice) {
    m_waitNotice->Close();
  }
}

void ReaderController::FlashText(const StringSlice& text, std::uint32_t milliseconds) {
  if (!m_waitNotice) {
    m_waitNotice = std::make_unique<WaitNotice>();
  }
  (void)m_waitNotice->Flash(m_surface, m_documentView, PopupClient(), text, GetFrameTimers(), milliseconds);
}

}  // namespace nubrio
