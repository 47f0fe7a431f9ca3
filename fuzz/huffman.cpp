// Any bytes as a "HUFF" record, "CDIC" records and one compressed record:
// [u16 huff size][huff][u8 cdic count][u16 size][cdic]...[record].
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "book/decode/HuffmanDecoder.h"

namespace {

struct Splitter {
  std::span<const uint8_t> rest;

  // The count is checked before the span is cut, since first() past the end is undefined; a failed
  // call changes neither out nor rest.
  bool Take(size_t count, std::span<const uint8_t>& out) {
    if (count > rest.size()) return false;
    out = rest.first(count);
    rest = rest.subspan(count);
    return true;
  }
  // The size is big-endian: bytes 01 02 ask for 258 bytes. If those are missing, the two size
  // bytes are already consumed.
  bool TakeSized(std::span<const uint8_t>& out) {
    std::span<const uint8_t> size;
    return Take(2, size) && Take(static_cast<size_t>(size[0] << 8 | size[1]), out);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Splitter split{std::span<const uint8_t>(data, size)};
  std::span<const uint8_t> huff;
  std::span<const uint8_t> count;
  if (!split.TakeSized(huff) || !split.Take(1, count)) return 0;
  // The remainder keeps this to 0 to 7 records; a count byte of 9 gives 1.
  std::vector<std::span<const uint8_t>> cdics(count[0] % 8);
  for (auto& cdic : cdics) {
    if (!split.TakeSized(cdic)) return 0;
  }
  nubrio::HuffmanDecoder decoder;
  if (!decoder.Setup(huff, cdics)) return 0;
  std::vector<uint8_t> output(4096);
  size_t length = 0;
  (void)decoder.DecodeRecord(split.rest, output, length);
  // Checked even when decoding fails, as its result is ignored.
  if (length > output.size()) std::abort();
  return 0;
}
