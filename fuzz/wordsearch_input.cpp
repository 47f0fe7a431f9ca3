// Any sequence of typed characters, keys, reader actions, list commands
// and taps on a word-search page over a dictionary's words or a query's
// result, in any options; after each step the selection is none or a row
// that is laid out.
#include <cstddef>
#include <cstdint>

#include "fuzz/WordSearchFuzzPage.h"

namespace {

using nubrio::fuzz::Check;

constexpr std::size_t kMaxSteps = 24;
constexpr char16_t kCharacters[] = u"abcdekrsz*?'\uFF0A\uFF1F\u00E9A ";
constexpr std::uint32_t kActions[] = {4,  11, 12, 13,   14,   15,   16,   19,   23,  24, 25,
                                      26, 55, 66, 1035, 1036, 1037, 1038, 1039, 999, 3};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static nubrio::fuzz::WordSearchFuzzPage page;
  if (size < 3) {
    return 0;
  }
  const bool withQuery = (data[0] & 1) != 0;
  const std::uint32_t options = static_cast<std::uint32_t>(data[1]) | (static_cast<std::uint32_t>(data[2]) << 8);
  nubrio::WordSearchView& view = page.Make(withQuery, options & 0x7FFF);
  std::size_t at = 3;
  for (std::size_t step = 0; step < kMaxSteps && at + 1 < size; ++step, at += 2) {
    const std::uint8_t kind = data[at];
    const std::uint8_t value = data[at + 1];
    switch (kind % 5) {
      case 0:
        (void)view.DoAction(nubrio::WordSearchAction::kTyped,
                            kCharacters[value % (sizeof(kCharacters) / sizeof(kCharacters[0]) - 1)], 0);
        break;
      case 1: (void)view.DoAction(kActions[value % std::size(kActions)], value, 0); break;
      case 2: (void)view.DoCommand(66 + value % 6, 0); break;
      case 3: {
        const nubrio::Point point{value % nubrio::fuzz::WordSearchFuzzPage::kWidth,
                                  (value * 7) % nubrio::fuzz::WordSearchFuzzPage::kHeight};
        (void)view.OnPointerDown(point);
        (void)view.OnPointerUp(point);
        break;
      }
      default: page.Paint(); break;
    }
    Check(page.SelectionIsSound());
  }
  page.Paint();
  return 0;
}
