/*
 * Joins the reading view to the main window: it routes window commands to list windows, bars and
 * actions, shares out the client area, and switches between the book, the library and the
 * annotation list. AttachView must come before CreateBars, because the main window's handle is
 * reached through the surface. Layout runs from the foot bars to the position strip to the
 * content, and changes that affect the strip ask for a new layout through WM_SIZE. One docked bar
 * at most is held in m_bar. The full screen state is kept in m_fullScreen, apart from the setting,
 * so that a cover can fill the screen without changing what the user chose.
 */
#include "reader/frame/ReaderFrame.h"

#include <algorithm>

#include "book/document/DocumentManager.h"
#include "book/log/LogDatabase.h"
#include "core/system/ParsedUrl.h"
#include "core/system/ShellApi.h"
#include "core/text/TextString.h"
#include "gui/dialog/Dialog.h"
#include "gui/surface/DrawingSurface.h"
#include "library/AppStrings.h"
#include "library/LibraryModel.h"
#include "library/ReaderSettings.h"
#include "library/ReaderTheme.h"
#include "library/about/AboutSheet.h"
#include "library/annotations/AnnotationListWindow.h"
#include "library/dialogs/FindInTextDialog.h"
#include "library/dialogs/GoToPageDialog.h"
#include "library/dialogs/MemoryInfoDialog.h"
#include "library/dialogs/VolumeDialog.h"
#include "library/options/OptionsSheet.h"
#include "library/window/LibraryWindow.h"
#include "pages/list/ListPageView.h"
#include "platform/ctl/MessageBox.h"
#include "platform/win/Display.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/WindowData.h"
#include "platform/win/WindowPlacement.h"
#include "reader/frame/AudioBar.h"
#include "reader/frame/CommandBar.h"
#include "reader/frame/FrameAnnotationBinding.h"
#include "reader/frame/FrameAudio.h"
#include "reader/frame/FrameAudioBarPlayer.h"
#include "reader/frame/FrameWordSearchServices.h"
#include "reader/frame/PictureBar.h"
#include "reader/frame/PositionBarStrip.h"
#include "reader/frame/ReadingBar.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kInteractionsCart = u"interactions";
// SHFullScreen's flags: hide, and show again, the task bar, the input
// panel's button and the start icon.
constexpr platform::DWORD kHideTaskBar = 42;
// 42 is 2 + 8 + 32 and 21 is 1 + 4 + 16: three pairs, in which each hide flag is twice its show
// flag.
constexpr platform::DWORD kShowTaskBar = 21;

// Only a question gets a Cancel button, so it is the one style where the user can choose something
// other than OK. The return after the switch serves a value outside the enumeration.
platform::UINT MessageBoxType(MessageBoxStyle style) {
  switch (style) {
    case MessageBoxStyle::kInformation: return platform::MB_ICONINFORMATION;
    case MessageBoxStyle::kExclamation: return platform::MB_ICONEXCLAMATION;
    case MessageBoxStyle::kError: return platform::MB_ICONERROR;
    case MessageBoxStyle::kQuestion: return platform::MB_OKCANCEL | platform::MB_ICONQUESTION;
  }
  return platform::MB_OK;
}

// The Windows calls need a terminated string, which a slice's view does not promise; the copy
// supplies the terminator.
std::u16string Terminated(const StringSlice& text) { return std::u16string(text.View()); }

// The face the platform type asks for: 0 and 3, 4 "Arial", 1 "Frutiger
// Linotype", 2 "Nino".
std::u16string_view PlatformFace() {
  switch (GetPlatformType()) {
    case PlatformType::kPocketPc: return u"Frutiger Linotype";
    case PlatformType::kSmartphone: return u"Nino";
    default: return u"Arial";
  }
}

}  // namespace

// Slots 1 and 2 get their starting names here; StoreFontName and SetFontFamily can replace them
// later.
ReaderFrame::ReaderFrame() : m_audio(std::make_unique<FrameAudio>(*this)) {
  SetFace(1, PlatformFace());
  SetFace(2, u"Courrier New");
}

