// The annotation half of the document view: bookmarks, notes, highlights,
// modifications and sketches made from the selection or the current place
// and kept in the book's side file; finding and removing them at a range;
// their texts; and moving between them. Every change is written back to
// the side file at once, so that another reader of it (and the next start)
// sees it.
#include <algorithm>
#include <vector>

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

struct FoundAnnotation {
  std::uint32_t id;
  std::uint32_t flags;
  BookmarkFields fields;
};

// The first-group annotations that lie at the range: those that start in
// it, and those that cover its start. An empty range is its start alone.
// The walk stops at the first annotation for which stop answers true.
template <typename Stop>
void WalkAnnotationsAt(AnnotationFile& file, std::uint32_t start, std::uint32_t end, Stop stop) {
  const std::uint32_t limit = end > start ? end : (start == 0xFFFFFFFF ? start : start + 1);
  BookmarkKey key;
  for (std::uint32_t id = file.FindBookmark(start, limit, key); id != kNone; id = file.FindNextBookmark(key)) {
    FoundAnnotation annotation{id, file.GetBookmarkFlags(id), {}};
    if (file.GetBookmarkFields(id, annotation.fields) == StoreStatus::kDone &&
        (annotation.fields.start >= start || annotation.fields.end > start) && stop(annotation)) {
      return;
    }
  }
}

std::vector<FoundAnnotation> AnnotationsAt(AnnotationFile& file, std::uint32_t start, std::uint32_t end) {
  std::vector<FoundAnnotation> found;
  WalkAnnotationsAt(file, start, end, [&found](const FoundAnnotation& annotation) {
    found.push_back(annotation);
    return false;
  });
  return found;
}

// Every annotation of the first group, in the file's order.
std::vector<FoundAnnotation> AllAnnotations(AnnotationFile& file) { return AnnotationsAt(file, 0, 0xFFFFFFFF); }

}  // namespace

bool DocumentView::CreateAnnotation(std::uint32_t start, std::uint32_t end, std::u16string_view text,
                                    std::u16string_view note, std::uint32_t kind, std::uint32_t flags,
                                    std::uint32_t linkWord, std::u16string_view linkUrl, std::uint32_t& index) {
  index = kNone;
  AnnotationFile* file = m_annotationFile.Get();
  const bool pageShown = m_pageContent != nullptr && m_content == m_pageContent.get() &&
                         m_pageContent->GetPagePaginator() != nullptr;
  const bool audioPlace = m_pageContent != nullptr && m_contentAnchor.View() == kAudioMarker;
  if (file == nullptr || (!pageShown && !audioPlace)) {
    return false;
  }
  HistoryEntry place;
  if (!SaveLocation(place, false)) {
    return false;
  }
  const auto position = static_cast<std::uint32_t>(place.position);
  const bool empty = start == end;
  const std::uint32_t id = file->AddBookmark(empty ? position : start, empty ? position : end, position,
                                             StoredFlagWord(place, pageShown), kind, flags);
  if (id == kNone) {
    return false;
  }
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
  if (!stored) {
    (void)file->DeleteBookmark(id);
    return false;
  }
  (void)file->Flush();
  index = id;
  NotifyAnnotationChanged(id, true);
  return true;
}

std::uint32_t DocumentView::CreateAnnotationFromText(std::uint32_t start, std::uint32_t end, std::uint32_t flags,
                                                     std::uint32_t kind, std::u16string_view text) {
  std::uint32_t index = kNone;
  return CreateAnnotation(start, end, text, {}, kind, flags, kNone, {}, index) ? index : kNone;
}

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
  if (!CreateAnnotation(start, end, value, {}, 0, audio ? 1 | kAudioPlaceFlag : 1, kNone, {}, index)) {
    return false;
  }
  ClearSelectionAndRepaint();
  return true;
}

void DocumentView::DeleteAnnotationsAt(std::uint32_t mask, std::uint32_t start, std::uint32_t end,
                                       std::uint32_t except) {
  AnnotationFile* file = m_annotationFile.Get();
  if (file == nullptr) {
    return;
  }
  bool changed = false;
  for (const FoundAnnotation& annotation : AnnotationsAt(*file, start, end)) {
    if (annotation.id != except && (annotation.flags & mask) != 0 &&
        file->DeleteAnnotation(annotation.id) == StoreStatus::kDone) {
      changed = true;
      NotifyAnnotationChanged(annotation.id, false);
    }
  }
  if (changed) {
    (void)file->Flush();
  }
  ClearSelectionAndRepaint();
}

bool DocumentView::DeleteAnnotation(std::uint32_t id) {
  AnnotationFile* file = m_annotationFile.Get();
  if (file == nullptr || file->DeleteAnnotation(id) != StoreStatus::kDone) {
    return false;
  }
  (void)file->Flush();
  NotifyAnnotationChanged(id, false);
  return true;
}

bool DocumentView::DeleteAnnotationAndLink(std::uint32_t id) {
  // The side file refuses a link target and takes a link source's target
  // along.
  if (!DeleteAnnotation(id)) {
    return false;
  }
  Invalidate(false);
  return true;
}

std::uint32_t DocumentView::FindAnnotationAt(std::uint32_t start, std::uint32_t end, std::uint32_t mask) {
  AnnotationFile* file = m_annotationFile.Get();
  if (file == nullptr) {
    return kNone;
  }
  std::uint32_t found = kNone;
  WalkAnnotationsAt(*file, start, end, [mask, &found](const FoundAnnotation& annotation) {
    found = (annotation.flags & mask) != 0 ? annotation.id : kNone;
    return found != kNone;
  });
  return found;
}

