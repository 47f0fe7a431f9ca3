// ListWindow: the strip above the list (filter and sort drop-downs and the
// label between them), the pop-up menu, and the list's notifications.

#include <algorithm>
#include <string>

#include "gui/controls/ListRow.h"
#include "gui/controls/ListWindow.h"
#include "gui/dialog/SystemUtilities.h"
#include "gui/dialog/TextHelpers.h"
#include "platform/ctl/Menus.h"
#include "platform/ctl/Toolbar.h"
#include "platform/res/Accelerators.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr DWORD kStripStyle = 0x40003800;
// The button constants are offsets from m_listId + 100, which is also the strip's own control id.
// A list with id 1000 has base 1100, its sort button 1101, its label 1102 and its filter button
// 1103.
constexpr int kFilterButton = 3;
constexpr int kLabelButton = 2;
constexpr int kSortButton = 1;
// Characters without the terminator, which is why the buffers are one longer.
constexpr int kMenuTextLimit = 50;
constexpr int kStripHeight = 24;
constexpr LRESULT kNotifyItems = 32;
constexpr LRESULT kDrawnAsIs = 16;
constexpr LRESULT kNoEdges = 8;
// Rows of even index are tinted on systems before version 4.20.
constexpr COLORREF kRowTint = 0xFFD7D7;

// The menu's first sub-menu with its item count; its first item checked
// and its text (50 characters at most) kept.
HMENU LoadFirstSubMenu(std::uint32_t id, HMENU& root, int& count, std::u16string& firstText) {
  // The root is handed back with the sub-menu because the sub-menu belongs to it and goes when the
  // root is destroyed.
  root = LoadMenuW(nullptr, MakeIntResource(static_cast<WORD>(id)));
  HMENU menu = GetSubMenu(root, 0);
  count = 0;
  // Asks for items by position until one fails, so count ends as the number of items. If the menu
  // could not be loaded, the first query fails, count stays 0 and firstText is left as it was.
  for (;; ++count) {
    WCHAR text[kMenuTextLimit + 1] = {};
    MENUITEMINFOW info;
    info.fMask = MIIM_TYPE;
    info.dwTypeData = text;
    info.cch = kMenuTextLimit + 1;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(count), TRUE, &info)) {
      break;
    }
    if (count == 0) {
      firstText = text;
    }
  }
  // With an empty menu, count - 1 would turn into a huge unsigned position.
  if (count > 0) {
    CheckMenuRadioItem(menu, 0, static_cast<UINT>(count - 1), 0, MF_BYPOSITION);
  }
  return menu;
}

// The button starts without image or text. Its text is set later through its command id.
TBBUTTON DropDown(int command) {
  TBBUTTON button;
  button.iBitmap = I_IMAGENONE;
  button.idCommand = command;
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = TBSTYLE_AUTOSIZE | TBSTYLE_DROPDOWN;
  return button;
}

}  // namespace

