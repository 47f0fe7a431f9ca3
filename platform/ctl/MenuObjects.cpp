/*
 * Keeps menus as heap objects whose addresses serve as handles, and records the live ones in a set
 * against which handles are checked before use. Items are reached through one lookup, by position
 * in a menu or by command id through its sub-menus, and that lookup also reports which menu holds
 * the item. Menus are built item by item, or from a resource whose flat list of entries is
 * unfolded recursively through the same append call. A parent owns its attached sub-menus:
 * destroying it destroys them, while removing an item only detaches its sub-menu.
 */
#include "platform/ctl/MenuObjects.h"

#include <algorithm>
#include <set>
#include <span>

#include "platform/res/Resources.h"

namespace nubrio::platform {

namespace {

std::set<MenuObject*>& Menus() {
  // Allocated once and never freed, so the set still exists for code that runs during static
  // destruction at exit.
  static auto* menus = new std::set<MenuObject*>;
  return *menus;
}

HMENU Make() {
  auto* menu = new MenuObject;
  Menus().insert(menu);
  return menu;
}

// The item an item argument names: a position, or a command id searched
// through the sub-menus too. Null when there is none.
MenuItem* Locate(HMENU handle, UINT item, bool byPosition, MenuObject** owner = nullptr, int depth = 0) {
  MenuObject* menu = FindMenu(handle);
  // The depth limit also ends the search when menus are nested in a circle.
  if (menu == nullptr || depth > kMaxMenuDepth) {
    return nullptr;
  }
  if (byPosition) {
    // A position counts in this menu alone and never descends. The owner is reported even when the
    // position is past the end, so callers go by the returned item.
    if (owner != nullptr) {
      *owner = menu;
    }
    return item < menu->items.size() ? &menu->items[item] : nullptr;
  }
  // Searches depth first in item order, so the first match wins when an id occurs twice.
  // Separators and items that open a sub-menu are not matched by id. The pointer returned points
  // into the owner's vector and is good only until that vector changes.
  for (MenuItem& entry : menu->items) {
    if (entry.subMenu == nullptr && !entry.IsSeparator() && entry.id == item) {
      if (owner != nullptr) {
        *owner = menu;
      }
      return &entry;
    }
    if (entry.subMenu != nullptr) {
      if (MenuItem* found = Locate(entry.subMenu, item, false, owner, depth + 1)) {
        return found;
      }
    }
  }
  return nullptr;
}

MenuItem MakeItem(UINT flags, UINT_PTR idOrSubMenu, const WCHAR* text) {
  MenuItem item;
  item.type = flags & (MF_SEPARATOR | MFT_RADIOCHECK);
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  // Disabled is folded into grayed, so the rest of the code has one bit to test for an item that
  // cannot be chosen.
  if ((item.state & MF_DISABLED) != 0) {
    item.state = (item.state & ~MF_DISABLED) | MF_GRAYED;
  }
  if ((flags & MF_POPUP) != 0) {
    // The argument is a handle or an id depending on MF_POPUP. A handle that is not a live menu is
    // stored as null, which leaves an item without a sub-menu.
    item.subMenu = FindMenu(reinterpret_cast<HMENU>(idOrSubMenu)) != nullptr ? reinterpret_cast<HMENU>(idOrSubMenu) : nullptr;
  } else {
    item.id = static_cast<UINT>(idOrSubMenu);
  }
  if ((flags & MF_SEPARATOR) == 0 && text != nullptr) {
    item.text = text;
  }
  return item;
}

// Builds a run of resource entries into the menu, up to the run's end.
size_t Fill(HMENU menu, std::span<const MenuEntryResource> entries, size_t at, int depth) {
  // A popup's entries follow it directly and close with an end entry. For popup, A, end, B the
  // nested call starts at 1, adds A, meets the end at 2 and returns 3, where this level goes on
  // with B.
  while (at < entries.size()) {
    const MenuEntryResource& entry = entries[at++];
    switch (entry.kind) {
      case MenuEntryKind::kEnd: return at;
      case MenuEntryKind::kSeparator: AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); break;
      case MenuEntryKind::kItem:
        AppendMenuW(menu, MF_STRING | (entry.grayed ? MF_GRAYED : 0) | (entry.checked ? MF_CHECKED : 0), entry.id,
                    entry.text);
        break;
      case MenuEntryKind::kPopup: {
        HMENU sub = CreatePopupMenu();
        // Beyond the depth limit the position jumps to the end of the entries, which stops the
        // building at all levels.
        at = depth < kMaxMenuDepth ? Fill(sub, entries, at, depth + 1) : entries.size();
        // The sub-menu is attached after it is filled; from then on the parent owns it.
        AppendMenuW(menu, MF_POPUP | (entry.grayed ? MF_GRAYED : 0), reinterpret_cast<UINT_PTR>(sub), entry.text);
        if (MenuObject* object = FindMenu(menu)) {
          object->items.back().id = entry.id;
        }
        break;
      }
    }
  }
  return at;
}

}  // namespace

