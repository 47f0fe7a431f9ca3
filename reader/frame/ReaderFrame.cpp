#include "reader/frame/ReaderFrame.h"

#include <algorithm>

#include "core/system/ParsedUrl.h"
#include "core/system/ShellApi.h"
#include "core/text/TextString.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderSettings.h"
#include "platform/ctl/MessageBox.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowData.h"
#include "reader/app/AppStrings.h"
#include "reader/app/ReaderTheme.h"
#include "reader/frame/AudioBar.h"
#include "reader/frame/CommandBar.h"
#include "reader/frame/FrameAudioBarPlayer.h"
#include "reader/frame/PictureBar.h"
#include "reader/frame/ReadingBar.h"
#include "reader/frame/FrameAudio.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

constexpr char16_t kProductTitle[] = u"Nubrio Reader";
// SHFullScreen's flags: hide, and show again, the task bar, the input
// panel's button and the start icon.
constexpr platform::DWORD kHideTaskBar = 42;
constexpr platform::DWORD kShowTaskBar = 21;

platform::UINT MessageBoxType(MessageBoxStyle style) {
  switch (style) {
    case MessageBoxStyle::kInformation: return platform::MB_ICONINFORMATION;
    case MessageBoxStyle::kExclamation: return platform::MB_ICONEXCLAMATION;
    case MessageBoxStyle::kError: return platform::MB_ICONERROR;
    case MessageBoxStyle::kQuestion: return platform::MB_OKCANCEL | platform::MB_ICONQUESTION;
  }
  return platform::MB_OK;
}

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

ReaderFrame::ReaderFrame() : m_audio(std::make_unique<FrameAudio>(*this)) {
  SetFace(1, PlatformFace());
  SetFace(2, u"Courrier New");
}

ReaderFrame::~ReaderFrame() {
  m_library.reset();
  DestroyMenuControllers();
  m_audio.reset();
  m_library.reset();
}

void ReaderFrame::SetFace(std::uint32_t face, std::u16string_view name) {
  FontCacheEntry& entry = m_faces[face];
  entry = FontCacheEntry{};
  name.copy(entry.name, std::min<std::size_t>(name.size(), FontCacheEntry::kNameSize - 1));
}

void ReaderFrame::SetPaths(const ApplicationPaths* paths, GlobalConfigFile* configFile) {
  m_paths = paths;
  m_configFile = configFile;
}

void ReaderFrame::AttachView(ReaderView* view, DrawingSurface* surface) {
  SetDocumentView(view);
  SetSurface(surface);
}

void ReaderFrame::DetachView() { SetDocumentView(nullptr); }

platform::HWND ReaderFrame::GetMainWindow() const {
  return GetSurface() != nullptr ? GetSurface()->GetWindowHandle() : nullptr;
}

bool ReaderFrame::DispatchCommand(platform::WPARAM wParam, platform::LPARAM /*lParam*/,
                                  platform::LRESULT& result) {
  // The library stand-in has no commands of its own; the bars take theirs,
  // and what is left are the commands that stand for actions.
  const std::uint32_t command = platform::LOWORD(wParam);
  if (DispatchToBars(command)) {
    result = 0;
    return true;
  }
  if (command < kFirstActionCommand || command > kLastActionCommand) {
    return false;
  }
  ExecuteAction(command - kFirstActionCommand);
  result = 0;
  return true;
}

bool ReaderFrame::OnNotify(platform::WPARAM /*wParam*/, platform::LPARAM /*lParam*/, platform::LRESULT& /*result*/) {
  return false;
}

void ReaderFrame::Layout(const Rect& client) {
  if (m_library != nullptr) {
    m_library->Layout(client);
  }
  SetContentRect(client, false);
}

bool ReaderFrame::CreateBars(platform::HWND /*mainWindow*/) {
  if (GetSurface() == nullptr) {
    return false;
  }
  CreateMenuControllers();
  m_library = std::make_unique<LibraryWindowStandIn>();
  return m_library->Create(*GetSurface());
}

bool ReaderFrame::FocusListWindow() {
  // The library stand-in takes no focus of its own.
  return false;
}

void ReaderFrame::ShowLibrary() {
  TextString path;
  const ParsedUrl* url = GetCurrentUrl();
  bool namesFile = url != nullptr && url->IsDocumentKind() && url->Format(path);
  if (GetDocumentView() != nullptr) {
    GetDocumentView()->CloseDocument();
  }
  if (m_library != nullptr) {
    m_library->Show(true);
    if (namesFile) {
      m_library->SelectByPath(path);
    }
  }
  SetTitleOf(StringSlice());
}

void ReaderFrame::ShowAnnotationList() { RecordStandInCall("ShowAnnotationList"); }

void ReaderFrame::HideListWindows() {
  if (m_library != nullptr && m_library->IsShown()) {
    m_library->Show(false);
  }
}

