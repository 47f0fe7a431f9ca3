/*
 * Loads an icon from the program's resources and presents it as a picture without a source, so
 * drawing and size come from the icon handle instead of encoded data. Create either returns an
 * image that holds an icon or null; the image owns the handle and destroys it at the end.
 */
#include "gui/image/ResourceImage.h"

#include <new>

#include "gui/dialog/UiFonts.h"
#include "gui/surface/DrawingSurface.h"
#include "platform/res/ResourceIcons.h"
#include "platform/res/Resources.h"

namespace nubrio {

using namespace platform;

ResourceImage* ResourceImage::Create(const void* /*owner*/, std::uint32_t iconId) {
  auto* image = new (std::nothrow) ResourceImage;
  if (image == nullptr) {
    return nullptr;
  }
  image->Load(iconId);
  if (image->m_icon == nullptr) {
    image->Release();
    return nullptr;
  }
  return image;
}

ResourceImage::~ResourceImage() {
  if (m_icon != nullptr) {
    DestroyIcon(m_icon);
  }
}

void ResourceImage::Load(std::uint32_t iconId) {
  m_size = Size{};
  // Resource numbers have 16 bits. Without this check the cast would turn 0x10001 into 1 and load
  // a different icon.
  if (iconId > 0xFFFF) {
    return;
  }
  const auto name = MakeIntResource(static_cast<WORD>(iconId));
  const auto* group = static_cast<const GRPICONDIR*>(LockResource(LoadResource(nullptr, FindResourceW(nullptr, name, RT_GROUP_ICON))));
  int width = 0;
  int height = 0;
  if (group != nullptr && group->idCount > 0) {
    // The second entry is read only when the group has more than one, so a single-size icon serves
    // dense screens too.
    const GRPICONDIRENTRY& entry = group->idEntries[group->idCount > 1 && IsHighDpiScreen(nullptr) ? 1 : 0];
    width = entry.bWidth;
    height = entry.bHeight;
  }
  // With no group found, width and height stay 0, and LoadImageW then takes the resource's own
  // size.
  m_icon = static_cast<HICON>(LoadImageW(nullptr, name, IMAGE_ICON, width, height, 0));
  if (m_icon != nullptr) {
    int loadedWidth = 0;
    int loadedHeight = 0;
    (void)GetIconSize(m_icon, &loadedWidth, &loadedHeight);
    m_size = Size{loadedWidth, loadedHeight};
  }
}

bool ResourceImage::Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) {
  if (m_icon == nullptr) {
    return false;
  }
  surface.DrawIcon(rect, clip != nullptr ? *clip : rect, m_icon, m_size);
  return true;
}

bool ResourceImage::GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) {
  size = m_size;
  widthKnown = true;
  heightKnown = true;
  return m_icon != nullptr;
}

InlineDrawable* ResourceIconFactory::CreateIcon(std::uint32_t code) { return ResourceImage::Create(nullptr, code); }

}  // namespace nubrio
