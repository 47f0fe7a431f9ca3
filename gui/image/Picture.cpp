/*
 * Lends a picture's encoded bytes to the code that draws or decodes them: each use maps the
 * source, works and unmaps. Decode reads the header, records format and natural size, and gives up
 * the source when no format results; Draw hands the still encoded bytes to the surface. One flags
 * byte holds format, reduced mark and placement, so a change to one must mask out the others.
 */
#include "gui/image/Picture.h"

#include "gui/image/GifImage.h"
#include "gui/image/PictureSource.h"
#include "gui/image/ResourceImage.h"
#include "gui/surface/DrawingSurface.h"

namespace nubrio {

Picture::Picture(PictureSource* source) : m_source(source) {}

Picture::~Picture() { ReleaseSource(); }

void Picture::ReleaseSource() {
  if (m_source != nullptr) {
    m_source->Release();
    m_source = nullptr;
  }
}

bool Picture::MapData(const std::uint8_t*& data, std::uint32_t& size) {
  return m_source != nullptr && m_source->Map(data, size);
}

void Picture::UnmapData(const std::uint8_t* data, std::uint32_t size) {
  if (m_source != nullptr) {
    m_source->Unmap(data, size);
  }
}

bool Picture::Draw(DrawingSurface& surface, const Rect& rect, const Rect* clip) {
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (!MapData(data, size)) {
    return false;
  }
  // The placement sits in the top two bits of the byte, so the shift alone leaves 0 to 3. Without
  // a clip the picture's own rectangle bounds the drawing.
  const bool drawn = surface.DrawGifPicture(rect, clip != nullptr ? *clip : rect, data, size, m_flags >> kPlacementShift);
  UnmapData(data, size);
  return drawn;
}

bool Picture::GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) {
  size = m_natural;
  widthKnown = true;
  heightKnown = true;
  return m_source != nullptr;
}

bool Picture::SetDisplaySize(const Size& size, RefCounted* link) {
  m_displayed = size;
  m_link.Assign(link);
  // A link rules out the reduced mark: 200x100 shown at 100x50 sets kReduced without a link and
  // clears it with one.
  const bool reduced = link == nullptr && (size.width < m_natural.width || size.height < m_natural.height);
  m_flags = static_cast<std::uint8_t>(reduced ? m_flags | kReduced : m_flags & ~kReduced);
  return reduced;
}

void Picture::SetPlacement(const Rect& rect, std::uint8_t placement) {
  m_placement = rect;
  // Placement 2 on flags 0x22 gives 0xA2: the GIF and reduced bits survive.
  m_flags = static_cast<std::uint8_t>((m_flags & ~(3u << kPlacementShift)) | ((placement & 3u) << kPlacementShift));
}

bool Picture::GetUrlText(StringSlice& out) const {
  if (m_url.IsPageOrBookKind()) {
    return false;
  }
  return m_url.GetFullText(out);
}

void Picture::SetDecoded(std::uint8_t format, const Size& natural) {
  m_flags = static_cast<std::uint8_t>((m_flags & ~(kFormatBits | kAnswerBit)) | (format & kFormatBits));
  m_natural = natural;
}

bool Picture::RenderToDC(DrawingSurface& /*surface*/, GdiBitmapDc& /*target*/) { return false; }

bool Picture::Decode(std::uint32_t /*kind*/) {
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (!MapData(data, size)) {
    ReleaseSource();
    return false;
  }
  GifImage image;
  const bool parsed = image.Init(data, size, true) == 0 && image.IsValid();
  const PictureFormat format = image.Format();
  if (parsed && (format == PictureFormat::kGif || format == PictureFormat::kBmp)) {
    SetDecoded(format == PictureFormat::kGif ? kFormatGif : kFormatBmp, Size{image.Width(), image.Height()});
  }
  UnmapData(data, size);
  // The format bits serve as the result, zero until SetDecoded has run. The unmapping comes first
  // because ReleaseSource clears m_source, after which UnmapData does nothing.
  if (Format() == 0) {
    ReleaseSource();
    return false;
  }
  return true;
}

Picture* Picture::FromResource(const void* owner, std::uint32_t id) { return ResourceImage::Create(owner, id); }

}  // namespace nubrio
