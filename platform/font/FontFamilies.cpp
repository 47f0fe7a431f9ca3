/*
 * Lists font families by building a temporary font for each name or style and handing its LOGFONT
 * and metrics to a callback. Both structures live on Report's stack, so the callback must copy
 * what it wants to keep. Report passes the callback's result back, and the loops use it to decide
 * whether to go on.
 */
#include "platform/font/FontFamilies.h"

#include <algorithm>
#include <string_view>

#include "platform/font/FaceMap.h"
#include "platform/font/Font.h"

namespace nubrio::platform {

namespace {

int Report(std::u16string_view name, LONG weight, bool italic, FONTENUMPROCW callback, LPARAM data) {
  FontObject font;
  // Leaves the last unit of the zero-filled array untouched, so even a cut name ends in a zero.
  size_t length = std::min<size_t>(name.size(), LF_FACESIZE - 1);
  std::copy_n(name.begin(), length, font.logFont.lfFaceName);
  font.logFont.lfWeight = weight;
  font.logFont.lfItalic = italic ? 1 : 0;
  font.logFont.lfCharSet = DEFAULT_CHARSET;
  font.logFont.lfPitchAndFamily = FamilyForName(name) == FaceFamily::kMono ? FIXED_PITCH : VARIABLE_PITCH;
  TEXTMETRICW metrics;
  FillTextMetrics(font, metrics);
  // The height was still 0 while the metrics were computed, which selected the default size; the
  // callback sees the cell height that came of it.
  font.logFont.lfHeight = metrics.tmHeight;
  return callback(&font.logFont, &metrics, TRUETYPE_FONTTYPE, data);
}

}  // namespace

int EnumFontFamiliesW(HDC /*hdc*/, const WCHAR* family, FONTENUMPROCW callback, LPARAM data) {
  if (callback == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int result = 1;
  if (family == nullptr) {
    for (std::u16string_view name : EnumeratedFamilyNames()) {
      result = Report(name, FW_NORMAL, false, callback, data);
      if (result == 0) {
        break;
      }
    }
    return result;
  }
  std::u16string_view name = FindEnumeratedFamily(std::u16string_view(family));
  if (name.empty()) {
    return result;
  }
  for (int style = 0; style < 4; ++style) {
    // Bit 1 is bold and bit 0 italic, so styles 0 to 3 are regular, italic, bold and bold italic.
    result = Report(name, (style & 2) != 0 ? FW_BOLD : FW_NORMAL, (style & 1) != 0, callback, data);
    if (result == 0) {
      break;
    }
  }
  return result;
}

}  // namespace nubrio::platform
