// Lays out the pages of any bytes as the text of a book of the reader's own
// format (records of 1024 bytes; the first two bytes pick the page's size
// and the font), turning forward from page 1 and back again, as the
// paginate target does for HTML.
#include <cstddef>
#include <cstdint>

#include "fuzz/layout/PagingFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubrio;
  if (size < 2) {
    return 0;
  }
  fuzz::PagedInput input(fuzz::PagedKind::kBook, data + 2, size - 2, fuzz::PageWidthOf(data[1]),
                         fuzz::PageHeightOf(data[0]), fuzz::FontSizeOf(data[1]));
  if (input.IsReady()) {
    fuzz::WalkPages(input.GetPaginator());
  }
  return 0;
}