// A view that is still set must be alive here, because it is called through its pointer. Call
// DetachView before destroying a view that goes earlier than the frame.
ReaderFrame::~ReaderFrame() {
  if (GetDocumentView() != nullptr) {
    // The view was given a plain pointer to m_wordSearch, so it is cleared before that member is
    // destroyed.
    GetDocumentView()->SpecialPages().SetWordSearchServices(nullptr);
  }
  m_bar.reset();
  m_positionStrip.reset();
  m_library.reset();
  DestroyMenuControllers();
  m_audio.reset();
  m_library.reset();
  // The annotation window was built over the binding in CreateBars, so the window goes before the
  // binding it refers to.
  m_annotations.reset();
  m_annotationBinding.reset();
}

// Nothing in the bundle is owned by it: its pointers lead to the frame itself or to the frame's
// members, so the frame must outlive whoever uses them.
ViewServices ReaderFrame::GetViewServices() {
  ViewServices services;
  services.actions = this;
  services.messages = this;
  services.lookups = this;
  services.shell = this;
  services.host = this;
  services.audio = m_audio.get();
  services.timers = &m_timers;
  services.pageWindow = this;
  return services;
}

// The index is not checked here, so the caller must pass one inside m_faces.
void ReaderFrame::SetFace(std::uint32_t face, std::u16string_view name) {
  FontCacheEntry& entry = m_faces[face];
  // Resetting the entry first keeps the tail of a longer old name from showing behind a shorter
  // new one. The copy below adds no terminator itself and stops at kNameSize - 1 characters, which
  // leaves the last place free for one.
  entry = FontCacheEntry{};
  name.copy(entry.name, std::min<std::size_t>(name.size(), FontCacheEntry::kNameSize - 1));
}

void ReaderFrame::StoreFontName(std::uint32_t slot, const StringSlice& name) {
  // A slot outside the table is ignored.
  if (slot < m_faces.size()) {
    SetFace(slot, name.View());
  }
}

void ReaderFrame::SetPaths(const ApplicationPaths* paths, GlobalConfigFile* configFile) {
  m_paths = paths;
  m_configFile = configFile;
}

// May be called again with another view or surface. The position strip is made once and moved to
// the new surface, while the word search services are made anew because they are bound to one
// view.
void ReaderFrame::AttachView(ReaderView* view, DrawingSurface* surface) {
  SetDocumentView(view);
  SetSurface(surface);
  if (surface != nullptr) {
    if (m_positionStrip == nullptr) {
      m_positionStrip = std::make_unique<PositionBarStrip>(*this);
    }
    (void)m_positionStrip->SetParent(surface);
  }
  if (view != nullptr) {
    m_wordSearch = std::make_unique<FrameWordSearchServices>(*view, *this);
    view->SpecialPages().SetWordSearchServices(m_wordSearch.get());
  }
}

// The surface stays set, so GetMainWindow still answers after the view has gone.
void ReaderFrame::DetachView() {
  if (GetDocumentView() != nullptr) {
    GetDocumentView()->SpecialPages().SetWordSearchServices(nullptr);
  }
  SetDocumentView(nullptr);
}

// Null until a surface is attached. Most callers then skip their window work; MessageBox goes on
// and shows a box without an owner.
platform::HWND ReaderFrame::GetMainWindow() const {
  return GetSurface() != nullptr ? GetSurface()->GetWindowHandle() : nullptr;
}

LibraryModel* ReaderFrame::GetLibraryModel() const {
  // Null covers three cases: no document manager, no library, or a library that is not a
  // LibraryModel.
  return m_documentManager != nullptr ? dynamic_cast<LibraryModel*>(m_documentManager->GetLibrary()) : nullptr;
}

DictionaryCatalog* ReaderFrame::GetLibraryDictionaries() {
  LibraryModel* model = GetLibraryModel();
  if (model != nullptr) {
    // The library knows the books of a folder once it has scanned it; a
    // reader started on a book has not shown the library yet.
    model->Update();
  }
  return model;
}

const ListWindow* ReaderFrame::GetShownListWindow() const {
  return m_library != nullptr && m_library->IsShown() ? m_library.get() : nullptr;
}

