// Fonts and text: the cache of platform fonts, the built-in faces drawn by
// the glyph renderer into the staging buffer, and the text primitives.
#include <algorithm>
#include <cstring>
#include <string>

#include "gui/surface/DrawingSurface.h"
#include "gui/surface/FontCache.h"
#include "platform/font/DrawText.h"
#include "platform/font/Font.h"
#include "platform/font/TextOut.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/Paint.h"

namespace nubrio {

using namespace platform;

namespace {

// Selects fonts and draws or measures text along two paths. SetFont only records a descriptor;
// RealizeFont later either loads a built-in face into the glyph renderer or selects a cached
// platform font into the device context, and the text methods branch on which of the two happened.
// Platform text goes straight to the device context. Built-in text must be bracketed by
// OpenGlyphArea and CloseGlyphArea: the first prepares an 8-bit staging bitmap, DrawText renders
// into it, and the second copies the result to the surface.
constexpr std::uint8_t kFallbackFace = 1;

}  // namespace

void DrawingSurface::SetFont(const FontDescriptor& font) {
  m_font = font;
  // Nothing is created until a text method calls RealizeFont, so a font can be set while no update
  // is open.
  m_fontRealized = false;
  m_decorated = (font.style & (FontDescriptor::kUnderline | FontDescriptor::kStrikeOut)) != 0;
}

void DrawingSurface::SelectFontSizeFace(std::int8_t size, std::uint8_t face) {
  // The position sits in the style byte from bit 4 up, above the style flags, which all stay clear
  // here.
  SetFont(FontDescriptor{size, static_cast<std::uint8_t>(FontDescriptor::kNormalPosition << 4), face});
}

// Face 0 empties every occupied slot; another value empties only the slots of that face. Clearing
// m_fontRealized makes the next text call look its font up again.
void DrawingSurface::ReleaseFonts(std::uint8_t face) {
  for (FontSlot& slot : m_fonts) {
    if (slot.font != nullptr && (face == 0 || slot.descriptor.face == face)) {
      DeleteObject(slot.font);
      slot = FontSlot{};
    }
  }
  m_fontRealized = false;
}

bool DrawingSurface::IsBuiltInFace() const {
  return m_fontTable != nullptr && m_fontTable->GetEntryFlag(m_font.face) != 0;
}

bool DrawingSurface::RealizeBuiltInFont() {
  const FontCacheEntry* entry = m_fontTable->At(m_font.face);
  if (entry == nullptr) {
    return false;
  }
  if (m_loadedFace != m_font.face) {
    // Forgotten before loading, so that a failed LoadFace cannot leave the previous face recorded
    // as loaded.
    m_loadedFace = -1;
    // The zeroed extra element ends the name even when the table entry has no terminator of its
    // own.
    char16_t name[FontCacheEntry::kNameSize + 1] = {};
    std::memcpy(name, entry->name, sizeof entry->name);
    if (!m_renderer.LoadFace(name)) {
      return false;
    }
    m_loadedFace = m_font.face;
  }
  bool bold = (m_font.style & FontDescriptor::kBold) != 0;
  bool italic = (m_font.style & FontDescriptor::kItalic) != 0;
  if (!m_renderer.SelectSize(nullptr, std::abs(m_font.size), bold, italic, 8)) {
    // Forces a fresh LoadFace on the next attempt instead of relying on a face that refused this
    // size.
    m_loadedFace = -1;
    return false;
  }
  // The staging buffer outlives font changes, so the renderer is pointed at it again after the new
  // size is selected.
  if (m_staging.pixels != nullptr) {
    m_renderer.SetTarget(m_staging.pixels, m_staging.stride, static_cast<std::uint32_t>(m_staging.height), 8,
                         false);
  }
  return true;
}

// Returns the platform font for a descriptor, creating it on a miss. Slots are replaced by least
// recent use: each hit or creation takes a new value from m_fontCounter, and the lowest stamp goes
// first. The cache owns the handle, so callers must not delete it.
HFONT DrawingSurface::CachedFont(const FontDescriptor& descriptor) {
  for (FontSlot& slot : m_fonts) {
    if (slot.font != nullptr && slot.descriptor == descriptor) {
      slot.stamp = ++m_fontCounter;
      return slot.font;
    }
  }
  // With false the first empty slot wins and an occupied one is given up only when the cache is
  // full. With true empty slots are skipped, so null means that there is nothing left to evict.
  auto leastUsed = [this](bool occupiedOnly) -> FontSlot* {
    FontSlot* victim = nullptr;
    for (FontSlot& slot : m_fonts) {
      if (occupiedOnly && slot.font == nullptr) {
        continue;
      }
      if (!occupiedOnly && slot.font == nullptr) {
        return &slot;
      }
      if (victim == nullptr || slot.stamp < victim->stamp) {
        victim = &slot;
      }
    }
    return victim;
  };
  FontSlot* victim = leastUsed(false);
  LOGFONTW logFont;
  const FontCacheEntry* entry = m_fontTable != nullptr ? m_fontTable->At(descriptor.face) : nullptr;
  if (entry != nullptr) {
    for (int i = 0; i < LF_FACESIZE - 1 && entry->name[i] != 0; ++i) {
      logFont.lfFaceName[i] = entry->name[i];
    }
  }
  int dpi = GetDeviceCaps(m_currentDc, LOGPIXELSY);
  // The factor is a whole number: 192 dpi turns a size of -12 into -24, while 120 dpi leaves it at
  // -12.
  logFont.lfHeight = dpi > 96 ? descriptor.size * (dpi / 96) : descriptor.size;
  logFont.lfWeight = (descriptor.style & FontDescriptor::kBold) != 0 ? FW_BOLD : FW_NORMAL;
  logFont.lfItalic = (descriptor.style & FontDescriptor::kItalic) != 0;
  logFont.lfUnderline = (descriptor.style & FontDescriptor::kUnderline) != 0;
  logFont.lfStrikeOut = (descriptor.style & FontDescriptor::kStrikeOut) != 0;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfQuality = m_clearType ? CLEARTYPE_QUALITY : DEFAULT_QUALITY;
  if (victim->font != nullptr) {
    DeleteObject(victim->font);
    victim->font = nullptr;
  }
  HFONT font = CreateFontIndirectW(&logFont);
  // When GDI cannot create the font, older fonts are given up one at a time and the creation is
  // retried. Each round empties a slot, so the loop ends. The new font still goes into the slot
  // chosen first.
  while (font == nullptr) {
    FontSlot* spare = leastUsed(true);
    if (spare == nullptr) {
      return nullptr;
    }
    DeleteObject(spare->font);
    spare->font = nullptr;
    font = CreateFontIndirectW(&logFont);
  }
  victim->font = font;
  victim->descriptor = descriptor;
  victim->stamp = ++m_fontCounter;
  return font;
}

// Makes m_font ready for use and does nothing if it already is. It needs a device context even for
// built-in faces, so measuring fails outside an update.
bool DrawingSurface::RealizeFont() {
  if (m_fontRealized) {
    return true;
  }
  if (m_currentDc == nullptr) {
    return false;
  }
  m_builtInRealized = false;
  if (IsBuiltInFace()) {
    if (RealizeBuiltInFont()) {
      m_builtInRealized = true;
      m_fontRealized = true;
    } else {
      // The descriptor itself is changed, so this face is not tried again until SetFont supplies a
      // new one.
      m_font.face = kFallbackFace;
    }
  }
  if (!m_builtInRealized) {
    HFONT font = CachedFont(m_font);
    if (font == nullptr) {
      return false;
    }
    HGDIOBJ old = SelectObject(m_currentDc, font);
    // Only the first font replaced in an update is the device context's own; ReleaseDrawingObjects
    // puts that one back.
    if (m_savedFont == nullptr) {
      m_savedFont = old;
    }
    GetTextMetricsW(m_currentDc, &m_metrics);
    m_fontRealized = true;
  }
  std::uint8_t position = m_font.Position();
  // A size of -12 gives a shift of 4 when raised and -4 when lowered. Ascent subtracts it and
  // descent adds it for platform fonts, so their line height stays the same.
  m_verticalShift = position == FontDescriptor::kRaised    ? m_font.size / -3
                    : position == FontDescriptor::kLowered ? m_font.size / 3
                                                           : 0;
  return true;
}

void DrawingSurface::DrawText(const char16_t* text, std::uint32_t length, const Point& point) {
  if (!RealizeFont()) {
    return;
  }
  if (m_builtInRealized) {
    // Without an open glyph area there is no target, and the text is dropped. Otherwise surface
    // coordinates become buffer coordinates: x 104 in an area at x 100 lands at column 4 plus the
    // margin.
    if (m_staging.pending) {
      bool underline = (m_font.style & FontDescriptor::kUnderline) != 0;
      m_renderer.DrawRun(point.x - m_staging.area.x + kStagingMargin, point.y - m_staging.area.y, text, length,
                         underline);
    }
    return;
  }
  ExtTextOutW(m_currentDc, point.x, point.y, 0, nullptr, text, length, nullptr);
}

void DrawingSurface::DrawTextInRect(const char16_t* text, std::uint32_t length, const Rect& rect,
                                    std::uint32_t format) {
  if (!RealizeFont() || m_builtInRealized) {
    return;
  }
  RECT area{rect.x, rect.y, static_cast<LONG>(rect.Right()), static_cast<LONG>(rect.Bottom())};
  DrawTextW(m_currentDc, text, static_cast<int>(length), &area, format);
}

void DrawingSurface::DrawUnderline(const Point& left, std::int32_t width) {
  if (!m_decorated || !RealizeFont()) {
    return;
  }
  if (m_builtInRealized) {
    std::int32_t column = left.x - m_staging.area.x;
    // Starts one column early unless that would fall below column 1: column 5 becomes 4, but 1
    // stays 1.
    std::int32_t from = column - 1 < 1 ? column : column - 1;
    m_renderer.DrawUnderline(from, column + width, left.y - m_staging.area.y);
    return;
  }
  // The font draws its own underline or strike-out under spaces; enough of
  // them to cover the whole width.
  SIZE space{};
  GetTextExtentExPointW(m_currentDc, u" ", 1, 0, nullptr, nullptr, &space);
  // Rounds up and adds one spare space: width 50 with 4-pixel spaces gives 13 + 1 = 14. The
  // surplus is clipped at the right edge of the rectangle. If a space has no measured width, 64
  // are used.
  std::int64_t count = space.cx > 0 ? (std::int64_t{width} + space.cx - 1) / space.cx + 1 : 64;
  std::u16string spaces(static_cast<std::size_t>(std::clamp<std::int64_t>(count, 1, 4096)), u' ');
  RECT area{left.x, left.y, left.x + width, left.y + 1000};
  DrawTextW(m_currentDc, spaces.data(), static_cast<int>(spaces.size()), &area, DT_SINGLELINE | DT_NOPREFIX);
}

void DrawingSurface::DrawMultilineText(const char16_t* text, std::uint32_t length, const Point& point) {
  if (!RealizeFont()) {
    return;
  }
  std::int32_t lineHeight = GetFontAscent() + GetFontDescent();
  Point at = point;
  std::uint32_t start = 0;
  std::uint32_t i = 0;
  // Runs up to i == length so that the last line is drawn without a closing break. Text "a\r\nb"
  // gives two lines, and "a\n" gives "a" followed by an empty line.
  while (i <= length) {
    if (i < length && text[i] != u'\r' && text[i] != u'\n') {
      ++i;
      continue;
    }
    DrawText(text + start, i - start, at);
    at.y += lineHeight;
    if (i < length) {
      ++i;
      // A CR or LF right after the first belongs to the same break.
      if (i < length && (text[i] == u'\r' || text[i] == u'\n')) {
        ++i;
      }
    } else {
      break;
    }
    start = i;
  }
}

// The size is zeroed first, so it holds zeros whenever false is returned.
bool DrawingSurface::MeasureText(const char16_t* text, std::uint32_t length, Size& out) {
  out = Size{};
  if (!RealizeFont()) {
    return false;
  }
  if (m_builtInRealized) {
    out = Size{m_renderer.Measure(text, length).Total(), m_renderer.LineHeight()};
    return true;
  }
  SIZE size{};
  if (!GetTextExtentExPointW(m_currentDc, text, static_cast<int>(length), 0, nullptr, nullptr, &size)) {
    return false;
  }
  out = Size{size.cx, size.cy};
  return true;
}

// Returns how many leading char16_t units fit into maxWidth; 0 also stands for a failed font or
// measurement.
std::uint32_t DrawingSurface::FitText(const char16_t* text, std::uint32_t length, std::int32_t maxWidth) {
  if (!RealizeFont()) {
    return 0;
  }
  if (m_builtInRealized) {
    return m_renderer.FitCount(text, length, maxWidth);
  }
  INT fit = 0;
  SIZE size{};
  if (!GetTextExtentExPointW(m_currentDc, text, static_cast<int>(length), maxWidth, &fit, nullptr, &size)) {
    return 0;
  }
  return static_cast<std::uint32_t>(std::max(fit, 0));
}

std::int32_t DrawingSurface::GetFontAscent() {
  if (!RealizeFont()) {
    return 0;
  }
  return m_builtInRealized ? m_renderer.Ascent() : m_metrics.tmAscent - m_verticalShift;
}

std::int32_t DrawingSurface::GetFontDescent() {
  if (!RealizeFont()) {
    return 0;
  }
  return m_builtInRealized ? m_renderer.LineHeight() - m_renderer.Ascent() : m_metrics.tmDescent + m_verticalShift;
}

bool DrawingSurface::OpenGlyphArea(const Rect& area, std::uint8_t background) {
  // Platform fonts need no staging, so the caller may go on and draw directly.
  if (!IsBuiltInFace()) {
    return true;
  }
  if (area.IsEmpty() || area.width > 8192 || area.height > 8192) {
    return false;
  }
  // The run is drawn kStagingMargin columns in, so a reused buffer needs
  // the whole margin on both sides, not just a little slack.
  bool reuse = m_staging.pixels != nullptr && m_staging.width >= area.width + 2 * kStagingMargin &&
               m_staging.height >= area.height;
  if (reuse) {
    std::memset(m_staging.pixels, m_renderer.BackgroundIndex(),
                static_cast<std::size_t>(m_staging.stride) * static_cast<std::size_t>(m_staging.height));
  } else {
    FreeStaging();
    BITMAPINFO info;
    info.bmiHeader.biWidth = area.width + 2 * kStagingMargin;
    // A negative height makes the bitmap top-down, so row 0 in memory is the top row.
    info.bmiHeader.biHeight = -area.height;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP dib = memory != nullptr ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (dib == nullptr) {
      if (memory != nullptr) {
        DeleteDC(memory);
      }
      return false;
    }
    m_staging.dc = memory;
    m_staging.dib = dib;
    m_staging.previous = SelectObject(memory, dib);
    m_staging.pixels = static_cast<std::uint8_t*>(bits);
    m_staging.width = info.bmiHeader.biWidth;
    m_staging.height = area.height;
    // DIB rows are padded to four bytes: a width of 101 gives a stride of 104.
    m_staging.stride = (static_cast<std::uint32_t>(m_staging.width) + 3u) & ~3u;
    std::memset(m_staging.pixels, m_renderer.BackgroundIndex(),
                static_cast<std::size_t>(m_staging.stride) * static_cast<std::size_t>(m_staging.height));
  }
  m_renderer.SetTarget(m_staging.pixels, m_staging.stride, static_cast<std::uint32_t>(m_staging.height), 8, false);
  m_staging.area = area;
  m_staging.background = background;
  m_staging.pending = true;
  return true;
}

void DrawingSurface::CloseGlyphArea() {
  if (!m_staging.pending) {
    return;
  }
  m_staging.pending = false;
  const std::uint8_t* palette = m_renderer.Palette();
  if (palette != nullptr) {
    RGBQUAD quads[256];
    for (int i = 0; i < 256; ++i) {
      // The palette holds red, green and blue in that order, four bytes per entry, while RGBQUAD
      // starts with blue.
      quads[i] = RGBQUAD{palette[4 * i + 2], palette[4 * i + 1], palette[4 * i], 0};
    }
    SetDIBColorTable(m_staging.dc, 0, 256, quads);
  }
  if (m_currentDc != nullptr) {
    // Copies from behind the left margin, so whatever a glyph paints into the margins is cut off.
    // The buffer is kept for the next area.
    BitBlt(m_currentDc, m_staging.area.x, m_staging.area.y, m_staging.area.width, m_staging.area.height, m_staging.dc,
           kStagingMargin, 0, SRCCOPY);
    InvalidateRect(&m_staging.area);
  }
}

void DrawingSurface::FreeStaging() {
  if (m_staging.dc != nullptr) {
    // The bitmap must leave the device context before it can be deleted, hence this order.
    // Resetting the structure afterwards clears pixels, which OpenGlyphArea and RealizeBuiltInFont
    // test.
    SelectObject(m_staging.dc, m_staging.previous);
    DeleteDC(m_staging.dc);
  }
  if (m_staging.dib != nullptr) {
    DeleteObject(m_staging.dib);
  }
  m_staging = GlyphStaging{};
}

}  // namespace nubrio
