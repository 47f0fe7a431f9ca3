// Annotations made, found and removed at a range of the shown document,
// and links made between two places, in one book or across books: a
// source (an annotation, or the selection with its place), then a target
// place; the link is a pair of annotations in the source book's side file,
// a link target holding the target's place and a source that names it.
// Every change is written back to the side file at once, so that another
// reader of it (and the next start) sees it.
#include "reader/view/AnnotationController.h"

#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "core/text/TextStream.h"
#include "reader/view/Navigator.h"
#include "reader/view/PageActivity.h"
#include "reader/view/PageContent.h"
#include "reader/view/PageTextSelection.h"
#include "reader/view/PlaceKeeper.h"
#include "reader/view/ReaderLookups.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewDisplay.h"
#include "reader/view/ViewServices.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

namespace {

// Stands both for an id that wasn't found or made and for a link word that names no partner.
constexpr std::uint32_t kNone = AnnotationFile::kNotFound;
constexpr std::uint32_t kLinkTargetFlags = 0x4000;
constexpr std::uint32_t kLinkSourceFlags = 32;
constexpr std::uint32_t kLinkSourceKind = 32;
constexpr std::uint32_t kSketchFlags = 8;
constexpr std::uint32_t kAudioPlaceFlag = 64;
// Show tests these as a mask, 50 in all, so one shared bit is enough; a link source, with its 32,
// passes, while a link target's 0x4000 does not.
constexpr std::uint32_t kLinkingFlags = 2 | 16 | 32;

// The first-group annotations that lie at the range: those that start in
// it, and those that cover its start. An empty range is its start alone.
// The walk stops at the first annotation for which stop answers true.
template <typename Stop>
void WalkAnnotationsAt(AnnotationFile& file, std::uint32_t start, std::uint32_t end, Stop stop) {
  // The search needs a range that isn't empty, so an empty one at 120 becomes 120 to 121. At
  // 0xFFFFFFFF adding one would wrap round to 0, so the start is kept as it is.
  const std::uint32_t limit = end > start ? end : (start == 0xFFFFFFFF ? start : start + 1);
  BookmarkKey key;
  for (std::uint32_t id = file.FindBookmark(start, limit, key); id != kNone; id = file.FindNextBookmark(key)) {
    FoundAnnotation annotation{id, file.GetBookmarkFlags(id), {}};
    // For the range 105 to 120, an annotation from 100 to 110 counts because it reaches past 105,
    // while one from 100 to 105 does not, its end lying outside it. One whose fields can't be read
    // is passed over.
    if (file.GetBookmarkFields(id, annotation.fields) == StoreStatus::kDone &&
        (annotation.fields.start >= start || annotation.fields.end > start) && stop(annotation)) {
      return;
    }
  }
}

// Copies the matches out before the caller acts on them, so that DeleteAt can remove annotations
// without disturbing the walk's key.
std::vector<FoundAnnotation> AnnotationsAt(AnnotationFile& file, std::uint32_t start, std::uint32_t end) {
  std::vector<FoundAnnotation> found;
  WalkAnnotationsAt(file, start, end, [&found](const FoundAnnotation& annotation) {
    found.push_back(annotation);
    return false;
  });
  return found;
}


// The book's database name, as its header holds it (Windows-1252).
std::u16string DatabaseNameOf(Document& document) {
  // The name ends at the first zero byte. Without a reader it stays empty, which CompleteLink
  // takes as a failure, since a link across books can't do without it.
  std::u16string name;
  if (TextStream* reader = document.GetReader()) {
    for (std::uint8_t byte : reader->GetDatabaseNameBytes()) {
      if (byte == 0) {
        break;
      }
      name.push_back(static_cast<char16_t>(byte));
    }
  }
  return name;
}

}  // namespace

AnnotationController::AnnotationController(ViewSurroundings& view,
                                           ShownPage& shown,
                                           ViewDisplay& display,
                                           PageActivity& activity,
                                           Navigator& navigator,
                                           PlaceKeeper& places,
                                           PageTextSelection& selection)
    : m_view(view),
      m_shown(shown),
      m_display(display),
      m_activity(activity),
      m_navigator(navigator),
      m_places(places),
      m_selection(selection) {}