void ReaderFrame::OnViewChanged() {
  HidePopup();
  HideListWindows();
  ReaderSettings* settings = GetSettings();
  const bool wanted = settings != nullptr && settings->Options().fullScreen != 0;
  ReaderView* view = GetDocumentView();
  const ContentKind kind = view != nullptr ? view->GetContentKind() : ContentKind::kNone;
  if (m_fullScreen != wanted || (kind == ContentKind::kCover && !m_fullScreen)) {
    ToggleFullScreen(false, false);
  }
  StringSlice title;
  if (view != nullptr) {
    (void)view->GetDocumentTitle(title);
  }
  ShowBarOf(kind);
  SetTitleOf(title);
  if (platform::HWND window = GetMainWindow()) {
    platform::SetFocus(window);
  }
}

void ReaderFrame::OnContentArranged(std::uint32_t /*value*/, std::uint32_t /*mode*/) {
  RebuildBarMenus();
  RefreshMenus();
  OnViewChanged();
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
    text += u" - ";
  }
  text += kProductTitle;
  platform::SetWindowTextW(window, text.c_str());
}

std::uint32_t ReaderFrame::GetVisibleBar() const {
  if (m_library != nullptr && m_library->IsShown()) {
    return kLibraryBar;
  }
  return m_popupBarShown ? 1 : 0;
}

bool ReaderFrame::MessageBox(std::int32_t captionId, const StringSlice& text, MessageBoxStyle style) {
  StringSlice caption;
  bool hasCaption = captionId >= 0 && AppStrings::LoadSlice(static_cast<std::uint32_t>(captionId), caption);
  std::u16string captionText = Terminated(caption);
  std::u16string bodyText = Terminated(text);
  int answer = platform::MessageBoxW(GetMainWindow(), bodyText.c_str(), hasCaption ? captionText.c_str() : u"",
                                     MessageBoxType(style));
  return answer == platform::IDOK;
}

void ReaderFrame::HidePopup() {
  // The find popup and the input panel come with the dialogs.
}

void ReaderFrame::ToggleFullScreen(bool store, bool activate) {
  platform::HWND window = GetMainWindow();
  if (window == nullptr) {
    return;
  }
  m_fullScreen = !m_fullScreen;
  if (store && GetSettings() != nullptr) {
    GetSettings()->Options().fullScreen = m_fullScreen ? 1 : 0;
  }
  (void)ShellApi::FullScreen(window, m_fullScreen ? kHideTaskBar : kShowTaskBar);
  if (activate) {
    platform::SetForegroundWindow(window);
    platform::SetFocus(window);
  }
}

void ReaderFrame::ShowFind() { RecordStandInCall("ShowFind"); }

void ReaderFrame::ShowFindPopup(std::uint32_t /*mode*/) { RecordStandInCall("ShowFindPopup"); }

void ReaderFrame::ShowOptions() { RecordStandInCall("ShowOptions"); }

void ReaderFrame::ShowAbout() { RecordStandInCall("ShowAbout"); }

void ReaderFrame::ShowGoToPage() { RecordStandInCall("ShowGoToPage"); }

void ReaderFrame::ShowVolume() { RecordStandInCall("ShowVolume"); }

void ReaderFrame::ShowBookProperties(const StringSlice& /*path*/) { RecordStandInCall("ShowBookProperties"); }

void ReaderFrame::ChooseFileAndOpen() {
  StringSlice path;
  if (ChooseFile(path) && GetDocumentView() != nullptr) {
    (void)GetDocumentView()->Navigate(path, true);
  }
}

void ReaderFrame::UpdateBars() { RefreshMenus(); }

void ReaderFrame::PostQueueMessage() {
  if (platform::HWND window = GetMainWindow()) {
    platform::PostMessageW(window, ReaderAction::kDrainMessage, ReaderAction::kDrainMessage, 0);
  }
}

void ReaderFrame::PostActionCommand(std::uint32_t action) {
  if (platform::HWND window = GetMainWindow(); window != nullptr && action < ReaderAction::kCount) {
    platform::PostMessageW(window, platform::WM_COMMAND, kFirstActionCommand + action, 0);
  }
}

void ReaderFrame::Close() {
  if (platform::HWND window = GetMainWindow()) {
    platform::PostMessageW(window, platform::WM_CLOSE, 0, 0);
  }
}

bool ReaderFrame::CarryOutFrameAction(std::uint32_t action) { return m_audio->CarryOut(action); }

const FontCacheEntry* ReaderFrame::At(std::uint32_t face) const {
  return face < kFaceCount ? &m_faces[face] : nullptr;
}

std::int32_t ReaderFrame::GetMetric(ThemeMetric metric) {
  return ReaderTheme::Metric(static_cast<std::uint32_t>(metric));
}

void ReaderFrame::GetDefaultFontFamily(TextString& family) { family.AssignWide(PlatformFace().data()); }

void ReaderFrame::SetFontFamily(FontSlot slot, const TextString& family) {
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
    GetSurface()->ReleaseFonts(0);
  }
}

void ReaderFrame::ApplyToReader(const ReaderSettings& /*settings*/) {
  if (GetSurface() != nullptr) {
    GetSurface()->Invalidate(nullptr);
  }
}

}  // namespace nubrio
