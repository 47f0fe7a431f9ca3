// LibraryWindow: the toolbar's own buttons (Open and Delete, drawn from
// their bitmaps, before the filter drop-down) and the menu bar's Back.

#include "library/host/ReaderAction.h"
#include "library/host/ShellCommands.h"
#include "library/window/LibraryWindow.h"
#include "platform/ctl/Toolbar.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Accelerators.h"
#include "platform/res/ResourceIcons.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

struct ToolButton {
  std::uint32_t command;
  WORD bitmap;
};
// The array order is the toolbar order: AddToolbarButtons inserts the entries at index 0 and 1,
// ahead of any button already there.
constexpr ToolButton kToolButtons[] = {{LibraryWindow::kOpenCommand, 239}, {LibraryWindow::kDeleteCommand, 178}};
constexpr int kToolImageSide = 16;
constexpr int kMenuButton = 40176;

}  // namespace

void LibraryWindow::AddToolbarButtons() {
  HWND toolbar = GetToolbar();
  if (toolbar == nullptr) {
    return;
  }
  // A toolbar does not take ownership of its image list, so the handle stays in m_toolImages and
  // has to live as long as the toolbar draws from it.
  m_toolImages = ImageList_Create(kToolImageSide, kToolImageSide, ILC_COLOR32, 2, 0);
  SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_toolImages));
  int index = 0;
  for (const ToolButton& entry : kToolButtons) {
    HBITMAP bitmap = LoadBitmapW(nullptr, MakeIntResource(entry.bitmap));
    const int image = bitmap != nullptr ? ImageList_Add(m_toolImages, bitmap, nullptr) : -1;
    if (bitmap != nullptr) {
      // ImageList_Add copies the pixels, so the loaded bitmap can be released at once, whether or
      // not the add succeeded.
      DeleteObject(bitmap);
    }
    TBBUTTON button;
    // An entry whose bitmap could not be loaded or added still gets a working button, only without
    // a picture.
    button.iBitmap = image >= 0 ? image : I_IMAGENONE;
    button.idCommand = static_cast<int>(entry.command);
    button.fsState = TBSTATE_ENABLED;
    SendMessageW(toolbar, TB_INSERTBUTTONW, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&button));
  }
}

void LibraryWindow::EnableToolbarDelete(bool enable) {
  if (HWND toolbar = GetToolbar()) {
    SendMessageW(toolbar, TB_ENABLEBUTTON, kDeleteCommand, MAKELPARAM(enable ? TRUE : FALSE, 0));
  }
}

// Back follows whether the reading view could go back.
void LibraryWindow::EnableBack() {
  // One answer drives both calls below, so the menu bar's button and the command under kMenuButton
  // stay in step.
  const bool enabled = m_shell.IsViewActionEnabled(ReaderAction::kBack);
  m_menuBar.EnableButton(kBackCommand, enabled);
  m_menuBar.EnableCommand(kMenuButton, kBackCommand, enabled);
}

}  // namespace nubrio
