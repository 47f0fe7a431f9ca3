/*
 * Creates, shows and drives a top-level window around the document window it owns. Create ties the
 * timers and the scroller to the new handle, so the document window has to be handed over before
 * it; Show then attaches the view and chooses what opens first. Afterwards the handlers pass
 * sizes, paints, keys, timers and pointer events on to the frame, surface or scroller, and allow
 * for a document window that is absent. While the scroller is scrolling it has first claim on the
 * pointer, and while it is active it does the painting.
 */
#include "reader/app/MainWindow.h"

#include "core/system/ShellApi.h"
#include "core/text/StringSlice.h"
#include "gui/surface/DrawingSurface.h"
#include "library/AppStrings.h"
#include "library/ReaderSettings.h"
#include "platform/TimerHost.h"
#include "platform/process/CommandLine.h"
#include "platform/win/Win.h"
#include "reader/app/ApplicationCore.h"
#include "reader/app/DocumentWindow.h"
#include "reader/app/KeyRecords.h"
#include "reader/app/ProgramInstance.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

using namespace platform;

namespace {

// Null until SetProgramInstance runs. Create passes it to CreateWindowExW, so the setter has to
// come first.
HINSTANCE g_programInstance = nullptr;
constexpr char16_t kLibraryUrl[] = u"oeb:library";
// Show the task bar, the input-panel button and the start icon.
constexpr DWORD kShowShellParts = 21;

// A missing file or a folder named at start is told over the library, by
// the name the user typed.
void ReportStartFileProblem(DocumentWindow* window, const CommandLineFile& file) {
  ReaderFrame* frame = window != nullptr ? window->GetFrame() : nullptr;
  if (frame == nullptr || file.problem == CommandLineFileProblem::kNone) {
    return;
  }
  // Any problem other than a folder is told as a missing file.
  const std::uint32_t text =
      file.problem == CommandLineFileProblem::kFolder ? StringId::kFolderNotBook : StringId::kNoSuchFile;
  const StringSlice typed{std::u16string_view(file.typed)};
  (void)frame->ShowFormattedMessage(kNoCaption, text, MessageBoxStyle::kError,
                                    std::span<const StringSlice>(&typed, 1));
}

// A file named on the command line is named as typed when it does not
// open, not by the device path it became.
bool NavigateToStart(ReaderView& view, const StringSlice& startText, const CommandLineFile& file) {
  if (file.typed.empty()) {
    return view.Navigate(startText, true);
  }
  return view.Navigation().NavigateNamed(startText, StringSlice(std::u16string_view(file.typed)));
}

}  // namespace

void SetProgramInstance(HINSTANCE instance) { g_programInstance = instance; }

HINSTANCE GetProgramInstance() { return g_programInstance; }

MainWindow::MainWindow() = default;

MainWindow::~MainWindow() { ReleaseDocumentWindow(); }

void MainWindow::TakeDocumentWindow(std::unique_ptr<DocumentWindow> window) {
  ReleaseDocumentWindow();
  m_documentWindow = std::move(window);
  if (m_documentWindow != nullptr) {
    m_documentWindow->SetHolder(this);
  }
}

// Destroy runs while the object is still owned, and the reset leaves the pointer null. A second
// call therefore does nothing, which matters because closing comes here through OnDestroy and
// again through the destructor.
void MainWindow::ReleaseDocumentWindow() {
  if (m_documentWindow != nullptr) {
    m_documentWindow->Destroy();
    m_documentWindow.reset();
  }
}

