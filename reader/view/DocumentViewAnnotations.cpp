// The document view's side of the annotations: the selection itself and
// the text a bookmark takes.
#include "book/document/Document.h"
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

bool DocumentView::GetSelection(std::uint32_t& start, std::uint32_t& end, std::u16string& text) {
  start = end = 0;
  text.clear();
  Paginator* paginator = m_pageContent != nullptr && m_content == m_pageContent.get()
                             ? m_pageContent->GetPagePaginator()
                             : nullptr;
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

bool DocumentView::GetSelectedText(std::u16string& text) {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  return GetSelection(start, end, text) && !text.empty();
}

void DocumentView::SelectRange(std::uint32_t start, std::uint32_t /*end*/) {
  // The page that holds the range is shown; the paginator selects by the
  // pen and the keys only.
  std::uint32_t pageStart = 0;
  std::uint32_t pageEnd = 0;
  if (GetPageRange(pageStart, pageEnd) && (start < pageStart || start >= pageEnd)) {
    (void)GoToPosition(start);
  }
}

void DocumentView::ClearSelectionAndRepaint() {
  if (Paginator* paginator = m_pageContent != nullptr ? m_pageContent->GetPagePaginator() : nullptr) {
    paginator->Selection().ClearSelection(false);
  }
  Invalidate(false);
}

bool DocumentView::GetDocumentText(std::u16string& text) {
  text.clear();
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  ItemSource* source = m_pageContent != nullptr ? m_pageContent->GetItemSource() : nullptr;
  if (source == nullptr || !GetPageRange(start, end)) {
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

void DocumentView::OnPenSelection(const Point& point) {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::u16string text;
  if (m_frame == nullptr || !GetSelection(start, end, text)) {
    return;
  }
  std::uint16_t language = 0;
  if (Paginator* paginator = m_pageContent->GetPagePaginator()) {
    std::u16string ignored;
    (void)paginator->Selection().CopySelectionText(ignored, language, false);
  }
  m_frame->OnSelection(start, end, StringSlice(std::u16string_view(text)), language, &point);
}

}  // namespace nubrio
