/*
 * Builds and updates a menu bar whose buttons and items depend on a mode, the settings and the
 * page in view, and carries out its commands. Two constant tables, one of buttons and one of
 * command-to-action pairs, go to the base class at construction; Refresh then derives the button
 * and item states from the controller, view and settings. Commands go to the bar's own handler
 * first and fall back to the base class. Menu ids of document entries are a base plus the entry
 * number, so the code that appends them and the handler that decodes them must agree.
 */
#include "reader/frame/ReadingBar.h"

#include <array>
#include <iterator>
#include <span>
#include <string>

#include "book/document/DocumentManager.h"
#include "core/text/StringSlice.h"
#include "gui/surface/DrawingSurface.h"
#include "library/AppStrings.h"
#include "library/ReaderSettings.h"
#include "library/options/CommandButtonTable.h"
#include "platform/ctl/Menus.h"
#include "platform/win/MessageLoop.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

// The bar's buttons in the bar's order; their names, icons and toolbar bits
// are the command button table's rows of the same reader actions.
struct BarCommand {
  std::uint32_t command;
  std::uint32_t modes;  // bit 0 mode 1, bit 1 mode 2
  std::uint32_t action;
};

// A modes value of 3 sets both bits and so covers modes 1 and 2. The action here only finds the
// button table row; the action that a command runs comes from kActions, where 40086 has no pair
// because HandleOwnCommand carries it out.
constexpr BarCommand kBarCommands[] = {
    {40075, 3, 0},  {40093, 1, 1},   {50022, 3, 22}, {40076, 3, 15}, {40100, 3, 9},  {50024, 3, 24},
    {40085, 1, 74}, {40086, 1, 82},  {40078, 1, 4},  {40168, 1, 113}, {50011, 3, 11}, {40079, 1, 16},
    {50067, 3, 67}, {50066, 3, 66},  {40084, 1, 55}, {40041, 3, 6},  {40089, 3, 23},
};

// The content kind decides the mode: 1 for the book text, 2 for an index
// or query page, else 0.
std::uint32_t ModeOf(std::uint32_t contentKind) { return contentKind == 1 ? 1 : (contentKind == 2 ? 2 : 0); }

// The row number is used as an index without a check, so each action in kBarCommands must have a
// row in the button table.
const CommandButton& TableRow(const BarCommand& bar) {
  return CommandButtonTable::Rows()[static_cast<std::size_t>(CommandButtonTable::RowOfAction(bar.action))];
}

// The array is static because the returned span only points at it. It is filled on the first call,
// in the order of kBarCommands.
std::span<const BarButton> BarButtons() {
  static const std::array<BarButton, std::size(kBarCommands)> buttons = [] {
    std::array<BarButton, std::size(kBarCommands)> made{};
    for (std::size_t i = 0; i < made.size(); ++i) {
      const CommandButton& row = TableRow(kBarCommands[i]);
      made[i] = BarButton{kBarCommands[i].command, row.iconId, row.nameId};
    }
    return made;
  }();
  return buttons;
}

// Several commands may share an action: 40167 and 40089 both give 23. Pairs for 40090 and 50024
// are listed too, but HandleOwnCommand takes those commands before the base class sees them.
constexpr BarAction kActions[] = {
    {40167, 23},  {40093, 1},   {40041, 6},   {40075, 0},   {40076, 15},  {40040, 7},   {40078, 4},   {40168, 113},
    {40079, 16},  {40048, 10},  {40092, 20},  {40090, 21},  {40089, 23},  {40082, 11},  {40083, 12},  {40170, 114},
    {40084, 55},  {40100, 9},   {40025, 8},   {40080, 52},  {40085, 74},  {40173, 75},  {40172, 115}, {40035, 5},
    {50018, 18},  {50019, 19},  {50067, 67},  {50066, 66},  {50024, 24},  {50011, 11},  {50022, 22},
};

constexpr std::uint32_t kBookmarkCommand = 40079;
constexpr std::uint32_t kPreviousCommand = 50067;
constexpr std::uint32_t kNextCommand = 50066;
constexpr std::uint32_t kContentsCommand = 50024;
constexpr std::uint32_t kLastPageCommand = 40091;
constexpr std::uint32_t kAutoscrollCommand = 40086;
constexpr std::uint32_t kFirstPageCommand = 40090;
constexpr std::uint32_t kPageNumberCommand = 40092;
constexpr std::uint32_t kScrollerMessage = 0x8004;
// The Navigate sub-menu's place in the menu.
constexpr int kNavigatePosition = 3;

// Mode 2 tests bit 1, so modes 3 includes it (3 & 2 = 2) and modes 1 does not (1 & 2 = 0). Mode 0
// must be ruled out first, since mode - 1 would wrap to a shift count too large to be defined.
bool ModeIncludes(std::uint32_t modes, std::uint32_t mode) { return mode != 0 && (modes & (1u << (mode - 1))) != 0; }