bool MainWindow::Create(const Rect* rect, const StringSlice* title, bool layoutOnSize, bool topmost, HWND parent) {
  // Set before the window is created, since a size message can arrive while CreateWindowExW is
  // still running and OnSize reads this flag.
  m_layoutOnSize = layoutOnSize;
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  int width = CW_USEDEFAULT;
  int height = CW_USEDEFAULT;
  // The rect counts as a whole or not at all: with width 0 and height 200 its x and y are ignored
  // too.
  if (rect != nullptr && rect->width > 0 && rect->height >= 1) {
    x = rect->x;
    y = rect->y;
    width = rect->width;
    height = rect->height;
  }
  // The last argument carries this object to WindowProc, which stores it with the handle and runs
  // OnCreate before the call returns.
  m_window = CreateWindowExW(0, kClassName, u"", m_style, x, y, width, height, parent, m_menu, GetProgramInstance(),
                             this);
  if (m_window == nullptr) {
    return false;
  }
  if (title != nullptr) {
    SetTitle(*title);
  }
  if (topmost) {
    // The zeros for place and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the
    // stacking order changes.
    SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  DocumentWindow* documentWindow = m_documentWindow.get();
  DrawingSurface* surface = documentWindow != nullptr ? documentWindow->GetSurface() : nullptr;
  if (surface != nullptr) {
    surface->SetWindowHandle(m_window);
    documentWindow->GetFrame()->GetTimers().SetWindow(m_window);
    Size size;
    surface->GetClientSize(size, true);
    // The page image is kept only while the screen is turned or scrolls,
    // so that everyday painting goes straight to the window.
    documentWindow->GetScroller().Start(surface, documentWindow->GetFrame(), size.width, size.height, false);
  }
  return true;
}

bool MainWindow::Show(const StringSlice* startText, bool show, bool newWindow,
                      const CommandLineFile& startFile) {
  bool hasStartText = startText != nullptr && !startText->IsEmpty();
  // Restoring is for a plain start alone. A further window without a start text gets Attach(true),
  // just as a start with a text does.
  bool mayRestore = !hasStartText && !newWindow;
  ReaderView* view = m_documentWindow != nullptr ? m_documentWindow->GetView() : nullptr;
  ReaderFrame* frame = m_documentWindow != nullptr ? m_documentWindow->GetFrame() : nullptr;
  if (frame != nullptr) {
    // Messages raised while the view attaches and navigates wait until ShowHeldMessages below,
    // after the window has been shown.
    frame->HoldMessages();
  }
  bool result = view != nullptr && view->Attach(!mayRestore);
  if (hasStartText && result) {
    // A start file with a problem is never navigated to. The false result leads to the library
    // below, and the problem itself is told at the end.
    result = startFile.problem == CommandLineFileProblem::kNone && NavigateToStart(*view, *startText, startFile);
    // Only a folder the document actually opened from stays a card.
    SettleCommandLineCard(result);
  }
  // Reached when attaching failed as well as when the start text did not open.
  if (!result && view != nullptr) {
    (void)view->Navigate(StringSlice(std::u16string_view(kLibraryUrl)), true);
  }
  if (show && m_window != nullptr) {
    ShowWindow(m_window, SW_SHOW);
    // Sends a due paint message directly instead of leaving it in the queue, so painting is tried
    // before the held messages come up.
    UpdateWindow(m_window);
  }
  if (frame != nullptr) {
    frame->ShowHeldMessages();
  }
  if (hasStartText) {
    ReportStartFileProblem(m_documentWindow.get(), startFile);
  }
  return true;
}

void MainWindow::SetTitle(const StringSlice& title) {
  if (m_window != nullptr) {
    // SetWindowTextW needs a terminating zero, which a view does not promise; the copy supplies
    // it.
    std::u16string text(title.View());
    SetWindowTextW(m_window, text.c_str());
  }
}

void MainWindow::ShowVisible(bool visible) {
  ShowWindow(m_window, visible ? SW_SHOW : SW_HIDE);
  if (visible) {
    SetFocus(m_window);
  }
}

void MainWindow::Move(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  // Right and bottom are the last pixels inside the window, hence the added one: left 0 and right
  // 239 make a width of 240.
  MoveWindow(m_window, left, top, right - left + 1, bottom - top + 1, TRUE);
}

void MainWindow::OnDestroy() {
  StopWatchingStorageCards(m_window);
  ReleaseDocumentWindow();
}

void MainWindow::OnCreate() {
  DrawingSurface* surface = m_documentWindow != nullptr ? m_documentWindow->GetSurface() : nullptr;
  if (surface != nullptr) {
    // This runs inside CreateWindowExW, before Create can bind the surface itself, so the handle
    // is given here for whatever happens during creation.
    surface->SetWindowHandle(m_window);
  }
  (void)WatchStorageCards(m_window);
  ShellApi::FullScreen(m_window, kShowShellParts);
  if (m_documentWindow != nullptr && m_documentWindow->GetFrame() != nullptr) {
    (void)m_documentWindow->GetFrame()->CreateBars(m_window);
  }
}

void MainWindow::OnSize() {
  if (!m_layoutOnSize || m_documentWindow == nullptr || m_documentWindow->GetFrame() == nullptr) {
    return;
  }
  Rect client = GetClientRect();
  // A shown input panel covers the bottom of the window.
  RECT visible{};
  // Only a panel that really cuts the window shortens it. With y 0 and height 300, a visible
  // bottom of 220 gives height 220, while 320 leaves 300.
  if (GetInputPanelInfo(&visible) && visible.bottom > client.y && visible.bottom - client.y < client.height) {
    client.height = visible.bottom - client.y;
  }
  // The layout comes before the surface's client size is read, so that the scroller is resized to
  // the size after the layout, and only once scrolling was told to stop.
  m_documentWindow->GetFrame()->Layout(client);
  DrawingSurface* surface = m_documentWindow->GetSurface();
  if (surface != nullptr) {
    surface->ScrollerAction(ReaderAction::kStopScrolling);
    Size size;
    surface->GetClientSize(size, true);
    m_documentWindow->GetScroller().Resize(size.width, size.height);
  }
  InvalidateRect(m_window, nullptr, TRUE);
}

void MainWindow::OnPaint() {
  if (m_firstPaintPending) {
    m_firstPaintPending = false;
    // Returning without BeginPaint leaves the window invalid, so the platform sends another paint
    // message and that one draws.
    InvalidateRect(m_window, nullptr, TRUE);
    return;
  }
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(m_window, &paint);
  DrawingSurface* surface = m_documentWindow != nullptr ? m_documentWindow->GetSurface() : nullptr;
  if (surface != nullptr && dc != nullptr) {
    Rect dirty{paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
               paint.rcPaint.bottom - paint.rcPaint.top};
    ReaderScroller& scroller = m_documentWindow->GetScroller();
    if (scroller.IsActive()) {
      scroller.PaintScreenRect(dirty);
    } else {
      // Painting goes straight to the window while the scroller is idle.
      surface->BeginWindowPaint(dc);
      surface->Draw(&dirty);
      surface->EndWindowPaint();
    }
  }
  // Needed even when nothing was drawn: it closes BeginPaint, which marked the area as painted.
  // Without that pair the paint message would keep coming.
  EndPaint(m_window, &paint);
  if (!m_firstPageShown && dc != nullptr) {
    // Set before the call, so a paint that happens inside OnFirstPageShown does not start it
    // again.
    m_firstPageShown = true;
    OnFirstPageShown();
  }
}

void MainWindow::OnKeyDown(UINT key) {
  DocumentWindow* window = m_documentWindow.get();
  if (window == nullptr || window->GetSurface() == nullptr || window->GetSettings() == nullptr) {
    return;
  }
  // Escape first gives up a move that waits for the book to be read up to
  // its place.
  if (ReaderView* view = key == VK_ESCAPE ? window->GetView() : nullptr) {
    PageContent* page = view->GetPageContent();
    // Escape is used up only if a move was really waiting; otherwise it goes on as an ordinary
    // key.
    if (page != nullptr && page->CancelWaitingMove()) {
      return;
    }
  }
  const ReaderOptions& settings = window->GetSettings()->Options();
  KeyRecordOptions options;
  // The high bit tells that the key is down. The low bit, the toggle state, is masked out.
  options.shift = (GetKeyState(static_cast<int>(VK_SHIFT)) & 0x8000) != 0;
  options.control = (GetKeyState(static_cast<int>(VK_CONTROL)) & 0x8000) != 0;
  options.enterTogglesFullScreen = settings.actionButtonFullScreen != 0;
  options.arrowsMoveBetweenLinks = settings.jogWheelLinks != 0;
  options.turn = window->GetScroller().Turn();
  if (std::optional<KeyEvent> record = KeyRecordForKey(key, options)) {
    (void)window->GetSurface()->HandleKey(*record);
  }
}

void MainWindow::OnTimer(UINT_PTR timer) {
  DocumentWindow* window = m_documentWindow.get();
  if (timer == ApplicationCore::kWriteBackTimer) {
    if (window != nullptr) {
      window->GetCore().WriteOwed();
    }
    return;
  }
  if (timer == kCardTimer) {
    // Platform timers repeat, so this one is stopped at its first tick to act once.
    KillTimer(m_window, kCardTimer);
    ReaderView* view = window != nullptr ? window->GetView() : nullptr;
    if (view != nullptr && window->GetSettings()->Options().checkBooksOnEject != 0) {
      for (const TextString& path : m_pendingVolumes) {
        (void)view->Navigation().CloseBookAndShowLibrary(path, false);
      }
    }
    // Emptied even when no book was closed, so a later tick does not act on old paths.
    m_pendingVolumes.clear();
    SetCursor(nullptr);
    return;
  }
  if (window != nullptr && timer == ReaderScroller::kTimerId) {
    window->GetScroller().OnTimer();
    return;
  }
  if (window != nullptr && window->GetFrame() != nullptr) {
    window->GetFrame()->GetTimers().OnTimer(static_cast<std::uint32_t>(timer));
  }
}

// The right button reaches the surface as the left one. OnPointerUp maps the release in the same
// way, and the two must agree or a press would have no matching release.
void MainWindow::OnPointerDown(bool /*leftButton*/, UINT message, WPARAM wParam, LPARAM lParam) {
  DrawingSurface* surface = m_documentWindow != nullptr ? m_documentWindow->GetSurface() : nullptr;
  // A tap while the page scrolls only stops it, when the pen comes up.
  if (surface != nullptr && !m_documentWindow->GetScroller().IsScrolling()) {
    (void)surface->HandlePointerMessage(message == WM_RBUTTONDOWN ? WM_LBUTTONDOWN : message, wParam, lParam);
  }
}

void MainWindow::OnPointerUp(bool /*leftButton*/, UINT message, WPARAM wParam, LPARAM lParam) {
  DrawingSurface* surface = m_documentWindow != nullptr ? m_documentWindow->GetSurface() : nullptr;
  // When the scroller takes the release, the surface must not see it, as it was not given the
  // press either.
  if (surface != nullptr && !m_documentWindow->GetScroller().OnPointerUp()) {
    (void)surface->HandlePointerMessage(message == WM_RBUTTONUP ? WM_LBUTTONUP : message, wParam, lParam);
  }
}

void MainWindow::OnPointerMove(bool /*leftButton*/, WPARAM wParam, LPARAM lParam) {
  DrawingSurface* surface = m_documentWindow != nullptr ? m_documentWindow->GetSurface() : nullptr;
  if (surface != nullptr && !m_documentWindow->GetScroller().IsScrolling()) {
    (void)surface->HandlePointerMessage(WM_MOUSEMOVE, wParam, lParam);
  }
}

Rect MainWindow::GetClientRect() const {
  RECT client{};
  // The qualifier is needed: the bare name would find this member, which takes no arguments.
  platform::GetClientRect(m_window, &client);
  return Rect{client.left, client.top, client.right - client.left, client.bottom - client.top};
}

}  // namespace nubrio
