/*
 * Collects styled runs into a text view and shows them in a framed pop-up. Runs are appended
 * first; Open then measures the text, places the window and arranges the text view in it, so a run
 * added later has no part in the size until the next Open. A link picked in the text comes back
 * through FollowAreaLink, which closes the pop-up before the view follows it.
 */
#include "pages/pane/ResultPopupWindow.h"

#include <algorithm>

#include "gui/surface/DrawingSurface.h"
#include "library/host/ShownDocument.h"

namespace nubrio {

namespace {

// Each side stays at least 1: a client 20 wide with an inset of 15 would come to -10 and gives 1.
Rect Inset(const Rect& client, std::int32_t inset) {
  return Rect{client.x + inset, client.y + inset, std::max(1, client.width - 2 * inset),
              std::max(1, client.height - 2 * inset)};
}

}  // namespace

ResultPopupWindow::ResultPopupWindow(ContainerView* host, ShownDocument* view, const Rect& client)
    : PopupView(host, false, false), m_view(view), m_text(view, false), m_client(client) {
  (void)m_text.SetParent(this);
  m_text.SetLinkFollower(this);
  m_text.SetFrameMode(AreaTextView::kFramePlain);
  // The text the pop-up takes is what fits the client rectangle.
  m_text.SetBounds(Inset(m_client, kScreenInset));
}

ResultPopupWindow::~ResultPopupWindow() {
  SetOpen(false);
  m_text.Detach();
}

bool ResultPopupWindow::AppendRun(const StringSlice& text, std::uint32_t style, LinkTarget* link) {
  RunRecord record;
  record.text = text;
  record.style = style;
  if (link != nullptr) {
    record.linkKind = static_cast<std::uint32_t>(link->kind);
    record.linkNumber = link->number;
  }
  // True means that the text view took nothing more, so m_runs lists just the runs it accepted.
  const bool full = m_text.AppendRun(text, style, link);
  if (!full) {
    m_runs.push_back(std::move(record));
  }
  return full;
}

bool ResultPopupWindow::Open() {
  const Rect inner = Inset(m_client, kScreenInset);
  m_text.SetBounds(inner);
  Size size;
  m_text.GetSize(size);
  Rect rect{0, 0, std::min(size.width, inner.width), std::min(size.height, inner.height)};
  Point origin = m_origin;
  if (m_centred) {
    origin = Point{inner.x + (inner.width - rect.width) / 2, inner.y + (inner.height - rect.height) / 2};
  }
  // The upper limit is raised to the inner edge because std::clamp needs its low bound not above
  // its high one.
  rect.x = std::clamp(origin.x, inner.x, std::max(inner.x, static_cast<std::int32_t>(inner.Right()) - rect.width));
  rect.y = std::clamp(origin.y, inner.y, std::max(inner.y, static_cast<std::int32_t>(inner.Bottom()) - rect.height));
  PlaceAt(rect, nullptr, false);
  Rect rest;
  (void)m_text.Arrange(rest, rect);
  (void)SetOpen(true);
  // The text takes the keys: its links are stepped through, and any other
  // key (Escape and Back among them) closes the pop-up.
  if (IsOpen() && !IsNoFocus()) {
    m_text.SetFocus();
  }
  return true;
}

void ResultPopupWindow::Draw(const Rect* /*dirty*/) {
  DrawingSurface* surface = BeginUpdate(false);
  if (surface != nullptr && !GetRect().IsEmpty()) {
    m_text.Draw(nullptr);
    surface->SetForeColor(RgbColor{0});
    surface->SetBackColor(RgbColor{RgbColor::kNone});
    surface->DrawRect(GetRect(), false);
  }
  EndUpdate();
}

// The copy and the local view pointer let the link be followed after Close without the window's
// fields or the link passed in.
bool ResultPopupWindow::FollowAreaLink(const LinkTarget& link, const Point& point) {
  RefPtr<LinkTarget> copy;
  copy.Adopt(link.Copy());
  ShownDocument* view = m_view;
  Close();
  return copy && view != nullptr && view->FollowLink(*copy, &point);
}

}  // namespace nubrio
