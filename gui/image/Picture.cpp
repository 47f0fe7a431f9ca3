#include "gui/image/Picture.h"

#include <new>

#include "book/document/BookResource.h"
#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "gui/image/DecodedImage.h"
#include "gui/image/GifImage.h"
#include "gui/image/PictureSource.h"
#include "gui/image/ResourceImage.h"
#include "gui/surface/DrawingSurface.h"

namespace nubrio {
namespace {

// A document resource as the bytes of a picture.
class ResourcePicture final : public PictureSource {
 public:
  explicit ResourcePicture(RefPtr<BookResource> resource) : m_resource(std::move(resource)) {}

  [[nodiscard]] bool Map(const std::uint8_t*& data, std::uint32_t& size) override {
    std::uint64_t length = 0;
    if (!m_resource || !m_resource->GetData(data, length)) {
      return false;
    }
    if (length > 0xFFFFFFFF) {
      m_resource->ReleaseData();
      return false;
    }
    size = static_cast<std::uint32_t>(length);
    return true;
  }
  void Unmap(const std::uint8_t* /*data*/, std::uint32_t /*size*/) override { m_resource->ReleaseData(); }
  void Release() override { delete this; }

 private:
  ~ResourcePicture() override = default;

  RefPtr<BookResource> m_resource;
};

// A picture of the class over the resource, decoded; null when either
// fails.
template <typename Kind>
Picture* MakeDecoded(const RefPtr<BookResource>& resource, std::uint32_t kind) {
  auto* source = new (std::nothrow) ResourcePicture(resource);
  if (source == nullptr) {
    return nullptr;
  }
  auto* picture = new (std::nothrow) Kind(source);
  if (picture == nullptr) {
    source->Release();
    return nullptr;
  }
  if (!picture->Decode(kind)) {
    picture->Release();
    return nullptr;
  }
  return picture;
}

}  // namespace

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
  const bool reduced = link == nullptr && (size.width < m_natural.width || size.height < m_natural.height);
  m_flags = static_cast<std::uint8_t>(reduced ? m_flags | kReduced : m_flags & ~kReduced);
  return reduced;
}

void Picture::SetPlacement(const Rect& rect, std::uint8_t placement) {
  m_placement = rect;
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
  if (Format() == 0) {
    ReleaseSource();
    return false;
  }
  return true;
}

// The platform's decoder takes what the reader's own does not (PNG,
// JPEG); kind 3 asks for it alone.
Picture* Picture::OpenRecord(Document& document, std::uint32_t index, std::uint32_t kind) {
  RefPtr<BookResource> resource = document.OpenResourceByNumber(index);
  if (!resource) {
    return nullptr;
  }
  Picture* picture = nullptr;
  if (kind != kPlatformDecoded) {
    picture = MakeDecoded<Picture>(resource, kind);
  }
  if (picture == nullptr) {
    picture = MakeDecoded<DecodedImage>(resource, kind);
  }
  if (picture == nullptr) {
    return nullptr;
  }
  ParsedUrl url = document.GetUrl();
  (void)url.SetAnchorNumber(index);
  picture->SetUrl(url);
  return picture;
}

Picture* Picture::OpenUrlText(DocumentManager& manager, const StringSlice& text, const ParsedUrl* base,
                              std::uint32_t index) {
  ParsedUrl url;
  if (!url.SetText(text, base) || url.GetKind() == UrlKind::kLiteral) {
    return nullptr;
  }
  if (index != 0xFFFFFFFF) {
    (void)url.SetAnchorNumber(index);
  }
  // A missing picture is no error the reader is told of.
  const bool reporting = manager.SetReportErrors(false);
  RefPtr<Document> document = manager.GetDocument(url);
  (void)manager.RestoreReportErrors(reporting);
  if (!document) {
    return nullptr;
  }
  Picture* picture = OpenRecord(*document, 0, 0);
  if (picture != nullptr) {
    picture->SetUrl(url);
    picture->SetAlternativeText(text);
  }
  return picture;
}

Picture* Picture::FromResource(const void* owner, std::uint32_t id) { return ResourceImage::Create(owner, id); }

}  // namespace nubrio