// A menu id of 0 leaves out that menu and its button. The result is false just when the toolbar
// window could not be made; menus loaded by then stay in their members.
bool ListWindow::CreateToolbar(std::uint32_t filterMenuId, std::uint32_t sortMenuId) {
  m_filterMenuId = filterMenuId;
  m_sortMenuId = sortMenuId;
  std::u16string filterText;
  std::u16string sortText;
  if (filterMenuId != 0) {
    m_filterMenu = LoadFirstSubMenu(filterMenuId, m_filterRoot, m_filterCount, filterText);
  }
  if (sortMenuId != 0) {
    m_sortMenu = LoadFirstSubMenu(sortMenuId, m_sortRoot, m_sortCount, sortText);
  }
  const int base = m_listId + 100;
  // The strip is a child of m_fake, so that window receives its notifications.
  m_toolbar = CreateWindowExW(0, TOOLBARCLASSNAME, u"", kStripStyle, 0, 0, 0, kStripHeight, m_fake,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(base)), nullptr, nullptr);
  if (m_toolbar == nullptr) {
    return false;
  }
  // The toolbar has to know the size of the button structure before the first button is added.
  SendMessageW(m_toolbar, TB_BUTTONSTRUCTSIZE, 20, 0);
  TBBUTTON buttons[3];
  int count = 0;
  if (m_filterMenu != nullptr) {
    buttons[count++] = DropDown(base + kFilterButton);
  }
  // The label exists only together with the sort button, which it pushes to the right. With both
  // menus the order is filter, label, sort, which fills the array of three.
  if (m_sortMenu != nullptr) {
    TBBUTTON label;
    label.iBitmap = I_IMAGENONE;
    label.idCommand = base + kLabelButton;
    label.fsState = TBSTATE_INDETERMINATE;
    label.fsStyle = TBSTYLE_AUTOSIZE;
    buttons[count++] = label;
    buttons[count++] = DropDown(base + kSortButton);
  }
  SendMessageW(m_toolbar, TB_ADDBUTTONSW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons));
  if (m_filterMenu != nullptr) {
    SetToolbarButtonText(base + kFilterButton, filterText.c_str());
  }
  if (m_sortMenu != nullptr) {
    SetToolbarButtonText(base + kSortButton, sortText.c_str());
  }
  // Comes after the texts are set, because the buttons size themselves to their text and the label
  // gets what remains.
  LayOutToolbar();
  return true;
}

// With a filter menu alone there is no label to stretch, so nothing is done. Otherwise, in a strip
// 240 wide with a filter button of 70 and a sort button of 60, the label gets 110. Call it again
// whenever a button text or the strip's width changes.
void ListWindow::LayOutToolbar() {
  if (m_toolbar == nullptr || (m_filterMenu != nullptr && m_sortMenu == nullptr)) {
    return;
  }
  const int base = m_listId + 100;
  RECT client;
  GetClientRect(m_toolbar, &client);
  TBBUTTONINFOW info;
  info.dwMask = TBIF_SIZE;
  // The label takes what every other button (an owner's own buttons too)
  // leaves, so that the sort button sits at the right edge.
  int width = client.right;
  const int count = static_cast<int>(SendMessageW(m_toolbar, TB_BUTTONCOUNT, 0, 0));
  for (int index = 0; index < count; ++index) {
    TBBUTTON button;
    RECT rect{};
    // A button whose rectangle the toolbar does not give, such as a hidden one, takes no width
    // from the label.
    if (SendMessageW(m_toolbar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)) != 0 &&
        button.idCommand != base + kLabelButton &&
        SendMessageW(m_toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) != 0) {
      width -= rect.right - rect.left;
    }
  }
  // Buttons wider than the strip leave a negative rest, and -30 as a WORD would be 65506, so the
  // rest stops at 0.
  info.cx = static_cast<WORD>(std::max(width, 0));
  SendMessageW(m_toolbar, TB_SETBUTTONINFOW, static_cast<WPARAM>(base + kLabelButton), reinterpret_cast<LPARAM>(&info));
}

void ListWindow::SetToolbarButtonText(int id, const char16_t* text) {
  if (m_toolbar == nullptr) {
    return;
  }
  // The structure wants a writable pointer, hence the local copy. A null text becomes an empty
  // one.
  std::u16string value = text != nullptr ? text : u"";
  TBBUTTONINFOW info;
  info.dwMask = TBIF_TEXT;
  info.pszText = value.data();
  SendMessageW(m_toolbar, TB_SETBUTTONINFOW, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&info));
}

