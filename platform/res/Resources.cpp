/*
 * Finds resources by type and id and gives out handles that hold their memory form. FindResourceW
 * asks the handle map first; on a miss, Make picks the builder for the type, which searches the
 * resource sets in order, and the result is kept under its type and id. LoadResource passes the
 * handle through, LockResource gives the address of the form and SizeofResource the size worked
 * out when the handle was made. The forms point into the sets' tables, so a set must outlive the
 * handles made from it.
 */
#include "platform/res/Resources.h"

#include <map>
#include <memory>
#include <utility>
#include <variant>

namespace nubrio::platform {

struct ResourceHandle {
  // Pictures are held by pointer to the set's own PictureResource; the other forms are built here
  // and live in the handle.
  std::variant<DLGTEMPLATE, GRPICONDIR, MENUTEMPLATE, const PictureResource*> form;
  DWORD size = 0;
};

namespace {

using HandleKey = std::pair<uintptr_t, uintptr_t>;

// Made on first use and kept for the program's life.
std::map<HandleKey, std::unique_ptr<ResourceHandle>>& Handles() {
  static auto* handles = new std::map<HandleKey, std::unique_ptr<ResourceHandle>>;
  return *handles;
}

std::unique_ptr<ResourceHandle> MakeDialog(WORD id) {
  for (const ResourceSet* set : ResourceSets()) {
    for (const DialogResource& dialog : set->dialogs) {
      // A dialog whose items would run past the set's item table counts as not found here, and the
      // search goes on to later rows and sets.
      if (dialog.id != id || dialog.first + dialog.count > set->dialogItems.size()) {
        continue;
      }
      DLGTEMPLATE form{dialog.id, dialog.style, dialog.caption, dialog.x, dialog.y, dialog.cx, dialog.cy,
                       set->dialogItems.subspan(dialog.first, dialog.count)};
      // The size counts the items as if they followed the template, though the form only views
      // them in the set: three items add three times sizeof(DLGITEMTEMPLATE).
      return std::make_unique<ResourceHandle>(
          ResourceHandle{form, static_cast<DWORD>(sizeof(DLGTEMPLATE) + dialog.count * sizeof(DLGITEMTEMPLATE))});
    }
  }
  return nullptr;
}

std::unique_ptr<ResourceHandle> MakeMenu(WORD id) {
  for (const ResourceSet* set : ResourceSets()) {
    for (const MenuResource& menu : set->menus) {
      if (menu.id == id && menu.first + menu.count <= set->menuEntries.size()) {
        MENUTEMPLATE form{menu.id, set->menuEntries.subspan(menu.first, menu.count)};
        return std::make_unique<ResourceHandle>(
            ResourceHandle{form, static_cast<DWORD>(sizeof(MENUTEMPLATE) + menu.count * sizeof(MenuEntryResource))});
      }
    }
  }
  return nullptr;
}

GRPICONDIRENTRY IconEntry(const PictureResource& picture, int side, WORD id) {
  GRPICONDIRENTRY entry;
  entry.bWidth = static_cast<BYTE>(side);
  entry.bHeight = static_cast<BYTE>(side);
  // The bytes are those of the picture at 4 per pixel, not of the side asked: a 16 by 16 picture
  // standing in for the 32-pixel one still gives 1024.
  entry.dwBytesInRes = static_cast<DWORD>(picture.width * picture.height * 4);
  entry.nId = id;
  return entry;
}

std::unique_ptr<ResourceHandle> MakeIconGroup(WORD id) {
  const IconResource* icon = FindIconResource(id);
  if (icon == nullptr) {
    return nullptr;
  }
  GRPICONDIR group;
  group.idCount = 2;
  // Both entries carry the group's own id, which is also the id Make looks up for RT_ICON.
  group.idEntries[0] = IconEntry(icon->small, 16, id);
  group.idEntries[1] = IconEntry(icon->large.Exists() ? icon->large : icon->small, 32, id);
  return std::make_unique<ResourceHandle>(ResourceHandle{group, static_cast<DWORD>(sizeof(GRPICONDIR))});
}

std::unique_ptr<ResourceHandle> MakePicture(const PictureResource* picture) {
  if (picture == nullptr) {
    return nullptr;
  }
  return std::make_unique<ResourceHandle>(
      ResourceHandle{picture, static_cast<DWORD>(picture->width * picture->height * 4)});
}

// Types compare by number, since an integer resource is a number in pointer form. A type without a
// branch here, such as RT_STRING, ends as not found.
std::unique_ptr<ResourceHandle> Make(uintptr_t type, WORD id) {
  if (type == reinterpret_cast<uintptr_t>(RT_DIALOG)) {
    return MakeDialog(id);
  }
  if (type == reinterpret_cast<uintptr_t>(RT_MENU)) {
    return MakeMenu(id);
  }
  if (type == reinterpret_cast<uintptr_t>(RT_GROUP_ICON)) {
    return MakeIconGroup(id);
  }
  if (type == reinterpret_cast<uintptr_t>(RT_ICON)) {
    const IconResource* icon = FindIconResource(id);
    // A single icon is answered with its 16-pixel picture.
    return MakePicture(icon != nullptr ? &icon->small : nullptr);
  }
  if (type == reinterpret_cast<uintptr_t>(RT_BITMAP)) {
    const BitmapResource* bitmap = FindBitmapResource(id);
    return MakePicture(bitmap != nullptr ? &bitmap->picture : nullptr);
  }
  return nullptr;
}

}  // namespace

// The first match in set order wins, so the program's icon hides one with the same id in an added
// set.
const IconResource* FindIconResource(WORD id) {
  for (const ResourceSet* set : ResourceSets()) {
    for (const IconResource& icon : set->icons) {
      if (icon.id == id) {
        return &icon;
      }
    }
  }
  return nullptr;
}

const BitmapResource* FindBitmapResource(WORD id) {
  for (const ResourceSet* set : ResourceSets()) {
    for (const BitmapResource& bitmap : set->bitmaps) {
      if (bitmap.id == id) {
        return &bitmap;
      }
    }
  }
  return nullptr;
}

HRSRC FindResourceW(HMODULE /*module*/, const WCHAR* name, const WCHAR* type) {
  const auto id = reinterpret_cast<uintptr_t>(name);
  const auto kind = reinterpret_cast<uintptr_t>(type);
  // Values above 0xFFFF would be pointers to text names, which are not looked up; the check also
  // keeps the cast to WORD below from cutting off bits.
  if (id == 0 || id > 0xFFFF || kind > 0xFFFF) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto& handles = Handles();
  const HandleKey key{kind, id};
  auto found = handles.find(key);
  if (found == handles.end()) {
    std::unique_ptr<ResourceHandle> made = Make(kind, static_cast<WORD>(id));
    // A miss is not stored, so the same request can succeed once a set that has the resource is
    // added.
    if (made == nullptr) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    // The map owns the handle through a unique_ptr, so its address stays the same as the map
    // grows, and repeated calls return the same handle.
    found = handles.emplace(key, std::move(made)).first;
  }
  return found->second.get();
}

HGLOBAL LoadResource(HMODULE /*module*/, HRSRC resource) { return resource; }

const void* LockResource(HGLOBAL resource) {
  if (resource == nullptr) {
    return nullptr;
  }
  return std::visit(
      [](const auto& form) -> const void* {
        // For a picture the stored pointer is itself the answer; taking its address would give the
        // caller a pointer to the variant's slot instead of the PictureResource.
        if constexpr (std::is_pointer_v<std::decay_t<decltype(form)>>) {
          return form;
        } else {
          return &form;
        }
      },
      resource->form);
}

DWORD SizeofResource(HMODULE /*module*/, HRSRC resource) { return resource != nullptr ? resource->size : 0; }

}  // namespace nubrio::platform