// Offers a command to the library window, the annotation list, the bars and at last the actions;
// the first to take it ends the search. The library gets the whole message and fills in the result
// itself, while the others see only the command number and answer 0.
bool ReaderFrame::DispatchCommand(platform::WPARAM wParam, platform::LPARAM lParam, platform::LRESULT& result) {
  if (m_library != nullptr && m_library->OnCommand(wParam, lParam, &result)) {
    return true;
  }
  // The bars take theirs, and what is left are the commands that stand for
  // actions.
  const std::uint32_t command = platform::LOWORD(wParam);
  if (m_annotations != nullptr && m_annotations->HandleCommand(command)) {
    result = 0;
    return true;
  }
  if (DispatchToBars(command)) {
    result = 0;
    return true;
  }
  // The range check must precede the subtraction: the numbers are unsigned, so a command below the
  // first would wrap to a huge action code.
  if (command < kFirstActionCommand || command > kLastActionCommand) {
    return false;
  }
  // Undoes the sum made in PostActionCommand: kFirstActionCommand + 45 runs action 45. As
  // fromPopup stays false, open popups close first.
  ExecuteAction(command - kFirstActionCommand);
  result = 0;
  return true;
}

bool ReaderFrame::OnNotify(platform::WPARAM /*wParam*/, platform::LPARAM /*lParam*/, platform::LRESULT& /*result*/) {
  return false;
}

void ReaderFrame::Layout(const Rect& client) {
  if (m_library != nullptr) {
    // The list windows take edges, not sizes: x 10 with width 240 gives a right edge of 250.
    m_library->Layout(client.x, client.y, client.x + client.width, client.y + client.height);
  }
  if (m_annotations != nullptr) {
    m_annotations->LayOutIn(client.x, client.y, static_cast<int>(client.Right()), static_cast<int>(client.Bottom()));
  }
  // The bars along the foot keep their room; the reading position bar
  // stands on them and the content takes what is left.
  Rect view = client;
  const int foot = PlaceFootBars();
  // With a client height of 320 and foot bars of 26 the view keeps 294. Bars taller than the
  // client give 0, not a negative height.
  view.height = std::max<std::int32_t>(view.height - foot, 0);
  if (GetSurface() != nullptr) {
    GetSurface()->SetReservedBottom(foot);
  }
  LayOutContent(view, false);
}

void ReaderFrame::LayOutContent(const Rect& room, bool force) {
  if (IsLayoutLocked() && !force) {
    return;
  }
  // The strip takes its place before the list window test below, so it follows a new window size
  // even while the book's own layout is kept. A locked layout has already returned and leaves the
  // strip alone too.
  const Rect rest = m_positionStrip != nullptr ? m_positionStrip->Place(room) : room;
  // Under a list window the book keeps its layout, so that the pages the
  // list names are those the reader turns.
  if (IsListWindowShown() && !force) {
    return;
  }
  SetContentRect(rest, force);
}

// Needs the surface from AttachView. A failed annotation window is dropped and the frame works
// without it, which is why m_annotations is tested wherever it is used; the library window's
// success decides the result.
bool ReaderFrame::CreateBars(platform::HWND mainWindow) {
  if (GetSurface() == nullptr) {
    return false;
  }
  CreateMenuControllers();
  if (LibraryModel* model = GetLibraryModel()) {
    model->SetBookCloser([this](const std::u16string& path) {
      // The view is looked up when a book is to be closed, not when the callback is set, because
      // views can be detached or replaced in between.
      if (GetDocumentView() != nullptr) {
        (void)GetDocumentView()->Navigation().CloseBookAndShowLibrary(TextString(path.c_str()), false);
      }
    });
  }
  m_annotationBinding = std::make_unique<FrameAnnotationBinding>(*this);
  m_annotations = std::make_unique<AnnotationListWindow>(*m_annotationBinding, *m_annotationBinding);
  const ReaderSettings* settings = GetSettings();
  // Without settings the annotation window gets its caption bar.
  if (!m_annotations->Create(mainWindow, nullptr, settings == nullptr || settings->Options().captionBar != 0)) {
    m_annotations.reset();
  }
  m_library = std::make_unique<LibraryWindow>(*this);
  return m_library->Create(mainWindow);
}