std::vector<FoundAnnotation> AnnotationController::ListAll(AnnotationFile& file) {
  // No unsigned start lies below 0, so the range test in the walk lets through whatever the search
  // finds, provided its fields can be read.
  return AnnotationsAt(file, 0, 0xFFFFFFFF);
}

// Adds the bookmark first, since the other parts are stored under its id, and then fills in its
// state, partner, link URL and texts. The observer hears of it only after the whole has been
// stored and a flush asked for; on failure index stays kNone.
bool AnnotationController::Create(std::uint32_t start, std::uint32_t end, std::u16string_view text,
                                    std::u16string_view note, std::uint32_t kind, std::uint32_t flags,
                                    std::uint32_t linkWord, std::u16string_view linkUrl, std::uint32_t& index) {
  index = kNone;
  AnnotationFile* file = m_shown.GetAnnotationFile();
  // A place can be saved from a paginated page that is itself the content shown, or from the audio
  // place, which is known by its anchor and needs no paginator.
  const bool pageShown = m_shown.GetPageContent() != nullptr && m_shown.GetCurrentContent() == m_shown.GetPageContent() &&
                         m_shown.GetPageContent()->GetPagePaginator() != nullptr;
  const bool audioPlace =
      m_shown.GetPageContent() != nullptr && m_shown.GetAnchor().View() == kAudioMarker;
  if (file == nullptr || (!pageShown && !audioPlace)) {
    return false;
  }
  HistoryEntry place;
  if (!m_places.SaveLocation(place, false)) {
    return false;
  }
  const auto position = static_cast<std::uint32_t>(place.position);
  // An empty range, whatever its number, is moved to the saved place: a call with 0 and 0 while
  // the place is 5000 stores 5000 as start, end and position.
  const bool empty = start == end;
  const std::uint32_t id = file->AddBookmark(empty ? position : start, empty ? position : end, position,
                                             StoredFlagWord(place, pageShown), kind, flags);
  if (id == kNone) {
    return false;
  }
  // Each step runs only if those before it succeeded, and an empty text or a kNone link word is
  // skipped without counting as a failure.
  bool stored = file->SetBookmarkBlock(id, BookmarkSlot::kBlock32, place.state) == StoreStatus::kDone;
  if (stored && linkWord != kNone) {
    stored = file->SetBookmarkPartner(id, linkWord) == StoreStatus::kDone;
  }
  if (stored && !linkUrl.empty()) {
    stored = file->SetBookmarkText(id, BookmarkSlot::kTarget, linkUrl) == StoreStatus::kDone;
  }
  if (stored && !text.empty()) {
    stored = file->SetBookmarkText(id, BookmarkSlot::kNote, text) == StoreStatus::kDone;
  }
  if (stored && !note.empty()) {
    stored = file->SetBookmarkText(id, BookmarkSlot::kText24, note) == StoreStatus::kDone;
  }
  // A bookmark lacking some of its parts must not stay in the file, so the one just added is taken
  // out again.
  if (!stored) {
    (void)file->DeleteBookmark(id);
    return false;
  }
  (void)file->Flush();
  index = id;
  m_display.NotifyAnnotationChanged(id, true);
  return true;
}

std::uint32_t AnnotationController::CreateFromText(std::uint32_t start, std::uint32_t end, std::uint32_t flags,
                                                     std::uint32_t kind, std::u16string_view text) {
  std::uint32_t index = kNone;
  return Create(start, end, text, {}, kind, flags, kNone, {}, index) ? index : kNone;
}

// Works on a copied list and flushes once after the loop, not once per annotation. What the file
// declines to delete is left out of the notifications. The selection is cleared even if nothing
// was deleted, but not when there is no side file.
void AnnotationController::DeleteAt(std::uint32_t mask, std::uint32_t start, std::uint32_t end,
                                       std::uint32_t except) {
  AnnotationFile* file = m_shown.GetAnnotationFile();
  if (file == nullptr) {
    return;
  }
  bool changed = false;
  for (const FoundAnnotation& annotation : AnnotationsAt(*file, start, end)) {
    if (annotation.id != except && (annotation.flags & mask) != 0 &&
        file->DeleteAnnotation(annotation.id) == StoreStatus::kDone) {
      changed = true;
      m_display.NotifyAnnotationChanged(annotation.id, false);
    }
  }
  if (changed) {
    (void)file->Flush();
  }
  m_selection.ClearAndRepaint();
}

