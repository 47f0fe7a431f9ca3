#pragma once

// Resources found by type and name, as the platform finds them. Their
// memory forms are ours: a dialog template is a DLGTEMPLATE, an icon group
// a GRPICONDIR, a menu a MENUTEMPLATE. Resources live as long as the
// program; nothing is ever freed.

#include <span>

#include "platform/Types.h"
#include "platform/res/Accelerators.h"
#include "platform/res/ResourceSet.h"

namespace nubrio::platform {

struct ResourceHandle;
using HRSRC = const ResourceHandle*;
using HGLOBAL = const ResourceHandle*;

inline const WCHAR* const RT_BITMAP = MakeIntResource(2);
inline const WCHAR* const RT_ICON = MakeIntResource(3);
inline const WCHAR* const RT_MENU = MakeIntResource(4);
inline const WCHAR* const RT_DIALOG = MakeIntResource(5);
inline const WCHAR* const RT_STRING = MakeIntResource(6);
inline const WCHAR* const RT_ACCELERATOR = MakeIntResource(9);
inline const WCHAR* const RT_GROUP_ICON = MakeIntResource(14);

using DLGITEMTEMPLATE = DialogItemResource;

struct DLGTEMPLATE {
  WORD id = 0;
  DWORD style = 0;
  const WCHAR* caption = u"";
  short x = 0, y = 0, cx = 0, cy = 0;  // pixels at 96 dpi
  std::span<const DLGITEMTEMPLATE> items;  // in tab order
};

struct GRPICONDIRENTRY {
  BYTE bWidth = 0;
  BYTE bHeight = 0;
  BYTE bColorCount = 0;
  BYTE bReserved = 0;
  WORD wPlanes = 1;
  WORD wBitCount = 32;
  DWORD dwBytesInRes = 0;
  WORD nId = 0;
};

// Every icon comes at 16 and at 32 pixels, in that order.
struct GRPICONDIR {
  WORD idReserved = 0;
  WORD idType = 1;
  WORD idCount = 0;
  GRPICONDIRENTRY idEntries[2];
};

struct MENUTEMPLATE {
  WORD id = 0;
  std::span<const MenuEntryResource> entries;
};

// Null (ERROR_RESOURCE_NAME_NOT_FOUND) for a resource the program lacks;
// the type is an integer resource (RT_DIALOG, RT_GROUP_ICON, RT_ICON,
// RT_BITMAP, RT_MENU), the name an integer id.
[[nodiscard]] HRSRC FindResourceW(HMODULE module, const WCHAR* name, const WCHAR* type);
[[nodiscard]] HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The memory form, by the resource's type.
[[nodiscard]] const void* LockResource(HGLOBAL resource);
[[nodiscard]] DWORD SizeofResource(HMODULE module, HRSRC resource);

// The pictures behind icon and bitmap resources, for the image loaders.
[[nodiscard]] const IconResource* FindIconResource(WORD id);
[[nodiscard]] const BitmapResource* FindBitmapResource(WORD id);

}  // namespace nubrio::platform