// The annotation list is asked first. False means that no list window took the focus, so the
// caller may place it elsewhere.
bool ReaderFrame::FocusListWindow() {
  if (m_annotations != nullptr && m_annotations->IsShown()) {
    return m_annotations->TakeFocus();
  }
  return m_library != nullptr && m_library->TakeFocus();
}

void ReaderFrame::ShowLibrary() {
  TextString path;
  const ParsedUrl* url = GetCurrentUrl();
  // The path has to be taken before the session closes below, since the URL belongs to the open
  // document. A URL that is not of a document kind gives no path, and then no book is selected in
  // the library.
  bool namesFile = url != nullptr && url->IsDocumentKind() && url->Format(path);
  if (GetDocumentView() != nullptr) {
    GetDocumentView()->Session().Close();
  }
  // The annotation list belongs to the book that closed.
  if (m_annotations != nullptr && m_annotations->IsShown()) {
    m_annotations->Show(false);
  }
  HideBarsUnderList();
  if (m_library != nullptr) {
    m_library->Show(true);
    // The selection is made once the window is shown; a path that cannot be converted leaves the
    // library without a new selection.
    if (namesFile && path.ConvertToUtf16() && path.GetWide() != nullptr) {
      m_library->SelectByPath(std::u16string_view(path.GetWide(), path.GetViewCharCount()));
    }
  }
  // With no book open, the window carries the product title alone.
  SetTitleOf(StringSlice());
  UpdatePositionStrip();
}

void ReaderFrame::ShowAnnotationList() {
  HidePopup();
  if (m_library != nullptr && m_library->IsShown()) {
    m_library->Show(false);
  }
  if (m_annotations == nullptr) {
    return;
  }
  HideBarsUnderList();
  // The options are read at each showing, so changes made since the last time reach the list
  // before it loads.
  if (const ReaderSettings* settings = GetSettings()) {
    m_annotations->SetSingleTapOpens(settings->Options().singleTapOpens != 0);
    m_annotations->SetFullScreenRequest(settings->Options().fullScreen != 0);
    TextString face;
    if (settings->GetFontFamily(false, face) && face.ConvertToUtf16() && face.GetWide() != nullptr) {
      m_annotations->SetListFace(face.GetWide());
    }
  }
  m_annotations->Load();
  m_annotations->Show(true);
  platform::RECT client;
  // The list is laid out here as well as in Layout, because showing it does not by itself change
  // the main window's size.
  if (platform::HWND window = GetMainWindow(); window != nullptr && platform::GetClientRect(window, &client)) {
    m_annotations->LayOutIn(client.left, client.top, client.right, client.bottom);
  }
  UpdatePositionStrip();
}

void ReaderFrame::HideListWindows() {
  if (m_library != nullptr && m_library->IsShown()) {
    m_library->Show(false);
  }
  if (m_annotations != nullptr && m_annotations->IsShown()) {
    m_annotations->Show(false);
  }
  UpdatePositionStrip();
}

bool ReaderFrame::IsListWindowShown() const {
  return (m_library != nullptr && m_library->IsShown()) || (m_annotations != nullptr && m_annotations->IsShown());
}

// Brings the frame into line with the content now on show: lists and popups go, then full screen,
// bar, title and focus are set.
void ReaderFrame::OnViewChanged() {
  HidePopup();
  HideListWindows();
  ReaderSettings* settings = GetSettings();
  const bool wanted = settings != nullptr && settings->Options().fullScreen != 0;
  ReaderView* view = GetDocumentView();
  const ContentKind kind = view != nullptr ? view->GetContentKind() : ContentKind::kNone;
  // Suppose the setting is 0. Coming from an ordinary page to a cover, m_fullScreen is false and
  // the second test turns full screen on. On the next ordinary page m_fullScreen is true but not
  // wanted, so the first test turns it off. Neither step is stored in the settings or brings the
  // window to the front.
  if (m_fullScreen != wanted || (kind == ContentKind::kCover && !m_fullScreen)) {
    ToggleFullScreen({.storeInSettings = false, .activate = false});
  }
  StringSlice title;
  if (view != nullptr) {
    // A list page is named by its own title, not by the database file
    // that holds its rows.
    const ListPageView* list = view->Contents().GetListPage();
    if (list != nullptr && !list->GetTitle().IsEmpty()) {
      title = list->GetTitle();
    } else {
      (void)view->Session().GetTitle(title);
    }
  }
  ShowBarOf(kind);
  SetTitleOf(title);
  if (platform::HWND window = GetMainWindow()) {
    // A list window hidden above may have held the focus, so the main window takes it back.
    platform::SetFocus(window);
  }
}