std::uint32_t DocumentView::GetAnnotationTypesAt(std::uint32_t start, std::uint32_t end) {
  AnnotationFile* file = m_annotationFile.Get();
  std::uint32_t types = 0;
  if (file != nullptr) {
    for (const FoundAnnotation& annotation : AnnotationsAt(*file, start, end)) {
      types |= annotation.flags;
    }
  }
  return types;
}

bool DocumentView::GetAnnotationTextAt(std::uint32_t flags, std::uint32_t start, std::uint32_t end,
                                       std::u16string& text, std::uint32_t& linkWord, std::u16string& linkUrl) {
  text.clear();
  linkUrl.clear();
  linkWord = kNone;
  AnnotationFile* file = m_annotationFile.Get();
  if (file == nullptr) {
    return false;
  }
  bool found = false;
  for (const FoundAnnotation& annotation : AnnotationsAt(*file, start, end)) {
    if (annotation.flags != flags) {
      continue;
    }
    std::u16string part;
    (void)file->GetBookmarkText(annotation.id, BookmarkSlot::kNote, part);
    text += part;
    text += u"\r\n";
    if (!found) {
      linkWord = file->GetBookmarkWordAt40(annotation.id);
      (void)file->GetBookmarkTarget(annotation.id, linkUrl);
    }
    found = true;
  }
  return found;
}

bool DocumentView::GoToNextAnnotation() {
  AnnotationFile* file = m_annotationFile.Get();
  Paginator* paginator = m_pageContent != nullptr ? m_pageContent->GetPagePaginator() : nullptr;
  if (file == nullptr || paginator == nullptr) {
    return false;
  }
  // A page not laid out yet knows no end: laying it out tells it.
  std::uint32_t from = paginator->GetRelativePageStart(2);
  std::uint32_t pageStart = 0;
  if (from == kNoPage && !GetPageRange(pageStart, from)) {
    return false;
  }
  const std::vector<FoundAnnotation> all = AllAnnotations(*file);
  if (all.empty()) {
    return false;
  }
  auto next = std::find_if(all.begin(), all.end(),
                           [from](const FoundAnnotation& a) { return a.fields.position >= from; });
  return GoToAnnotation(nullptr, (next != all.end() ? *next : all.front()).id, true);
}

bool DocumentView::GoToPreviousAnnotation() {
  AnnotationFile* file = m_annotationFile.Get();
  Paginator* paginator = m_pageContent != nullptr ? m_pageContent->GetPagePaginator() : nullptr;
  if (file == nullptr || paginator == nullptr) {
    return false;
  }
  const std::uint32_t pageStart = paginator->GetPageStartPosition();
  const std::vector<FoundAnnotation> all = AllAnnotations(*file);
  if (all.empty()) {
    return false;
  }
  auto previous = std::find_if(all.rbegin(), all.rend(),
                               [pageStart](const FoundAnnotation& a) { return a.fields.position < pageStart; });
  return GoToAnnotation(nullptr, (previous != all.rend() ? *previous : all.back()).id, true);
}

bool DocumentView::GoToAnnotation(const StringSlice* bookUrl, std::uint32_t id, bool record) {
  RefPtr<AnnotationFile> other;
  AnnotationFile* file = m_annotationFile.Get();
  ParsedUrl url;
  url.Assign(m_url);
  if (bookUrl != nullptr && !bookUrl->IsEmpty()) {
    TextString path;
    if (!url.Parse(*bookUrl, false) || !url.Format(path)) {
      return false;
    }
    other.Adopt(new (std::nothrow) AnnotationFile);
    if (!other || other->Open(path, true) != 0) {
      return false;
    }
    file = other.Get();
  }
  BookmarkFields fields;
  if (file == nullptr || file->GetBookmarkFields(id, fields) != StoreStatus::kDone) {
    return false;
  }
  const std::uint32_t flags = file->GetBookmarkFlags(id);
  HistoryEntry entry;
  entry.url.Assign(url);
  entry.url.SetAnchor((flags & kAudioPlaceFlag) != 0 ? StringSlice(kAudioMarker) : StringSlice());
  entry.position = static_cast<std::int32_t>(fields.position);
  entry.flags = RestoredFlagWord(fields.secondPosition, (flags & kAudioPlaceFlag) != 0);
  ByteStream block;
  if (file->GetBookmarkBlock(id, BookmarkSlot::kBlock32, block) == StoreStatus::kDone && block.Size() % 4 == 0) {
    (void)entry.state.CopyFrom(block);
  }
  other.Reset();
  if (record) {
    bool recorded = false;
    (void)PushHistoryAndNotify(recorded);
  }
  if (!RestoreLocation(entry, true)) {
    return false;
  }
  if (flags == kSketchFlags) {
    (void)ShowAnnotation(id);
  } else if ((flags & kAudioPlaceFlag) == 0) {
    SelectRange(fields.start, fields.end);
  }
  return true;
}

bool DocumentView::ShowAnnotation(std::uint32_t id) {
  AnnotationFile* file = m_annotationFile.Get();
  if (file == nullptr) {
    return false;
  }
  const std::uint32_t flags = file->GetBookmarkFlags(id);
  if (flags == kSketchFlags) {
    return OpenSketch(id);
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
    return GoToAnnotation(nullptr, partner, true);
  }
  return FollowAnnotationLink(partner, linkUrl);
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
  if (!paginator->GetSelectionRange(start, end)) {
    start = end = 0;
    return true;
  }
  std::uint16_t language = 0;
  paginator->SetCopiesWholeSelection(true);
  const bool copied = paginator->CopySelectionText(text, language, true);
  paginator->SetCopiesWholeSelection(false);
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
    paginator->ClearSelection(false);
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
    (void)paginator->CopySelectionText(ignored, language, false);
  }
  m_frame->OnSelection(start, end, StringSlice(std::u16string_view(text)), language, &point);
}

}  // namespace nubrio
