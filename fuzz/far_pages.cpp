// Moves far into a text made of the input's bytes, repeated until it is
// longer than what a page reads back: a plain text is taken up at a line
// start near the page, an HTML text is read to the place in steps first
// (the first byte picks, with the page's size and the font). The last page
// reaches the text's end, a page gone to begins at or just after its
// place, and a move made again once its walk is done is made.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/layout/PagingFuzzing.h"

namespace {

// Past a read made at once and a step of a walk.
constexpr std::size_t kTextLength = 640 * 1024;
// Steps a walk over the text takes at most.
constexpr int kMaxSteps = 8;

using nubrio::Paginator;
using nubrio::fuzz::Check;

// Made with far reads in steps, and again once the walk is done.
template <typename Move>
bool MoveInSteps(Paginator& paginator, Move move) {
  paginator.SetFarReadsInSteps(true);
  bool moved = move();
  for (int step = 0; step < kMaxSteps && paginator.HasPendingWalk(); ++step) {
    if (paginator.ContinueInBackground() == Paginator::BackgroundStep::kWalkDone) {
      moved = move();
    }
  }
  Check(!paginator.HasPendingWalk());
  paginator.SetFarReadsInSteps(false);
  return moved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubrio;
  if (size < 3) {
    return 0;
  }
  std::vector<std::uint8_t> text;
  text.reserve(kTextLength + size);
  while (text.size() < kTextLength) {
    text.insert(text.end(), data + 2, data + size);
  }
  const auto kind = (data[0] & 1) != 0 ? fuzz::PagedKind::kPlain : fuzz::PagedKind::kHtml;
  fuzz::PagedInput input(kind, text.data(), text.size(), fuzz::PageWidthOf(data[1]), fuzz::PageHeightOf(data[0]),
                         fuzz::FontSizeOf(data[1]));
  if (!input.IsReady()) {
    return 0;
  }
  Paginator& paginator = input.GetPaginator();
  const std::uint32_t length = paginator.GetSourceLength();
  Check(length != kNoPage);
  if (MoveInSteps(paginator, [&paginator] { return paginator.GoToPage(kNoPage); })) {
    const PageSlot* slot = paginator.LayOutCurrentPage();
    Check(slot != nullptr && (slot->last || slot->end >= length));
  }
  for (const std::uint32_t place : {length / 2, length - length / 8}) {
    if (MoveInSteps(paginator, [&paginator, place] { return paginator.GoToSourcePosition(place); })) {
      Check(paginator.GetPageStartPosition() >= place);
      Check(paginator.LayOutCurrentPage() != nullptr);
    }
  }
  return 0;
}
