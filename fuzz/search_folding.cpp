// Folds arbitrary UTF-16 text (the words of a book's index keys come from
// the file) and checks what index comparison relies on: the whole text fits
// the documented buffer, nothing folds to the dropped value 0, and a short
// buffer is never overrun.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/encoding/SearchFolding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char16_t> text(size / 2);
  if (!text.empty()) {
    std::memcpy(text.data(), data, text.size() * 2);
  }
  const std::u16string_view view(text.data(), text.size());

  std::vector<char16_t> out(text.size() * nubrio::kMaxFoldedUnitsPerUnit);
  const size_t written = nubrio::FoldTextForSearch(view, out);
  if (written > out.size()) {
    std::abort();
  }
  for (size_t i = 0; i < written; ++i) {
    if (out[i] == 0) {
      std::abort();
    }
  }

  std::vector<char16_t> shortOut(text.size() / 2);
  if (nubrio::FoldTextForSearch(view, shortOut) > shortOut.size()) {
    std::abort();
  }

  for (size_t i = 0; i < text.size(); ++i) {
    char16_t joined = 0;
    if (nubrio::JoinLigature(view.substr(i), joined, (text[i] & 1) != 0) == 0) {
      std::abort();
    }
    (void)nubrio::RestoreProlongedMark(text[i], true);
    (void)nubrio::IsLatinSearchChar(text[i]);
    (void)nubrio::IsKanaSearchChar(text[i]);
  }
  return 0;
}
