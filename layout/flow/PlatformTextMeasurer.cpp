/*
 * Answers text widths and font metrics from a memory device context that the object creates and
 * owns. SetFont turns a layout font into a GDI font and leaves it selected there; the measuring
 * calls ask about whatever is selected, so SetFont has to come first. Without a context the
 * answers are 0.
 */
#include "layout/flow/PlatformTextMeasurer.h"

#include <algorithm>

#include "layout/style/StyleRecord.h"
#include "platform/font/Font.h"
#include "platform/font/TextOut.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"

namespace nubrio {
namespace {

void CopyFaceName(std::u16string_view name, platform::LOGFONTW& logFont) {
  // One place is held back for the terminating zero, so a longer name is cut.
  const std::size_t length = std::min<std::size_t>(name.size(), platform::LF_FACESIZE - 1);
  std::copy_n(name.data(), length, logFont.lfFaceName);
  logFont.lfFaceName[length] = 0;
}

}  // namespace

PlatformTextMeasurer::PlatformTextMeasurer(Faces faces) : m_faces(faces), m_dc(platform::CreateCompatibleDC(nullptr)) {}

PlatformTextMeasurer::~PlatformTextMeasurer() {
  // The context goes before the font, since GDI does not delete a font still selected into a live
  // context.
  if (m_dc != nullptr) {
    platform::DeleteDC(m_dc);
  }
  if (m_font != nullptr) {
    platform::DeleteObject(m_font);
  }
}

void PlatformTextMeasurer::SetFont(const LayoutFont& font) {
  // Before the first selection font may equal the initial m_current, so equality alone does not
  // prove that it is selected.
  if (m_selected && font == m_current) {
    return;
  }
  platform::LOGFONTW logFont;
  // GDI takes a height of 0 as a request for its default size, so 0 and below become 1.
  logFont.lfHeight = std::max<std::int32_t>(font.size, 1);
  logFont.lfWeight = (font.flags & kFontBold) != 0 ? platform::FW_BOLD : platform::FW_NORMAL;
  logFont.lfItalic = (font.flags & kFontItalic) != 0 ? 1 : 0;
  logFont.lfUnderline = (font.flags & kFontUnderline) != 0 ? 1 : 0;
  logFont.lfStrikeOut = (font.flags & kFontStrikeOut) != 0 ? 1 : 0;
  if (m_faces == Faces::kTest) {
    CopyFaceName(u"plat-test", logFont);
  } else {
    CopyFaceName(font.face == kFaceFixedPitch ? u"DejaVu Sans Mono" : u"DejaVu Sans", logFont);
  }
  platform::HFONT made = platform::CreateFontIndirectW(&logFont);
  if (made == nullptr || m_dc == nullptr) {
    return;
  }
  // Selecting the new font first releases the old one from the context, so that it can be deleted.
  platform::SelectObject(m_dc, made);
  if (m_font != nullptr) {
    platform::DeleteObject(m_font);
  }
  m_font = made;
  m_current = font;
  m_selected = true;
}

std::int32_t PlatformTextMeasurer::MeasureText(std::u16string_view text) {
  platform::SIZE size;
  if (m_dc == nullptr ||
      !platform::GetTextExtentExPointW(m_dc, reinterpret_cast<const platform::WCHAR*>(text.data()),
                                       static_cast<int>(text.size()), 0, nullptr, nullptr, &size)) {
    return 0;
  }
  return size.cx;
}

std::int32_t PlatformTextMeasurer::GetFontAscent() {
  platform::TEXTMETRICW metrics;
  return m_dc != nullptr && platform::GetTextMetricsW(m_dc, &metrics) ? metrics.tmAscent : 0;
}

std::int32_t PlatformTextMeasurer::GetFontDescent() {
  platform::TEXTMETRICW metrics;
  return m_dc != nullptr && platform::GetTextMetricsW(m_dc, &metrics) ? metrics.tmDescent : 0;
}

}  // namespace nubrio