// While the menu is open its button shows a title instead of the current choice. The chosen item
// reaches m_fake as a WM_COMMAND message of its own, and OnCommand then puts the new choice on the
// button.
void ListWindow::TrackMenu(int button, HMENU menu, std::uint32_t titleId, bool right) {
  const LRESULT index = SendMessageW(m_toolbar, TB_COMMANDTOINDEX, static_cast<WPARAM>(button), 0);
  RECT rect{};
  SendMessageW(m_toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
  WCHAR saved[kMenuTextLimit + 1] = {};
  TBBUTTONINFOW info;
  info.dwMask = TBIF_TEXT;
  info.pszText = saved;
  info.cchText = kMenuTextLimit + 1;
  SendMessageW(m_toolbar, TB_GETBUTTONINFOW, static_cast<WPARAM>(button), reinterpret_cast<LPARAM>(&info));
  SetToolbarButtonText(button, LoadText(titleId).c_str());
  // One pixel above the button's lower edge, so menu and button overlap by a row. The sort button
  // passes its right corner, and its menu is aligned to that side.
  POINT corner{right ? rect.right : rect.left, rect.bottom - 1};
  ClientToScreen(m_toolbar, &corner);
  TrackPopupMenuEx(menu, right ? TPM_RIGHTALIGN : 0, corner.x, corner.y, m_fake, nullptr);
  // Messages are handled while the menu is open, so the strip may have been destroyed by the time
  // it closes.
  if (IsWindow(m_toolbar)) {
    SetToolbarButtonText(button, saved);
  }
}

// An id of 0 clears the marks in both menus and returns false. For another id the first item that
// has it, filter menu before sort menu, becomes the checked one and its text goes on the button.
bool ListWindow::CheckViewModeItem(std::uint32_t id) {
  const int base = m_listId + 100;
  for (HMENU menu : {m_filterMenu, m_sortMenu}) {
    if (menu == nullptr) {
      continue;
    }
    // Owners add items to the filter menu after it was loaded.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
      WCHAR text[kMenuTextLimit + 1] = {};
      MENUITEMINFOW info;
      info.fMask = MIIM_TYPE | MIIM_ID;
      info.dwTypeData = text;
      info.cch = kMenuTextLimit + 1;
      if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) {
        continue;
      }
      if (id == 0) {
        CheckMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_UNCHECKED);
        continue;
      }
      if ((info.fType & MFT_SEPARATOR) == 0 && info.wID == id) {
        // The radio group spans the whole menu, so the mark of the former choice is removed by the
        // same call.
        CheckMenuRadioItem(menu, 0, static_cast<UINT>(count - 1), static_cast<UINT>(i), MF_BYPOSITION);
        SetToolbarButtonText(menu == m_filterMenu ? base + kFilterButton : base + kSortButton, text);
        LayOutToolbar();
        return true;
      }
    }
  }
  return false;
}

bool ListWindow::OnCommand(WPARAM wParam, LPARAM /*lParam*/, LRESULT* result) {
  const int base = m_listId + 100;
  const int command = LOWORD(wParam);
  if (command == base + kFilterButton && m_filterMenu != nullptr) {
    TrackMenu(command, m_filterMenu, kFilterTitle, false);
    *result = 1;
    return true;
  }
  if (command == base + kSortButton && m_sortMenu != nullptr) {
    TrackMenu(command, m_sortMenu, kSortTitle, true);
    *result = 1;
    return true;
  }
  // A view mode item updates the mark and the button here, yet the result stays false, so the
  // caller still sees the command as not handled.
  CheckViewModeItem(static_cast<std::uint32_t>(command));
  return false;
}

bool ListWindow::ToolbarNotify(NMHDR* header, LRESULT* result) {
  const int base = m_listId + 100;
  if (header->code == TBN_DROPDOWN) {
    const int button = reinterpret_cast<NMTOOLBARW*>(header)->iItem;
    if (button == base + kFilterButton || button == base + kSortButton) {
      // Posted instead of opening the menu here, so that the toolbar's notification returns before
      // TrackMenu starts its menu loop. OnCommand picks the message up by the button's id.
      PostMessageW(m_fake, WM_COMMAND, static_cast<WPARAM>(button), 0);
    }
    *result = 0;
    return true;
  }
  if (header->code == NM_CUSTOMDRAW) {
    const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(header);
    // For a toolbar the item in a custom-draw notification is the button's command id, not its
    // index.
    const auto item = static_cast<int>(draw->dwItemSpec);
    *result = draw->dwDrawStage == CDDS_PREPAINT ? kNotifyItems
              : (item == base + kFilterButton || item == base + kSortButton) ? kNoEdges : 0;
    return true;
  }
  return false;
}

