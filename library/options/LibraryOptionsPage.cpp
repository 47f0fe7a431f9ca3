/*
 * Shows which file types the library lists, as rows with check boxes, beside three plain options.
 * The order of kFileTypes ties everything together: it gives the row, the icon index and the mask
 * bit, so OnInitDialog and OnOK must walk it the same way. OnOK stores the new mask and tells the
 * shell which bits changed.
 */
#include "gui/dialog/TextHelpers.h"
#include "gui/dialog/UiFonts.h"
#include "library/ReaderSettings.h"
#include "library/host/ShellCommands.h"
#include "library/options/OptionsPages.h"
#include "platform/ctl/ListView.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr int kTypes = 1033;
constexpr int kStatusBar = 1100;
constexpr int kSingleTap = 1104;
constexpr int kCheckOnEject = 1105;

struct FileType {
  std::uint32_t nameId;
  std::uint32_t iconId;
  std::uint32_t bit;
};
constexpr FileType kFileTypes[] = {{5292, 139, 1}, {5295, 137, 2}, {5294, 138, 4}, {5293, 129, 8}};

}  // namespace

LibraryOptionsPage::LibraryOptionsPage(ShellCommands& shell) : OptionsPage(shell, 6, 209, 5063) {}

LibraryOptionsPage::~LibraryOptionsPage() {
  // The image list stays null if the dialog was never initialised.
  if (m_images != nullptr) {
    ImageList_Destroy(m_images);
  }
}

void LibraryOptionsPage::OnInitDialog() {
  PrepareCheckList(kTypes, 1);
  int size = 0;
  m_images = CreateIconImageList(GetWindow(), 4, size);
  // Icons are added in table order, so that the counter below can serve as the image index.
  for (const FileType& type : kFileTypes) {
    (void)ImageListAddResourceIcon(m_images, type.iconId, size);
  }
  SendMessageW(GetItem(kTypes), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
  const ReaderSettings* settings = Settings();
  // Without settings the rows still appear, all unchecked.
  const std::uint32_t mask = settings != nullptr ? settings->Options().libraryFileTypes : 0;
  int icon = 0;
  for (const FileType& type : kFileTypes) {
    const int row = AddListRow(kTypes, LoadText(type.nameId), icon++);
    SetRowChecked(kTypes, row, (mask & type.bit) != 0);
  }
  if (settings != nullptr) {
    SetItemChecked(kStatusBar, settings->Options().captionBar != 0);
    SetItemChecked(kSingleTap, settings->Options().singleTapOpens != 0);
    SetItemChecked(kCheckOnEject, settings->Options().checkBooksOnEject != 0);
  }
}

bool LibraryOptionsPage::OnOK() {
  ReaderSettings* settings = Settings();
  if (settings == nullptr) {
    return true;
  }
  settings->Options().captionBar = IsItemChecked(kStatusBar) ? 1 : 0;
  settings->Options().singleTapOpens = IsItemChecked(kSingleTap) ? 1 : 0;
  settings->Options().checkBooksOnEject = IsItemChecked(kCheckOnEject) ? 1 : 0;
  // Clears the four bits this page manages and keeps the rest. A stored 0x15 becomes 0x10, and
  // checking the first two rows makes it 0x13.
  std::uint32_t mask = settings->Options().libraryFileTypes & ~std::uint32_t{15};
  int row = 0;
  for (const FileType& type : kFileTypes) {
    if (IsRowChecked(kTypes, row++)) {
      mask |= type.bit;
    }
  }
  // Must be taken before the new mask is stored, or it would be 0. From 0x15 to 0x13 it is 0x6:
  // one type added, one removed.
  const std::uint32_t changed = mask ^ settings->Options().libraryFileTypes;
  settings->Options().libraryFileTypes = mask;
  Shell().ApplyLibraryOptions(changed, settings->Options().captionBar != 0);
  return true;
}

}  // namespace nubrio
