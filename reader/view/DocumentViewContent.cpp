// The contents the view shows, named by the URL's anchor: the book text
// (no anchor), a picture record ("$N") or a picture file, an index or query
// page, a word list, the search history, the audio page and the cover
// ("$cover"); and the page moves over the book text.
#include "book/document/Document.h"
#include "book/document/DocumentPicture.h"
#include "gui/image/Picture.h"
#include "gui/surface/DrawingSurface.h"
#include "library/ReaderSettings.h"
#include "pages/list/ListPageAnchors.h"
#include "pages/list/ListPageView.h"
#include "pages/wordsearch/WordSearchView.h"
#include "reader/app/AppStrings.h"
#include "reader/frame/ReaderFrame.h"
#include "reader/picture/CoverView.h"
#include "reader/picture/PictureView.h"
#include "reader/view/AudioStatusView.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kPictureNotShown = 5029;

}  // namespace

bool DocumentView::ShowAnchorContent(const StringSlice& anchor, bool keep, bool& changed, bool notify) {
  changed = false;
  if (!keep) {
    if (!ParsedUrl::HasHash(anchor) && anchor.CompareTo(m_contentAnchor, false) == 0 && m_content != nullptr) {
      return true;
    }
    DestroySpecialContent();
    ClearCurrentContent();
    changed = true;
  }
  std::int64_t number = -1;
  StringSlice name;
  bool shown = false;
  StringSlice shownAnchor = anchor;
  if (!ParseNumberAfterChar(anchor, number, name)) {
    shown = ShowPictureFile() || EnsurePageContent(false, changed);
  } else if (number >= 0) {
    shown = ShowPicture(number);
    changed = changed || shown;
  } else {
    shown = ShowNamedAnchor(name, shownAnchor, changed);
  }
  if (!shown) {
    return false;
  }
  if (m_specialContent != nullptr && m_specialContent->GetKind() == ContentKind::kIndexPage &&
      m_pageContent != nullptr) {
    static_cast<WordSearchView*>(m_specialContent.get())->SetReferencePosition(GetPageStartPosition());
  }
  m_contentAnchor = shownAnchor;
  ShowContent(m_specialContent != nullptr ? m_specialContent.get() : m_pageContent.get(), notify);
  return true;
}

// The names after "$", tried in this order: an index page, a query page, a
// word list, the search history, the audio page, the cover. Any other name
// shows nothing.
bool DocumentView::ShowNamedAnchor(const StringSlice& name, StringSlice& anchor, bool& changed) {
  IndexPageName index;
  SqlPageName query;
  if (ParseIndexPageName(name, index)) {
    m_specialContent = m_specialPages.OpenIndexAnchor(index);
    return m_specialContent != nullptr;
  }
  if (ParseSqlPageName(name, query)) {
    m_specialContent = m_specialPages.OpenQueryAnchor(query);
    return m_specialContent != nullptr;
  }
  if (IsWordListAnchorName(name.View())) {
    m_specialContent = m_specialPages.OpenWordListAnchor(name, anchor);
    return m_specialContent != nullptr;
  }
  if (IsSearchHistoryAnchorName(name.View())) {
    m_specialContent = m_specialPages.OpenSearchHistoryAnchor(anchor);
    return m_specialContent != nullptr;
  }
  if (IsAudioAnchorName(name.View())) {
    const bool shown = ShowAudioPage();
    changed = changed || shown;
    return shown;
  }
  if (!IsCoverAnchorName(name.View())) {
    return false;
  }
  // Without a cover of its own a picture file shows itself, a book its
  // text, at no anchor of its own.
  const bool cover = ShowCover();
  const bool shown = cover || ShowPictureFile() || EnsurePageContent(false, changed);
  changed = changed || m_specialContent != nullptr;
  if (!cover) {
    anchor.Clear();
  }
  return shown;
}

bool DocumentView::ShowPicture(std::int64_t record) {
  if (m_settings == nullptr || m_settings->Options().fullScreenPictures == 0 || !HasDocument() ||
      record > 0xFFFFFFFF) {
    return false;
  }
  auto picture = PictureView::Open(*this, *m_session.GetDocument(), static_cast<std::uint32_t>(record));
  if (picture == nullptr) {
    if (m_frame != nullptr) {
      (void)m_frame->ShowMessage(ReaderController::kNoCaption, kPictureNotShown, MessageBoxStyle::kError);
    }
    return false;
  }
  if (m_settings != nullptr) {
    RgbColor background;
    background.value = m_settings->GetColor45();
    picture->SetBackground(background);
  }
  picture->SetStateWord(GetPageStartPosition());
  m_specialContent = std::move(picture);
  return true;
}

// A cover that does not render shows its message, and the book text
// stands in for it.
bool DocumentView::ShowCover() {
  std::uint32_t record = 0;
  if (m_settings == nullptr || m_settings->Options().fullScreenPictures == 0 || !HasDocument() ||
      !CoverView::FindCoverRecord(*m_session.GetDocument(), record)) {
    return false;
  }
  RefPtr<Picture> picture;
  picture.Adopt(DocumentPicture::OpenRecord(*m_session.GetDocument(), record, 0));
  auto cover = std::make_unique<CoverView>(*this);
  // A cover that cannot be decoded is passed over for the text: the book
  // reads as well without it.
  if (cover->SetImage(picture.Get()) != 0) {
    return false;
  }
  m_specialContent = std::move(cover);
  return true;
}

