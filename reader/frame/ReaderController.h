#pragma once

// The reader controller turns every intention of the reading screen into a
// numbered reader action and carries it out (ExecuteAction): keys, menus,
// command links and scripts all end there. It is the first part of the
// reader frame, which supplies the message boxes, the popups, the shell's
// services and the main window it works with. Actions may also be queued,
// to run once the message that is being handled is done.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/geometry/Geometry.h"
#include "core/geometry/Rect.h"
#include "core/system/LifetimeGuard.h"
#include "core/text/StringSlice.h"
#include "gui/dialog/FullScreenToggle.h"
#include "library/host/ReaderAction.h"
#include "reader/view/ActionRunner.h"
#include "reader/view/ReaderLookups.h"
#include "reader/view/ReaderMessages.h"

namespace nubrio {

class CartList;
class DictionaryCatalog;
struct DictionaryTables;
struct DictionaryCandidate;
struct LookupResult;
struct SearchedDictionary;
class DrawingSurface;
class LookupWindows;
class TimerList;
class WaitNotice;
struct LinkEntryItem;
class ParsedUrl;
class ReaderSettings;
class ReaderView;
struct SelectedWord;

// A row of the popup menu of actions: the action and its text's string
// number (kActionSeparator draws a separator).
struct ActionMenuEntry {
  static constexpr std::uint32_t kActionSeparator = 0xFFFFFF;
  std::uint32_t action;
  std::uint32_t stringId;
};

class ReaderController : public ActionRunner, public ReaderMessages, public ReaderLookups {
 public:
  ReaderController();
  ReaderController(const ReaderController&) = delete;
  ReaderController& operator=(const ReaderController&) = delete;
  virtual ~ReaderController();

  // Carries out the action; unless fromPopup, open popups close first.
  // Every action ends by telling the view's observer.
  void ExecuteAction(std::uint32_t action, bool fromPopup = false) override;
  // Queued actions run in order once the current message is handled; only
  // the user-interface thread queues (another thread posts the action as
  // WM_COMMAND instead).
  void QueueAction(std::uint32_t action) override;
  // Runs the queue when the message is the queue's; true when it was.
  bool DrainActions(std::uint32_t message);

  [[nodiscard]] ReaderView* GetDocumentView() const { return m_documentView; }
  void SetDocumentView(ReaderView* view) { m_documentView = view; }
  void SetSurface(DrawingSurface* surface) { m_surface = surface; }
  [[nodiscard]] DrawingSurface* GetSurface() const { return m_surface; }
  void SetSettings(ReaderSettings* settings) { m_settings = settings; }
  [[nodiscard]] ReaderSettings* GetSettings() const { return m_settings; }

  // The URL of the document open in the current view; null when none.
  [[nodiscard]] const ParsedUrl* GetCurrentUrl() const;
  // Taken when it changed or when forced, unless the layout is locked.
  void SetContentRect(const Rect& rect, bool force);
  // The content laid out in a room of the window, less what the frame
  // keeps at the room's foot (the reading position bar).
  virtual void LayOutContent(const Rect& room, bool force) { SetContentRect(room, force); }
  void ArrangeContent();
  [[nodiscard]] const Rect& GetContentRect() const { return m_contentRect; }
  void SetLayoutLocked(bool locked) { m_layoutLocked = locked; }
  // While locked, a new content rectangle is taken only when forced.
  void LockLayout();
  void UnlockLayout();
  [[nodiscard]] bool IsLayoutLocked() const { return m_layoutLocked; }
  // All true, all false while an index page or a picture is shown.
  // Whether the bars (and with them a turned screen) suit the content on
  // show: not over an index page or a picture.
  [[nodiscard]] bool BarsShown() const;

