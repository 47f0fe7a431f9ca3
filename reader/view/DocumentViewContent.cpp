// The view's side of its contents: the book's page content made and let go
// with its document, and the content shown in the view part. Which content
// an anchor or a request names is the content switcher's.
#include "book/document/Document.h"
#include "gui/surface/DrawingSurface.h"
#include "library/AppStrings.h"
#include "pages/wordsearch/WordSearchView.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"
#include "reader/view/ReaderMessages.h"

namespace nubrio {

bool DocumentView::EnsurePageContent(bool /*flag*/, bool& changed) {
  if (m_pageContent != nullptr) {
    return true;
  }
  if (!HasDocument()) {
    return false;
  }
  bool layoutFailed = false;
  m_pageContent = PageContent::Create(*this, *this, *this, *this, *this, *m_session.GetDocument(), layoutFailed);
  if (m_pageContent == nullptr) {
    // A frame too small for a page stays empty: a frame set may hold many.
    if (layoutFailed && m_services.messages != nullptr && m_membership.GetHost() == nullptr) {
      (void)m_services.messages->AskUserById(kNoCaption, StringId::kNotEnoughMemory, MessageBoxStyle::kError);
    }
    return false;
  }
  m_forms.ForgetNotifiedPage();
  changed = true;
  if (m_session.GetAnnotationFile() != nullptr) {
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

void DocumentView::ForgetContent(const SpecialContent* content) {
  if (m_content == content) {
    m_content = nullptr;
  }
}

void DocumentView::LetContentsGo() {
  m_contents.DestroySpecial();
  m_content = nullptr;
  RetirePageContent();
  m_contents.ClearAnchor();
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

bool DocumentView::SeekIndexEntry(const StringSlice& key) {
  WordSearchView* page = m_contents.GetWordSearchPage();
  if (page == nullptr) {
    return false;
  }
  page->RestoreTypedText(key);
  return page->GetSelectedRow() >= 0;
}

}  // namespace nubrio
