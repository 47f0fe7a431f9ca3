// Reads any text with the mark-up reader over blocks of a size the first
// byte picks. Checks that the tags it reports nest (it supplies what is
// missing) and that a reader restored from the state saved after the item
// the second byte names reads the same rest as the reader that saved it.
#include <cstddef>
#include <cstdint>

#include "fuzz/layout/ReaderFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) {
    return 0;
  }
  nubrio::MemoryTextBlockProvider provider(nubrio::StringSlice(nubrio::fuzz::TextOfBytes(data + 2, size - 2)),
                                           nubrio::fuzz::BlockSizeOf(data[0]));
  nubrio::fuzz::CheckResave(false, provider, data[1]);
  return 0;
}
