// Reads any text with the plain-text reader over blocks of a size the first
// byte picks, and checks that a reader restored from the state saved after
// the item the second byte names reads the same rest.
#include <cstddef>
#include <cstdint>

#include "fuzz/layout/ReaderFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) {
    return 0;
  }
  nubrio::MemoryTextBlockProvider provider(nubrio::StringSlice(nubrio::fuzz::TextOfBytes(data + 2, size - 2)),
                                           nubrio::fuzz::BlockSizeOf(data[0]));
  nubrio::fuzz::CheckResave(true, provider, data[1]);
  return 0;
}
