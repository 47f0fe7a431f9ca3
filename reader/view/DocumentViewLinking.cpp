// Links between two places, in one book or across books: a source (an
// annotation, or the selection with its place), then a target place; the
// link is a pair of annotations in the source book's side file, a link
// target holding the target's place and a source that names it.

#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "core/text/TextStream.h"
#include "reader/view/DocumentView.h"

namespace nubrio {

namespace {

constexpr std::uint32_t kNone = AnnotationFile::kNotFound;
constexpr std::uint32_t kLinkTargetFlags = 0x4000;
constexpr std::uint32_t kLinkSourceFlags = 32;
constexpr std::uint32_t kLinkSourceKind = 32;
constexpr std::u16string_view kRedirectPrefix = u"oeb:redirect?title=";
constexpr std::u16string_view kTitleQuery = u"?title=";

// The book's database name, as its header holds it (Windows-1252).
std::u16string DatabaseNameOf(Document& document) {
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

void DocumentView::MarkSelectionAsLinkSource() {
  m_link.ClearSource();
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::u16string text;
  if (!GetSelection(start, end, text) || !SaveLocation(m_link.source, false)) {
    m_link.ClearSource();
    return;
  }
  m_link.sourceStart = start;
  m_link.sourceEnd = end;
  m_link.sourceText = text;
  m_link.sourceMode = PendingLink::kSelectionSource;
}

void DocumentView::MarkAnnotationAsLinkSource(std::uint32_t index) {
  m_link.ClearSource();
  m_link.source.url.Assign(m_url);
  m_link.source.url.SetAnchor(m_contentAnchor);
  m_link.sourceIndex = index;
  m_link.sourceMode = PendingLink::kAnnotationSource;
}

void DocumentView::MarkLinkTarget() {
  m_link.ClearTarget();
  if (!SaveLocation(m_link.target, false)) {
    m_link.ClearTarget();
    return;
  }
  std::u16string text;
  if (!GetSelectedText(text)) {
    (void)GetDocumentText(text);
  }
  m_link.targetText = text;
  m_link.hasTarget = true;
}

bool DocumentView::CompleteLink(bool returnToSource, std::uint32_t& index) {
  index = kNone;
  if (m_link.sourceMode == PendingLink::kNoSource || !m_link.hasTarget) {
    return false;
  }
  // The link URL names the target's book when the two places lie apart.
  std::u16string linkUrl;
  if (ParsedUrl::Equals(m_link.target.url, m_link.source.url, m_link.source.url.GetAnchor()) != 0) {
    const std::u16string name = m_document ? DatabaseNameOf(*m_document) : std::u16string();
    if (name.empty()) {
      m_link.ClearTarget();
      return false;
    }
    linkUrl = std::u16string(kRedirectPrefix) + name;
  }
  RefPtr<AnnotationFile> opened;
  AnnotationFile* file = m_annotationFile.Get();
  const bool sourceHere = HasDocument() && ParsedUrl::Compare(m_link.source.url, m_url) == 0;
  if (!sourceHere) {
    // The source book's file as the manager shares it: a copy of its own
    // would write over what the shared one holds, or the other way round.
    ParsedUrl sourceUrl = m_link.source.url;
    RefPtr<Document> source = m_manager != nullptr ? m_manager->GetDocument(sourceUrl) : RefPtr<Document>();
    opened = source && !source->IsDatabase() ? m_manager->GetAnnotationFile(source) : RefPtr<AnnotationFile>();
    if (!opened) {
      m_link.ClearTarget();
      return false;
    }
    file = opened.Get();
  }
  if (file == nullptr) {
    m_link.ClearTarget();
    return false;
  }
  const auto targetPosition = static_cast<std::uint32_t>(m_link.target.position);
  const std::uint32_t target = file->AddBookmark(targetPosition, targetPosition, targetPosition,
                                                 StoredFlagWord(m_link.target, true), 0, kLinkTargetFlags);
  bool done = target != kNone &&
              file->SetBookmarkBlock(target, BookmarkSlot::kBlock32, m_link.target.state) == StoreStatus::kDone;
  std::uint32_t source = kNone;
  if (done && m_link.sourceMode == PendingLink::kAnnotationSource) {
    source = m_link.sourceIndex;
    std::u16string text;
    (void)file->GetBookmarkText(source, BookmarkSlot::kNote, text);
    text += u"\r\n";
    text += m_link.targetText;
    done = file->SetBookmarkText(source, BookmarkSlot::kNote, text) == StoreStatus::kDone;
  } else if (done) {
    const auto position = static_cast<std::uint32_t>(m_link.source.position);
    source = file->AddBookmark(m_link.sourceStart, m_link.sourceEnd, position, StoredFlagWord(m_link.source, true),
                               kLinkSourceKind, kLinkSourceFlags);
    done = source != kNone &&
           file->SetBookmarkBlock(source, BookmarkSlot::kBlock32, m_link.source.state) == StoreStatus::kDone &&
           file->SetBookmarkText(source, BookmarkSlot::kNote, m_link.targetText) == StoreStatus::kDone &&
           (m_link.sourceText.empty() ||
            file->SetBookmarkText(source, BookmarkSlot::kText24, m_link.sourceText) == StoreStatus::kDone);
  }
  done = done && file->SetBookmarkPartner(source, target) == StoreStatus::kDone &&
         (linkUrl.empty() || file->SetBookmarkText(source, BookmarkSlot::kTarget, linkUrl) == StoreStatus::kDone);
  if (!done) {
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
  if (sourceHere) {
    NotifyAnnotationChanged(source, true);
  }
  if (returnToSource) {
    opened.Reset();
    ClearSelectionAndRepaint();
    (void)RestoreLocation(m_link.source, true);
    m_link.ClearSource();
  }
  return true;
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