MenuObject* FindMenu(HMENU menu) {
  auto* object = static_cast<MenuObject*>(menu);
  // The handle is only compared as an address, not dereferenced, so null or the handle of a
  // destroyed menu can be passed in and gives null.
  return Menus().count(object) != 0 ? object : nullptr;
}

HMENU CreateMenu() { return Make(); }

HMENU CreatePopupMenu() { return Make(); }

BOOL DestroyMenu(HMENU handle) {
  MenuObject* menu = FindMenu(handle);
  if (menu == nullptr) {
    return FALSE;
  }
  // Taken out of the set before its children are visited. If a sub-menu leads back here, the
  // handle is no longer found and the recursion ends instead of deleting the menu twice.
  Menus().erase(menu);
  for (MenuItem& item : menu->items) {
    if (item.subMenu != nullptr) {
      DestroyMenu(item.subMenu);
    }
  }
  delete menu;
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return FindMenu(menu) != nullptr ? TRUE : FALSE; }

HMENU LoadMenuW(HINSTANCE instance, const WCHAR* name) {
  const auto* form = static_cast<const MENUTEMPLATE*>(LockResource(LoadResource(instance, FindResourceW(instance, name, RT_MENU))));
  if (form == nullptr) {
    return nullptr;
  }
  HMENU menu = CreateMenu();
  // The caller owns the finished menu and releases it, sub-menus included, with DestroyMenu.
  Fill(menu, form->entries, 0, 0);
  return menu;
}

HMENU GetSubMenu(HMENU handle, int position) {
  MenuObject* menu = FindMenu(handle);
  if (menu == nullptr || position < 0 || static_cast<size_t>(position) >= menu->items.size()) {
    return nullptr;
  }
  // Null also when the item has no sub-menu. The handle still belongs to the parent, so destroying
  // the parent ends it.
  return menu->items[static_cast<size_t>(position)].subMenu;
}

int GetMenuItemCount(HMENU handle) {
  MenuObject* menu = FindMenu(handle);
  return menu != nullptr ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
  MenuObject* menu = FindMenu(handle);
  // A bad handle, a position out of range and an item with a sub-menu all give the same answer,
  // all bits set.
  if (menu == nullptr || position < 0 || static_cast<size_t>(position) >= menu->items.size() ||
      menu->items[static_cast<size_t>(position)].subMenu != nullptr) {
    return static_cast<UINT>(-1);
  }
  return menu->items[static_cast<size_t>(position)].id;
}

BOOL AppendMenuW(HMENU handle, UINT flags, UINT_PTR idOrSubMenu, const WCHAR* text) {
  MenuObject* menu = FindMenu(handle);
  if (menu == nullptr || menu->items.size() >= kMaxMenuItems) {
    return FALSE;
  }
  menu->items.push_back(MakeItem(flags, idOrSubMenu, text));
  return TRUE;
}

BOOL InsertMenuW(HMENU handle, UINT position, UINT flags, UINT_PTR idOrSubMenu, const WCHAR* text) {
  MenuObject* owner = nullptr;
  size_t at = 0;
  if ((flags & MF_BYPOSITION) != 0) {
    owner = FindMenu(handle);
    // A position past the end appends: 10 in a menu of 3 items becomes 3.
    at = owner != nullptr ? std::min<size_t>(position, owner->items.size()) : 0;
  } else if (MenuItem* before = Locate(handle, position, false, &owner)) {
    // An id may be found in a sub-menu, and the new item then goes in there, before the match. The
    // index is worked out now because the insertion may move the items and leave the pointer
    // dangling.
    at = static_cast<size_t>(before - owner->items.data());
  } else {
    // An id that is not found appends to the menu the caller named.
    owner = FindMenu(handle);
    at = owner != nullptr ? owner->items.size() : 0;
  }
  if (owner == nullptr || owner->items.size() >= kMaxMenuItems) {
    return FALSE;
  }
  owner->items.insert(owner->items.begin() + static_cast<long>(at), MakeItem(flags & ~MF_BYPOSITION, idOrSubMenu, text));
  return TRUE;
}

BOOL RemoveMenu(HMENU handle, UINT position, UINT flags) {
  MenuObject* owner = nullptr;
  MenuItem* item = Locate(handle, position, (flags & MF_BYPOSITION) != 0, &owner);
  if (item == nullptr) {
    return FALSE;
  }
  // Only the item goes. A sub-menu it had stays alive under its own handle, and the caller must
  // now destroy or reattach it.
  owner->items.erase(owner->items.begin() + (item - owner->items.data()));
  return TRUE;
}

BOOL DeleteMenu(HMENU handle, UINT position, UINT flags) {
  MenuObject* owner = nullptr;
  MenuItem* item = Locate(handle, position, (flags & MF_BYPOSITION) != 0, &owner);
  if (item == nullptr) {
    return FALSE;
  }
  // The handle is copied first, since after the erase the pointer no longer refers to this item.
  HMENU sub = item->subMenu;
  owner->items.erase(owner->items.begin() + (item - owner->items.data()));
  if (sub != nullptr) {
    DestroyMenu(sub);
  }
  return TRUE;
}

