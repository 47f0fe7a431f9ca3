/*
 * Lets the user pick the commands that get a toolbar icon, kept as one bit mask in the settings'
 * toolbarIcons. OnInitDialog turns the mask into check marks, and OnOK builds a new mask from
 * them. Both walk CommandButtonTable::Rows() in the same order, since a list row is matched to its
 * command by position alone. The soft-key choice is a further bit of the same mask, and turning it
 * on takes a restart of the program.
 */
#include "gui/dialog/SystemUtilities.h"
#include "gui/dialog/TextHelpers.h"
#include "gui/dialog/UiFonts.h"
#include "library/ReaderSettings.h"
#include "library/host/ShellCommands.h"
#include "library/options/CommandButtonTable.h"
#include "library/options/OptionsPages.h"
#include "platform/ctl/ListView.h"
#include "platform/ctl/MessageBox.h"
#include "platform/fs/DirectoryApi.h"
#include "platform/shell/ShellExecute.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr int kList = 1066;
constexpr int kSoftKeys = 1098;
constexpr std::uint32_t kRestartQuestion = 5467;
constexpr std::uint32_t kConfirmation = 5017;
constexpr std::uint32_t kSoftKeySystem = 5;

// A system version that can't be read counts as one without soft keys: the box stays hidden and
// OnOK leaves the bit out.
bool OffersSoftKeys() {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  return GetOsVersion(major, minor) && major >= kSoftKeySystem;
}

// The program starts itself again; the running instance then closes.
void RestartProgram(HWND owner) {
  WCHAR path[260] = {};
  (void)GetModuleFileNameW(nullptr, path, 260);
  SHELLEXECUTEINFO info;
  info.hwnd = owner;
  info.lpVerb = u"Open";
  info.lpFile = path;
  info.lpParameters = u"/restart";
  info.nShow = SW_SHOW;
  (void)ShellExecuteEx(&info);
}

}  // namespace

ToolbarOptionsPage::ToolbarOptionsPage(ShellCommands& shell) : OptionsPage(shell, 4, 115, 5397) {}

ToolbarOptionsPage::~ToolbarOptionsPage() {
  if (m_images != nullptr) {
    ImageList_Destroy(m_images);
  }
}

void ToolbarOptionsPage::OnInitDialog() {
  PrepareCheckList(kList, 1);
  int size = 0;
  // The images go in before the rows and in table order, so a row can name its picture by the
  // counter below.
  m_images = CreateIconImageList(GetWindow(), static_cast<int>(CommandButtonTable::Rows().size()), size);
  for (const CommandButton& row : CommandButtonTable::Rows()) {
    (void)ImageListAddResourceIcon(m_images, row.iconId, size);
  }
  SendMessageW(GetItem(kList), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
  const ReaderSettings* settings = Settings();
  const std::uint32_t mask = settings != nullptr ? settings->Options().toolbarIcons : 0;
  int icon = 0;
  for (const CommandButton& row : CommandButtonTable::Rows()) {
    const int index = AddListRow(kList, LoadText(row.nameId), icon++);
    SetRowChecked(kList, index, (mask & row.commandBit) != 0);
  }
  ShowItem(kSoftKeys, OffersSoftKeys());
  SetItemChecked(kSoftKeys, (mask & CommandButtonTable::kSoftKeysBit) != 0);
}

bool ToolbarOptionsPage::OnOK() {
  ReaderSettings* settings = Settings();
  if (settings == nullptr) {
    return true;
  }
  const std::uint32_t before = settings->Options().toolbarIcons;
  std::uint32_t mask = 0;
  int index = 0;
  for (const CommandButton& row : CommandButtonTable::Rows()) {
    if (IsRowChecked(kList, index++)) {
      mask |= row.commandBit;
    }
  }
  bool restart = false;
  // Only the change from off to on asks for a restart. A bit already in the old mask is kept
  // without a question; answering No leaves it out, while the other icon changes are still stored.
  if (OffersSoftKeys() && IsItemChecked(kSoftKeys)) {
    if ((before & CommandButtonTable::kSoftKeysBit) != 0) {
      mask |= CommandButtonTable::kSoftKeysBit;
    } else {
      const std::u16string question = LoadText(kRestartQuestion);
      const std::u16string title = LoadText(kConfirmation);
      restart = MessageBoxW(GetWindow(), question.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
      if (restart) {
        mask |= CommandButtonTable::kSoftKeysBit;
      }
    }
  }
  settings->Options().toolbarIcons = mask;
  if (restart) {
    RestartProgram(Shell().ProgramWindow());
  }
  return true;
}

}  // namespace nubrio