bool AnnotationController::Delete(std::uint32_t id) {
  AnnotationFile* file = m_shown.GetAnnotationFile();
  if (file == nullptr || file->DeleteAnnotation(id) != StoreStatus::kDone) {
    return false;
  }
  (void)file->Flush();
  m_display.NotifyAnnotationChanged(id, false);
  return true;
}

std::uint32_t AnnotationController::FindAt(std::uint32_t start, std::uint32_t end, std::uint32_t mask) {
  AnnotationFile* file = m_shown.GetAnnotationFile();
  if (file == nullptr) {
    return kNone;
  }
  std::uint32_t found = kNone;
  WalkAnnotationsAt(*file, start, end, [mask, &found](const FoundAnnotation& annotation) {
    // Each annotation overwrites the result, and the walk stops at the first match. If the last
    // one visited doesn't match, the result is back at kNone, so no earlier miss can leak out. A
    // mask of 0 matches nothing.
    found = (annotation.flags & mask) != 0 ? annotation.id : kNone;
    return found != kNone;
  });
  return found;
}

std::uint32_t AnnotationController::GetTypesAt(std::uint32_t start, std::uint32_t end) {
  AnnotationFile* file = m_shown.GetAnnotationFile();
  std::uint32_t types = 0;
  if (file != nullptr) {
    for (const FoundAnnotation& annotation : AnnotationsAt(*file, start, end)) {
      // The flags are merged over the range: a note with 1 and a link source with 32 give 33,
      // which doesn't tell which annotation holds which bit.
      types |= annotation.flags;
    }
  }
  return types;
}

bool AnnotationController::GetTextAt(std::uint32_t flags, std::uint32_t start, std::uint32_t end,
                                       std::u16string& text, std::uint32_t& linkWord, std::u16string& linkUrl) {
  text.clear();
  linkUrl.clear();
  linkWord = kNone;
  AnnotationFile* file = m_shown.GetAnnotationFile();
  if (file == nullptr) {
    return false;
  }
  bool found = false;
  for (const FoundAnnotation& annotation : AnnotationsAt(*file, start, end)) {
    // The flags must be equal, not just share a bit: asking for 1 passes over a note made at the
    // audio place, whose flags are 65.
    if (annotation.flags != flags) {
      continue;
    }
    std::u16string part;
    (void)file->GetBookmarkText(annotation.id, BookmarkSlot::kNote, part);
    text += part;
    text += u"\r\n";
    // The texts of several annotations are joined, but a caller can follow only one link, so the
    // first match decides the link word and URL.
    if (!found) {
      linkWord = file->GetBookmarkWordAt40(annotation.id);
      (void)file->GetBookmarkTarget(annotation.id, linkUrl);
    }
    found = true;
  }
  return found;
}

// The old source is dropped before the new one is read, so a failure leaves no source rather than
// a mix of two. The place is saved along with the range because CompleteLink stores its state and
// can return to it.
void AnnotationController::MarkSelectionAsLinkSource() {
  m_link.ClearSource();
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::u16string text;
  if (!m_selection.Get(start, end, text) || !m_places.SaveLocation(m_link.source, false)) {
    m_link.ClearSource();
    return;
  }
  m_link.sourceStart = start;
  m_link.sourceEnd = end;
  m_link.sourceText = text;
  m_link.sourceMode = PendingLink::kSelectionSource;
}

// The annotation already stands in the side file, so its id and the book's URL are kept; the range
// and source text are read only when CompleteLink has to make a new source.
void AnnotationController::MarkAnnotationAsLinkSource(std::uint32_t index) {
  m_link.ClearSource();
  m_link.source.url.Assign(m_shown.GetUrl());
  m_link.source.url.SetAnchor(m_shown.GetAnchor());
  m_link.sourceIndex = index;
  m_link.sourceMode = PendingLink::kAnnotationSource;
}

