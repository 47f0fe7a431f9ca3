/*
 * Starts from the fallback size and default face, then lets each setting replace its part only
 * when it is set.
 */
#include "library/TextPaneFont.h"

#include <algorithm>

#include "library/ReaderSettings.h"

namespace nubrio {

namespace {

constexpr std::uint8_t kDefaultFace = 1;

}  // namespace

FontDescriptor TextPaneFont(const ReaderSettings* settings, std::int8_t fallbackSize) {
  FontDescriptor font{fallbackSize, 0, kDefaultFace};
  if (settings == nullptr) {
    return font;
  }
  if (settings->GetCurrentFontStep() > 0) {
    // The size field is a signed byte, so a step of 200 becomes 127 instead of wrapping negative.
    font.size = static_cast<std::int8_t>(std::clamp<std::int32_t>(settings->GetCurrentFontStep(), 1, 127));
  }
  if (settings->GetFontQuality() != 0) {
    font.face = settings->GetFontQuality();
  }
  return font;
}

}  // namespace nubrio
