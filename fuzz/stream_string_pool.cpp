// Reads tags and pooled strings from an arbitrary saved-state record, then
// writes what it read through a fresh pool and reads that back: the strings
// must come back unchanged and the pool numbering must agree on both sides.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/stream/StreamStringPool.h"
#include "fuzz/FuzzCheck.h"

using nubrio::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nubrio::ByteStream input;
  if (size > 0xFFFF || !input.WriteBytes(data, static_cast<std::uint32_t>(size))) {
    return 0;
  }
  input.SetPosition(0);
  nubrio::StreamStringPool reader;
  reader.Reset(&input);
  std::vector<nubrio::StringSlice> strings;
  while (input.IsOk() && input.Remaining() > 0 && strings.size() < 1000) {
    std::uint8_t tag = 0;
    if (!reader.ReadTag(tag)) {
      break;
    }
    nubrio::StringSlice slice;
    if (!reader.ReadString(slice)) {
      Check(!input.IsOk());
      break;
    }
    strings.push_back(slice);
  }

  nubrio::ByteStream copy;
  nubrio::StreamStringPool writer;
  writer.Reset(&copy);
  for (const nubrio::StringSlice& slice : strings) {
    writer.WriteTag(1);
    writer.WriteString(slice);
  }
  Check(copy.IsOk());
  copy.SetPosition(0);
  nubrio::StreamStringPool again;
  again.Reset(&copy);
  for (const nubrio::StringSlice& expected : strings) {
    std::uint8_t tag = 0;
    nubrio::StringSlice slice;
    Check(again.ReadTag(tag) && tag == 1);
    Check(again.ReadString(slice));
    Check(slice.View() == expected.View());
  }
  Check(again.PoolSize() == writer.PoolSize());
  return 0;
}
