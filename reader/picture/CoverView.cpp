/*
 * Renders a cover into a bitmap and draws it fitted to the page, with the rest filled by the
 * background colour. SetImage passes the picture's size to m_fit and Part::Arrange passes the
 * view's, while Draw joins the two and paints plain background until both a rendered picture and a
 * fit exist. A tap, a key or a return command ends in Part::DoCommand, which has the display lay
 * out the active page again.
 */
#include "reader/picture/CoverView.h"

#include "book/decode/BookReader.h"
#include "book/document/Document.h"
#include "gui/image/Picture.h"
#include "gui/surface/DibBitmap.h"
#include "gui/surface/DrawingSurface.h"
#include "reader/picture/PictureStateRecords.h"
#include "reader/view/ViewDisplay.h"
#include "reader/view/ViewHost.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

CoverView::CoverView(ViewSurroundings& owner,
                     ViewDisplay& display)
    : m_owner(owner),
      m_display(display),
      m_part(*this) {
  m_background.Set(255, 255, 255);
  if (DrawingSurface* surface = owner.GetSurface()) {
    m_image = std::make_unique<DibBitmap>(*surface);
  }
}

// Members are destroyed in reverse order, m_image before m_part, so the part is detached here
// while everything its Draw reads still exists.
CoverView::~CoverView() { m_part.Detach(); }

bool CoverView::FindCoverRecord(Document& document, std::uint32_t& record) {
  // Only a document with a Palm database is asked for its reader; record is left to GetCoverRecord
  // and stays untouched when the cast gives null.
  auto* book = document.GetPalmDatabase() != nullptr ? dynamic_cast<BookReader*>(document.GetReader()) : nullptr;
  return book != nullptr && book->GetHeader().GetCoverRecord(record);
}

std::uint32_t CoverView::SetImage(Picture* picture) {
  // m_image is null when the owner had no surface at construction, and that counts as a failed
  // render.
  m_rendered = picture != nullptr && m_image != nullptr && m_image->CreateFromPicture(*picture);
  if (!m_rendered) {
    return 1;
  }
  m_fit.SetImageSize(m_image->GetSize().width, m_image->GetSize().height);
  return 0;
}

bool CoverView::RestoreState(std::int32_t /*position*/, std::uint32_t /*flags*/, ByteStream& stream) {
  return ReadCoverViewRecord(stream);
}

bool CoverView::SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) {
  position = -1;
  flags = 0;
  return WriteCoverViewRecord(stream);
}

void CoverView::Draw(const Rect* /*dirty*/) {
  DrawingSurface* surface = m_owner.GetSurface();
  const Rect& rect = m_part.GetRect();
  if (surface == nullptr || rect.IsEmpty()) {
    return;
  }
  surface->BeginUpdate(false);
  surface->SetBackColor(m_background);
  surface->SetForeColor(m_background);
  if (!m_rendered || !m_fit.IsFitted()) {
    surface->FillRect(rect);
  } else {
    DrawPicture(*surface);
  }
  surface->EndUpdate();
  surface->InvalidateRect(&rect);
}

// The picture is stretched whole into its shown place with the view as the
// clip; its bands are filled around it.
void CoverView::DrawPicture(DrawingSurface& surface) {
  const Rect& rect = m_part.GetRect();
  for (std::uint32_t number = 0; number < CoverFit::kBandCount; ++number) {
    if (std::optional<Rect> band = m_fit.GetBand(number)) {
      surface.FillRect(Rect{rect.x + band->x, rect.y + band->y, band->width, band->height});
    }
  }
  const Rect& shown = m_fit.GetShown();
  const Rect placed{rect.x + shown.x, rect.y + shown.y, shown.width, shown.height};
  const Size& size = m_image->GetSize();
  // At equal size the pixels are copied straight. Otherwise the clip is narrowed inside a pushed
  // state, so that PopState gives later drawing its old clip back.
  if (size.width == shown.width && size.height == shown.height) {
    surface.BlitBitmap(m_image->Image(), Point{}, placed);
  } else if (surface.PushState()) {
    surface.IntersectClip(rect);
    surface.StretchBlit(m_image->Image(), Rect{0, 0, size.width, size.height}, placed);
    surface.PopState();
  }
}

bool CoverView::Part::DoCommand(std::uint32_t command, std::uint32_t /*argument*/) {
  if (command != kReturnCommand && command != 23) {
    return false;
  }
  // The view destroys this content on the way.
  m_owner.m_display.RelayoutActivePage();
  // This part may already be destroyed here, so no member may be read after the relayout.
  return true;
}

bool CoverView::Part::IsCommandEnabled(std::uint32_t command) { return command == kReturnCommand || command == 23; }

Rect& CoverView::Part::Arrange(Rect& out, const Rect& available) {
  m_rect = available;
  SetArranged(true);
  m_owner.m_fit.SetViewSize(available.width, available.height);
  // The page takes all the space: from {0, 0, 320, 480} the rest handed back is {0, 480, 320, 0}.
  out = Rect{available.x, available.y + available.height, available.width, 0};
  return out;
}

}  // namespace nubrio
