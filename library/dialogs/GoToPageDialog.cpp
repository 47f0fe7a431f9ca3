/*
 * Moves the reading frame through its document as the slider moves or a link is clicked. InitBar
 * takes the page count and current page from the frame into m_scale, which from then on converts
 * between pages and slider positions. Both ways of moving change the scale first and then have the
 * title and the frame follow its page, so the three agree. Until InitBar has filled m_scale, and
 * for a document without pages, moves and jumps do nothing.
 */
#include "library/dialogs/GoToPageDialog.h"

#include <algorithm>

#include "library/host/ReadingPlace.h"
#include "platform/ctl/Controls.h"
#include "platform/win/Win.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr int kControls[] = {GoToPageDialog::kSlider, GoToPageDialog::kFirstPage, GoToPageDialog::kLastPage,
                             GoToPageDialog::kClose};
// The slider's height at 96 dpi.
constexpr int kSliderHeight = 28;

}  // namespace

std::span<const int> GoToPageDialog::ControlIds() const { return kControls; }

void GoToPageDialog::InitBar() {
  const ShownPages pages = Frame() != nullptr ? Frame()->CountShownPages() : ShownPages{};
  m_scale.emplace(pages.count, pages.number);
  m_scale->SetCountEstimated(pages.countEstimated);
  HWND slider = GetItem(kSlider);
  // The range must be set before the position, as a trackbar clamps a position to the range it has
  // at that moment.
  SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(1, static_cast<WORD>(m_scale->GetRangeEnd())));
  SendMessageW(slider, TBM_SETPOS, TRUE, static_cast<LPARAM>(m_scale->GetPosition()));
  for (int id : kControls) {
    // The close link stays enabled, so a bar over a document without pages can still be dismissed.
    if (id != kClose) {
      EnableItem(id, m_scale->IsEnabled());
    }
  }
  ShowTitle();
}

int GoToPageDialog::Height(int /*width*/) {
  // Arrange uses two of these four insets above the links; the other two stay free below them.
  return 3 * Inset() + 2 * LineHeight() + Scaled(kSliderHeight) + Inset();
}

void GoToPageDialog::Arrange(int width) {
  const int inset = Inset();
  const int line = LineHeight();
  const int slider = Scaled(kSliderHeight);
  const int closeWidth = ItemTextWidth(kClose);
  MoveWindow(GetItem(kTitleControl), inset, inset, std::max(width - 3 * inset - closeWidth, 0), line, TRUE);
  MoveWindow(GetItem(kClose), width - inset - closeWidth, inset, closeWidth, line, TRUE);
  MoveWindow(GetItem(kSlider), inset, 2 * inset + line, width - 2 * inset, slider, TRUE);
  const int linksTop = 2 * inset + line + slider;
  // Three insets frame the two links: with width 320 and inset 4, each is 154 wide, at 4 and 162,
  // ending at 316.
  const int half = (width - 3 * inset) / 2;
  MoveWindow(GetItem(kFirstPage), inset, linksTop, half, line, TRUE);
  MoveWindow(GetItem(kLastPage), 2 * inset + half, linksTop, half, line, TRUE);
}

void GoToPageDialog::ShowTitle() {
  if (m_scale && m_scale->IsEnabled()) {
    SetItemText(kTitleControl, m_scale->GetTitle().c_str());
  }
}

void GoToPageDialog::ShowPage() {
  if (Frame() != nullptr && m_scale) {
    Frame()->TurnToPage(static_cast<std::int32_t>(m_scale->GetPage()));
  }
}

void GoToPageDialog::OnHScroll(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  if (!m_scale || !m_scale->IsEnabled()) {
    return;
  }
  // The position is read from the slider, because a scroll message carries one just for thumb
  // moves, not for keys or channel clicks.
  const auto position = static_cast<std::int64_t>(SendMessageW(GetItem(kSlider), TBM_GETPOS, 0, 0));
  if (m_scale->MoveTo(position)) {
    ShowTitle();
    ShowPage();
  }
}

void GoToPageDialog::JumpTo(std::int64_t page) {
  if (!m_scale || !m_scale->IsEnabled()) {
    return;
  }
  // The scale keeps the exact page even between slider steps: of 100000 pages in steps of 4, the
  // last link shows 100000, though the slider's end position 25000 stands for 99997.
  m_scale->SetPage(page);
  SendMessageW(GetItem(kSlider), TBM_SETPOS, TRUE, static_cast<LPARAM>(m_scale->GetPosition()));
  ShowTitle();
  ShowPage();
  if (Frame() != nullptr) {
    Frame()->CloseDockedPopup();
  }
}

void GoToPageDialog::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
  if (HIWORD(wParam) != STN_CLICKED) {
    return;
  }
  switch (LOWORD(wParam)) {
    case kFirstPage: JumpTo(1); break;
    // The fallback 1 is never shown, since JumpTo returns at once without a scale.
    case kLastPage: JumpTo(m_scale ? m_scale->GetPageCount() : 1); break;
    default: break;
  }
}

}  // namespace nubrio