void ReaderFrame::OnContentArranged(std::uint32_t /*value*/, std::uint32_t /*mode*/) {
  RebuildBarMenus();
  RefreshMenus();
  OnViewChanged();
  // Called directly, because SetContentRect would skip an unchanged rectangle although the content
  // in it is new.
  ArrangeContent();
}

void ReaderFrame::RefreshMenus() { RefreshBars(); }

void ReaderFrame::SetTitleOf(const StringSlice& title) {
  platform::HWND window = GetMainWindow();
  if (window == nullptr) {
    return;
  }
  std::u16string text(title.View());
  if (!text.empty()) {
    // A book titled "Emma" gives "Emma - " before the product title; an empty title gets no dash.
    text += u" - ";
  }
  text += kProductTitle;
  platform::SetWindowTextW(window, text.c_str());
}

// List windows come before the popup bar, and the library before the annotation list. Without
// either list the answer is 1 for an open popup bar and 0 for none.
std::uint32_t ReaderFrame::GetVisibleBar() const {
  if (m_library != nullptr && m_library->IsShown()) {
    return kLibraryBar;
  }
  if (m_annotations != nullptr && m_annotations->IsShown()) {
    return kAnnotationsBar;
  }
  return ShowsPopupBar() ? 1 : 0;
}

// Both tests are needed: a bar that closed itself leaves m_popupBarShown set until CloseDockedBar
// runs.
bool ReaderFrame::ShowsPopupBar() const { return m_popupBarShown && GetOpenBar() != nullptr; }

bool ReaderFrame::MessageBox(std::int32_t captionId, const StringSlice& text, MessageBoxStyle style) {
  // When Keep takes the message no box opens and the caller gets true at once. ShowHeldMessages
  // shows it later and drops the answer.
  if (m_heldMessages.Keep(captionId, text, style)) {
    return true;
  }
  StringSlice caption;
  // The sign is tested before the cast, because -1 would turn into string number 4294967295.
  bool hasCaption = captionId >= 0 && AppStrings::LoadSlice(static_cast<std::uint32_t>(captionId), caption);
  std::u16string captionText = Terminated(caption);
  std::u16string bodyText = Terminated(text);
  // An empty caption is passed instead of null, since Windows titles a box with a null caption
  // "Error".
  int answer = platform::MessageBoxW(GetMainWindow(), bodyText.c_str(), hasCaption ? captionText.c_str() : u"",
                                     MessageBoxType(style));
  return answer == platform::IDOK;
}

void ReaderFrame::ShowHeldMessages() {
  // Messages pass through MessageBox again, so this relies on Keep no longer holding them once
  // Release has been called.
  for (const HeldMessages::Message& message : m_heldMessages.Release()) {
    (void)MessageBox(message.captionId, StringSlice(std::u16string_view(message.text)), message.style);
  }
}

void ReaderFrame::HidePopup() {
  // Read before the close, which changes the answer. The bars are placed again only if one was
  // open, because ExecuteAction comes through here for ordinary actions too.
  const bool open = GetOpenBar() != nullptr;
  CloseDockedBar();
  if (open) {
    PlaceBars();
  }
}

// Closes the bar without destroying it, as the call may come from one of the bar's own commands.
// It does no layout; HidePopup and OpenBar see to that.
void ReaderFrame::CloseDockedBar() {
  if (GetOpenBar() != nullptr) {
    m_bar->CloseBar();
    ShowInputPanel(false);
  }
  m_popupBarShown = false;
}

// A closed bar can still be held in m_bar; callers see it as null.
DockedBar* ReaderFrame::GetOpenBar() const { return m_bar != nullptr && m_bar->IsOpen() ? m_bar.get() : nullptr; }

