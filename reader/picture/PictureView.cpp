/*
 * Shows one decoded picture and turns pointer, key and command input into zooming and panning.
 * Part receives the input in view coordinates, m_zoom works out the shown size and offset, and
 * DrawPicture paints from these. A reduced copy in m_image spares stretching on repaints while
 * panning; it is valid for one shown size only, so changes of zoom go through AfterZoom, which
 * drops it. SetPicture and Part::Arrange must both have run before a picture appears.
 */
#include "reader/picture/PictureView.h"

#include "book/document/DocumentPicture.h"
#include "core/containers/RefCounted.h"
#include "gui/image/Picture.h"
#include "gui/surface/DibBitmap.h"
#include "gui/surface/DrawingSurface.h"
#include "gui/view/KeyEvent.h"
#include "gui/view/KeyTables.h"
#include "library/host/ReaderAction.h"
#include "reader/picture/PictureCommand.h"
#include "reader/picture/PictureStateRecords.h"
#include "reader/view/ActionRunner.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

namespace {

// A key pans as a drag from this point by one such step per unit.
constexpr std::int32_t kKeyStep = 8;

struct KeyPan {
  std::uint32_t code;
  std::int32_t dx;
  std::int32_t dy;
};
// Key codes 1 to 4 move the picture down, up, right and left, and 5 to 8 move it diagonally; the
// units are signs that PanByKey scales.
constexpr KeyPan kKeyPans[] = {
    {1, 0, 1}, {2, 0, -1}, {3, 1, 0}, {4, -1, 0}, {5, 1, 1}, {6, 1, -1}, {7, -1, 1}, {8, -1, -1},
};

}  // namespace

PictureView::PictureView(ViewSurroundings& owner) : m_owner(owner), m_part(*this) {
  m_background.Set(255, 255, 255);
  if (DrawingSurface* surface = owner.GetSurface()) {
    m_image = std::make_unique<DibBitmap>(*surface);
  }
}

// m_image is destroyed before m_part, so the part is detached first, while its Draw can still
// reach the bitmap.
PictureView::~PictureView() { m_part.Detach(); }

std::unique_ptr<PictureView> PictureView::Open(ViewSurroundings& owner, Document& document, std::uint32_t record) {
  RefPtr<Picture> picture;
  picture.Adopt(DocumentPicture::OpenRecord(document, record, 0));
  if (!picture) {
    return nullptr;
  }
  auto view = std::make_unique<PictureView>(owner);
  // SetPicture returns true on failure, so this branch discards a view whose picture did not
  // render.
  if (view->SetPicture(*picture)) {
    return nullptr;
  }
  return view;
}

bool PictureView::SetPicture(Picture& picture) {
  // Without a surface at construction there is no m_image, and loading fails here. The zoom model
  // learns a size only after a successful render, so it never describes a missing bitmap.
  m_loaded = m_image != nullptr && m_image->CreateFromPicture(picture);
  if (m_loaded) {
    m_zoom.SetPictureSize(m_image->GetSize().width, m_image->GetSize().height);
  }
  return !m_loaded;
}

bool PictureView::HasScaledCopy() const { return m_image != nullptr && !m_image->Scaled().Holder().IsEmpty(); }

bool PictureView::RestoreState(std::int32_t /*position*/, std::uint32_t /*flags*/, ByteStream& stream) {
  // The position argument is ignored, because the record carries the same word that SaveState also
  // returns as the position. A state word of -1 travels as 0xFFFFFFFF and comes back as -1.
  auto word = static_cast<std::uint32_t>(m_stateWord);
  if (!ReadPictureViewRecord(stream, word)) {
    return false;
  }
  m_stateWord = static_cast<std::int32_t>(word);
  return true;
}

bool PictureView::SaveState(std::int32_t& position, std::uint32_t& flags, ByteStream& stream) {
  position = m_stateWord;
  flags = 0;
  return WritePictureViewRecord(static_cast<std::uint32_t>(m_stateWord), stream);
}

void PictureView::SetPointerMode(PictureZoom::PointerMode mode) {
  m_zoom.SetMode(mode);
  // Panning repaints often, so the reduced copy is prepared on entering this mode; the zoom modes
  // would drop it at the next tap.
  if (mode == PictureZoom::PointerMode::kPan) {
    EnsureScaledCopy();
  }
}

void PictureView::EnsureScaledCopy() {
  // At 1:1 the bitmap itself is copied, and an enlarged picture is stretched, so only a reduced
  // one gets a copy. An existing copy is kept as it is, which is why it must be dropped when the
  // shown size changes.
  if (!m_loaded || !m_zoom.IsShownSmaller() || HasScaledCopy()) {
    return;
  }
  // A failed copy is no error: drawing stretches instead.
  (void)m_image->Scaled().CreateScaled(m_image->Image(), m_image->GetSize(), m_zoom.GetShownSize());
}

