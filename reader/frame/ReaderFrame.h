#pragma once

// The frame of one reading window around its reader controller: the
// windows and bars it switches between (the library window for now), the
// window title and full screen, the message boxes, the window's font
// faces, what the reader settings need of the shell, and the commands that
// reach outside the program through the device's shell: web links, the
// editor, beaming, voice notes, playlists and the clipboard. Nothing a
// book names is ever run: the shell records every request and hands only
// web links to the desktop's browser.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/time/TimerList.h"
#include "gui/dialog/ReaderFrameFace.h"
#include "gui/surface/FontCache.h"
#include "library/Cart.h"
#include "library/ReaderSettingsHost.h"
#include "library/host/PageWindow.h"
#include "library/host/ReadingPlace.h"
#include "library/host/ShellCommands.h"
#include "library/host/SpecialContent.h"
#include "platform/Types.h"
#include "reader/frame/HeldMessages.h"
#include "reader/frame/ReaderController.h"
#include "reader/view/ShellRequests.h"
#include "reader/view/ViewHost.h"
#include "reader/view/ViewServices.h"

namespace nubrio {

class AnnotationListWindow;
class ApplicationPaths;
class DockedBar;
class DocumentManager;
class AudioBar;
class CommandBar;
class FrameAnnotationBinding;
class FrameAudio;
class FrameAudioBarPlayer;
class MenuController;
class PictureBar;
class PositionBarStrip;
class ReadingBar;
class FrameWordSearchServices;
class SketchOverlay;
class GlobalConfigFile;
class LibraryModel;
class LibraryWindow;
class ListWindow;
class TextString;
struct AudioLink;

class ReaderFrame final : public ReaderController,
                          public FontCache,
                          public ReaderSettingsHost,
                          public ReaderFrameFace,
                          public PageWindow,
                          public ReadingPlace,
                          public ShellCommands,
                          public ShellRequests,
                          public ViewHost {
 public:
  static constexpr std::uint32_t kFaceCount = 5;
  // Menu and popup commands that stand for reader actions: the action plus
  // this, up to the last action.
  static constexpr std::uint32_t kFirstActionCommand = 50000;
  static constexpr std::uint32_t kLastActionCommand = 50119;

  ReaderFrame();
  ~ReaderFrame() override;

  void SetPaths(const ApplicationPaths* paths, GlobalConfigFile* configFile);
  [[nodiscard]] GlobalConfigFile* GetConfigFile() const { return m_configFile; }
  void SetDocumentManager(DocumentManager* manager) { m_documentManager = manager; }
  [[nodiscard]] DocumentManager* GetDocumentManager() const { return m_documentManager; }
  // The window's audio player and its playlist.
  [[nodiscard]] FrameAudio& GetAudio() { return *m_audio; }
  // What the window's views reach of it.
  [[nodiscard]] ViewServices GetViewServices();
  // The view and the surface it shows on; the frame's set-up ends here.
  void AttachView(ReaderView* view, DrawingSurface* surface);
  void DetachView() override;

  // WM_COMMAND and WM_NOTIFY, offered to the frame's windows and bars, then
  // the commands that stand for reader actions.
  [[nodiscard]] bool DispatchCommand(platform::WPARAM wParam, platform::LPARAM lParam, platform::LRESULT& result);
  [[nodiscard]] bool OnNotify(platform::WPARAM wParam, platform::LPARAM lParam, platform::LRESULT& result);
  void Layout(const Rect& client);
  // The bars along the window's foot are placed again (one opened, closed
  // or changed its height); the page is laid out again in the room above
  // them when that changed.
  void PlaceBars();
  void LayOutContent(const Rect& room, bool force) override;
  // Made when the main window is created.
  [[nodiscard]] bool CreateBars(platform::HWND mainWindow);
  [[nodiscard]] bool FocusListWindow();
  // Closes the view's document and shows the library in its place.
  void ShowLibrary() override;
  // Hides the library and the bars and shows the open book's annotations.
  void ShowAnnotationList() override;
  [[nodiscard]] AnnotationListWindow* GetAnnotationList() const { return m_annotations.get(); }
  // The docked bar (find, go to page, volume) while one is open; null
  // otherwise.
  [[nodiscard]] DockedBar* GetOpenBar() const;
  // The options sheet; library mode (from a list window) shows fullScreen
  // as the full-screen choice. True when accepted.
  bool RunOptionsSheet(bool libraryMode, bool fullScreen);
  // The library page's changes: the list windows' status bars follow the
  // setting, and each changed file-type bit refreshes the library.
  void OnLibraryOptionsChanged(std::uint32_t changedFileTypes, bool statusBar);
  // A document is shown: the list windows give way.
  void HideListWindows() override;
  // The library or the annotation list covers the content.
  [[nodiscard]] bool IsListWindowShown() const;
  // After a document or page change: the list windows hide, the bars and
  // full screen follow the content, and the title names the document.
  void OnViewChanged() override;
  void OnContentArranged(std::uint32_t value, std::uint32_t mode);
  void RefreshMenus();
  [[nodiscard]] std::uint32_t GetVisibleBar() const override;
  // Whether a docked bar (find, go to page, volume) is open over the page.
  [[nodiscard]] bool ShowsPopupBar() const override;
  // The reading position bar stands in the window (it is wanted and has
  // its strip); it is drawn again when the reading position moved.
  [[nodiscard]] bool IsPositionBarShown() const;
  void OnReadingPositionMoved() override;
  // Null until a surface is attached.
  [[nodiscard]] PositionBarStrip* GetPositionStrip() const { return m_positionStrip.get(); }
  [[nodiscard]] LibraryWindow* GetLibraryWindow() const { return m_library.get(); }
  // The list window shown over the content; null when none is.
  [[nodiscard]] const ListWindow* GetShownListWindow() const;
  // The document manager's library; null without one.
  [[nodiscard]] LibraryModel* GetLibraryModel() const override;
  // The memory information dialog comes with the reader dialogs.
  void ShowMemoryInfo();
  // The carts pages fill through their command links, by name.
  [[nodiscard]] CartList& GetCarts() override { return m_carts; }
  // "The item has been successfully added to the list.", or for the
  // "interactions" list that the drug was added to the prescription.
  void ConfirmCartAddition(const std::u16string& cart) override;
  // The "interactions" list is submitted to its page; false for others.
  bool SubmitCart(const std::u16string& cart, const std::u16string& title) override;
  [[nodiscard]] TimerList& GetTimers() { return m_timers; }
  [[nodiscard]] TimerList* GetFrameTimers() override { return &m_timers; }
  [[nodiscard]] DictionaryCatalog* GetLibraryDictionaries() override;
  [[nodiscard]] platform::HWND GetMainWindow() const override;
  [[nodiscard]] bool IsFullScreen() const override { return m_fullScreen; }

  // The shell's services (ReaderFrameShell.cpp).
  [[nodiscard]] bool CanBeam() const;
  bool BeamFile(const StringSlice& path);
  void OpenWithShell(const StringSlice& link) override;
  bool OpenInEditor(const StringSlice& program, const StringSlice& file);
  // The program opened on the text, or, when the text is empty, on the
  // word the last look-up used.
  [[nodiscard]] bool RunProgramWithText(const StringSlice& program, const StringSlice& text) override;
  bool RunProgram(const StringSlice& command) override;
  [[nodiscard]] bool HasHtmlViewer() const;
  // An empty text copies nothing.
  void CopyToClipboard(const StringSlice& text) override;
  // The file dialog comes with the dialogs: no file is chosen.
  [[nodiscard]] bool ChooseFile(StringSlice& path);
  [[nodiscard]] bool CanRotate() const override;
  bool SetOrientation(std::uint32_t orientation) override;
  bool RotateNext() override;

  // Audio links (reader/audio/AudioLink.h) written as playlists for the
  // device's media player (ReaderFramePlaylist.cpp).
  [[nodiscard]] bool WritePlaylist(const AudioLink& link, StringSlice& playlistPath);
  bool PlayAudioLink(const StringSlice& link) override;
  bool PlayAudioLinkWithNote(const StringSlice& link) override;

  // The popup menu of actions at a point of the main window; the chosen
  // action is carried out (ReaderFrameMenus.cpp).
  void ShowActionMenu(const Point& point, std::span<const ActionMenuEntry> entries) override;
  // The annotation text dialog of the kind over the text: a headless run's
  // `answer text` answers it, and with none queued it is cancelled.
  bool EditAnnotationText(std::uint32_t kind, std::u16string& text) override;
  // The word list's word: a headless run's `answer text` gives it; the
  // one-line edit box comes with the reader dialogs (ReaderFrameWordInput.cpp).
  bool AskForWord(std::uint32_t inputMode, std::u16string& word) override;

  // While a sketch page is open the sketch tools' bar takes the soft keys.
  void EnterCommandMode(SketchOverlay* overlay) override;
  void LeaveCommandMode() override;
  // The four soft-key bars (ReaderFrameBars.cpp).
  [[nodiscard]] CommandBar* GetCommandBar() const { return m_commandBar.get(); }
  [[nodiscard]] ReadingBar* GetReadingBar() const { return m_readingBar.get(); }
  // The bar shown now (the sketch tools' before the others); null when
  // none is.
  [[nodiscard]] MenuController* GetShownBar() const;
  // "print bar" and "print bar ID".
  bool PrintBar(std::ostream& out, const std::string& command) const;

  bool MessageBox(std::int32_t captionId, const StringSlice& text, MessageBoxStyle style) override;
  // Messages other than questions wait from HoldMessages until
  // ShowHeldMessages shows them, in order: those of a start come once the
  // window shows its page.
  void HoldMessages() { m_heldMessages.Hold(); }
  void ShowHeldMessages();
  void Close() override;
  void HidePopup() override;
  void ToggleFullScreen(FullScreenToggle toggle) override;
  void ShowLibraryWindow() override { ShowLibrary(); }
  void ShowFind() override;
  void ShowOptions() override;
  void ShowAbout() override;
  void ShowGoToPage() override;
  void ShowVolume() override;
  void ChooseFileAndOpen() override;
  void ShowBookProperties(const StringSlice& path) override;
  void BeamCurrentBook() override;
  void RecordVoiceNote() override;
  void OpenWebLink(const StringSlice& url) override;
  void ShowFindPopup(std::uint32_t mode) override;
  void UpdateBars() override;
  void PostQueueMessage() override;
  bool CarryOutFrameAction(std::uint32_t action) override;
  void PostActionCommand(std::uint32_t action) override;

  // ViewHost: the view the controller works on, laid out by it.
  [[nodiscard]] ReaderView* GetActiveView() const override { return GetDocumentView(); }
  void ArrangeContent() override { ReaderController::ArrangeContent(); }

  // FontCache: the default face, the face of the platform type, the fixed
  // pitch face, and the families of the two font modes.
  [[nodiscard]] const FontCacheEntry* At(std::uint32_t face) const override;

  // ReaderFrameFace: what dialogs, sheets and list windows need.
  using ReaderController::GetSurface;
  [[nodiscard]] DrawingSurface* GetSurface() override { return ReaderController::GetSurface(); }
  [[nodiscard]] std::uint32_t GetSettingsWord() const override;
  bool RestoreListFocus() override { return FocusListWindow(); }

  // What the pages, the docked bars, the library window and the options
  // use of the frame (ReaderFrameHosts.cpp).
  [[nodiscard]] TimerList& WindowTimers() override { return m_timers; }
  [[nodiscard]] ReaderSettings* WindowSettings() const override { return GetSettings(); }
  [[nodiscard]] ReaderFrameFace& WindowFace() override { return *this; }
  [[nodiscard]] UserPrompts& Prompts() override { return *this; }
  [[nodiscard]] const Rect& ReadingRect() const override { return GetContentRect(); }
  bool AddListWordFromDictionaries(const StringSlice& word, std::uint32_t language) override;
  [[nodiscard]] platform::HWND ProgramWindow() const override { return GetMainWindow(); }
  void PlaceDockedBars() override { PlaceBars(); }
  void CloseDockedPopup() override { HidePopup(); }
  [[nodiscard]] Document* ReadDocument() const override;
  [[nodiscard]] bool ShownPageRange(std::uint32_t& start, std::uint32_t& end) const override;
  void SelectFoundText(std::uint32_t start, std::uint32_t end) override;
  [[nodiscard]] ShownPages CountShownPages() override;
  void TurnToPage(std::int32_t page) override;
  [[nodiscard]] std::uint32_t AudioVolume() const override;
  void SetAudioVolume(std::uint32_t volume) override;
  [[nodiscard]] GlobalConfigFile* ConfigFile() const override { return m_configFile; }
  [[nodiscard]] LibraryModel* Library() const override { return GetLibraryModel(); }
  [[nodiscard]] DocumentManager* Documents() const override { return m_documentManager; }
  void RunAction(std::uint32_t action, bool fromPopup) override { ExecuteAction(action, fromPopup); }
  [[nodiscard]] bool IsViewActionEnabled(std::uint32_t action) override;
  [[nodiscard]] bool OpenBookLink(const StringSlice& link) override;
  void OnContentChanged() override { OnViewChanged(); }
  void ShowOptionsSheet() override { ShowOptions(); }
  void ShowMemoryDialog() override { ShowMemoryInfo(); }
  void ApplyLibraryOptions(std::uint32_t changedFileTypes, bool statusBar) override {
    OnLibraryOptionsChanged(changedFileTypes, statusBar);
  }
  void OpenWebAddress(const StringSlice& url) override { OpenWebLink(url); }
  [[nodiscard]] bool CanBeamBooks() const override { return CanBeam(); }
  bool BeamBook(const StringSlice& path) override { return BeamFile(path); }

  // ReaderSettingsHost.
  [[nodiscard]] std::int32_t GetMetric(ThemeMetric metric) override;
  void GetDefaultFontFamily(TextString& family) override;
  void SetFontFamily(FontSlot slot, const TextString& family) override;
  void SetClearType(bool on) override;
  void ApplyToReader(const ReaderSettings& settings) override;

 private:
  void SetFace(std::uint32_t face, std::u16string_view name);
  void StoreFontName(std::uint32_t slot, const StringSlice& name) override;
  void CreateMenuControllers();
  void DestroyMenuControllers();
  [[nodiscard]] bool DispatchToBars(std::uint32_t command);
  void ShowBarOf(ContentKind kind);
  // A list window brings its own soft keys: the page's bars are hidden
  // under it, their room kept, so that the page is not laid out again
  // while hidden; they come back with the next page shown.
  void HideBarsUnderList();
  // Puts the shown soft-key bar's window at the bottom of the main window;
  // the height of the strip it takes from the view.
  [[nodiscard]] int PlaceShownBar();
  // Places every bar along the window's foot, bottom up: the soft-key bar,
  // then the docked bar open above it. The room they take from the page.
  [[nodiscard]] int PlaceFootBars();
  // Closes the docked bar without laying the page out again.
  void CloseDockedBar();
  // Lays the view out again when the reading position bar comes or goes.
  void UpdatePositionStrip();
  void RefreshBars();
  void RebuildBarMenus();
  void SetTitleOf(const StringSlice& title);
  // The window's rectangle after a change of full screen.
  void PlaceForFullScreen(platform::HWND window, bool move, bool repaint);
  [[nodiscard]] bool ShellOpen(const char16_t* file, const char16_t* parameters, int show);
  [[nodiscard]] bool WriteTracks(const AudioLink& link, std::vector<std::u16string>& tracks);
  void OpenBar(std::unique_ptr<DockedBar> bar);

  const ApplicationPaths* m_paths = nullptr;
  GlobalConfigFile* m_configFile = nullptr;
  DocumentManager* m_documentManager = nullptr;
  TimerList m_timers;
  std::unique_ptr<LibraryWindow> m_library;
  std::unique_ptr<FrameAnnotationBinding> m_annotationBinding;
  std::unique_ptr<AnnotationListWindow> m_annotations;
  std::unique_ptr<DockedBar> m_bar;
  std::unique_ptr<FrameAudio> m_audio;
  CartList m_carts;
  std::unique_ptr<CommandBar> m_commandBar;
  std::unique_ptr<PictureBar> m_pictureBar;
  std::unique_ptr<AudioBar> m_audioBar;
  std::unique_ptr<ReadingBar> m_readingBar;
  std::unique_ptr<FrameAudioBarPlayer> m_audioBarPlayer;
  std::unique_ptr<PositionBarStrip> m_positionStrip;
  // The attached view's word-search pop-ups.
  std::unique_ptr<FrameWordSearchServices> m_wordSearch;
  std::array<FontCacheEntry, kFaceCount> m_faces{};
  bool m_fullScreen = false;
  bool m_popupBarShown = false;
  HeldMessages m_heldMessages;
};

}  // namespace nubrio
