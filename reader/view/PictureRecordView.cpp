/*
 * Shows one picture record of a book as content filling its view. Open fetches the record's bytes
 * and checks them with a GifImage first, so a view exists only for a picture that passed, and Draw
 * paints straight from those bytes. The view borrows them from the resource it holds and releases
 * them in its destructor. Saved state is only a tag and a version, since the position is handed
 * over outside the stream.
 */
#include "reader/view/PictureRecordView.h"

#include "book/document/BookResource.h"
#include "book/document/Document.h"
#include "gui/image/GifImage.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderSettings.h"
#include "reader/view/DocumentView.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kCentred = 2;

}  // namespace

PictureRecordView::PictureRecordView(DocumentView& owner, std::uint32_t record)
    : m_owner(owner), m_part(*this), m_record(record) {
  // White stays when the owner has no settings.
  m_background.Set(255, 255, 255);
  if (owner.GetSettings() != nullptr) {
    m_background.value = owner.GetSettings()->GetColor45();
  }
}

PictureRecordView::~PictureRecordView() {
  // The part goes first, because its Draw reads the data released below.
  m_part.Detach();
  if (m_resource) {
    m_resource->ReleaseData();
  }
}

std::unique_ptr<PictureRecordView> PictureRecordView::Open(DocumentView& owner, Document& document,
                                                           std::uint32_t record) {
  RefPtr<BookResource> resource = document.OpenResourceByNumber(record);
  const std::uint8_t* data = nullptr;
  std::uint64_t size = 0;
  if (!resource || !resource->GetData(data, size)) {
    return nullptr;
  }
  GifImage probe;
  // The size is tested before the cast, which would cut a longer one short. No view exists yet to
  // release the data, so this path does it.
  if (size > 0xFFFFFFFFu || probe.Init(data, static_cast<std::uint32_t>(size), true) != 0 || !probe.IsValid()) {
    resource->ReleaseData();
    return nullptr;
  }
  auto view = std::unique_ptr<PictureRecordView>(new PictureRecordView(owner, record));
  view->m_resource = std::move(resource);
  view->m_data = data;
  view->m_size = static_cast<std::uint32_t>(size);
  return view;
}

bool PictureRecordView::RestoreState(std::int32_t /*position*/, std::uint32_t /*flags*/, ByteStream& stream) {
  std::uint32_t head[2] = {};
  return stream.ReadWordsBigEndian(head, 2) && head[0] == kStateTag && head[1] == kStateVersion;
}

bool PictureRecordView::SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) {
  position = m_referencePosition;
  flags = 0;
  const std::uint32_t head[2] = {kStateTag, kStateVersion};
  return stream.WriteWordsBigEndian(head, 2);
}

void PictureRecordView::Part::Draw(const Rect* /*dirty*/) {
  DrawingSurface* surface = m_owner.m_owner.GetSurface();
  if (surface == nullptr || m_rect.IsEmpty()) {
    return;
  }
  surface->SetBackColor(m_owner.m_background);
  surface->SetForeColor(m_owner.m_background);
  surface->DrawRect(m_rect, true);
  (void)surface->DrawGifPicture(m_rect, m_rect, m_owner.m_data, m_owner.m_size, kCentred);
}

Rect& PictureRecordView::Part::Arrange(Rect& out, const Rect& available) {
  m_rect = available;
  SetArranged(true);
  // The whole area is taken, leaving an empty strip below: y 10 with height 200 gives y 210,
  // height 0.
  out = Rect{available.x, available.y + available.height, available.width, 0};
  return out;
}

}  // namespace nubrio