void ReaderFrame::OpenBar(std::unique_ptr<DockedBar> bar) {
  // The new bar takes the old one's place: the page is laid out once, when
  // it opens (or, when it cannot, here).
  const bool wasOpen = GetOpenBar() != nullptr;
  CloseDockedBar();
  // A bar closed from inside its own commands is let go here, outside them.
  m_bar = std::move(bar);
  m_popupBarShown = m_bar->Open(*this);
  if (!m_popupBarShown) {
    m_bar.reset();
    if (wasOpen) {
      PlaceBars();
    }
  }
}

void ReaderFrame::ToggleFullScreen(FullScreenToggle toggle) {
  const bool store = toggle.storeInSettings;
  const bool activate = toggle.activate;
  platform::HWND window = GetMainWindow();
  // Without a window nothing changes, not even m_fullScreen, so the flag keeps matching what is on
  // the screen.
  if (window == nullptr) {
    return;
  }
  m_fullScreen = !m_fullScreen;
  if (store && GetSettings() != nullptr) {
    GetSettings()->Options().fullScreen = m_fullScreen ? 1 : 0;
  }
  const ContentKind kind = GetDocumentView() != nullptr ? GetDocumentView()->GetContentKind() : ContentKind::kNone;
  // True when the new state is the one the settings hold. With the setting at 0, a cover turning
  // full screen on gives false, so the display setting below is left alone; turning it off again
  // gives true. After a store it is true whenever there are settings.
  const bool settled = GetSettings() != nullptr && (GetSettings()->Options().fullScreen != 0) == m_fullScreen;
  if (kind == ContentKind::kCover || store || settled) {
    ShowBarOf(kind);
  }
  (void)ShellApi::FullScreen(window, m_fullScreen ? kHideTaskBar : kShowTaskBar);
  // A desktop's window fills its display as the settings keep it, not for
  // the passing full screen of a cover.
  if (store || settled) {
    platform::SetDisplayFullScreen(m_fullScreen);
  }
  PlaceForFullScreen(window, store || kind == ContentKind::kCover, activate);
  if (activate) {
    platform::SetForegroundWindow(window);
    platform::SetFocus(window);
  }
}

// The window reaches the screen's top in full screen and stands below the
// caption and frame otherwise, its bottom kept. (The device waits here for
// its task bar to go; a desktop's full screen is in place once
// SetDisplayFullScreen returns.)
void ReaderFrame::PlaceForFullScreen(platform::HWND window, bool move, bool repaint) {
  platform::RECT rect{};
  if (!platform::GetWindowRect(window, &rect)) {
    return;
  }
  // With a caption of 24 and a frame of 3 the top is 27, so a window whose bottom is at 400
  // becomes 373 high; in full screen the top is 0 and the height 400.
  rect.top = m_fullScreen ? 0
                          : platform::GetSystemMetrics(platform::SM_CYCAPTION) +
                                platform::GetSystemMetrics(platform::SM_CYFIXEDFRAME);
  if (move) {
    platform::MoveWindow(window, rect.left, rect.top, rect.right - rect.left, std::max<platform::LONG>(rect.bottom - rect.top, 0),
                         repaint ? platform::TRUE : platform::FALSE);
  }
}

void ReaderFrame::ShowFind() {
  auto* find = dynamic_cast<FindInTextDialog*>(GetOpenBar());
  // An open find bar stays as it is while it fits the screen's orientation; one that no longer
  // fits is replaced by a new one. With another bar open, or none, the cast gives null.
  if (find != nullptr && find->FitsOrientation()) {
    return;
  }
  OpenBar(std::make_unique<FindInTextDialog>());
}

void ReaderFrame::ShowFindPopup(std::uint32_t /*mode*/) {
  // The bar has one way of searching, so the mode has nothing to choose.
  auto* find = dynamic_cast<FindInTextDialog*>(GetOpenBar());
  if (find == nullptr) {
    OpenBar(std::make_unique<FindInTextDialog>());
    // Asked for again because OpenBar may fail and leave no bar.
    find = dynamic_cast<FindInTextDialog*>(GetOpenBar());
  }
  // A bar made now searches for the last text at once, from the last hit.
  if (find != nullptr && !FindInTextDialog::LastSearch().empty()) {
    find->FindAgain();
  }
}

