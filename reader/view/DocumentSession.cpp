// Opening a document in the view and closing it again, with what must
// survive the close written into the book's annotation file: where reading
// stopped.
#include "reader/view/DocumentSession.h"

#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "core/text/TextStream.h"
#include "library/ReaderSettings.h"
#include "reader/view/ContentSwitcher.h"
#include "reader/view/HistoryEntry.h"
#include "reader/view/PageContent.h"
#include "reader/view/PageForms.h"
#include "reader/view/PageScriptHost.h"
#include "reader/view/PlaceKeeper.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/RunningMark.h"
#include "reader/view/ShownPage.h"
#include "reader/view/SketchPages.h"
#include "reader/view/SpeechReader.h"
#include "reader/view/ViewDisplay.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

namespace {

constexpr char16_t kLibraryUrl[] = u"oeb:library";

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

DocumentSession::DocumentSession(ViewSurroundings& view,
                                 ShownPage& shown,
                                 PlaceMoves& moves,
                                 ViewDisplay& display,
                                 SketchPages& sketches,
                                 SpeechReader& speech,
                                 PageScriptHost& scripts,
                                 PageForms& forms,
                                 ContentSwitcher& contents,
                                 PlaceKeeper& places)
    : m_view(view),
      m_shown(shown),
      m_moves(moves),
      m_display(display),
      m_sketches(sketches),
      m_speech(speech),
      m_scripts(scripts),
      m_forms(forms),
      m_contents(contents),
      m_places(places) {}

DocumentSession::~DocumentSession() = default;

bool DocumentSession::Open(Document* document, bool& changed, std::uint32_t frameWord) {
  if (document == nullptr) {
    return false;
  }
  if (m_document && ParsedUrl::Compare(m_url, document->GetUrl()) == 0 && m_frameWord == frameWord) {
    changed = false;
    return true;
  }
  changed = true;
  Close();
  m_frameWord = frameWord;
  m_document.Assign(document);
  m_url.Clear();
  m_url = document->GetUrl();
  m_url.SetAnchor(StringSlice());
  if (m_view.IsActiveView() && frameWord == 0 && !m_url.IsPageOrBookKind() && !document->IsDatabase()) {
    ReaderSettings* settings = m_view.GetSettings();
    if (settings != nullptr) {
      StringSlice text;
      if (m_url.BuildText(text, true)) {
        settings->SetCurrentBookUrl(text);
        (void)settings->SaveToConfig();
      }
    }
    if (settings != nullptr && settings->Options().keepAnnotationFiles == 0) {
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

void DocumentSession::OpenAnnotationFile() {
  ReleaseAnnotationFile();
  if (DocumentManager* manager = m_view.GetDocumentManager()) {
    // A book whose side file cannot be opened is read without one: its
    // bookmarks and place are then not kept.
    m_annotationFile = manager->GetAnnotationFile(m_document);
  }
}

void DocumentSession::ReleaseAnnotationFile() {
  DocumentManager* manager = m_view.GetDocumentManager();
  if (m_annotationFile && manager != nullptr) {
    // The book is left: its place and whatever else waits go to the disk
    // now, behind the next page.
    manager->LetGoOfAnnotationFile(*m_annotationFile);
  }
  m_annotationFile.Reset();
}

void DocumentSession::DetachAnnotationFile() {
  // What closing the book keeps in the file is kept.
  if (m_document && !m_document->IsDatabase()) {
    m_sketches.Reset(true);
    SaveReadingState(true);
  }
  // The paginator holds the file without a reference.
  if (PageContent* page = m_shown.GetPageContent()) {
    page->SetAnnotationFile(nullptr);
  }
  ReleaseAnnotationFile();
}

bool DocumentSession::ReattachAnnotationFile() {
  if (!m_document || m_document->IsDatabase()) {
    return false;
  }
  OpenAnnotationFile();
  PageContent* page = m_shown.GetPageContent();
  if (page != nullptr && m_annotationFile) {
    page->SetAnnotationFile(m_annotationFile.Get());
  }
  return static_cast<bool>(m_annotationFile);
}

void DocumentSession::Close() {
  m_speech.Unload();
  m_display.OnDocumentReplaced();
  if (!m_document) {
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
  m_display.LetContentsGo();
  m_forms.RemoveForms();
  m_document.Reset();
  m_url.Clear();
  m_display.OnDocumentClosed();
}

void DocumentSession::SaveReadingState(bool closing) {
  AnnotationFile* file = m_annotationFile.Get();
  if (file == nullptr) {
    return;
  }
  TextStream* reader = m_document ? m_document->GetReader() : nullptr;
  bool positionsAllowed = reader == nullptr || reader->IsHeaderFlag08Clear();
  bool unchanged = false;
  if (m_shown.GetPageContent() != nullptr && positionsAllowed) {
    HistoryEntry entry;
    bool second = false;
    if (m_contents.IsReadable() && m_shown.GetContentKind() == ContentKind::kAudioStatus) {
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
    if (PageContent* page = m_shown.GetPageContent()) {
      page->SetAnnotationFile(nullptr);
    }
    ReleaseAnnotationFile();
  } else if (!unchanged || formsKept) {
    // A place the file holds already is not written again (the page shown
    // again after a move back, the place saved at each page shown).
    (void)file->Flush();
  }
}

void DocumentSession::SetAttachedFlag(bool attached) {
  if (m_runningMark != nullptr) {
    m_runningMark->SetRunning(attached);
  }
}

bool DocumentSession::OpenStartDocument() {
  const ReaderSettings* settings = m_view.GetSettings();
  bool previousRunDetached = m_runningMark == nullptr || !m_runningMark->LeftByLastRun();
  bool libraryForced = settings != nullptr && settings->Options().openLibraryAtStart != 0;
  if (previousRunDetached && !libraryForced && OpenLastDocument()) {
    return true;
  }
  return m_moves.Navigate(StringSlice(std::u16string_view(kLibraryUrl)), true);
}

bool DocumentSession::OpenLastDocument() {
  ReaderSettings* settings = m_view.GetSettings();
  DocumentManager* manager = m_view.GetDocumentManager();
  if (settings == nullptr || manager == nullptr) {
    return false;
  }
  StringSlice url;
  if (!settings->GetNormalizedBookUrl(url) || url.IsEmpty()) {
    return false;
  }
  // The last book opens quietly: when it is gone the library shows instead.
  bool reported = manager->SetReportErrors(false);
  bool opened = m_moves.Navigate(url, true);
  manager->RestoreReportErrors(reported);
  return opened;
}

bool DocumentSession::GetUrlText(StringSlice& text) const {
  return GetDocument() != nullptr && m_url.GetFullText(text);
}

bool DocumentSession::GetTitle(StringSlice& title) const {
  title.Clear();
  if (GetDocument() == nullptr) {
    return false;
  }
  StringSlice own;
  if (m_document->GetTitle(own) && !own.IsEmpty()) {
    title = own;
    return true;
  }
  StringSlice path;
  if (!m_url.BuildText(path, false)) {
    return false;
  }
  const std::u16string_view text = path.View();
  const std::size_t slash = text.find_last_of(u"\\/");
  return title.AppendChars(slash == std::u16string_view::npos ? text : text.substr(slash + 1)) &&
         !title.IsEmpty();
}

}  // namespace nubrio
