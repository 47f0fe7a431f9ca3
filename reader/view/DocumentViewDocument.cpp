// Opening a document in the view and closing it again, with what must
// survive the close written into the book's annotation file: where reading
// stopped.
#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "core/text/TextStream.h"
#include "library/ReaderSettings.h"
#include "reader/sketch/SketchOverlay.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"

namespace nubrio {

namespace {

// Whether the file's first reading position is the entry's place already.
bool IsStoredPlace(AnnotationFile& file, HistoryEntry& entry) {
  std::uint32_t flags = 0;
  std::uint32_t position = 0;
  ByteStream stored;
  return file.GetReadingPosition(ReadingPosition::kFirst, flags, position, stored) == StoreStatus::kDone &&
         flags == entry.flags && position == static_cast<std::uint32_t>(entry.position) &&
         stored.HasSameBytes(entry.state);
}

}  // namespace

bool DocumentView::OpenDocumentUrl(Document* document, bool& changed, std::uint32_t frameWord) {
  if (document == nullptr) {
    return false;
  }
  if (HasDocument() && ParsedUrl::Compare(m_url, document->GetUrl()) == 0 && m_frameWord == frameWord) {
    changed = false;
    return true;
  }
  changed = true;
  CloseDocument();
  m_frameWord = frameWord;
  m_document.Assign(document);
  m_url.Clear();
  m_url = document->GetUrl();
  m_url.SetAnchor(StringSlice());
  if (IsActiveView() && frameWord == 0 && !m_url.IsPageOrBookKind() && !document->IsDatabase()) {
    if (m_settings != nullptr) {
      StringSlice text;
      if (m_url.BuildText(text, true)) {
        m_settings->SetCurrentBookUrl(text);
        (void)m_settings->SaveToConfig();
      }
    }
    if (m_settings != nullptr && m_settings->Options().keepAnnotationFiles == 0) {
      ReleaseAnnotationFile();
    } else {
      OpenAnnotationFile();
    }
  }
  // A form state that is missing or does not read leaves the forms as they
  // come: the document is open all the same.
  (void)m_forms.RestoreState();
  return true;
}

void DocumentView::OpenAnnotationFile() {
  ReleaseAnnotationFile();
  if (m_manager != nullptr) {
    // A book whose side file cannot be opened is read without one: its
    // bookmarks and place are then not kept.
    m_annotationFile = m_manager->GetAnnotationFile(m_document);
  }
}

void DocumentView::ReleaseAnnotationFile() {
  if (m_annotationFile && m_manager != nullptr) {
    // The book is left: its place and whatever else waits go to the disk
    // now, behind the next page.
    m_manager->LetGoOfAnnotationFile(*m_annotationFile);
  }
  m_annotationFile.Reset();
}

void DocumentView::DetachAnnotationFile() {
  // What closing the book keeps in the file is kept.
  if (HasDocument() && !m_document->IsDatabase()) {
    m_sketches.Reset(true);
    SaveReadingState(true);
  }
  // The paginator holds the file without a reference.
  if (m_pageContent != nullptr) {
    m_pageContent->SetAnnotationFile(nullptr);
  }
  ReleaseAnnotationFile();
}

bool DocumentView::ReattachAnnotationFile() {
  if (!HasDocument() || m_document->IsDatabase()) {
    return false;
  }
  OpenAnnotationFile();
  if (m_pageContent != nullptr && m_annotationFile) {
    m_pageContent->SetAnnotationFile(m_annotationFile.Get());
  }
  return static_cast<bool>(m_annotationFile);
}

void DocumentView::CloseDocument() {
  m_speechReader.Unload();
  OnDocumentReplaced();
  if (!HasDocument()) {
    ReleaseAnnotationFile();
    return;
  }
  bool topLevel = m_frameWord == 0;
  if (!m_document->IsDatabase()) {
    // The open sketch page is kept before the side file goes.
    m_sketches.Reset(true);
    if (topLevel) {
      // The next page starts with a fresh global scope.
      m_scripts.LeaveDocument();
    }
    SaveReadingState(true);
  }
  DestroySpecialContent();
  m_content = nullptr;
  RetirePageContent();
  m_forms.RemoveForms();
  m_document.Reset();
  m_url.Clear();
  m_contentAnchor.Clear();
  OnDocumentClosed();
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

void DocumentView::SaveReadingState(bool closing) {
  AnnotationFile* file = m_annotationFile.Get();
  if (file == nullptr) {
    return;
  }
  TextStream* reader = HasDocument() ? m_document->GetReader() : nullptr;
  bool positionsAllowed = reader == nullptr || reader->IsHeaderFlag08Clear();
  bool unchanged = false;
  if (m_pageContent != nullptr && positionsAllowed) {
    HistoryEntry entry;
    bool second = false;
    if (IsReadableContent() && GetContentKind() == ContentKind::kAudioStatus) {
      second = m_places.SaveLocation(entry, false) &&
               file->SetReadingPosition(ReadingPosition::kSecond, entry.flags,
                                        static_cast<std::uint32_t>(entry.position), entry.state) == StoreStatus::kDone;
    } else if (m_places.SaveLocation(entry, true)) {
      unchanged = !second && file->GetWord(AnnotationWord::kSecondPositionCurrent) == 0 &&
                  IsStoredPlace(*file, entry);
      if (!unchanged) {
        (void)file->SetReadingPosition(ReadingPosition::kFirst, entry.flags,
                                       static_cast<std::uint32_t>(entry.position), entry.state);
      }
    }
    if (!unchanged) {
      (void)file->SetWord(AnnotationWord::kSecondPositionCurrent, second ? 1 : 0);
    }
  }
  ByteStream forms;
  const bool formsKept = m_forms.SaveState(forms, closing) && file->SetViewState(forms) == StoreStatus::kDone;
  if (closing) {
    // The paginator holds the file without a reference.
    if (m_pageContent != nullptr) {
      m_pageContent->SetAnnotationFile(nullptr);
    }
    ReleaseAnnotationFile();
  } else if (!unchanged || formsKept) {
    // A place the file holds already is not written again (the page shown
    // again after a move back, the place saved at each page shown).
    (void)file->Flush();
  }
}

void DocumentView::RefreshAfterChange(bool changed, bool relayout, bool repaint, bool keepAnchor) {
  OnContentEvent(changed, relayout);
  if (m_content != nullptr && m_content == m_pageContent.get()) {
    m_sketches.Reset(false);
  }
  if (!changed) {
    return;
  }
  bool reload = true;
  if (keepAnchor && ParsedUrl::HasHash(m_url.GetAnchor())) {
    reload = !m_navigator.GoToAnchor(m_url.GetAnchor());
  }
  bool pageShown = m_content != nullptr && m_content == m_pageContent.get();
  if (!pageShown && !IsAudioMarker(m_contentAnchor.View())) {
    Invalidate(repaint);
    return;
  }
  if (relayout && reload) {
    Reload();
  } else {
    Invalidate(repaint);
  }
}

}  // namespace nubrio