void PictureView::DropScaledCopy() {
  if (m_image != nullptr) {
    m_image->Scaled().Free();
  }
}

void PictureView::AfterZoom() {
  DropScaledCopy();
  Repaint();
}

void PictureView::PanByKey(std::int32_t dx, std::int32_t dy) {
  if (m_zoom.GetMode() != PictureZoom::PointerMode::kPan) {
    return;
  }
  // A key imitates a short drag: PointerDown only records (8, 8) in pan mode, and Drag then
  // doubles the difference. For dx = 1, dy = 0 the drag ends at (16, 8), so the picture moves 16
  // pixels right unless the clamp stops it.
  m_zoom.PointerDown(Point{kKeyStep, kKeyStep});
  m_zoom.Drag(Point{(dx + 1) * kKeyStep, (dy + 1) * kKeyStep});
  Repaint();
}

void PictureView::Repaint() {
  if (DrawingSurface* surface = m_owner.GetSurface(); surface != nullptr && !m_part.GetRect().IsEmpty()) {
    surface->Invalidate(&m_part.GetRect());
  }
}

void PictureView::RunAction(std::uint32_t action) {
  if (ActionRunner* actions = m_owner.Services().actions) {
    actions->ExecuteAction(action);
  }
}

void PictureView::Draw(const Rect* dirty) {
  DrawingSurface* surface = m_owner.GetSurface();
  const Rect& rect = m_part.GetRect();
  Rect visible = rect;
  // A null dirty rectangle means the whole part; otherwise visible is cut down to the overlap, and
  // nothing is painted when there is none.
  if (surface == nullptr || rect.IsEmpty() || (dirty != nullptr && !rect.Intersect(*dirty, visible))) {
    return;
  }
  surface->BeginUpdate(false);
  surface->SetBackColor(m_background);
  surface->SetForeColor(m_background);
  if (!m_loaded || !m_zoom.IsReady()) {
    surface->FillRect(visible);
  } else {
    DrawPicture(*surface, visible);
  }
  surface->EndUpdate();
}

// The bands around the picture take the background; the picture is copied
// at 1:1, from the scaled copy, or stretched whole into its shown place with
// the visible part as the clip, so that every part of it maps its pixels
// the same way and repainted strips meet without seams.
void PictureView::DrawPicture(DrawingSurface& surface, const Rect& visible) {
  const Rect& rect = m_part.GetRect();
  const Size& shown = m_zoom.GetShownSize();
  const Point offset = m_zoom.GetOffset();
  const Rect placed{rect.x + offset.x, rect.y + offset.y, shown.width, shown.height};
  Rect inside;
  // When the dirty strip lies wholly beside the picture, background is all it needs.
  if (!placed.Intersect(visible, inside)) {
    surface.FillRect(visible);
    return;
  }
  const std::int64_t insideRight = inside.Right();
  const std::int64_t insideBottom = inside.Bottom();
  // Above, right, below and left, without overlap: the upper and lower bands span the full width
  // and the side bands only the height of inside. With visible {0, 0, 320, 240} and a 200×100
  // picture placed at (60, 70), they are {0, 0, 320, 70}, {260, 70, 60, 100}, {0, 170, 320, 70}
  // and {0, 70, 60, 100}.
  const Rect bands[] = {
      Rect{visible.x, visible.y, visible.width, inside.y - visible.y},
      Rect{static_cast<std::int32_t>(insideRight), inside.y, static_cast<std::int32_t>(visible.Right() - insideRight),
           inside.height},
      Rect{visible.x, static_cast<std::int32_t>(insideBottom), visible.width,
           static_cast<std::int32_t>(visible.Bottom() - insideBottom)},
      Rect{visible.x, inside.y, inside.x - visible.x, inside.height},
  };
  for (const Rect& band : bands) {
    if (!band.IsEmpty()) {
      surface.FillRect(band);
    }
  }
  // This offset counts shown pixels, so it fits only sources that match the shown size, which both
  // copying branches below check first.
  const Point from{inside.x - placed.x, inside.y - placed.y};
  if (shown == m_image->GetSize()) {
    surface.BlitBitmap(m_image->Image(), from, inside);
  } else if (HasScaledCopy() && m_image->Scaled().GetSize() == shown) {
    surface.BlitBitmap(m_image->Scaled().Holder(), from, inside);
  } else if (surface.PushState()) {
    surface.IntersectClip(inside);
    surface.StretchBlit(m_image->Image(), Rect{0, 0, m_image->GetSize().width, m_image->GetSize().height}, placed);
    surface.PopState();
  }
  surface.InvalidateRect(&inside);
}

