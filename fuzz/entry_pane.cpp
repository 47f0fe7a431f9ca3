// Any mark-up with any spans as an index entry's text: the runs made are
// never empty, never much longer than a run may grow, and hold no more
// characters than the spans' text could give (with a break between spans
// and for each tag).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "book/stream/MemoryTextStream.h"
#include "fuzz/FuzzCheck.h"
#include "pages/pane/EntryPane.h"

namespace {

using namespace nubrio;
using nubrio::fuzz::Check;

class CountingPane final : public EntryRunSink {
 public:
  bool AppendRun(const StringSlice& text, std::uint32_t /*style*/, LinkTarget* /*link*/) override {
    Check(!text.IsEmpty());
    Check(text.Length() < kEntryRunLength + 1024);
    characters += text.Length();
    return ++runs >= 4096;
  }
  std::uint64_t characters = 0;
  std::uint32_t runs = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two spans of start and length, then the text as Latin-1.
  constexpr std::size_t kHead = 16;
  if (size < kHead || size > (1u << 16)) {
    return 0;
  }
  std::uint32_t words[4] = {};
  std::memcpy(words, data, kHead);
  const std::vector<TextSpan> spans = {{words[0], words[1]}, {words[2], words[3]}};
  std::u16string text(data + kHead, data + size);
  MemoryTextStream stream;
  Check(stream.AppendPiece(StringSlice(std::u16string_view(text))));
  CountingPane pane;
  (void)AppendMarkupSpans(pane, stream, spans);
  // Every character comes from the text, or is a break or space that a
  // tag, a space or the gap between the spans made.
  Check(pane.characters <= 2 * std::uint64_t{text.size()} + 2);
  return 0;
}
