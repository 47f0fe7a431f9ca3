/*
 * Builds a menu bar window from a menu resource, slips tool buttons in between its soft keys and
 * keeps their look in step with the states it is given. Until Create succeeds the window is null,
 * and GetMenu, Show, Update and the text methods do nothing or return an empty value. Create and
 * Update both take their bitmaps from ImageIndex, which fills one shared image list as icons are
 * first asked for.
 */
#include "reader/frame/BarWindow.h"

#include "core/system/ShellApi.h"
#include "gui/controls/MenuBar.h"
#include "gui/dialog/UiFonts.h"
#include "platform/ctl/ShellModule.h"
#include "platform/ctl/Toolbar.h"
#include "platform/ctl/ToolbarMenuBar.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

BarWindow::~BarWindow() {
  // The window may already be gone, for instance destroyed along with its parent. It goes before
  // the image list because its buttons draw from that list, which a toolbar does not free itself.
  if (m_window != nullptr && IsWindow(m_window)) {
    DestroyWindow(m_window);
  }
  if (m_images != nullptr) {
    ImageList_Destroy(m_images);
  }
}

bool BarWindow::Create(HWND parent, std::uint32_t menuId, std::span<const BarButtonLook> buttons) {
  SHMENUBARINFO info;
  info.hwndParent = parent;
  info.nToolBarId = menuId;
  info.dwFlags = SHCMBF_HIDDEN;
  if (ShellApi::CreateMenuBar(&info) == FALSE || info.hwndMB == nullptr) {
    return false;
  }
  m_window = info.hwndMB;
  m_parent = parent;
  // The list must exist before the loop below, since ImageIndex adds each button's icon to it.
  m_images = CreateIconImageList(m_window, static_cast<int>(buttons.size()), m_iconSize);
  SendMessageW(m_window, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
  // The tool buttons stand between the left soft key and the last one.
  const auto softKeys = static_cast<int>(SendMessageW(m_window, TB_BUTTONCOUNT, 0, 0));
  // With two soft keys the first tool button goes in at 1 and the next at 2, each pushing the
  // right soft key along; without soft keys they start at 0.
  int at = softKeys > 0 ? softKeys - 1 : 0;
  for (const BarButtonLook& look : buttons) {
    TBBUTTON button;
    button.iBitmap = ImageIndex(look.image);
    button.idCommand = static_cast<int>(look.command);
    button.fsState = static_cast<BYTE>((look.shown ? 0 : TBSTATE_HIDDEN) | (look.enabled ? TBSTATE_ENABLED : 0));
    SendMessageW(m_window, TB_INSERTBUTTONW, static_cast<WPARAM>(at++), reinterpret_cast<LPARAM>(&button));
  }
  return true;
}

HMENU BarWindow::GetMenu() const {
  return m_window != nullptr ? reinterpret_cast<HMENU>(SendMessageW(m_window, SHCMBM_GETMENU, 0, 0)) : nullptr;
}

void BarWindow::Show(bool shown) {
  if (m_window != nullptr && (IsWindowVisible(m_window) != FALSE) != shown) {
    ShowWindow(m_window, shown ? SW_SHOW : SW_HIDE);
  }
}

// A new icon is appended, so its index is the count less one. A failed load is remembered as
// I_IMAGENONE and not tried again.
int BarWindow::ImageIndex(std::uint32_t image) {
  if (auto found = m_indexes.find(image); found != m_indexes.end()) {
    return found->second;
  }
  const int index = ImageListAddResourceIcon(m_images, image, m_iconSize) ? ImageList_GetImageCount(m_images) - 1
                                                                          : I_IMAGENONE;
  m_indexes.emplace(image, index);
  return index;
}

void BarWindow::Update(std::span<const BarButtonLook> buttons) {
  if (m_window == nullptr) {
    return;
  }
  for (const BarButtonLook& look : buttons) {
    const auto id = static_cast<WPARAM>(look.command);
    const LRESULT state = SendMessageW(m_window, TB_GETSTATE, id, 0);
    // A negative state means the bar has no button with this command.
    if (state < 0) {
      continue;
    }
    // Only the hidden and enabled bits are replaced; others, such as pressed or checked, keep
    // their value.
    BYTE wanted = static_cast<BYTE>(state & ~(TBSTATE_HIDDEN | TBSTATE_ENABLED));
    wanted |= static_cast<BYTE>((look.shown ? 0 : TBSTATE_HIDDEN) | (look.enabled ? TBSTATE_ENABLED : 0));
    if (state != wanted) {
      SendMessageW(m_window, TB_SETSTATE, id, MAKELPARAM(wanted, 0));
    }
    TBBUTTONINFOW info;
    info.dwMask = TBIF_IMAGE;
    const int index = ImageIndex(look.image);
    if (SendMessageW(m_window, TB_GETBUTTONINFOW, id, reinterpret_cast<LPARAM>(&info)) >= 0 && info.iImage != index) {
      SendMessageW(m_window, TB_CHANGEBITMAP, id, MAKELPARAM(index, 0));
    }
  }
}

std::u16string BarWindow::GetButtonText(std::uint32_t command) const {
  if (m_window == nullptr) {
    return {};
  }
  WCHAR text[64] = {};
  TBBUTTONINFOW info;
  info.dwMask = TBIF_TEXT;
  info.pszText = text;
  info.cchText = 64;
  return SendMessageW(m_window, TB_GETBUTTONINFOW, command, reinterpret_cast<LPARAM>(&info)) < 0 ? std::u16string()
                                                                                                 : std::u16string(text);
}

void BarWindow::SetButtonText(std::uint32_t command, const std::u16string& text) {
  if (m_window == nullptr) {
    return;
  }
  WCHAR current[64] = {};
  TBBUTTONINFOW info;
  info.dwMask = TBIF_TEXT;
  info.pszText = current;
  info.cchText = 64;
  if (SendMessageW(m_window, TB_GETBUTTONINFOW, command, reinterpret_cast<LPARAM>(&info)) < 0 || text == current) {
    return;
  }
  // The structure takes a pointer to writable text, so a copy is passed; the mask still names the
  // text alone.
  std::u16string copy = text;
  info.pszText = copy.data();
  SendMessageW(m_window, TB_SETBUTTONINFOW, command, reinterpret_cast<LPARAM>(&info));
}

int BarWindow::Place() { return PlaceMenuBarAtFoot(m_window, m_parent); }

}  // namespace nubrio
