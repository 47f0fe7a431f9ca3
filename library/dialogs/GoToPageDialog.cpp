#include "library/dialogs/GoToPageDialog.h"

#include "platform/ctl/Controls.h"
#include "platform/win/Win.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

using namespace platform;

namespace {

constexpr int kControls[] = {GoToPageDialog::kSlider, GoToPageDialog::kFirstPage, GoToPageDialog::kLastPage,
                             GoToPageDialog::kClose};
constexpr int kTextHeight = 16;
constexpr int kSliderHeight = 28;

}  // namespace

std::span<const int> GoToPageDialog::ControlIds() const { return kControls; }

void GoToPageDialog::InitBar() {
  ReaderView* view = Frame() != nullptr ? Frame()->GetDocumentView() : nullptr;
  PageContent* content = view != nullptr ? view->GetPageContent() : nullptr;
  const std::int64_t pages = content != nullptr ? content->GetPageCount() : 0;
  m_scale.emplace(pages, view != nullptr ? view->GetCurrentPageNumber() : 1);
  HWND slider = GetItem(kSlider);
  SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(1, static_cast<WORD>(m_scale->GetRangeEnd())));
  SendMessageW(slider, TBM_SETPOS, TRUE, static_cast<LPARAM>(m_scale->GetPosition()));
  for (int id : kControls) {
    if (id != kClose) {
      EnableItem(id, m_scale->IsEnabled());
    }
  }
  ShowTitle();
}

int GoToPageDialog::Height(int /*width*/) { return 3 * kInset + 2 * kTextHeight + kSliderHeight + kInset; }

void GoToPageDialog::Arrange(int width) {
  const int closeWidth = 55;
  MoveWindow(GetItem(kTitleControl), kInset, kInset, width - 3 * kInset - closeWidth, kTextHeight, TRUE);
  MoveWindow(GetItem(kClose), width - kInset - closeWidth, kInset, closeWidth, kTextHeight, TRUE);
  MoveWindow(GetItem(kSlider), kInset, 2 * kInset + kTextHeight, width - 2 * kInset, kSliderHeight, TRUE);
  const int linksTop = 2 * kInset + kTextHeight + kSliderHeight;
  const int half = (width - 3 * kInset) / 2;
  MoveWindow(GetItem(kFirstPage), kInset, linksTop, half, kTextHeight, TRUE);
  MoveWindow(GetItem(kLastPage), 2 * kInset + half, linksTop, half, kTextHeight, TRUE);
}

void GoToPageDialog::ShowTitle() {
  if (m_scale && m_scale->IsEnabled()) {
    SetItemText(kTitleControl, m_scale->GetTitle().c_str());
  }
}

void GoToPageDialog::ShowPage() {
  ReaderView* view = Frame() != nullptr ? Frame()->GetDocumentView() : nullptr;
  if (view != nullptr && m_scale) {
    (void)view->GoToPage(static_cast<std::int32_t>(m_scale->GetPage()));
  }
}

void GoToPageDialog::OnHScroll(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  if (!m_scale || !m_scale->IsEnabled()) {
    return;
  }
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
  m_scale->SetPage(page);
  SendMessageW(GetItem(kSlider), TBM_SETPOS, TRUE, static_cast<LPARAM>(m_scale->GetPosition()));
  ShowTitle();
  ShowPage();
  if (Frame() != nullptr) {
    Frame()->HidePopup();
  }
}

void GoToPageDialog::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
  if (HIWORD(wParam) != STN_CLICKED) {
    return;
  }
  switch (LOWORD(wParam)) {
    case kFirstPage: JumpTo(1); break;
    case kLastPage: JumpTo(m_scale ? m_scale->GetPageCount() : 1); break;
    default: break;
  }
}

}  // namespace nubrio