void ReaderFrame::ShowOptions() { (void)RunOptionsSheet(false, m_fullScreen); }

bool ReaderFrame::RunOptionsSheet(bool libraryMode, bool fullScreen) {
  // The sheet lives on the stack, so it has to be finished when Run returns.
  OptionsSheet sheet(*this, libraryMode, fullScreen);
  return sheet.Run(GetMainWindow());
}

void ReaderFrame::OnLibraryOptionsChanged(std::uint32_t changedFileTypes, bool statusBar) {
  // The windows offer only toggles, so each state is compared first; toggling without a difference
  // would turn the status bar the wrong way.
  if (m_annotations != nullptr && m_annotations->IsStatusBarShown() != statusBar) {
    m_annotations->ToggleStatusBar();
  }
  if (m_library == nullptr) {
    return;
  }
  if (m_library->IsStatusBarOn() != statusBar) {
    m_library->ToggleStatusBar();
  }
  // The mask names the types that changed, not those that are on. A mask of 5 toggles 1 and 4 and
  // leaves 2 and 8; bits above 8 are ignored.
  for (std::uint32_t bit = 1; bit <= 8; bit <<= 1) {
    if ((changedFileTypes & bit) != 0) {
      m_library->ToggleFileType(bit);
    }
  }
}

void ReaderFrame::ShowAbout() {
  AboutSheet sheet;
  (void)sheet.Run(GetMainWindow(), this);
}

void ReaderFrame::ConfirmCartAddition(const std::u16string& cart) {
  constexpr std::uint32_t kAdded = 5139;
  constexpr std::uint32_t kDrugAdded = 5140;
  constexpr std::int32_t kConfirmation = 5017;
  StringSlice text;
  // If the text cannot be loaded no box is shown; the item's place in the cart does not depend on
  // it.
  if (AppStrings::LoadSlice(cart == kInteractionsCart ? kDrugAdded : kAdded, text)) {
    (void)MessageBox(kConfirmation, text, MessageBoxStyle::kInformation);
  }
}

bool ReaderFrame::SubmitCart(const std::u16string& cart, const std::u16string& title) {
  // Other carts have no page to submit to and answer false, as does a frame without a view.
  if (cart != kInteractionsCart || GetDocumentView() == nullptr) {
    return false;
  }
  // The page checks the list the log keeps under the cart's name: the
  // cart's items as they stand now.
  DocumentManager* manager = GetDocumentView()->GetDocumentManager();
  // The list is stored before the navigation below, so the page finds the current items. Without a
  // log database the page is still opened.
  if (LogDatabase* log = manager != nullptr ? manager->GetLogDatabase() : nullptr) {
    std::vector<std::u16string> items;
    const Cart& submitted = m_carts.Get(cart);
    for (std::size_t i = 0; i < submitted.GetCount(); ++i) {
      items.push_back(submitted.GetText(i));
    }
    log->GetNamedList().Set(cart, std::move(items));
  }
  const std::u16string url = u"oeb:cart?name=interactions&action=submit&title=" + title;
  return GetDocumentView()->Navigate(StringSlice(std::u16string_view(url)), true);
}

void ReaderFrame::ShowMemoryInfo() {
  if (LibraryModel* model = GetLibraryModel()) {
    MemoryInfoDialog dialog(*model);
    (void)dialog.RunOver(GetMainWindow());
  }
}

std::uint32_t ReaderFrame::GetSettingsWord() const {
  return GetSettings() != nullptr ? GetSettings()->Options().toolbarIcons : 0;
}

void ReaderFrame::ShowGoToPage() { OpenBar(std::make_unique<GoToPageDialog>()); }

void ReaderFrame::ShowVolume() { OpenBar(std::make_unique<VolumeDialog>()); }

void ReaderFrame::ShowBookProperties(const StringSlice& path) {
  if (m_library != nullptr) {
    (void)m_library->ShowPropertiesByPath(path.View());
  }
}

