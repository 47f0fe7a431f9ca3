/*
 * Turns a document's resource into a decoded picture. OpenUrlText resolves a URL text to a
 * document and passes it to OpenRecord, which fetches the resource and tries up to two decoders
 * through MakeDecoded. Each attempt reads the bytes through a new ResourcePicture, which holds a
 * reference to the resource.
 */
#include "book/document/DocumentPicture.h"

#include <new>
#include <utility>

#include "book/document/BookResource.h"
#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "gui/image/DecodedImage.h"
#include "gui/image/Picture.h"
#include "gui/image/PictureSource.h"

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
    // The size goes out in 32 bits: a length of 0x100000000 would be cast to 0. The data is
    // already held here, so it is released before failing.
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
  // Private, so that the object can only live on the heap and end through Release.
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
    // No picture was built to take the source, so it is released here; after a failed Decode only
    // the picture is.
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

// The platform's decoder takes what the reader's own does not (PNG,
// JPEG); kind 3 asks for it alone.
Picture* DocumentPicture::OpenRecord(Document& document, std::uint32_t index, std::uint32_t kind) {
  RefPtr<BookResource> resource = document.OpenResourceByNumber(index);
  if (!resource) {
    return nullptr;
  }
  Picture* picture = nullptr;
  if (kind != Picture::kPlatformDecoded) {
    picture = MakeDecoded<Picture>(resource, kind);
  }
  // Reached for the platform-only kind and also when the first decoder failed, with a fresh source
  // over the same resource.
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

Picture* DocumentPicture::OpenUrlText(DocumentManager& manager, const StringSlice& text,
                                      const ParsedUrl* base, std::uint32_t index) {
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
  // Resource 0 is opened whatever the index, which goes only into the URL.
  Picture* picture = OpenRecord(*document, 0, 0);
  if (picture != nullptr) {
    // Replaces the URL that OpenRecord set, whose anchor number is 0.
    picture->SetUrl(url);
    picture->SetAlternativeText(text);
  }
  return picture;
}

}  // namespace nubrio
