/*
 * Turns LOGFONT descriptions into shared glyph sources and reports their measurements. Creating a
 * font only stores its LOGFONT; the first FontGlyphs call builds a SourceKey from it, looks that
 * up in a small process-wide cache and makes a new source on a miss. The font then holds the
 * source by shared pointer until the test-face option differs from the one it was resolved with.
 * The cache and the option are plain globals without a lock, so calls must not overlap between
 * threads.
 */
#include "platform/font/Font.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <new>
#include <string>

#include "platform/font/FaceMap.h"
#include "platform/font/FreeTypeFace.h"
#include "platform/font/TestFace.h"
#include "platform/gdi/ScreenMetrics.h"
#include "platform/gdi/StockFont.h"

namespace nubrio::platform {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr size_t kMaxGlyphSources = 24;
// Limits lfHeight in both directions, which also keeps std::abs of the height within the range of
// int.
constexpr int kMaxHeight = 4096;

bool g_testFaceOverride = false;

// Fonts with equal keys share one source, so any setting that changes the glyphs has to be a
// member here; otherwise fonts that differ in it would get each other's pictures.
struct SourceKey {
  FaceFamily family = FaceFamily::kSans;
  bool bold = false;
  bool italic = false;
  bool monochrome = false;
  int height = 0;

  bool operator==(const SourceKey&) const = default;
};

struct CachedSource {
  SourceKey key;
  std::shared_ptr<GlyphSource> source;
};

// Glyph sources shared by all fonts of one face, size and mode, most
// recently used first; fonts keep theirs alive when it drops off the end.
std::list<CachedSource>& SourceCache() {
  static auto* cache = new std::list<CachedSource>();
  return *cache;
}

std::shared_ptr<GlyphSource> MakeSource(const SourceKey& key) {
  if (key.family != FaceFamily::kTest) {
    std::string path = std::string(kFontFolder) + std::string(FaceFileName(key.family, key.bold, key.italic));
    if (std::unique_ptr<FreeTypeFace> face = FreeTypeFace::Open(path.c_str(), key.height, key.monochrome)) {
      return std::shared_ptr<GlyphSource>(std::move(face));
    }
  }
  // A missing font file still draws text, in the test face, rather than
  // nothing.
  return std::make_shared<TestFace>(std::abs(key.height));
}

std::shared_ptr<GlyphSource> AcquireSource(const SourceKey& key) {
  std::list<CachedSource>& cache = SourceCache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->key == key) {
      // splice relinks the node without copying it, so `it` is still valid for the return.
      cache.splice(cache.begin(), cache, it);
      return it->source;
    }
  }
  // A fallback test face is stored under the key that was asked for, so the font file is not tried
  // again for that key while the entry stays.
  cache.push_front(CachedSource{key, MakeSource(key)});
  if (cache.size() > kMaxGlyphSources) {
    cache.pop_back();
  }
  return cache.front().source;
}

std::u16string_view FaceNameOf(const LOGFONTW& logFont) {
  size_t length = 0;
  // A name may fill the whole array without a terminating zero, so the bound is tested before the
  // character is read.
  while (length < LF_FACESIZE && logFont.lfFaceName[length] != 0) {
    ++length;
  }
  return std::u16string_view(logFont.lfFaceName, length);
}

SourceKey KeyFor(const LOGFONTW& logFont) {
  SourceKey key;
  key.family = g_testFaceOverride ? FaceFamily::kTest : FamilyForName(FaceNameOf(logFont));
  key.bold = logFont.lfWeight >= kBoldWeight;
  key.italic = logFont.lfItalic != 0;
  key.monochrome = logFont.lfQuality == NONANTIALIASED_QUALITY;
  // The sign is kept because it chooses the rule: 16 asks for a cell of 16 pixels, -16 for an em
  // of 16 pixels.
  key.height = logFont.lfHeight == 0 ? DefaultFontHeight() : std::clamp<LONG>(logFont.lfHeight, -kMaxHeight, kMaxHeight);
  if (key.family == FaceFamily::kTest) {
    // The test face has no internal leading: both height rules agree.
    key.height = std::abs(key.height);
    // TestFace takes only a height, so clearing these lets all its requests of one height share a
    // cache entry.
    key.bold = key.italic = key.monochrome = false;
  }
  return key;
}

}  // namespace

