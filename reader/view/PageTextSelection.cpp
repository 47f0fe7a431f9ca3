#include "reader/view/PageTextSelection.h"

#include "layout/flow/Paginator.h"
#include "layout/markup/ItemSource.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"

namespace nubrio {

namespace {

// The words of the document the bookmark of a page takes when nothing is
// selected.
constexpr std::size_t kPlaceTextLimit = 40;

}  // namespace

Paginator* PageTextSelection::PagePaginator() const {
  PageContent* page = m_view.GetPageContent();
  return page != nullptr ? page->GetPagePaginator() : nullptr;
}

bool PageTextSelection::Get(std::uint32_t& start, std::uint32_t& end, std::u16string& text) {
  start = end = 0;
  text.clear();
  const PageContent* page = m_view.GetPageContent();
  Paginator* paginator = page != nullptr && m_view.GetCurrentContent() == page ? PagePaginator() : nullptr;
  if (paginator == nullptr) {
    return false;
  }
  if (!paginator->Selection().GetSelectionRange(start, end)) {
    start = end = 0;
    return true;
  }
  std::uint16_t language = 0;
  paginator->Selection().SetCopiesWholeSelection(true);
  const bool copied = paginator->Selection().CopySelectionText(text, language, true);
  paginator->Selection().SetCopiesWholeSelection(false);
  return copied;
}

bool PageTextSelection::GetText(std::u16string& text) {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  return Get(start, end, text) && !text.empty();
}

void PageTextSelection::ShowRange(std::uint32_t start, std::uint32_t /*end*/) {
  std::uint32_t pageStart = 0;
  std::uint32_t pageEnd = 0;
  const PageContent* page = m_view.GetPageContent();
  if (page != nullptr && page->GetPageRange(pageStart, pageEnd) && (start < pageStart || start >= pageEnd)) {
    (void)m_view.GoToPosition(start);
  }
}

void PageTextSelection::SelectRange(std::uint32_t start, std::uint32_t end) {
  if (!m_view.GoToPosition(start)) {
    return;
  }
  Paginator* paginator = PagePaginator();
  // The page shows the selection when it is painted next.
  if (paginator != nullptr && paginator->Selection().SelectPositions(start, end, false)) {
    m_view.Invalidate(false);
  }
}

void PageTextSelection::ClearAndRepaint() {
  if (Paginator* paginator = PagePaginator()) {
    paginator->Selection().ClearSelection(false);
  }
  m_view.Invalidate(false);
}

bool PageTextSelection::GetPageStartText(std::u16string& text) {
  text.clear();
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  PageContent* page = m_view.GetPageContent();
  ItemSource* source = page != nullptr ? page->GetItemSource() : nullptr;
  if (source == nullptr || !page->GetPageRange(start, end)) {
    return false;
  }
  // The page's source is read past its page and put back where it was.
  ByteStream saved;
  const bool restorable = source->SaveState(saved);
  if (source->Restart(start, false)) {
    while (text.size() < kPlaceTextLimit) {
      const ItemResult result = source->Next();
      if (result == ItemResult::kEnd) {
        break;
      }
      if (result == ItemResult::kText) {
        text.append(source->GetText().View());
      } else if (!text.empty() && text.back() != u' ') {
        text.push_back(u' ');
      }
    }
  }
  if (restorable) {
    saved.SetPosition(0);
    (void)source->RestoreState(saved);
  }
  if (text.size() > kPlaceTextLimit) {
    text.resize(kPlaceTextLimit);
  }
  while (!text.empty() && text.back() == u' ') {
    text.pop_back();
  }
  return !text.empty();
}

void PageTextSelection::OnPenSelection(const Point& point) {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::u16string text;
  ReaderFrame* frame = m_view.GetReaderFrame();
  if (frame == nullptr || !Get(start, end, text)) {
    return;
  }
  std::uint16_t language = 0;
  if (Paginator* paginator = PagePaginator()) {
    std::u16string ignored;
    (void)paginator->Selection().CopySelectionText(ignored, language, false);
  }
  frame->OnSelection(start, end, StringSlice(std::u16string_view(text)), language, &point);
}

}  // namespace nubrio
