// The go-to operations over the book text: page steps, a page number, the
// first and last page, a text position, a named anchor, a part of the
// book, a document entry and the cover. Each returns to the book text
// first when another content is shown.
#include <memory>
#include <utility>

#include "book/document/Document.h"
#include "core/text/TextStream.h"
#include "layout/flow/Paginator.h"
#include "layout/style/LinkTarget.h"
#include "library/host/ReaderAction.h"
#include "reader/view/AnchorScan.h"
#include "reader/view/DocumentViewPart.h"
#include "reader/view/Navigator.h"
#include "reader/view/PageContent.h"
#include "reader/view/PlaceMoves.h"
#include "reader/view/ShownPage.h"
#include "reader/view/ViewDisplay.h"
#include "reader/view/ViewSurroundings.h"

namespace nubrio {

namespace {

// Anchors are found by reading the document from its start. Where no
// window can take the search in steps, a text with more items than this is
// not read to its end for one.
constexpr std::uint64_t kMaxAnchorScanItems = 64ull * 1024 * 1024;
// In a window the first items are read at once, which answers a short
// book's link as before; the search goes on in steps past them.
constexpr std::uint64_t kAnchorScanItemsAtOnce = 64ull * 1024;

// The anchor's name: the text after its leading '#' or '$' marks.
StringSlice AnchorName(const StringSlice& anchor) {
  std::uint32_t skip = 0;
  while (skip < anchor.Length() && (anchor[skip] == u'#' || anchor[skip] == u'$')) {
    ++skip;
  }
  StringSlice name;
  name.AssignTail(anchor, skip);
  return name;
}

}  // namespace

bool Navigator::GoToPage(std::int32_t page) {
  if (page == 0) {
    return false;
  }
  bool contentChanged = false;
  bool moved = false;
  if (!m_moves.ReturnToPage(false, contentChanged, moved) || m_shown.GetPageContent() == nullptr) {
    return false;
  }
  const bool done = m_shown.GetPageContent()->GoToPage(page);
  if (!done && contentChanged) {
    m_display.OnContentEvent(true, false);
  }
  m_display.Invalidate(false);
  return done;
}

bool Navigator::StepPages(std::int32_t direction, std::uint32_t /*unused*/, std::uint32_t /*stepsToStore*/) {
  ContentKind kind = m_shown.GetContentKind();
  if (kind == ContentKind::kIndexPage || kind == ContentKind::kWordList) {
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
    return m_view.GetViewPart().DoCommand(command, 0);
  }
  bool contentChanged = false;
  bool moved = false;
  if (!m_moves.ReturnToPage(false, contentChanged, moved) || m_shown.GetPageContent() == nullptr) {
    return true;
  }
  if (!m_shown.GetPageContent()->Step(direction)) {
    if (contentChanged) {
      m_display.OnContentEvent(true, false);
    }
    return false;
  }
  return true;
}

bool Navigator::GoToFirstPage() { return GoToPage(1); }

bool Navigator::GoToLastPage() { return GoToPage(-1); }

bool Navigator::GoToPosition(std::uint32_t position) {
  bool contentChanged = false;
  bool moved = false;
  if (!m_shown.HasDocument() || !m_moves.ReturnToPage(false, contentChanged, moved) ||
      m_shown.GetPageContent() == nullptr) {
    return false;
  }
  PageContent& page = *m_shown.GetPageContent();
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  if (page.GetPageRange(start, end) && start == position) {
    if (contentChanged) {
      m_display.OnContentEvent(true, false);
    }
    return true;
  }
  return page.GoToSourcePosition(position);
}

bool Navigator::FollowToPosition(std::uint32_t position) {
  NavigationHistory::Copy before = HostHistory().MakeCopy();
  bool recorded = false;
  (void)PushHistoryAndNotify(recorded);
  if (m_moves.GoToPosition(position)) {
    return true;
  }
  HostHistory().Restore(std::move(before));
  return false;
}

bool Navigator::GoToAnchor(const StringSlice& anchor, std::unique_ptr<AnchorScan>* seekLater) {
  if (!m_shown.HasDocument()) {
    return false;
  }
  if (ParsedUrl::IsDoubleHash(anchor)) {
    StringSlice hash;
    const std::int64_t position =
        ParsedUrl::GetHashPart(anchor, hash) ? ParsedUrl::GetPosParameter(hash) : -1;
    return position >= 0 && position <= 0xFFFFFFFF && m_moves.GoToPosition(static_cast<std::uint32_t>(position));
  }
  const StringSlice name = AnchorName(anchor);
  std::uint32_t position = 0;
  if (FindIndexedAnchor(name, position)) {
    return GoToPositionFound(position);
  }
  Document* document = m_shown.GetOpenDocument();
  if (document == nullptr || name.IsEmpty()) {
    return false;
  }
  auto scan = std::make_unique<AnchorScan>(*document, name);
  const bool inSteps = PageMovesInSteps();
  const AnchorScan::Result result = scan->Scan(inSteps ? kAnchorScanItemsAtOnce : kMaxAnchorScanItems);
  if (result == AnchorScan::Result::kFound) {
    return GoToPositionFound(scan->GetPosition());
  }
  if (result == AnchorScan::Result::kMissing || !inSteps) {
    return false;
  }
  if (seekLater != nullptr) {
    *seekLater = std::move(scan);
    return false;
  }
  return SeekAnchor(std::move(scan));
}

bool Navigator::GoToPositionFound(std::uint32_t position) {
  EntryInfo entry;
  entry.Init();
  entry.numbers[0] = position;
  return GoToEntry(entry);
}

bool Navigator::PageMovesInSteps() {
  PageContent* page = m_shown.GetPageContent();
  return page != nullptr && m_shown.GetContentKind() == ContentKind::kPage && page->MovesInSteps();
}

bool Navigator::SeekAnchor(std::unique_ptr<AnchorScan> scan) {
  PageContent* page = m_shown.GetPageContent();
  if (page == nullptr) {
    return false;
  }
  // The search counts as the link followed, as a far move that waits for
  // its walk does: the place left is recorded now.
  NavigationHistory::Copy before = HostHistory().MakeCopy();
  bool recorded = false;
  (void)PushHistoryAndNotify(recorded);
  if (page->SeekAnchor(std::move(scan))) {
    return true;
  }
  HostHistory().Restore(std::move(before));
  return false;
}

bool Navigator::FindIndexedAnchor(const StringSlice& name, std::uint32_t& position) {
  Document* document = m_shown.GetOpenDocument();
  TextStream* reader = document != nullptr && !name.IsEmpty() ? document->GetReader() : nullptr;
  if (reader == nullptr) {
    return false;
  }
  EntryInfo item;
  item.Init();
  if (reader->FindMetadata(name.View(), 0, item, EntryInfo::kNone) && item.numbers[0] != EntryInfo::kNone) {
    position = item.numbers[0];
    return true;
  }
  return false;
}

bool Navigator::FindNamedAnchor(const StringSlice& name, std::uint32_t& position) {
  Document* document = m_shown.GetOpenDocument();
  if (document == nullptr || name.IsEmpty()) {
    return false;
  }
  // A book that indexes its anchors answers at once.
  if (FindIndexedAnchor(name, position)) {
    return true;
  }
  AnchorScan scan(*document, name);
  if (scan.Scan(kMaxAnchorScanItems) != AnchorScan::Result::kFound) {
    return false;
  }
  position = scan.GetPosition();
  return true;
}

bool Navigator::GoToEntry(const EntryInfo& entry) {
  RefPtr<LinkTarget> link;
  link.Adopt(MakeLinkTargetFromEntry(entry));
  return link && m_moves.FollowLink(nullptr, link.Get(), nullptr, nullptr);
}

bool Navigator::GoToPagePart(std::uint32_t part, std::uint32_t count) {
  if (count == 0 || part >= count || m_shown.GetPageContent() == nullptr) {
    bool changed = false;
    if (count == 0 || part >= count || !m_display.EnsurePageContent(false, changed)) {
      return false;
    }
  }
  const std::uint32_t length = m_shown.GetPageContent()->GetSourceLength();
  if (length == 0) {
    return false;
  }
  const std::uint64_t position = static_cast<std::uint64_t>(length) * part / count;
  return m_moves.GoToPosition(static_cast<std::uint32_t>(position));
}

bool Navigator::GoToCover() {
  if (!m_shown.HasDocument()) {
    return false;
  }
  ParsedUrl cover = m_shown.GetUrl();
  cover.SetAnchor(StringSlice(kCoverMarker));
  return OpenParsedUrl(cover, nullptr, false);
}

}  // namespace nubrio