  // Message boxes from the string table (captionId kNoCaption: none); true
  // when the user chose OK.
  bool ShowMessage(std::int32_t captionId, std::uint32_t textId, MessageBoxStyle style);
  // The text's "%1", "%2"... replaced by the arguments first.
  bool ShowFormattedMessage(std::int32_t captionId, std::uint32_t textId, MessageBoxStyle style,
                            std::span<const StringSlice> arguments);
  // Hides the find popup and the input panel and closes the view tree's
  // pop-ups.
  void HidePopups();

  // The text the last look-up or copy used, for the actions that fall back
  // to it when nothing is selected.
  void SetRememberedText(const StringSlice& text, std::uint16_t language);
  [[nodiscard]] const StringSlice& GetRememberedText() const { return m_rememberedText; }
  // The word under the pen or the selection, else the remembered one;
  // false when there is none.
  [[nodiscard]] bool GetLookupWord(StringSlice& text, std::uint16_t& language) const;

  // A pane of text over the page: at the point, else (and always in mode
  // 2) in the middle of the reading area; it closes as a look-up's does.
  void ShowTextPopup(const StringSlice& text, const Point* point, std::uint32_t mode = 0) override;
  // The wait notice in the middle of the reading area, which a tap does
  // not close; FlashText closes it again after the milliseconds.
  void ShowWaitText(const StringSlice& text);
  void ShowWaitTextById(std::uint32_t stringId);
  void CloseWaitText();
  void FlashText(const StringSlice& text, std::uint32_t milliseconds);
  [[nodiscard]] const WaitNotice* GetWaitNotice() const { return m_waitNotice.get(); }

  // The selection is made: the settings' default action runs, or the
  // selection menu is offered at the point (ReaderAnnotations.cpp).
  void OnSelection(std::uint32_t start, std::uint32_t end, const StringSlice& text, std::uint16_t language,
                   const Point* point = nullptr) override;
  // The actions that make and edit annotations.
  void EditAnnotationAtSelection(std::uint32_t kind);
  void EditAnnotationAtPosition(std::uint32_t kind);
  void EditAnnotation(std::uint32_t id) override;
  // Without an id (kNoAnnotation) a new annotation of the kind over the
  // range, or with an empty text the removal of those there; with one, its
  // text replaced, or it removed when the text is empty.
  void StoreAnnotation(std::uint32_t kind, const std::u16string& text, std::uint32_t id, std::uint32_t start,
                       std::uint32_t end);
  // Whether the current page holds a bookmark.
  [[nodiscard]] bool PageHasBookmark() const;
  static constexpr std::uint32_t kNoAnnotation = 0xFFFFFFFF;