void SetTestFaceOverride(bool enabled) { g_testFaceOverride = enabled; }

bool TestFaceOverride() { return g_testFaceOverride; }

// The result is negative, an em height: 96 dpi gives -12 and 144 dpi gives -18. The minimum of 1
// keeps it from being 0, which in a LOGFONT means the default itself.
int DefaultFontHeight() { return -std::max(1, 12 * GetScreenMetrics().dpi / 96); }

GdiObject* StockSystemFont() {
  // Built on the first call only. Its lfHeight stays 0, so its size comes from DefaultFontHeight
  // when its glyphs are first resolved.
  static GdiObject* font = [] {
    auto object = std::make_unique<FontObject>();
    object->stock = true;
    object->logFont.lfWeight = FW_NORMAL;
    return RegisterGdiObject(std::move(object));
  }();
  return font;
}

HFONT CreateFontIndirectW(const LOGFONTW* logFont) {
  if (logFont == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto font = std::unique_ptr<FontObject>(new (std::nothrow) FontObject());
  if (font == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  font->logFont = *logFont;
  return RegisterGdiObject(std::move(font));
}

FontObject& SelectedFont(const DeviceContext& dc) {
  // The kind test is what makes the downcast below valid; a selected object of another kind is
  // passed over for the stock font.
  GdiObject* font = dc.font != nullptr && dc.font->kind == GdiKind::kFont ? dc.font : StockSystemFont();
  return static_cast<FontObject&>(*font);
}

GlyphSource& FontGlyphs(FontObject& font) {
  // Later changes to logFont do not select new glyphs once a source is held. Resolving again can
  // free the old source, so a reference from an earlier call must not be kept across a switch of
  // the option.
  if (font.glyphs == nullptr || font.resolvedWithTestFace != g_testFaceOverride) {
    font.glyphs = AcquireSource(KeyFor(font.logFont));
    font.resolvedWithTestFace = g_testFaceOverride;
  }
  return *font.glyphs;
}

void FillTextMetrics(FontObject& font, TEXTMETRICW& metrics) {
  const FaceMetrics& face = FontGlyphs(font).Metrics();
  metrics = TEXTMETRICW{};
  metrics.tmHeight = face.ascent + face.descent;
  metrics.tmAscent = face.ascent;
  metrics.tmDescent = face.descent;
  metrics.tmInternalLeading = face.internalLeading;
  metrics.tmAveCharWidth = face.averageWidth;
  metrics.tmMaxCharWidth = face.maxWidth;
  // Reports the weight asked for, not that of the file drawn: 650 stays 650 although the bold face
  // is used, and 0 becomes 400.
  metrics.tmWeight = font.logFont.lfWeight == 0 ? FW_NORMAL : font.logFont.lfWeight;
  metrics.tmDigitizedAspectX = GetScreenMetrics().dpi;
  metrics.tmDigitizedAspectY = GetScreenMetrics().dpi;
  metrics.tmFirstChar = 0x20;
  metrics.tmLastChar = 0xFFFC;
  metrics.tmDefaultChar = 0xFFFD;
  metrics.tmBreakChar = 0x20;
  metrics.tmItalic = font.logFont.lfItalic != 0 ? 1 : 0;
  metrics.tmUnderlined = font.logFont.lfUnderline != 0 ? 1 : 0;
  metrics.tmStruckOut = font.logFont.lfStrikeOut != 0 ? 1 : 0;
  // Proportional faces report 4 | 1 = 5, fixed-pitch ones 4.
  metrics.tmPitchAndFamily = static_cast<BYTE>(TMPF_TRUETYPE | (face.fixedPitch ? 0 : TMPF_FIXED_PITCH));
  metrics.tmCharSet = font.logFont.lfCharSet;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
  DeviceContext* dc = FindDeviceContext(hdc);
  if (dc == nullptr || metrics == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FillTextMetrics(SelectedFont(*dc), *metrics);
  return TRUE;
}

}  // namespace nubrio::platform
