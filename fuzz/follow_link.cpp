// Follows any link record on a view over a small book: a kind, a number,
// the two codes of a host command and three texts, as pages and command
// links give them. Nothing a link names is run: every request of the shell
// is recorded, and only web links are taken (and handed to no browser).
// Paths a link names stay under the device root, as every device path does.
//
// Input: byte 0 the kind (mod 12), bytes 1-4 the number, 5-6 and 7-8 the
// codes (little-endian), then the texts, each up to a zero byte, as
// Latin-1.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/ShellFuzzing.h"
#include "layout/style/LinkTarget.h"

namespace {

using namespace nubrio;

constexpr std::size_t kHeader = 9;
constexpr std::size_t kMaxInput = 4096;

std::uint32_t Word(const std::uint8_t* data) {
  return data[0] | (std::uint32_t{data[1]} << 8) | (std::uint32_t{data[2]} << 16) |
         (std::uint32_t{data[3]} << 24);
}

StringSlice NextText(const std::uint8_t*& data, const std::uint8_t* end) {
  std::u16string text;
  while (data < end && *data != 0) {
    text.push_back(*data++);
  }
  if (data < end) {
    ++data;
  }
  return StringSlice(std::u16string_view(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader || size > kMaxInput) {
    return 0;
  }
  fuzz::ShellFuzzReader& reader = fuzz::ShellFuzzReader::Get();
  ReaderView* view = reader.Start();
  fuzz::Check(view != nullptr);
  RefPtr<LinkTarget> link;
  link.Adopt(new LinkTarget);
  link->kind = static_cast<LinkKind>(data[0] % 12);
  link->number = Word(data + 1);
  link->values[0] = static_cast<std::uint16_t>(data[5] | (data[6] << 8));
  link->values[1] = static_cast<std::uint16_t>(data[7] | (data[8] << 8));
  const std::uint8_t* rest = data + kHeader;
  const std::uint8_t* end = data + size;
  link->text = NextText(rest, end);
  link->secondText = NextText(rest, end);
  link->thirdText = NextText(rest, end);
  const Point point{10, 10};
  StringSlice result;
  (void)view->Links().Follow(nullptr, link.Get(), &point, &result);
  reader.Finish();
  return 0;
}