DWORD EnableMenuItem(HMENU handle, UINT item, UINT flags) {
  MenuItem* entry = Locate(handle, item, (flags & MF_BYPOSITION) != 0);
  if (entry == nullptr) {
    return static_cast<DWORD>(-1);
  }
  const DWORD old = entry->state & MF_GRAYED;
  // Disabled counts as grayed here too, as in MakeItem. MF_ENABLED is zero, so a call with neither
  // bit enables the item. The former bit is returned, and all bits set means no such item.
  entry->state = (flags & (MF_GRAYED | MF_DISABLED)) != 0 ? entry->state | MF_GRAYED : entry->state & ~MF_GRAYED;
  return old;
}

DWORD CheckMenuItem(HMENU handle, UINT item, UINT flags) {
  MenuItem* entry = Locate(handle, item, (flags & MF_BYPOSITION) != 0);
  if (entry == nullptr) {
    return static_cast<DWORD>(-1);
  }
  const DWORD old = entry->state & MF_CHECKED;
  // MF_UNCHECKED is zero, so the absence of MF_CHECKED clears the mark.
  entry->state = (flags & MF_CHECKED) != 0 ? entry->state | MF_CHECKED : entry->state & ~MF_CHECKED;
  return old;
}

BOOL CheckMenuRadioItem(HMENU handle, UINT first, UINT last, UINT check, UINT flags) {
  MenuObject* owner = nullptr;
  if ((flags & MF_BYPOSITION) != 0) {
    // By id, the menu that holds the checked item is the one worked on, even if it is a sub-menu.
    // By position it is the menu named by the handle.
    owner = FindMenu(handle);
  } else if (Locate(handle, check, false, &owner) == nullptr) {
    return FALSE;
  }
  if (owner == nullptr) {
    return FALSE;
  }
  bool found = false;
  for (size_t i = 0; i < owner->items.size(); ++i) {
    MenuItem& item = owner->items[i];
    const UINT key = (flags & MF_BYPOSITION) != 0 ? static_cast<UINT>(i) : item.id;
    // Items outside the range keep their marks. For ids 10 to 12 with 11 to check, 10 and 12 lose
    // the mark and 11 gets it. If the one to check lies outside the range, the range is cleared
    // and the result is FALSE.
    if (item.IsSeparator() || key < first || key > last) {
      continue;
    }
    const bool on = key == check;
    found = found || on;
    item.state = on ? item.state | MF_CHECKED : item.state & ~MF_CHECKED;
    if (on) {
      item.type |= MFT_RADIOCHECK;
    }
  }
  return found ? TRUE : FALSE;
}

BOOL GetMenuItemInfoW(HMENU handle, UINT item, BOOL byPosition, MENUITEMINFOW* info) {
  MenuItem* entry = Locate(handle, item, byPosition != FALSE);
  if (entry == nullptr || info == nullptr) {
    return FALSE;
  }
  if ((info->fMask & MIIM_TYPE) != 0) {
    info->fType = entry->type;
    // On entry cch is the buffer's size with the terminator; on return it is the length copied.
    // "Paste" into 4 gives "Pas" and 3. Without a buffer it is the full length, 5, so a caller can
    // ask first and then allocate one more than that.
    if (info->dwTypeData != nullptr && info->cch > 0) {
      const size_t count = std::min<size_t>(entry->text.size(), info->cch - 1);
      std::copy_n(entry->text.begin(), count, info->dwTypeData);
      info->dwTypeData[count] = 0;
      info->cch = static_cast<UINT>(count);
    } else {
      info->cch = static_cast<UINT>(entry->text.size());
    }
  }
  if ((info->fMask & MIIM_STATE) != 0) {
    info->fState = entry->state;
  }
  if ((info->fMask & MIIM_ID) != 0) {
    info->wID = entry->id;
  }
  if ((info->fMask & MIIM_SUBMENU) != 0) {
    info->hSubMenu = entry->subMenu;
  }
  if ((info->fMask & MIIM_DATA) != 0) {
    info->dwItemData = entry->data;
  }
  return TRUE;
}

BOOL SetMenuItemInfoW(HMENU handle, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  MenuItem* entry = Locate(handle, item, byPosition != FALSE);
  if (entry == nullptr || info == nullptr) {
    return FALSE;
  }
  if ((info->fMask & MIIM_TYPE) != 0) {
    // Type and text change together: with MIIM_TYPE set and no text given, the old text is
    // emptied. The type is stored first, so the separator test below goes by the new one.
    entry->type = info->fType & (MFT_SEPARATOR | MFT_RADIOCHECK);
    entry->text = info->dwTypeData != nullptr && !entry->IsSeparator() ? info->dwTypeData : u"";
  }
  if ((info->fMask & MIIM_STATE) != 0) {
    entry->state = info->fState & (MF_GRAYED | MF_CHECKED);
  }
  if ((info->fMask & MIIM_ID) != 0) {
    entry->id = info->wID;
  }
  if ((info->fMask & MIIM_DATA) != 0) {
    entry->data = info->dwItemData;
  }
  return TRUE;
}

}  // namespace nubrio::platform