// True means the notification is dealt with and result holds the answer. Several cases react to
// the event and still return false, which leaves result untouched.
bool ListWindow::OnNotify(WPARAM /*wParam*/, NMHDR* header, LRESULT* result) {
  if (header == nullptr) {
    return false;
  }
  if (header->hwndFrom == m_toolbar) {
    return ToolbarNotify(header, result);
  }
  if (header->hwndFrom != m_list) {
    return false;
  }
  ListRow* selected = GetSelectedItem();
  switch (header->code) {
    case NM_CUSTOMDRAW: {
      auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
      if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = kNotifyItems;
        return true;
      }
      if (draw->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) ||
          draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        std::uint32_t major = 0;
        std::uint32_t minor = 0;
        // Versions compare as one number: 4.10 gives 410 and counts as old, while 4.20 gives 420
        // and 5.1 gives 501.
        const bool old = GetOsVersion(major, minor) && major * 100 + minor < 420;
        const auto index = static_cast<LRESULT>(draw->nmcd.dwItemSpec);
        // The first selected row and the focused row keep their own colours, so the tint does not
        // hide them.
        if (old && index % 2 == 0 &&
            index != SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) &&
            index != SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)) {
          draw->clrTextBk = kRowTint;
        }
        *result = kDrawnAsIs;
        return true;
      }
      return false;
    }
    case GN_CONTEXTMENU:
      // Without a pop-up menu or a selected row the gesture is still reported as handled, but no
      // menu opens.
      if (m_popupMenu != nullptr && selected != nullptr) {
        const auto* gesture = reinterpret_cast<const NMRGINFO*>(header);
        TrackPopupMenuEx(GetSubMenu(m_popupMenu, 0), 0, gesture->ptAction.x, gesture->ptAction.y, m_fake, nullptr);
      }
      *result = 0;
      return true;
    case LVN_ENDLABELEDITW:
      OnEndLabelEdit(0, reinterpret_cast<NMLVDISPINFOW*>(header));
      *result = 0;
      return true;
    case LVN_BEGINLABELEDITW: *result = 0; return true;
    // Sent before the change is applied, so this keeps the row selected until then. NM_CLICK and
    // NM_RETURN compare against it.
    case LVN_ITEMCHANGING: m_previousSelected = selected; return false;
    case LVN_ITEMCHANGED:
      // The control sends this for changes of text or image too; those are not selection changes.
      if ((reinterpret_cast<const NMLISTVIEW*>(header)->uChanged & LVIF_STATE) != 0) {
        OnSelectionChanged(selected);
      }
      return false;
    case NM_RCLICK: OnItemRightClick(selected); return false;
    case NM_DBLCLK:
      OnItemDoubleClick(selected);
      *result = 1;
      return true;
    case NM_CLICK:
    case NM_RETURN: {
      // NM_RETURN comes from the keyboard and carries no point, so its header must not be read as
      // an NMITEMACTIVATE. It passes 0, 0 instead.
      const POINT point = header->code == NM_CLICK ? reinterpret_cast<const NMITEMACTIVATE*>(header)->ptAction : POINT{};
      OnSelectionChanged(selected);
      // The second argument is true when the selected row is the one kept at the last
      // LVN_ITEMCHANGING. OnSelectionChanged has run for the row before this.
      OnItemActivate(selected, selected != nullptr && selected == m_previousSelected, point.x, point.y);
      *result = 1;
      return true;
    }
    default: return false;
  }
}

}  // namespace nubrio
