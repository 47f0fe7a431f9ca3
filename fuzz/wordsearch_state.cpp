// Any bytes restored as a word-search page's saved state, over a page of
// a dictionary's words and over a query's result, then painted; a state
// the page saved restores to the same page.
#include <cstddef>
#include <cstdint>

#include "fuzz/WordSearchFuzzPage.h"

using nubrio::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static nubrio::fuzz::WordSearchFuzzPage page;
  if (size < 1) {
    return 0;
  }
  const bool withQuery = (data[0] & 1) != 0;
  nubrio::WordSearchView& view = page.Make(withQuery, 0);
  nubrio::ByteStream stream;
  Check(stream.WriteBytes(data + 1, static_cast<std::uint32_t>(size - 1)));
  stream.SetPosition(0);
  (void)view.RestoreState(0, 0, stream);
  Check(page.SelectionIsSound());
  page.Paint();
  const std::string shown = view.DescribePage();
  nubrio::ByteStream saved;
  std::int32_t position = 0;
  std::uint32_t flags = 0;
  Check(view.SaveState(position, flags, saved));
  nubrio::WordSearchView& again = page.Make(withQuery, 0);
  saved.SetPosition(0);
  Check(again.RestoreState(position, flags, saved));
  Check(again.DescribePage() == shown);
  page.Paint();
  return 0;
}