  // Dictionary look-ups (ReaderLookups.cpp). The dictionaries come from
  // the catalog when one is set, else from a library model made for each
  // look-up over the view's documents.
  void SetDictionaryCatalog(DictionaryCatalog* catalog) { m_catalog = catalog; }
  // Actions 45-47: the word under the pen or the selection, in its
  // languages and shown at its place, else the remembered word, in the
  // dictionaries the action's mode allows.
  void LookUpSelection(std::uint32_t mode);
  // Whether a dictionary of the library is there for the word actions
  // 45-47 would look up, in the action's mode.
  [[nodiscard]] bool HasDictionaryFor(std::uint32_t mode) override;
  // at: the word's place (window coordinates), or none.
  void LookUpWord(const StringSlice& word, const Rect* at, const StringSlice& choice, std::uint16_t input,
                  std::uint16_t output, std::uint32_t mode, bool inflect);
  // Entry `entry` (its ordinal) of the default table of the dictionary at
  // url (a link of kind 8). False when it could not be shown.
  bool ShowIndexEntry(std::uint32_t entry, const Point* point, const StringSlice& url,
                      const StringSlice& secondText) override;
  // An entry-list link (kinds 9 and 11): the entries `items` name in the
  // dictionary, opened by its title when byTitle, else at its URL (relative
  // to the shown document). Several show their list, one its entry (by
  // title: handed to the view's list page). False when nothing was shown.
  bool FollowIndexLink(std::span<const LinkEntryItem> items, const StringSlice& dictionary,
                       const StringSlice& word, const Point* point, bool byTitle) override;
  // A word a word list adds without its dictionary (WordListDictionaries.cpp):
  // looked up in the dictionaries of the language. Held by one, it goes to
  // the view's list page with that dictionary; by several, a pane lists
  // them to choose from. False when none holds it.
  bool AddWordFromDictionaries(const StringSlice& word, std::uint32_t language);
  [[nodiscard]] LookupWindows& GetLookupWindows();
  // The annotation's text with its "Delete" and "Edit" links.
  void ShowAnnotationText(std::uint32_t id) override;
  // The annotation text dialog, titled "Add to Vocabulary List", over a
  // copy of text; on OK the text is replaced (true).
  [[nodiscard]] bool EditBookmarkText(StringSlice& text, std::uint32_t flags);
  // The carts of command links, named by list: without the frame's cart
  // list every command answers that there is no such list (false).
  void SetCartList(CartList* list) { m_cartList = list; }
  [[nodiscard]] bool AddCartItem(const StringSlice& list, const StringSlice& item, const StringSlice& detail);
  [[nodiscard]] bool RemoveCartItem(const StringSlice& list, const StringSlice& item);
  [[nodiscard]] bool EmptyCart(const StringSlice& list);
  // Whether the list holds the item; false without such a list.
  [[nodiscard]] bool CheckCartItem(const StringSlice& list, const StringSlice& item) const;
  // The font name of a slot; the surface lets its font of the slot go.
  void SetFontName(std::uint32_t slot, const StringSlice& name);

  // The frame's part.
  // The annotation text dialog over the text, true when accepted.
  virtual bool EditAnnotationText(std::uint32_t /*kind*/, std::u16string& /*text*/) { return false; }
  // A word typed in the input mode; false when none was.
  virtual bool AskForWord(std::uint32_t /*inputMode*/, std::u16string& /*word*/) { return false; }
  virtual void ShowActionMenu(const Point& /*point*/, std::span<const ActionMenuEntry> /*entries*/) {}
  virtual bool MessageBox(std::int32_t captionId, const StringSlice& text, MessageBoxStyle style) = 0;
  virtual void HidePopup() {}
  virtual void Close() = 0;
  // The actions the frame carries out itself (the audio's, 116-118);
  // false for the others.
  virtual bool CarryOutFrameAction(std::uint32_t /*action*/) { return false; }
  // What the actions ask of the frame (ReaderFrame answers).
  virtual void ToggleFullScreen(FullScreenToggle /*toggle*/) {}
  // Turning the display itself, where the system can (the page image is
  // turned otherwise): whether it can, the next orientation of the
  // rotation order, and one orientation (1 = 270 degrees, 2 = 90, 3 =
  // 180). True when the system turned.
  [[nodiscard]] virtual bool CanRotate() const { return false; }
  virtual bool RotateNext() { return false; }
  virtual bool SetOrientation(std::uint32_t /*orientation*/) { return false; }
  virtual void ShowLibraryWindow() {}
  virtual void ShowFind() {}
  virtual void ShowOptions() {}
  virtual void ShowAbout() {}
  virtual void ShowGoToPage() {}
  virtual void ShowVolume() {}
  virtual void ChooseFileAndOpen() {}
  virtual void ShowBookProperties(const StringSlice& /*path*/) {}
  virtual void BeamCurrentBook() {}
  virtual void RecordVoiceNote() {}
  virtual void OpenWebLink(const StringSlice& /*url*/) {}
  virtual void CopyToClipboard(const StringSlice& /*text*/) {}
  virtual void ShowFindPopup(std::uint32_t /*mode*/) {}
  virtual void UpdateBars() {}
  virtual void PostQueueMessage() {}
  // Posts the command that stands for the action (from any thread).
  virtual void PostActionCommand(std::uint32_t /*action*/) {}
  // Stores the face name of a font slot (the frame's font table).
  virtual void StoreFontName(std::uint32_t /*slot*/, const StringSlice& /*name*/) {}
  // UserPrompts: the windows and pages over the reading window, and the
  // views, ask here.
  bool AskUser(std::int32_t captionId, const StringSlice& text, MessageBoxStyle style) override {
    return MessageBox(captionId, text, style);
  }
  bool AskUserById(std::int32_t captionId, std::uint32_t textId, MessageBoxStyle style) override {
    return ShowMessage(captionId, textId, style);
  }
  bool AskUserFormatted(std::int32_t captionId, std::uint32_t textId, MessageBoxStyle style,
                        std::span<const StringSlice> arguments) override {
    return ShowFormattedMessage(captionId, textId, style, arguments);
  }
  void FlashNotice(const StringSlice& text, std::uint32_t milliseconds) override {
    FlashText(text, milliseconds);
  }
  bool AskForTypedWord(std::uint32_t inputMode, std::u16string& word) override {
    return AskForWord(inputMode, word);
  }