bool AppendText(platform::HMENU menu, std::uint32_t command, const std::u16string& text) {
  return platform::AppendMenuW(menu, platform::MF_STRING, command, text.c_str()) != 0;
}

std::u16string Text(std::uint32_t id) {
  StringSlice text;
  (void)AppStrings::LoadSlice(id, text);
  return std::u16string(text.View());
}

}  // namespace

ReadingBar::ReadingBar(ReaderController& controller) : MenuController(controller, kMenuId, BarButtons(), kActions) {}

ReadingBar::~ReadingBar() {
  if (m_entriesPopup != nullptr) {
    (void)platform::DestroyMenu(m_entriesPopup);
  }
}

void ReadingBar::SetMode(std::uint32_t contentKind) {
  m_mode = ModeOf(contentKind);
  Refresh();
}

void ReadingBar::ShowInMode(std::uint32_t contentKind, bool shown) {
  if (!shown) {
    SetMode(contentKind);
    Show(false);
    return;
  }
  // Showing refreshes the bar: a refresh for the mode first would only be
  // done again.
  m_mode = ModeOf(contentKind);
  Show(true);
}

void ReadingBar::Refresh() {
  ReaderController& controller = Controller();
  ReaderView* view = controller.GetDocumentView();
  const ReaderSettings* settings = controller.GetSettings();
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  // With no view, no content or no page range, paged is false and the page counts as both first
  // and last, which greys both the previous and next buttons.
  const PageContent* content = view != nullptr ? view->GetPageContent() : nullptr;
  const bool paged = content != nullptr && content->GetPageRange(start, end);
  const std::uint32_t length = content != nullptr ? const_cast<PageContent*>(content)->GetSourceLength() : 0;
  const bool firstPage = !paged || content->GetPageNumber() <= 1;
  // A length of 0 never makes a last page: a range ending at 5000 is the last page for length
  // 5000, but not for length 0.
  const bool lastPage = !paged || (length != 0 && end >= length);
  CheckItem(40084, settings != nullptr && settings->Options().fullScreen != 0);
  CheckItem(40172, settings != nullptr && settings->Options().progressBar != 0);

  const bool bookmarked = controller.PageHasBookmark();
  // The button and the menu item of the same command take one text id, so their wording changes
  // together.
  if (ButtonState* bookmark = FindButton(kBookmarkCommand)) {
    bookmark->text = bookmarked ? 5227 : 5002;
    bookmark->image = bookmarked ? 220 : 202;
    SetItemText(kBookmarkCommand, bookmark->text);
  }
  // Without settings the word is 0, no command bit matches and all the buttons are hidden.
  const std::uint32_t word = settings != nullptr ? settings->Options().toolbarIcons : 0;
  for (const BarCommand& row : kBarCommands) {
    ButtonState* button = FindButton(row.command);
    const std::uint32_t action = FindAction(row.command);
    // A command with an action needs a view that allows it; one without, such as 40086, is not
    // greyed by this test. The previous and next commands must also pass the page test.
    const bool greyed = (action != kNoAction &&
                         (view == nullptr || !view->GetViewPart().IsCommandEnabled(action))) ||
                        (row.command == kPreviousCommand && firstPage) || (row.command == kNextCommand && lastPage);
    // The mode and the toolbar word decide whether a button is shown, while greying is kept apart
    // from both. The menu item ignores the toolbar word, so a command with its button switched off
    // can still be enabled in the menu; in mode 0 the items of all the bar commands are disabled.
    button->shown = ModeIncludes(row.modes, m_mode) && (word & TableRow(row).commandBit) != 0;
    button->enabled = !greyed;
    EnableItem(row.command, !greyed && ModeIncludes(row.modes, m_mode));
  }
  // This must follow the loop, which may just have disabled 40078 and 40079; in mode 1 the later
  // call enables their items whatever the view reports.
  if (m_mode == 1) {
    for (std::uint32_t command : {40078u, 40079u, 40080u, 40081u}) {
      EnableItem(command, true);
    }
  }
  const bool canGoBack = view != nullptr && view->GetViewPart().IsCommandEnabled(ReaderAction::kBack);
  SetSoftKeyText(canGoBack ? 5005 : 5063);
  ShowButtons();
}

bool ReadingBar::HandleCommand(std::uint32_t command) {
  if (!IsShown()) {
    return false;
  }
  // The own handler must run first: 50024 also has an action in kActions, and the base class knows
  // nothing of the entries popup.
  return HandleOwnCommand(command) || MenuController::HandleCommand(command);
}

