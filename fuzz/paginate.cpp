// Lays out the pages of any bytes as HTML or as plain text (the first byte
// picks, with the page's size and the font), turning forward from page 1
// and back again. Every page starts where the one before ended, and every
// previous page leads back to the page it was turned from.
#include <cstddef>
#include <cstdint>

#include "fuzz/layout/PagingFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubrio;
  if (size < 2) {
    return 0;
  }
  const auto kind = (data[0] & 1) != 0 ? fuzz::PagedKind::kPlain : fuzz::PagedKind::kHtml;
  fuzz::PagedInput input(kind, data + 2, size - 2, fuzz::PageWidthOf(data[1]), fuzz::PageHeightOf(data[0]),
                         fuzz::FontSizeOf(data[1]));
  if (input.IsReady()) {
    fuzz::WalkPages(input.GetPaginator());
  }
  return 0;
}
