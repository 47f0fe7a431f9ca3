/*
 * Carries out a reading window's navigation and keeps the frames, script timers, host and observer
 * in step with the shown page. A link goes through NavigateTargetFrom, which picks or opens the
 * target view, to that view's Navigate, which asks the observer, hands web links to the shell and
 * leaves the rest to the navigator. OnPageShown, OnPageMoved and OnContentEvent bring the result
 * back: frames first, then CheckViewChanged, then the observer. Attach gives the timers their host
 * and Detach cancels them, so both bracket the time in which page scripts can run.
 */
#include "reader/view/ReaderView.h"

#include <new>
#include <string>

#include "core/system/ShellApi.h"
#include "gui/surface/DrawingSurface.h"
#include "layout/markup/ClickArea.h"
#include "library/ReaderSettings.h"
#include "library/host/ReaderAction.h"
#include "pages/list/NewestFirstRows.h"
#include "platform/shell/ShellExecute.h"
#include "reader/view/ActionRunner.h"
#include "reader/view/LinkStrings.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReadingWindows.h"
#include "reader/view/ScreenOrientation.h"
#include "reader/view/ShellRequests.h"
#include "reader/view/ViewHost.h"
#include "reader/view/ViewObserver.h"

namespace nubrio {

namespace {

// The names of the page elements that the access keys follow.
constexpr std::u16string_view kAccessKeyNames[] = {u"key0",     u"key1",    u"key2",     u"key3",    u"key4",
                                                   u"key5",     u"key6",    u"key7",     u"key8",    u"key9",
                                                   u"key_help", u"key_say", u"key_prev", u"key_next"};

// The reader action that turns the screen to the stored orientation.
std::uint32_t OrientationAction(std::uint32_t orientation) {
  switch (orientation) {
    case kOrientationTopAtLeft:
      return ReaderAction::kOrientTopAtLeft;
    case kOrientationTopAtRight:
      return ReaderAction::kOrientTopAtRight;
    case kOrientationHalfTurn:
      return ReaderAction::kOrientHalfTurn;
    // Any value but 1, 2 and 3 ends here, so 0 and 255 (switched off) both ask for the normal
    // orientation.
    default:
      return ReaderAction::kOrientNormal;
  }
}

}  // namespace

ReaderView::ReaderView() = default;

ReaderView::~ReaderView() = default;

// The observer is asked first, so it can refuse web links too. False means only that this view did
// not move: a web link handed to the shell also answers false.
bool ReaderView::Navigate(const StringSlice& url, bool absolute) {
  if (m_observer != nullptr && !m_observer->OnNavigate(*this, url, m_observerContext)) {
    return false;
  }
  if (IsWebLink(url)) {
    // Web links open in the device's browser, never inside the reader.
    if (Services().shell != nullptr) {
      Services().shell->OpenWebLink(url);
    }
    return false;
  }
  // A frame set navigated to again opens its frames afresh.
  m_frames.Forget();
  return Navigation().NavigateInternal(url, absolute);
}

bool ReaderView::Attach(bool mustNotRestore) {
  if (GetSurface() != nullptr) {
    (void)GetViewPart().SetParent(GetSurface());
    // The window was laid out before the view joined it.
    if (Services().host != nullptr) {
      Services().host->ArrangeContent();
    }
  }
  if (!IsOrientationSupported() && Services().actions != nullptr && GetSettings() != nullptr) {
    Services().actions->ExecuteAction(OrientationAction(GetSettings()->Options().orientation), true);
  }
  // The timers get their host before the base class attaches, since that may open a book whose
  // scripts set timers.
  if (Services().timers != nullptr) {
    m_scriptTimers.SetHost(Services().timers, this);
  }
  bool started = DocumentView::Attach(mustNotRestore);
  // The flag is set whatever the base class answered; its answer only goes back to the caller.
  Session().SetAttachedFlag(true);
  return started;
}

// Later calls return the same object. It stays after Detach has closed it, and
// GetSearchHistoryRecords opens it again when needed.
ReadingHistory& ReaderView::GetReadingHistory() {
  if (!m_readingHistory) {
    m_readingHistory.Adopt(new ReadingHistory(GetDocumentManager()));
  }
  return *m_readingHistory;
}

// The result is empty when the history does not open (Open answers other than 0) or the rows
// cannot be allocated. The rows are given a counted reference to the history they read.
RefPtr<TableSource> ReaderView::GetSearchHistoryRecords() {
  ReadingHistory& history = GetReadingHistory();
  if (history.Open() != 0) {
    return {};
  }
  RefPtr<TableSource> rows;
  rows.Adopt(new (std::nothrow) NewestFirstRows(RefPtr<ReadingHistory>(&history)));
  return rows;
}

// The history is closed and the timers are cancelled before the base class detaches, so no timer's
// script starts while the document is being let go. The host is told to drop the view only if this
// is the one it holds active.
void ReaderView::Detach() {
  if (m_readingHistory) {
    m_readingHistory->Close();
  }
  m_scriptTimers.CancelAll();
  ViewHost* frame = Services().host;
  if (frame != nullptr && frame->GetActiveView() == this) {
    frame->DetachView();
  }
  DocumentView::Detach();
  GetViewPart().Detach();
  m_frames.DestroyAll();
  Session().SetAttachedFlag(false);
}

bool ReaderView::NavigateTarget(const StringSlice& url, const StringSlice& target, const Rect* rect,
                                std::uint32_t flags) {
  return NavigateTargetFrom(*this, url, target, rect, flags);
}

bool ReaderView::NavigateTargetFrom(DocumentView& from, const StringSlice& url, const StringSlice& target,
                                    const Rect* rect, std::uint32_t flags) {
  // Null means that a window has to be opened: the target is "_blank", or no frame or window has
  // that name.
  DocumentView* view = FindTargetFrameFrom(from, target);
  StringSlice text = url;
  bool absolute = false;
  // The URL is completed here against the document it came from, since the target view would
  // complete it against its own. If that fails, the text goes on unchanged and is still marked as
  // relative.
  if (from.HasDocument() && !IsWebLink(url)) {
    ParsedUrl parsed;
    StringSlice full;
    ParsedUrl base;
    if (from.Navigation().GetBaseUrl(base) && parsed.Normalize(url, &base, full)) {
      text = full;
      absolute = true;
    }
  }
  bool opened = false;
  if (view == nullptr) {
    view = OpenWindow(target, rect, flags);
    if (view == nullptr) {
      return false;
    }
    opened = true;
  }
  // Navigating may destroy the target view, so the guard is set up before the call and asked
  // before the view is touched again.
  LifetimeGuard guard(&view->Lifetime());
  const bool done = view->Navigate(text, absolute);
  // Only a window opened by this call is closed when the navigation fails; a view that was there
  // before keeps what it shows.
  if (!done && opened && guard.IsAlive()) {
    view->CloseWindow();
  }
  return done;
}

DocumentView* ReaderView::FindTargetFrame(const StringSlice& target) {
  const std::u16string_view name = target.View();
  if (name == u"_blank") {
    return nullptr;
  }
  if (name.empty() || name == u"_top" || name == u"_self" || name == u"_parent") {
    return this;
  }
  if (DocumentView* frame = m_frames.Find(target)) {
    return frame;
  }
  return m_window != nullptr ? m_window->FindViewByName(target) : nullptr;
}

DocumentView* ReaderView::OpenWindow(const StringSlice& name, const Rect* rect, std::uint32_t /*flags*/) {
  Rect place;
  if (rect != nullptr && !rect->IsEmpty()) {
    place = *rect;
  } else {
    platform::RECT area{};
    if (GetWorkArea(&area)) {
      place = Rect{area.left, area.top, area.right / 2 - area.left, area.bottom / 2 - area.top};
    }
  }
  if (m_observer != nullptr && m_observer->OnOpenWindow(m_observerContext)) {
    // The observer made the window itself; it is found by its name.
    return FindTargetFrame(name);
  }
  if (m_window == nullptr) {
    return nullptr;
  }
  // The place is still empty when no rectangle was given and the work area could not be read; null
  // then says that no place was chosen.
  return m_window->OpenNamedWindow(name, place.IsEmpty() ? nullptr : &place);
}

void ReaderView::TileWindows(bool vertical, bool skipEmpty) {
  if (m_window != nullptr) {
    m_window->TileWindows(vertical, skipEmpty);
  }
}

bool ReaderView::OnWidgetEvent(ScriptObject* source, const StringSlice& script, const Point* point,
                               StringSlice* result) {
  // A refusal by the observer ends the event here: the script does not run and the result is left
  // as it was.
  if (m_observer != nullptr && !m_observer->OnWidgetEvent(*this, m_observerContext)) {
    return false;
  }
  return DocumentView::OnWidgetEvent(source, script, point, result);
}

// n indexes the table of names: 0 to 9 are the digits, 10 is "key_help" and 13 is "key_next",
// while 14 and above answer false. The name must match exactly, and the first area that carries it
// is the one activated.
bool ReaderView::ActivateAccessKey(std::uint32_t n) {
  if (n >= std::size(kAccessKeyNames) || Areas().Count() == 0) {
    return false;
  }
  for (std::int32_t i = 0; i < Areas().Count(); ++i) {
    ClickArea* area = GetPageContent()->AreaAt(i);
    StringSlice name;
    if (area != nullptr && area->GetAnchorName(name) && name.View() == kAccessKeyNames[n]) {
      Areas().Activate(*area, nullptr);
      return true;
    }
  }
  return false;
}

void ReaderView::CheckViewChanged() {
  const void* document = GetOpenDocument();
  const ContentKind kind = GetContentKind();
  // A difference in any of the three counts as a change, so a move to another anchor of the same
  // document is reported too. Without a document the record stays as it is.
  if (document == nullptr || (document == m_shownDocument && kind == m_shownKind &&
                              Contents().GetAnchor().CompareTo(m_shownAnchor, false) == 0)) {
    return;
  }
  // The new state is recorded before the host is told, and also while the view is not active, so
  // the same state is not reported twice.
  m_shownDocument = document;
  m_shownKind = kind;
  m_shownAnchor = Contents().GetAnchor();
  if (ViewHost* frame = Services().host; frame != nullptr && IsActiveView()) {
    frame->OnViewChanged();
  }
}

void ReaderView::OnDocumentReplaced() {
  // Nothing of a page runs once it is closed.
  m_scriptTimers.CancelAll();
  m_frames.Forget();
  // The document is remembered by its address alone. Clearing it makes the next check report the
  // new document even if it lies where the old one was.
  m_shownDocument = nullptr;
  m_shownKind = ContentKind::kNone;
  m_shownAnchor.Clear();
}

bool ReaderView::RunScriptText(const StringSlice& text) {
  return Scripts().RunWidgetEvent(nullptr, text, nullptr);
}

void ReaderView::OnFocusCleared() {
  DocumentView::OnFocusCleared();
  if (m_observer != nullptr) {
    m_observer->OnFocusCleared(m_observerContext);
  }
}

// The frames are only hidden here; OnDocumentReplaced makes the view forget them and Detach
// destroys them.
void ReaderView::OnDocumentClosed() { m_frames.Hide(); }

void ReaderView::OnPageShown() {
  m_frames.Update();
  CheckViewChanged();
  Forms().NotifyPageItems();
  if (m_observer != nullptr) {
    m_observer->OnPageShown(m_observerContext);
  }
}

void ReaderView::OnPageMoved(bool /*applyFocus*/) {
  m_frames.Update();
  CheckViewChanged();
  if (ViewHost* frame = Services().host; frame != nullptr && IsActiveView()) {
    frame->OnReadingPositionMoved();
  }
  Forms().NotifyPageItems();
  if (m_observer != nullptr) {
    const PageContent* page = GetPageContent();
    // The observer gets the page number less one: 5 arrives as 4, and -2 arrives when there is no
    // page content.
    m_observer->OnPageMoved((page != nullptr ? page->GetPageNumber() : -1) - 1, m_observerContext);
  }
}

void ReaderView::OnContentEvent(bool /*changed*/, bool /*relayout*/) {
  m_frames.Update();
  CheckViewChanged();
  if (m_observer != nullptr) {
    m_observer->OnContentEvent(m_observerContext);
  }
}

void ReaderView::NotifyAnnotationChanged(std::uint32_t id, bool added) {
  if (m_observer != nullptr) {
    m_observer->OnAnnotationChanged(id, added, m_observerContext);
  }
}

void ReaderView::NotifyControllerEvent(std::uint32_t code) {
  if (m_observer != nullptr) {
    m_observer->OnControllerEvent(code, m_observerContext);
  }
}

// Unlike the other observer calls here, this one passes no context.
void ReaderView::NotifyHistoryRecorded(std::uint32_t from, std::uint32_t to) {
  if (m_observer != nullptr) {
    m_observer->OnHistoryRecorded(from, to);
  }
}

}  // namespace nubrio