void AnnotationController::MarkLinkTarget() {
  m_link.ClearTarget();
  if (!m_places.SaveLocation(m_link.target, false)) {
    m_link.ClearTarget();
    return;
  }
  std::u16string text;
  // Without a selection, the text at the start of the page describes the target. CompleteLink puts
  // it in the source's note, so the source tells where it leads.
  if (!m_selection.GetText(text)) {
    (void)m_selection.GetPageStartText(text);
  }
  m_link.targetText = text;
  m_link.hasTarget = true;
}

// Writes the target before the source, because the source stores the target's id as its partner.
// Once both ends are marked, a failure drops the target but keeps the source, so another target
// can be marked without choosing the source again. A call with either end missing changes nothing.
bool AnnotationController::CompleteLink(bool returnToSource, std::uint32_t& index) {
  index = kNone;
  if (m_link.sourceMode == PendingLink::kNoSource || !m_link.hasTarget) {
    return false;
  }
  // The link URL names the target's book when the two places lie apart.
  std::u16string linkUrl;
  if (ParsedUrl::Equals(m_link.target.url, m_link.source.url, m_link.source.url.GetAnchor()) != 0) {
    Document* document = m_shown.GetOpenDocument();
    // The name comes from the document now open, so the call relies on the target's book still
    // being the one shown.
    const std::u16string name = document != nullptr ? DatabaseNameOf(*document) : std::u16string();
    if (name.empty()) {
      m_link.ClearTarget();
      return false;
    }
    linkUrl = std::u16string(kRedirectPrefix) + name;
  }
  RefPtr<AnnotationFile> opened;
  AnnotationFile* file = m_shown.GetAnnotationFile();
  // With the source's book on show, the view's own side file is used; otherwise the file has to
  // come from the document manager.
  const bool sourceHere = m_shown.HasDocument() && ParsedUrl::Compare(m_link.source.url, m_shown.GetUrl()) == 0;
  if (!sourceHere) {
    // The source book's file as the manager shares it: a copy of its own
    // would write over what the shared one holds, or the other way round.
    ParsedUrl sourceUrl = m_link.source.url;
    DocumentManager* manager = m_view.GetDocumentManager();
    RefPtr<Document> source = manager != nullptr ? manager->GetDocument(sourceUrl) : RefPtr<Document>();
    opened = source && !source->IsDatabase() ? manager->GetAnnotationFile(source) : RefPtr<AnnotationFile>();
    if (!opened) {
      m_link.ClearTarget();
      return false;
    }
    // The raw pointer is valid only as long as opened holds its reference, so opened must outlive
    // the last use of file.
    file = opened.Get();
  }
  if (file == nullptr) {
    m_link.ClearTarget();
    return false;
  }
  const auto targetPosition = static_cast<std::uint32_t>(m_link.target.position);
  // A target is a single place, not a range, so its start, end and position are the same number.
  const std::uint32_t target = file->AddBookmark(targetPosition, targetPosition, targetPosition,
                                                 StoredFlagWord(m_link.target, true), 0, kLinkTargetFlags);
  bool done = target != kNone &&
              file->SetBookmarkBlock(target, BookmarkSlot::kBlock32, m_link.target.state) == StoreStatus::kDone;
  std::uint32_t source = kNone;
  // An annotation that was there before keeps its note, and the target's text goes on a new line
  // below: "see" and "Chapter 2" become "see", CR LF, "Chapter 2". An empty note gives a text that
  // begins with CR LF.
  if (done && m_link.sourceMode == PendingLink::kAnnotationSource) {
    source = m_link.sourceIndex;
    std::u16string text;
    (void)file->GetBookmarkText(source, BookmarkSlot::kNote, text);
    text += u"\r\n";
    text += m_link.targetText;
    done = file->SetBookmarkText(source, BookmarkSlot::kNote, text) == StoreStatus::kDone;
  } else if (done) {
    const auto position = static_cast<std::uint32_t>(m_link.source.position);
    // A selection has no annotation yet, so one is made over the selected range, with the target's
    // text as its note and the selected text, if there is some, in a slot of its own.
    source = file->AddBookmark(m_link.sourceStart, m_link.sourceEnd, position, StoredFlagWord(m_link.source, true),
                               kLinkSourceKind, kLinkSourceFlags);
    done = source != kNone &&
           file->SetBookmarkBlock(source, BookmarkSlot::kBlock32, m_link.source.state) == StoreStatus::kDone &&
           file->SetBookmarkText(source, BookmarkSlot::kNote, m_link.targetText) == StoreStatus::kDone &&
           (m_link.sourceText.empty() ||
            file->SetBookmarkText(source, BookmarkSlot::kText24, m_link.sourceText) == StoreStatus::kDone);
  }
  // The partner is set last, once both ends are in place; a link within one book stores no URL,
  // and Show tells the two cases apart by that.
  done = done && file->SetBookmarkPartner(source, target) == StoreStatus::kDone &&
         (linkUrl.empty() || file->SetBookmarkText(source, BookmarkSlot::kTarget, linkUrl) == StoreStatus::kDone);
  if (!done) {
    // Only a source made in this call is taken back. In annotation mode the id belongs to an
    // annotation that existed before, and deleting it would lose the reader's own note.
    if (m_link.sourceMode == PendingLink::kSelectionSource && source != kNone) {
      (void)file->DeleteBookmark(source);
    }
    if (target != kNone) {
      (void)file->DeleteBookmark(target);
    }
    m_link.ClearTarget();
    return false;
  }
  (void)file->Flush();
  index = source;
  m_link.ClearTarget();
  // The observer follows the shown book, so an id from another book's side file would mean nothing
  // to it.
  if (sourceHere) {
    m_display.NotifyAnnotationChanged(source, true);
  }
  // Without a return the source stays marked, so a further target can be linked to it; with a
  // return it is cleared after the place has been restored from it.
  if (returnToSource) {
    opened.Reset();
    m_selection.ClearAndRepaint();
    (void)m_places.RestoreLocation(m_link.source, true);
    m_link.ClearSource();
  }
  return true;
}

