// Places and the links between them: how a place's flag word is kept in
// the side file, and a link source followed to its target.

#include "reader/view/DocumentView.h"

namespace nubrio {

namespace {

constexpr std::u16string_view kTitleQuery = u"?title=";

}  // namespace

std::uint32_t StoredFlagWord(const HistoryEntry& place, bool bookText) { return bookText ? 0 : place.flags; }

std::uint32_t RestoredFlagWord(std::uint32_t stored, bool audioPlace) {
  return stored == 0 && !audioPlace ? nubrio::kNoPageNumber : stored;
}

bool SamePlace(const ParsedUrl& a, const ParsedUrl& b) {
  const bool special = (a.GetHost() == UrlHost::kLibrary && b.GetHost() == UrlHost::kLibrary) ||
                       (a.GetHost() == UrlHost::kBookmarks && b.GetHost() == UrlHost::kBookmarks);
  if (special) {
    return a.GetAnchor().CompareTo(b.GetAnchor(), false) == 0;
  }
  return ParsedUrl::Equals(a, b, b.GetAnchor()) == 0;
}

bool DocumentView::FollowAnnotationLink(std::uint32_t target, const std::u16string& linkUrl) {
  AnnotationFile* file = m_annotationFile.Get();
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
  bool recorded = false;
  (void)PushHistoryAndNotify(recorded);
  return RestoreLocation(entry, true);
}

}  // namespace nubrio
