#pragma once

// The compiled form of a set of resource sources (tools/gen/gen_resources.py
// writes one set's tables). The program's own set is always there; tools
// and tests add sets of their own, which are searched after it.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/Types.h"

namespace nubrio::platform {

struct StringResource {
  UINT id;
  const WCHAR* text;
};

struct DialogItemResource {
  const WCHAR* className;
  WORD id;
  const WCHAR* text;  // "@N": string N
  short x, y, cx, cy;  // pixels at 96 dpi
  DWORD style;
};

struct DialogResource {
  WORD id;
  DWORD style;
  const WCHAR* caption;
  short x, y, cx, cy;
  size_t first;  // into the set's dialog items
  size_t count;
};

enum class MenuEntryKind : uint8_t { kItem, kPopup, kSeparator, kEnd };

struct MenuEntryResource {
  MenuEntryKind kind;
  WORD id;
  const WCHAR* text;
  bool grayed;
  bool checked;
};

struct MenuResource {
  WORD id;
  size_t first;
  size_t count;
};

struct AcceleratorResource {
  UINT key;
  WORD command;
  bool shift;
  bool control;
  bool alt;
};

struct AcceleratorTableResource {
  WORD id;
  size_t first;
  size_t count;
};

// Pixels as characters of "A-Za-z0-9+/", each the index of a palette entry
// (0xAARRGGBB, alpha 0 or 255), rows top-down.
struct PictureResource {
  int width = 0;
  int height = 0;
  const uint32_t* palette = nullptr;
  size_t paletteSize = 0;
  const char* pixels = nullptr;
  [[nodiscard]] bool Exists() const { return pixels != nullptr; }
};

// An icon's 16-pixel picture and, when drawn apart, its 32-pixel one.
struct IconResource {
  WORD id;
  PictureResource small;
  PictureResource large;
};

struct BitmapResource {
  WORD id;
  PictureResource picture;
};

struct ResourceSet {
  std::span<const StringResource> strings;
  std::span<const DialogItemResource> dialogItems;
  std::span<const DialogResource> dialogs;
  std::span<const MenuEntryResource> menuEntries;
  std::span<const MenuResource> menus;
  std::span<const AcceleratorResource> accelerators;
  std::span<const AcceleratorTableResource> acceleratorTables;
  std::span<const IconResource> icons;
  std::span<const BitmapResource> bitmaps;
};

// The program's own set.
[[nodiscard]] const ResourceSet& ProgramResources();

// Adds a set that lookups reach after the program's own and those added
// before; the set must outlive its use. Adding a set twice adds it once.
void AddResourceSet(const ResourceSet* set);
void RemoveResourceSet(const ResourceSet* set);
// The program's set first, then the added ones.
[[nodiscard]] std::span<const ResourceSet* const> ResourceSets();

// The palette colour of the pixel at (x, y); 0 (transparent) off the picture.
[[nodiscard]] uint32_t PicturePixel(const PictureResource& picture, int x, int y);

}  // namespace nubrio::platform