void ReaderFrame::ChooseFileAndOpen() {
  StringSlice path;
  StringSlice link;
  // The tests run in order: a cancelled choice goes no further, and the path must become a link
  // because Navigate takes links, not file paths.
  if (ChooseFile(path) && GetDocumentView() != nullptr && ParsedUrl::LinkOfFile(path, link)) {
    (void)GetDocumentView()->Navigate(link, true);
  }
}

void ReaderFrame::UpdateBars() { RefreshMenus(); }

void ReaderFrame::PostQueueMessage() {
  if (platform::HWND window = GetMainWindow()) {
    // Posted, not sent, so the queue runs after the message now being handled. DrainActions knows
    // it by the message number.
    platform::PostMessageW(window, ReaderAction::kDrainMessage, ReaderAction::kDrainMessage, 0);
  }
}

void ReaderFrame::PostActionCommand(std::uint32_t action) {
  // Codes from kCount upwards are dropped, which keeps a stray number from being posted as some
  // other command.
  if (platform::HWND window = GetMainWindow(); window != nullptr && action < ReaderAction::kCount) {
    platform::PostMessageW(window, platform::WM_COMMAND, kFirstActionCommand + action, 0);
  }
}

void ReaderFrame::Close() {
  if (platform::HWND window = GetMainWindow()) {
    // Posting lets the action that asked for the close finish while the window still exists.
    platform::PostMessageW(window, platform::WM_CLOSE, 0, 0);
  }
}

bool ReaderFrame::CarryOutFrameAction(std::uint32_t action) { return m_audio->CarryOut(action); }

const FontCacheEntry* ReaderFrame::At(std::uint32_t face) const {
  // A face outside the table gives null, which the caller must test for.
  return face < kFaceCount ? &m_faces[face] : nullptr;
}

std::int32_t ReaderFrame::GetMetric(ThemeMetric metric) {
  return ReaderTheme::Metric(static_cast<std::uint32_t>(metric));
}

// PlatformFace returns views of whole literals, so data() is terminated; a view cut from a longer
// string would not do here.
void ReaderFrame::GetDefaultFontFamily(TextString& family) { family.AssignWide(PlatformFace().data()); }

void ReaderFrame::SetFontFamily(FontSlot slot, const TextString& family) {
  // The conversion changes the string, so it works on a copy. If it fails, the slot keeps its old
  // face.
  TextString copy(family);
  if (!copy.ConvertToUtf16()) {
    return;
  }
  const char16_t* wide = copy.GetWide();
  SetFace(static_cast<std::uint32_t>(slot), wide != nullptr ? std::u16string_view(wide) : std::u16string_view());
}

void ReaderFrame::SetClearType(bool on) {
  if (GetSurface() != nullptr) {
    GetSurface()->SetClearType(on);
    // Fonts are released after the switch, so those made next follow the new setting.
    GetSurface()->ReleaseFonts(0);
  }
}

// The strip is checked first and may cause a new layout; the surface is then redrawn whether or
// not it did.
void ReaderFrame::ApplyToReader(const ReaderSettings& /*settings*/) {
  UpdatePositionStrip();
  if (GetSurface() != nullptr) {
    GetSurface()->Invalidate(nullptr);
  }
}

bool ReaderFrame::IsPositionBarShown() const { return m_positionStrip != nullptr && m_positionStrip->IsShown(); }

void ReaderFrame::OnReadingPositionMoved() {
  if (m_positionStrip != nullptr) {
    m_positionStrip->Refresh();
  }
}

void ReaderFrame::UpdatePositionStrip() {
  platform::HWND window = GetMainWindow();
  // Only a difference between wanted and shown asks for a layout, so calls that change nothing
  // cost little. The message is sent, so the layout is done on return. Its size fields are 0, so
  // the handler must measure the window itself.
  if (m_positionStrip != nullptr && window != nullptr && m_positionStrip->IsWanted() != m_positionStrip->IsShown()) {
    // The main window lays the frame out on WM_SIZE, the strip with it.
    platform::SendMessageW(window, platform::WM_SIZE, 0, 0);
  }
}

}  // namespace nubrio
