// The annotations' places: moving to the next and previous annotation of
// the book's side file, to one annotation (of this book or of another),
// and along a link from its source to its target.
#include <algorithm>
#include <vector>

#include "book/sidefile/AnnotationFile.h"
#include "layout/flow/Paginator.h"
#include "reader/view/AnnotationController.h"
#include "reader/view/Navigator.h"
#include "reader/view/PageContent.h"
#include "reader/view/PageTextSelection.h"
#include "reader/view/PendingLink.h"
#include "reader/view/PlaceKeeper.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ShownPage.h"

namespace nubrio {

namespace {

// Compared with the whole flag word, so an annotation that has this bit together with another is
// not opened as a sketch. kAudioPlaceFlag is tested as a single bit instead.
constexpr std::uint32_t kSketchFlags = 8;
constexpr std::uint32_t kAudioPlaceFlag = 64;
constexpr std::u16string_view kTitleQuery = u"?title=";

Paginator* ShownPaginator(const ShownPage& view) {
  return view.GetPageContent() != nullptr ? view.GetPageContent()->GetPagePaginator() : nullptr;
}

}  // namespace

// Searches from the page's end onwards and wraps round to the first annotation in the list, so
// with at least one annotation there is a target. The place left is recorded in the history.
bool Navigator::GoToNextAnnotation() {
  AnnotationFile* file = m_shown.GetAnnotationFile();
  Paginator* paginator = ShownPaginator(m_shown);
  if (file == nullptr || paginator == nullptr) {
    return false;
  }
  // A page not laid out yet knows no end: laying it out tells it.
  std::uint32_t from = paginator->GetRelativePageStart(2);
  std::uint32_t pageStart = 0;
  if (from == kNoPage && !m_shown.GetPageContent()->GetPageRange(pageStart, from)) {
    return false;
  }
  const std::vector<FoundAnnotation> all = AnnotationController::ListAll(*file);
  if (all.empty()) {
    return false;
  }
  // A position equal to from counts as next, since the page's end is no longer on the page. With
  // annotations at 120, 480 and 500 and from at 500, the third is taken; with from at 501 none
  // matches and the search wraps to 120.
  auto next = std::find_if(all.begin(), all.end(),
                           [from](const FoundAnnotation& a) { return a.fields.position >= from; });
  return GoToAnnotation(nullptr, (next != all.end() ? *next : all.front()).id, true);
}

bool Navigator::GoToPreviousAnnotation() {
  AnnotationFile* file = m_shown.GetAnnotationFile();
  Paginator* paginator = ShownPaginator(m_shown);
  if (file == nullptr || paginator == nullptr) {
    return false;
  }
  const std::uint32_t pageStart = paginator->GetPageStartPosition();
  const std::vector<FoundAnnotation> all = AnnotationController::ListAll(*file);
  if (all.empty()) {
    return false;
  }
  // Searching from the back finds the nearest earlier annotation in a list ordered by position.
  // With annotations at 120, 280 and 450 and a page start of 300, 450 is passed over and 280
  // taken; with a page start of 100 the search wraps to 450.
  auto previous = std::find_if(all.rbegin(), all.rend(),
                               [pageStart](const FoundAnnotation& a) { return a.fields.position < pageStart; });
  return GoToAnnotation(nullptr, (previous != all.rend() ? *previous : all.back()).id, true);
}

// A null or empty bookUrl means the shown book and its own side file. The bookmark is read in full
// before anything moves, so an unknown id or a side file that does not open returns false with the
// history and the page untouched.
bool Navigator::GoToAnnotation(const StringSlice* bookUrl, std::uint32_t id, bool record) {
  RefPtr<AnnotationFile> other;
  AnnotationFile* file = m_shown.GetAnnotationFile();
  ParsedUrl url;
  url.Assign(m_shown.GetUrl());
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
  // The state is taken only in whole groups of four bytes: a block of 12 is copied, one of 10 is
  // ignored. The move then still goes to the position, without the saved state.
  if (file->GetBookmarkBlock(id, BookmarkSlot::kBlock32, block) == StoreStatus::kDone && block.Size() % 4 == 0) {
    (void)entry.state.CopyFrom(block);
  }
  // What the move needs has been copied into entry and fields, so the other book's side file is
  // let go before that book is gone to. From here on file must not be used.
  other.Reset();
  if (record) {
    bool recorded = false;
    (void)PushHistoryAndNotify(recorded);
  }
  if (!m_places.RestoreLocation(entry, true)) {
    return false;
  }
  // This waits for the restored place, because the sketch or the selection belongs to the page now
  // shown. An audio place gets neither.
  if (flags == kSketchFlags) {
    (void)m_moves.ShowAnnotation(id);
  } else if ((flags & kAudioPlaceFlag) == 0) {
    m_selection.ShowRange(fields.start, fields.end);
  }
  return true;
}

// The position and state come from the target's bookmark in the shown book's side file, while the
// book to open comes from linkUrl alone.
bool Navigator::FollowAnnotationLink(std::uint32_t target, const std::u16string& linkUrl) {
  AnnotationFile* file = m_shown.GetAnnotationFile();
  BookmarkFields fields;
  if (file == nullptr || file->GetBookmarkFields(target, fields) != StoreStatus::kDone) {
    return false;
  }
  // Book names are written raw, so the name is all that follows "title=",
  // whatever it holds ('#' and '&' among them).
  HistoryEntry entry;
  if (linkUrl.starts_with(kRedirectPrefix)) {
    if (!entry.url.Parse(StringSlice(kRedirectPrefix), false)) {
      return false;
    }
    entry.url.SetTextSlice(
        StringSlice(std::u16string(kTitleQuery) + linkUrl.substr(kRedirectPrefix.size())));
  } else if (!entry.url.Parse(StringSlice(std::u16string_view(linkUrl)), true)) {
    return false;
  }
  entry.position = static_cast<std::int32_t>(fields.position);
  entry.flags = RestoredFlagWord(fields.secondPosition, false);
  ByteStream block;
  if (file->GetBookmarkBlock(target, BookmarkSlot::kBlock32, block) == StoreStatus::kDone && block.Size() % 4 == 0) {
    (void)entry.state.CopyFrom(block);
  }
  // Recorded only once the link has parsed, so a bad link adds no place to the history.
  bool recorded = false;
  (void)PushHistoryAndNotify(recorded);
  return m_places.RestoreLocation(entry, true);
}

}  // namespace nubrio