// A picture file is its own content; any other file with binary content
// (a sound) keeps the page content.
bool DocumentView::ShowPictureFile() {
  Document* document = m_session.GetDocument();
  if (document == nullptr || document->GetPalmDatabase() != nullptr || !document->HasBinaryContent()) {
    return false;
  }
  auto picture = PictureView::Open(*this, *document, 0);
  if (picture == nullptr) {
    return false;
  }
  m_specialContent = std::move(picture);
  return true;
}

bool DocumentView::ShowAudioPage() {
  // The book text stays ready beneath the audio page, for the places that
  // are saved from it and for the way back; the page plays what its saved
  // place names once that is restored.
  bool pageMade = false;
  (void)EnsurePageContent(false, pageMade);
  m_specialContent = std::make_unique<AudioStatusView>(*this);
  return true;
}

bool DocumentView::EnsurePageContent(bool /*flag*/, bool& changed) {
  if (m_pageContent != nullptr) {
    return true;
  }
  if (!HasDocument()) {
    return false;
  }
  bool layoutFailed = false;
  m_pageContent = PageContent::Create(*this, *m_session.GetDocument(), layoutFailed);
  if (m_pageContent == nullptr) {
    // A frame too small for a page stays empty: a frame set may hold many.
    if (layoutFailed && m_frame != nullptr && m_frameHost == nullptr) {
      (void)m_frame->ShowMessage(ReaderController::kNoCaption, StringId::kNotEnoughMemory, MessageBoxStyle::kError);
    }
    return false;
  }
  m_forms.ForgetNotifiedPage();
  changed = true;
  if (HasAnnotationFile()) {
    m_pageContent->SetAnnotationFile(m_session.GetAnnotationFile());
  }
  return true;
}

void DocumentView::ShowContent(SpecialContent* content, bool notify) {
  if (content == nullptr) {
    return;
  }
  if (m_content != nullptr && m_content != content) {
    m_content->GetView().Detach();
  }
  if (content != m_pageContent.get()) {
    // Coming back to the page shows it again.
    m_forms.ForgetNotifiedPage();
  }
  m_content = content;
  content->SetClosing(false);
  View& view = content->GetView();
  if (view.GetParent() != &m_viewPart) {
    (void)view.SetParent(&m_viewPart);
    // Joining a container hides a view that can be hidden.
    if (view.HasVisibility()) {
      (void)view.SetVisible(true);
    }
  }
  Rect rest;
  (void)view.Arrange(rest, m_viewPart.GetRect());
  // A word-search page lays its rows out once it has its place.
  if (content->GetKind() == ContentKind::kIndexPage) {
    content->Refresh();
  }
  if (m_surface != nullptr) {
    m_surface->StopScroller();
  }
  // The shown content holds the focus, so that the first key reaches it.
  view.SetFocus();
  if (notify) {
    OnPageShown();
  } else {
    Invalidate(true);
  }
}

void DocumentView::ClearCurrentContent() {
  if (m_content != nullptr) {
    m_content->GetView().Detach();
  }
  m_content = nullptr;
}

void DocumentView::DestroySpecialContent() {
  if (m_specialContent == nullptr) {
    return;
  }
  if (m_content == m_specialContent.get()) {
    m_content = nullptr;
  }
  m_specialContent->GetView().Detach();
  m_specialContent.reset();
}

bool DocumentView::IsReadableContent() const {
  if (m_content != nullptr && m_content == m_pageContent.get()) {
    return true;
  }
  return m_content != nullptr && IsAudioMarker(m_contentAnchor.View());
}

bool DocumentView::ReturnToPageContent(bool record, bool& contentChanged, bool& moved) {
  contentChanged = false;
  moved = false;
  if (m_content != nullptr && m_content == m_pageContent.get()) {
    if (record) {
      bool recorded = false;
      (void)m_navigator.RecordPlace(recorded);
    }
    return true;
  }
  if (m_content != nullptr && !m_content->Close(record)) {
    return false;
  }
  m_places.ClearPaneRecord();
  if (record) {
    bool recorded = false;
    (void)m_navigator.RecordPlace(recorded);
  }
  contentChanged = true;
  return ShowAnchorContent(StringSlice(), false, moved, false);
}

std::uint32_t DocumentView::GetWordListPageValue() const {
  ListPageView* page = GetListPage();
  return page != nullptr && page->GetKind() == ContentKind::kWordList && page->HasRecordSetName() ? 1 : 0;
}

WordSearchView* DocumentView::GetWordSearchPage() const {
  if (m_content == nullptr || m_content != m_specialContent.get() || m_content->GetKind() != ContentKind::kIndexPage) {
    return nullptr;
  }
  return static_cast<WordSearchView*>(m_content);
}

ListPageView* DocumentView::GetListPage() const {
  if (m_content == nullptr || m_content != m_specialContent.get() ||
      (m_content->GetKind() != ContentKind::kWordList && m_content->GetKind() != ContentKind::kSearchHistory)) {
    return nullptr;
  }
  return static_cast<ListPageView*>(m_content);
}

void DocumentView::LetContentsGo() {
  DestroySpecialContent();
  m_content = nullptr;
  RetirePageContent();
  m_contentAnchor.Clear();
}

void DocumentView::RetirePageContent() {
  if (m_pageContent == nullptr) {
    return;
  }
  // The close may come from the page view's own key or tap (a link
  // followed, the library asked for), which returns through it: the view
  // outlives the document until the next one closes.
  m_pageContent->Release();
  m_retiredPageContent = std::move(m_pageContent);
}

}  // namespace nubrio
