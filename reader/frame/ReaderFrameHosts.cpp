/*
 * Answers questions and requests put to the frame by passing them to the current view, its page
 * content or the audio player. The calls that need the view fetch it anew instead of keeping it,
 * so with no view open they return null, false or defaults, or do nothing. The volume calls have
 * no such fallback and need m_audio to be set.
 */
#include "reader/frame/FrameAudio.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderView.h"

namespace nubrio {

bool ReaderFrame::AddListWordFromDictionaries(const StringSlice& word, std::uint32_t language) {
  return AddWordFromDictionaries(word, language);
}

Document* ReaderFrame::ReadDocument() const {
  ReaderView* view = GetDocumentView();
  return view != nullptr ? view->GetOpenDocument() : nullptr;
}

bool ReaderFrame::ShownPageRange(std::uint32_t& start, std::uint32_t& end) const {
  ReaderView* view = GetDocumentView();
  const PageContent* page = view != nullptr ? view->GetPageContent() : nullptr;
  return page != nullptr && page->GetPageRange(start, end);
}

void ReaderFrame::SelectFoundText(std::uint32_t start, std::uint32_t end) {
  if (ReaderView* view = GetDocumentView()) {
    view->Selection().SelectRange(start, end);
  }
}

ShownPages ReaderFrame::CountShownPages() {
  ReaderView* view = GetDocumentView();
  PageContent* content = view != nullptr ? view->GetPageContent() : nullptr;
  ShownPages pages;
  pages.count = content != nullptr ? content->GetPageCount() : 0;
  pages.countEstimated = content != nullptr && content->IsPageCountEstimated();
  // Tells three cases apart: 1 without a view, -1 for a view whose content has no pages, else the
  // real page number. The count is 0 in the first two.
  pages.number = view == nullptr ? 1 : content != nullptr ? content->GetPageNumber() : -1;
  return pages;
}

void ReaderFrame::TurnToPage(std::int32_t page) {
  if (ReaderView* view = GetDocumentView()) {
    (void)view->Navigation().GoToPage(page);
  }
}

std::uint32_t ReaderFrame::AudioVolume() const { return m_audio->Player().GetVolume(); }

void ReaderFrame::SetAudioVolume(std::uint32_t volume) { m_audio->SetVolume(volume); }

bool ReaderFrame::IsViewActionEnabled(std::uint32_t action) {
  ReaderView* view = GetDocumentView();
  return view != nullptr && view->GetViewPart().IsCommandEnabled(action);
}

bool ReaderFrame::OpenBookLink(const StringSlice& link) {
  ReaderView* view = GetDocumentView();
  return view != nullptr && view->Navigate(link, true);
}

}  // namespace nubrio