bool PictureView::Part::OnPointerDown(const Point& point) {
  const PictureZoom::PointerMode mode = m_owner.m_zoom.GetMode();
  m_owner.m_zoom.PointerDown(Local(point));
  // In pan mode PointerDown changed no zoom, so the copy can be made for the coming drag. In a
  // zoom mode it may have changed the shown size, and an older copy must go.
  if (mode == PictureZoom::PointerMode::kPan) {
    m_owner.EnsureScaledCopy();
  } else {
    m_owner.AfterZoom();
  }
  m_pressed = true;
  CapturePointer(true);
  return true;
}

bool PictureView::Part::OnPointerMove(bool buttonDown, const Point& point) {
  // While pressed, a move is still reported as handled even if there is nothing to pan.
  if (!m_pressed || !buttonDown || !m_owner.m_zoom.CanScroll()) {
    return m_pressed;
  }
  const Point before = m_owner.m_zoom.GetOffset();
  m_owner.m_zoom.Drag(Local(point));
  // A drag against an edge is clamped back to the same offset, and then no repaint is needed.
  if (!(m_owner.m_zoom.GetOffset() == before)) {
    m_owner.Repaint();
  }
  return true;
}

bool PictureView::Part::OnPointerUp(const Point& /*point*/) {
  if (!m_pressed) {
    return false;
  }
  m_pressed = false;
  ReleasePointer(0);
  if (m_owner.m_zoom.CanScroll()) {
    m_owner.Repaint();
  }
  return true;
}

bool PictureView::Part::HandleKey(const KeyEvent& key) {
  const std::uint32_t code = ResolveKeyCode(key, kKeyMode);
  for (const KeyPan& pan : kKeyPans) {
    // A pan key counts as handled in the zoom modes too, although PanByKey does nothing there.
    if (pan.code == code) {
      m_owner.PanByKey(pan.dx, pan.dy);
      return true;
    }
  }
  if (code == KeyEvent::kCarryOutAction) {
    const std::uint32_t action = ResolveKeyAction(key, kKeyMode);
    if (action == KeyEvent::kNoAction) {
      return false;
    }
    m_owner.RunAction(action);
    return true;
  }
  return false;
}

void PictureView::Part::Draw(const Rect* dirty) { m_owner.Draw(dirty); }

bool PictureView::Part::DoCommand(std::uint32_t command, std::uint32_t /*argument*/) {
  PictureZoom& zoom = m_owner.m_zoom;
  using namespace PictureCommand;
  switch (command) {
    case ReaderAction::kLargerTextCommand:
    case kZoomIn:
      zoom.ZoomInAtCentre();
      break;
    case ReaderAction::kSmallerTextCommand:
    case kZoomOut:
      zoom.ZoomOutAtCentre();
      break;
    case kZoomToFit:
      zoom.ZoomToFit();
      break;
    case kZoomOneToOne:
      zoom.ZoomOneToOne();
      break;
    case kZoomToWidth:
      zoom.ZoomToWidth();
      break;
    case ReaderAction::kBack:
      m_owner.RunAction(ReaderAction::kBackToPreviousDocument);
      return true;
    case kZoomInPointer:
      // The pointer commands return without AfterZoom: the shown size is unchanged, and for kPan
      // it would throw away the copy that SetPointerMode may just have made.
      m_owner.SetPointerMode(PictureZoom::PointerMode::kZoomIn);
      return true;
    case kZoomOutPointer:
      m_owner.SetPointerMode(PictureZoom::PointerMode::kZoomOut);
      return true;
    case kPanPointer:
      m_owner.SetPointerMode(PictureZoom::PointerMode::kPan);
      return true;
    default: return false;
  }
  m_owner.AfterZoom();
  return true;
}

bool PictureView::Part::IsCommandEnabled(std::uint32_t command) {
  using namespace PictureCommand;
  switch (command) {
    case kZoomIn:
      return m_owner.m_zoom.CanZoomIn();
    case kZoomOut:
      return m_owner.m_zoom.CanZoomOut();
    case kScroll:
      return m_owner.m_zoom.CanScroll();
    default:
      return command == ReaderAction::kBackToPreviousDocument || (command >= kFirst && command <= kLast);
  }
}

Rect& PictureView::Part::Arrange(Rect& out, const Rect& available) {
  m_rect = available;
  SetArranged(true);
  // The zoom model must get the new size at each layout, since its clamping and centring depend on
  // it.
  m_owner.m_zoom.SetViewSize(available.width, available.height);
  out = Rect{available.x, available.y + available.height, available.width, 0};
  return out;
}

}  // namespace nubrio