bool ReadingBar::HandleOwnCommand(std::uint32_t command) {
  ReaderController& controller = Controller();
  ReaderView* view = controller.GetDocumentView();
  if (command == kLastPageCommand) {
    if (view != nullptr) {
      (void)view->Navigation().GoToLastPage();
    }
    return true;
  }
  // The message is posted rather than sent, so this returns before the window handles it. The
  // command counts as handled even when there is no surface or window.
  if (command == kAutoscrollCommand) {
    if (DrawingSurface* surface = controller.GetSurface()) {
      surface->Invalidate(nullptr);
      if (platform::HWND window = surface->GetWindowHandle()) {
        platform::PostMessageW(window, kScrollerMessage, 0, 0);
      }
    }
    return true;
  }
  const std::uint32_t entries = view != nullptr ? view->Guide().GetEntryCount() : 0;
  // Entry ids turn back into numbers from 0: 51004 is entry 4 when the document has at least five
  // entries, and falls through to the tests below when it has fewer.
  if (command >= kFirstEntryCommand && command - kFirstEntryCommand < entries) {
    (void)view->Navigation().GoToEntryNumber(command - kFirstEntryCommand);
    return true;
  }
  DocumentManager* manager = view != nullptr ? view->GetDocumentManager() : nullptr;
  // The manager is null whenever the view is, so the view needs no test of its own here.
  if (manager != nullptr && command >= kFirstRecentCommand &&
      command - kFirstRecentCommand < manager->GetRecentList().size()) {
    (void)view->Navigation().OpenParsedUrl(manager->GetRecentList()[command - kFirstRecentCommand], nullptr, false);
    return true;
  }
  if (command == kFirstPageCommand) {
    controller.ExecuteAction(ReaderAction::kFirstPage);
    return true;
  }
  if (command == kContentsCommand) {
    // A popup is worth opening only when there is a choice; with no entry or just one, the table
    // of contents action runs instead.
    if (entries > 1) {
      ShowEntriesPopup();
    } else {
      controller.ExecuteAction(ReaderAction::kTableOfContents);
    }
    return true;
  }
  return false;
}

void ReadingBar::RebuildEntriesMenu() {
  platform::HMENU navigate = GetMenuAt(kNavigatePosition);
  if (navigate == nullptr) {
    return;
  }
  // Position 0 is deleted each time because the remaining items move down. The count is -1 on
  // failure, which also ends the loop.
  while (platform::GetMenuItemCount(navigate) > 0) {
    (void)platform::DeleteMenu(navigate, 0, platform::MF_BYPOSITION);
  }
  (void)AppendText(navigate, kFirstPageCommand, Text(5044));
  (void)AppendText(navigate, kPageNumberCommand, Text(5121));
  ReaderView* view = Controller().GetDocumentView();
  const std::uint32_t entries = view != nullptr ? view->Guide().GetEntryCount() : 0;
  if (entries > 0) {
    (void)platform::AppendMenuW(navigate, platform::MF_SEPARATOR, 0, nullptr);
  }
  // Item i gets id 51000 + i, which HandleOwnCommand decodes. The row is appended even if reading
  // its text fails, so the numbering has no gaps.
  for (std::uint32_t i = 0; i < entries; ++i) {
    StringSlice name;
    (void)view->Guide().GetEntryText(i, name);
    (void)AppendText(navigate, kFirstEntryCommand + i, std::u16string(name.View()));
  }
}

void ReadingBar::ShowEntriesPopup() {
  ReaderController& controller = Controller();
  const ButtonState* contents = FindButton(kContentsCommand);
  if (contents == nullptr || !contents->shown) {
    controller.ExecuteAction(ReaderAction::kTableOfContents);
  }
  // The popup of the previous call lives until here or until the destructor. The handle is
  // overwritten right after it is destroyed, so it is not destroyed twice, even if creating the
  // new menu fails.
  if (m_entriesPopup != nullptr) {
    (void)platform::DestroyMenu(m_entriesPopup);
  }
  m_entriesPopup = platform::CreatePopupMenu();
  ReaderView* view = controller.GetDocumentView();
  if (m_entriesPopup == nullptr || view == nullptr) {
    return;
  }
  (void)AppendText(m_entriesPopup, kFirstPageCommand, Text(5044));
  (void)AppendText(m_entriesPopup, kPageNumberCommand, Text(5172));
  (void)platform::AppendMenuW(m_entriesPopup, platform::MF_SEPARATOR, 0, nullptr);
  for (std::uint32_t i = 0; i < view->Guide().GetEntryCount(); ++i) {
    StringSlice name;
    (void)view->Guide().GetEntryText(i, name);
    (void)AppendText(m_entriesPopup, kFirstEntryCommand + i, std::u16string(name.View()));
  }
  DrawingSurface* surface = controller.GetSurface();
  platform::HWND window = surface != nullptr ? surface->GetWindowHandle() : nullptr;
  const auto chosen = static_cast<std::uint32_t>(
      platform::TrackPopupMenuEx(m_entriesPopup, platform::TPM_RETURNCMD | platform::TPM_BOTTOMALIGN, 0, 0, window,
                                 nullptr));
  // TPM_RETURNCMD makes the call return the chosen id instead of posting a command message, so it
  // has to be passed on here. 0 means that nothing was chosen or the menu failed.
  if (chosen != 0) {
    (void)HandleCommand(chosen);
  }
}

}  // namespace nubrio