bool AnnotationController::AddNoteAtSelection(const StringSlice& text) {
  // The audio page has no text to select, so start and end stay 0 and Create puts the note at the
  // current place. Its flags are then 1 and 64 together, 65.
  const bool audio = m_shown.GetContentKind() == ContentKind::kAudioStatus;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::u16string selected;
  if (!audio) {
    (void)m_selection.Get(start, end, selected);
  }
  std::u16string value(text.View());
  if (value.empty()) {
    value = selected;
  }
  std::uint32_t index = kNone;
  if (!Create(start, end, value, {}, 0, audio ? 1 | kAudioPlaceFlag : 1, kNone, {}, index)) {
    return false;
  }
  m_selection.ClearAndRepaint();
  return true;
}

bool AnnotationController::DeleteWithLink(std::uint32_t id) {
  // The side file refuses a link target and takes a link source's target
  // along.
  if (!Delete(id)) {
    return false;
  }
  m_display.Invalidate(false);
  return true;
}

bool AnnotationController::Show(std::uint32_t id) {
  AnnotationFile* file = m_shown.GetAnnotationFile();
  if (file == nullptr) {
    return false;
  }
  const std::uint32_t flags = file->GetBookmarkFlags(id);
  // Sketches are told by equality, links and notes by a shared bit, so an annotation with 8 and
  // some other bit isn't opened as a sketch.
  if (flags == kSketchFlags) {
    return m_activity.OpenSketch(id);
  }
  if ((flags & kLinkingFlags) == 0) {
    return false;
  }
  const std::uint32_t partner = file->GetBookmarkWordAt40(id);
  // With no partner there is no other end to go to, so the annotation is offered for editing. The
  // answer is true even when no lookups are there to do it.
  if (partner == kNone) {
    if (ReaderLookups* lookups = m_view.Services().lookups) {
      lookups->EditAnnotation(id);
    }
    return true;
  }
  std::u16string linkUrl;
  // Without a stored URL, the partner is an id in this same book; with one, the URL names the book
  // in which the partner's place lies.
  if (file->GetBookmarkTarget(id, linkUrl) != StoreStatus::kDone || linkUrl.empty()) {
    return m_navigator.GoToAnnotation(nullptr, partner, true);
  }
  return m_navigator.FollowAnnotationLink(partner, linkUrl);
}

}  // namespace nubrio
