// The document view's side of the annotations: a note made at the
// selection, an annotation shown, the selection itself and the text a
// bookmark takes.
#include "book/document/Document.h"
#include "layout/flow/Paginator.h"
#include "layout/markup/ItemSource.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kNone = AnnotationFile::kNotFound;
constexpr std::uint32_t kSketchFlags = 8;
constexpr std::uint32_t kAudioPlaceFlag = 64;
constexpr std::uint32_t kLinkingFlags = 2 | 16 | 32;
// The words of the document the bookmark of a page takes when nothing is
// selected.
constexpr std::size_t kPlaceTextLimit = 40;

}  // namespace

bool DocumentView::AddNoteAtSelection(const StringSlice& text) {
  const bool audio = GetContentKind() == ContentKind::kAudioStatus;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::u16string selected;
  if (!audio) {
    (void)GetSelection(start, end, selected);
  }
  std::u16string value(text.View());
  if (value.empty()) {
    value = selected;
  }
  std::uint32_t index = kNone;
  if (!m_annotations.Create(start, end, value, {}, 0, audio ? 1 | kAudioPlaceFlag : 1, kNone, {}, index)) {
    return false;
  }
  ClearSelectionAndRepaint();
  return true;
}

bool DocumentView::DeleteAnnotationAndLink(std::uint32_t id) {
  // The side file refuses a link target and takes a link source's target
  // along.
  if (!m_annotations.Delete(id)) {
    return false;
  }
  Invalidate(false);
  return true;
}

bool DocumentView::ShowAnnotation(std::uint32_t id) {
  AnnotationFile* file = m_session.GetAnnotationFile();
  if (file == nullptr) {
    return false;
  }
  const std::uint32_t flags = file->GetBookmarkFlags(id);
  if (flags == kSketchFlags) {
    return m_sketches.Open(id);
  }
  if ((flags & kLinkingFlags) == 0) {
    return false;
  }
  const std::uint32_t partner = file->GetBookmarkWordAt40(id);
  if (partner == kNone) {
    if (m_frame != nullptr) {
      m_frame->EditAnnotation(id);
    }
    return true;
  }
  std::u16string linkUrl;
  if (file->GetBookmarkTarget(id, linkUrl) != StoreStatus::kDone || linkUrl.empty()) {
    return m_navigator.GoToAnnotation(nullptr, partner, true);
  }
  return m_navigator.FollowAnnotationLink(partner, linkUrl);
}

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
