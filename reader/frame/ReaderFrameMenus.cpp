// The frame's popup menu of actions and the annotation text dialog it
// runs over the page.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "library/AppStrings.h"
#include "library/ReaderSettings.h"
#include "library/dialogs/AnnotationTextDialog.h"
#include "library/host/ReaderAction.h"
#include "platform/ctl/Console.h"
#include "platform/ctl/Menus.h"
#include "platform/ctl/MessageBox.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/frame/ScriptedTextAnswer.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

namespace {

// The full-screen item that closes the menu, and what it stands for.
constexpr std::uint32_t kNormalDisplayCommand = 40084;
constexpr std::uint32_t kNormalDisplayText = 5271;
constexpr std::uint32_t kNoTranslation = 5098;
constexpr std::uint32_t kNoDictionary = 5099;

// The slice is copied into a string first because AppendMenuW reads up to a terminating null,
// while a view carries only a length.
bool AppendString(platform::HMENU menu, std::uint32_t command, std::uint32_t stringId) {
  StringSlice text;
  (void)AppStrings::LoadSlice(stringId, text);
  const std::u16string terminated(text.View());
  return platform::AppendMenuW(menu, platform::MF_STRING, command, terminated.c_str()) != 0;
}

}  // namespace

// Builds the menu, waits for the choice and carries it out before returning. The menu handle is
// destroyed before the action runs, so an action may open windows or menus of its own.
void ReaderFrame::ShowActionMenu(const Point& point, std::span<const ActionMenuEntry> entries) {
  platform::HMENU menu = platform::CreatePopupMenu();
  if (menu == nullptr) {
    return;
  }
  // Holds the actions that really got into the menu, in menu order; separators, entries without a
  // text and failed appends are left out.
  std::vector<std::uint32_t> shown;
  for (const ActionMenuEntry& entry : entries) {
    if (entry.action == ActionMenuEntry::kActionSeparator) {
      (void)platform::AppendMenuW(menu, platform::MF_SEPARATOR, 0, nullptr);
    } else if (entry.stringId != 0 && AppendString(menu, kFirstActionCommand + entry.action, entry.stringId)) {
      shown.push_back(entry.action);
    }
  }
  // The way out of full screen has its own command number, outside the offset scheme of the
  // entries, and is turned back into kFullScreen after the choice.
  if (GetSettings() != nullptr && GetSettings()->Options().fullScreen != 0) {
    (void)platform::AppendMenuW(menu, platform::MF_SEPARATOR, 0, nullptr);
    if (AppendString(menu, kNormalDisplayCommand, kNormalDisplayText)) {
      shown.push_back(ReaderAction::kFullScreen);
    }
  }
  if (platform::AreMessageBoxesHeadless()) {
    std::ostream& out = platform::ConsoleOutput();
    out << "actions";
    for (std::uint32_t action : shown) {
      out << ' ' << action;
    }
    out << '\n';
    // Flushed before the menu opens, since tracking blocks until something is chosen. Actions 3
    // and 7 print as "actions 3 7".
    out.flush();
  }
  // TPM_RETURNCMD makes the call return the chosen command instead of sending WM_COMMAND to the
  // window.
  const platform::UINT command = static_cast<platform::UINT>(
      platform::TrackPopupMenuEx(menu, platform::TPM_RETURNCMD, point.x, point.y, GetMainWindow(), nullptr));
  (void)platform::DestroyMenu(menu);
  std::uint32_t action = 0;
  if (command == kNormalDisplayCommand) {
    action = ReaderAction::kFullScreen;
  } else if (command >= kFirstActionCommand && command <= kLastActionCommand) {
    // Takes off the offset added when the entry was appended: kFirstActionCommand + 7 becomes
    // action 7 again.
    action = command - kFirstActionCommand;
  } else {
    return;
  }
  ReaderView* view = GetDocumentView();
  // These two can be chosen even when the view cannot do them, and the user then gets a message
  // saying why. Other actions go straight to ExecuteAction.
  if ((action == ReaderAction::kDictionaryLookUp || action == ReaderAction::kTranslate) &&
      (view == nullptr || !view->GetViewPart().IsCommandEnabled(action))) {
    (void)ShowMessage(kNoCaption, action == ReaderAction::kDictionaryLookUp ? kNoDictionary : kNoTranslation,
                      MessageBoxStyle::kInformation);
    return;
  }
  ExecuteAction(action);
}

bool ReaderFrame::EditAnnotationText(std::uint32_t kind, std::u16string& text) {
  if (GetDocumentView() == nullptr) {
    return false;
  }
  // Set before the dialog runs, so that a scripted run can supply the text instead of a user.
  AnnotationTextDialog::SetAnswerSource(&ScriptedTextAnswer);
  return RunAnnotationTextDialog(GetMainWindow(), this, kind, text);
}

}  // namespace nubrio