  // The window's timers, which close a flashed notice; none by default.
  [[nodiscard]] virtual TimerList* GetFrameTimers() { return nullptr; }
  // The library's dictionaries, up to date; none by default.
  [[nodiscard]] virtual DictionaryCatalog* GetLibraryDictionaries() { return nullptr; }

 private:
  void CarryOut(std::uint32_t action);
  void CarryOutNavigation(std::uint32_t action);
  void CarryOutSettings(std::uint32_t action);
  void NotifyObserver(std::uint32_t action);
  void ToggleBookmark();
  void CarryOutAnnotationAction(std::uint32_t action);
  [[nodiscard]] std::vector<ActionMenuEntry> BuildSelectionMenu(std::uint32_t start, std::uint32_t end,
                                                                const StringSlice& text) const;
  void SetSelectionAction(std::uint32_t action);
  void SetDefaultFontSize();
  void ToggleProgressBar();
  // The look-up's windows (ReaderLookups.cpp).
  void ShowNoDictionary(const Point& at, std::uint32_t mode);
  void ShowNoMatch(const Point& at, const StringSlice& word, const std::vector<SearchedDictionary>& searched);
  bool ShowMatchList(const Point& at, std::uint32_t titleId, std::vector<LookupResult>& lines);
  bool ShowEntry(DictionaryTables& tables, std::uint32_t ordinal, const Point& at);
  // The matches' list window (IndexLinks.cpp).
  bool ShowDictionaryMatches(DictionaryTables& tables, std::span<const std::uint32_t> ordinals,
                             const StringSlice& word, const Point& at);
  [[nodiscard]] Rect PopupClient() const;
  [[nodiscard]] bool TakeLookupWord(SelectedWord& word) const;
  // The dictionaries for a word of the languages (primary parts) in the
  // action's mode: the catalog's, else a library model's made for it.
  void FindDictionaryCandidates(std::uint32_t input, std::uint32_t output, std::uint32_t mode,
                                std::vector<DictionaryCandidate>& candidates);

  ReaderView* m_documentView = nullptr;
  DrawingSurface* m_surface = nullptr;
  ReaderSettings* m_settings = nullptr;
  Rect m_contentRect;
  bool m_layoutLocked = false;
  StringSlice m_rememberedText;
  std::uint16_t m_rememberedLanguage = 0;
  std::vector<std::uint32_t> m_queue;
  std::thread::id m_uiThread = std::this_thread::get_id();
  LifetimeGuardList m_lifetime;
  DictionaryCatalog* m_catalog = nullptr;
  CartList* m_cartList = nullptr;
  std::unique_ptr<LookupWindows> m_lookupWindows;
  std::unique_ptr<WaitNotice> m_waitNotice;
};

}  // namespace nubrio
