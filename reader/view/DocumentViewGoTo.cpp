// The go-to operations over the book text: page steps, a page number, the
// first and last page, a text position, a named anchor, a part of the
// book, a document entry and the cover. Each returns to the book text
// first when another content is shown.
#include "book/document/Document.h"
#include "core/keywords/MarkupName.h"
#include "core/text/TextStream.h"
#include "layout/flow/Paginator.h"
#include "layout/markup/ItemSource.h"
#include "layout/style/LinkTarget.h"
#include "reader/frame/ReaderAction.h"
#include "reader/view/DocumentView.h"
#include "reader/view/PageContent.h"

namespace nubrio {

namespace {

// Anchors are found by reading the document from its start; a text with
// more items than this is not read to its end for one.
constexpr std::uint64_t kMaxAnchorScanItems = 64ull * 1024 * 1024;

// Whether the current tag carries the name, either as an A tag's Name or as the Id of a tag of
// some other kind. An A tag whose Name differs still has its Id compared. Closing tags never
// match, so the place found is where the element opens.
bool IsNamedTag(ItemSource& source, const StringSlice& name) {
  bool closing = false;
  bool empty = false;
  const std::uint32_t tag = source.GetCurrentTag(closing, empty);
  if (closing) {
    return false;
  }
  StringSlice value;
  if (tag == static_cast<std::uint32_t>(MarkupName::A) &&
      source.GetAttributeText(static_cast<std::uint32_t>(MarkupName::Name), value) &&
      value.CompareTo(name, false) == 0) {
    return true;
  }
  return source.GetAttributeText(static_cast<std::uint32_t>(MarkupName::Id), value) &&
         value.CompareTo(name, false) == 0;
}

// The anchor's name: the text after its leading '#' or '$' marks.
StringSlice AnchorName(const StringSlice& anchor) {
  // "#$ch2" gives a skip of 2 and the name "ch2". The length is tested before the character, so an
  // anchor of marks alone ends the loop at its length, and FindNamedAnchor refuses the empty name.
  std::uint32_t skip = 0;
  while (skip < anchor.Length() && (anchor[skip] == u'#' || anchor[skip] == u'$')) {
    ++skip;
  }
  StringSlice name;
  name.AssignTail(anchor, skip);
  return name;
}

}  // namespace

// Pages are counted from 1, and -1 stands for the last one, as GoToFirstPage and GoToLastPage pass
// them; 0 names no page and is refused before the shown content is touched.
bool DocumentView::GoToPage(std::int32_t page) {
  if (page == 0) {
    return false;
  }
  bool contentChanged = false;
  bool moved = false;
  if (!ReturnToPageContent(false, contentChanged, moved) || m_pageContent == nullptr) {
    return false;
  }
  const bool done = m_pageContent->GoToPage(page);
  // The return to the book text may have replaced the content even though the move then failed.
  // That change is still reported here, as StepPages and GoToPosition do when no move follows.
  if (!done && contentChanged) {
    OnContentEvent(true, false);
  }
  Invalidate(false);
  return done;
}

// In an index page or a word list the step becomes a command to the view part, and the list moves
// itself. With other contents the view returns to the book text and steps there. A return that
// fails still answers true; on that path false means that the page content refused the step.
bool DocumentView::StepPages(std::int32_t direction, std::uint32_t /*unused*/,
                             std::uint32_t /*stepsToStore*/) {
  ContentKind kind = GetContentKind();
  if (kind == ContentKind::kIndexPage || kind == ContentKind::kWordList) {
    // The start value also serves the codes the switch does not list: they go out as a next-page
    // command.
    std::uint32_t command = ReaderAction::kNextPage;
    switch (static_cast<MoveCode>(direction)) {
      case MoveCode::kBackThree:
        command = ReaderAction::kThreeBack;
        break;
      case MoveCode::kBackTurn:
        command = ReaderAction::kPreviousPage;
        break;
      case MoveCode::kBackStep:
        command = ReaderAction::kStepBack;
        break;
      case MoveCode::kStep:
        command = ReaderAction::kStepForward;
        break;
      case MoveCode::kThree:
        command = ReaderAction::kThreeForward;
        break;
      default:
        break;
    }
    return m_viewPart.DoCommand(command, 0);
  }
  bool contentChanged = false;
  bool moved = false;
  if (!ReturnToPageContent(false, contentChanged, moved) || m_pageContent == nullptr) {
    return true;
  }
  if (!m_pageContent->Step(direction)) {
    if (contentChanged) {
      OnContentEvent(true, false);
    }
    return false;
  }
  return true;
}

bool DocumentView::GoToFirstPage() { return GoToPage(1); }

bool DocumentView::GoToLastPage() { return GoToPage(-1); }

bool DocumentView::GoToPosition(std::uint32_t position) {
  bool contentChanged = false;
  bool moved = false;
  if (!HasDocument() || !ReturnToPageContent(false, contentChanged, moved) || m_pageContent == nullptr) {
    return false;
  }
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  // Only the exact page start counts as being there already. With a page from 1000 to 1500,
  // position 1000 ends here, while 1200 goes on to the page content although it lies on the shown
  // page.
  if (m_pageContent->GetPageRange(start, end) && start == position) {
    if (contentChanged) {
      OnContentEvent(true, false);
    }
    return true;
  }
  return m_pageContent->GoToSourcePosition(position);
}

// An anchor with a double hash carries a position as a parameter and needs no search. Other
// anchors are names: they are looked up first, and the position found is followed as a link
// through GoToEntry.
bool DocumentView::GoToAnchor(const StringSlice& anchor) {
  if (!HasDocument()) {
    return false;
  }
  if (ParsedUrl::IsDoubleHash(anchor)) {
    StringSlice hash;
    const std::int64_t position =
        ParsedUrl::GetHashPart(anchor, hash) ? ParsedUrl::GetPosParameter(hash) : -1;
    // A missing parameter arrives as -1 and fails the first test. The upper bound keeps the cast
    // exact: 4294967296 would otherwise turn into position 0.
    return position >= 0 && position <= 0xFFFFFFFF && GoToPosition(static_cast<std::uint32_t>(position));
  }
  std::uint32_t position = 0;
  if (!FindNamedAnchor(AnchorName(anchor), position)) {
    return false;
  }
  EntryInfo entry;
  entry.Init();
  entry.numbers[0] = position;
  return GoToEntry(entry);
}

// The reader's index is asked first, and only without a usable answer is the document read from
// its start. The position is meaningful only when the result is true.
bool DocumentView::FindNamedAnchor(const StringSlice& name, std::uint32_t& position) {
  if (!HasDocument() || name.IsEmpty()) {
    return false;
  }
  // A book that indexes its anchors answers at once.
  if (TextStream* reader = m_document->GetReader()) {
    EntryInfo item;
    item.Init();
    // An index entry without a position does not settle the search; the scan below still runs.
    if (reader->FindMetadata(name.View(), 0, item, EntryInfo::kNone) && item.numbers[0] != EntryInfo::kNone) {
      position = item.numbers[0];
      return true;
    }
  }
  // The scan has a source of its own, which must be given back to the document. The loop therefore
  // leaves by break or by its condition and never returns directly.
  ItemSource* source = nullptr;
  if (!m_document->CreateItemSource(source, nullptr) || source == nullptr) {
    return false;
  }
  bool found = false;
  if (source->Restart(0, false)) {
    for (std::uint64_t items = 0; items < kMaxAnchorScanItems && !found; ++items) {
      const ItemResult result = source->Next();
      if (result == ItemResult::kEnd) {
        break;
      }
      // The order matters: attributes are read only when the item is a tag, and the position is
      // taken while the source still stands on it. A matching tag whose position cannot be had
      // does not end the scan.
      found = result == ItemResult::kTag && IsNamedTag(*source, name) && source->GetPosition(position);
    }
  }
  m_document->ReleaseItemSource(source, nullptr);
  return found;
}

bool DocumentView::GoToEntry(const EntryInfo& entry) {
  RefPtr<LinkTarget> link;
  link.Adopt(MakeLinkTargetFromEntry(entry));
  return link && FollowLink(nullptr, link.Get(), nullptr, nullptr);
}

// Goes to the start of one of count equal parts of the text. Parts are numbered from 0, so with a
// count of 4 the last is 3. The length comes from the page content, which is made here if there is
// none yet.
bool DocumentView::GoToPagePart(std::uint32_t part, std::uint32_t count) {
  if (count == 0 || part >= count || m_pageContent == nullptr) {
    bool changed = false;
    // The block is entered both for bad arguments and for missing page content. Testing the
    // arguments again keeps a bad call from making a page content.
    if (count == 0 || part >= count || !EnsurePageContent(false, changed)) {
      return false;
    }
  }
  const std::uint32_t length = m_pageContent->GetSourceLength();
  if (length == 0) {
    return false;
  }
  // The product needs 64 bits: a length of 3000000 and part 1500 of 2000 give 4500000000, more
  // than 32 bits hold, before the division brings it to 2250000. As part is below count, the
  // result stays below the length and the cast loses nothing.
  const std::uint64_t position = static_cast<std::uint64_t>(length) * part / count;
  return GoToPosition(static_cast<std::uint32_t>(position));
}

bool DocumentView::GoToCover() {
  if (!HasDocument()) {
    return false;
  }
  // The marker goes into a copy, so m_url keeps naming the open document if the cover cannot be
  // opened from here.
  ParsedUrl cover = m_url;
  cover.SetAnchor(StringSlice(kCoverMarker));
  return OpenParsedUrl(cover, nullptr, false);
}

}  // namespace nubrio
