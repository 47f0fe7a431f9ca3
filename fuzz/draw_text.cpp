// Text from books and pages reaches DrawTextW and the text measuring
// calls: any UTF-16 text, format and rectangle must draw within bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace {

using namespace nubrio::platform;

// Members are initialised in declaration order, so dc must stay ahead of bitmap, which is made
// from it.
struct Fixture {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 96, 64);
  Fixture() { SelectObject(dc, bitmap); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input and kept for later ones, so whatever an input sets on the dc lasts
  // until it is set again.
  static Fixture fixture;
  if (size < 12) {
    return 0;
  }
  UINT format = data[0] | (data[1] << 8);
  LOGFONTW logFont;
  // The sign matters: 0xF4 gives -12, a character height, while 12 is a cell height.
  logFont.lfHeight = static_cast<int8_t>(data[2]);
  logFont.lfWeight = data[3] & 1 ? FW_BOLD : FW_NORMAL;
  logFont.lfUnderline = data[3] & 2;
  logFont.lfStrikeOut = data[3] & 4;
  logFont.lfQuality = data[3] & 8 ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY;
  const char16_t* faces[] = {u"plat-test", u"DejaVu Sans", u"DejaVu Serif", u"Courrier New"};
  std::u16string face = faces[(data[3] >> 4) & 3];
  std::copy(face.begin(), face.end(), logFont.lfFaceName);
  // Right and bottom span -512 to 508, so the rectangle can be inverted or pass the 96 by 64
  // bitmap.
  RECT rect{static_cast<int8_t>(data[4]), static_cast<int8_t>(data[5]), static_cast<int8_t>(data[6]) * 4,
            static_cast<int8_t>(data[7]) * 4};
  SetBkMode(fixture.dc, data[8] & 1 ? OPAQUE : TRANSPARENT);
  // The extra unit keeps the buffer non-empty for the copy when size is 12; an odd last byte is
  // dropped.
  std::vector<char16_t> text((size - 12) / 2 + 1);
  std::memcpy(text.data(), data + 12, (text.size() - 1) * 2);
  text.pop_back();
  HFONT font = CreateFontIndirectW(&logFont);
  HGDIOBJ old = SelectObject(fixture.dc, font);
  // With DT_CALCRECT in format this rewrites rect, which ExtTextOutW then uses.
  DrawTextW(fixture.dc, text.data(), static_cast<int>(text.size()), &rect, format);
  INT fit = 0;
  std::vector<INT> extents(text.size());
  SIZE extent;
  GetTextExtentExPointW(fixture.dc, text.data(), static_cast<int>(text.size()), data[9], &fit, extents.data(),
                        &extent);
  ExtTextOutW(fixture.dc, static_cast<int8_t>(data[10]), static_cast<int8_t>(data[11]), ETO_CLIPPED | ETO_OPAQUE,
              &rect, text.data(), static_cast<UINT>(text.size()), nullptr);
  // The font must leave the dc before it is deleted.
  SelectObject(fixture.dc, old);
  DeleteObject(font);
  return 0;
}
