// Any bytes as a compressed LZ77 record, decoded into outputs of several
// sizes; a complete decode must agree with the size counted without decoding.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "book/decode/Lz77Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  uint64_t expected = nubrio::GetLz77DecodedSize(input);
  for (size_t capacity : {size_t{16}, size_t{4096}, size_t{65536}}) {
    std::vector<uint8_t> output(capacity);
    size_t length = 0;
    bool complete = nubrio::DecodeLz77Record(input, output, length);
    if (length > capacity || (complete && length != expected)) {
      std::abort();
    }
  }
  return 0;
}
