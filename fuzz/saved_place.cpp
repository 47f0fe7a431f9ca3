// A saved place comes back from a book's annotation file, which anyone may
// have written: its "EBAR" block and its "LTTS" section are read from any
// bytes. A block is taken only when it is whole, and the section only
// when its length fits what follows its length word.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/stream/ByteStream.h"
#include "fuzz/FuzzCheck.h"
#include "library/host/SavedPlace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nubrio;
  if (size > (1u << 20)) {
    return 0;
  }
  ByteStream stream;
  if (!stream.WriteBytes(data, static_cast<std::uint32_t>(size))) {
    return 0;
  }
  std::vector<std::uint32_t> path;
  FrameBlock block = ReadFrameBlock(stream, path);
  if (block == FrameBlock::kRead) {
    fuzz::Check(stream.Position() == 12 + 4 * path.size());
    fuzz::Check(stream.Position() <= size);
  } else if (block == FrameBlock::kAbsent) {
    fuzz::Check(stream.Position() == 0 && path.empty());
  }
  std::uint32_t before = stream.Position();
  std::uint32_t offset = 0;
  if (FindSavedPane(stream, offset)) {
    fuzz::Check(offset >= 16 && offset <= size);
    std::uint32_t lengthAt = offset - 16;
    std::uint32_t length = (std::uint32_t{data[lengthAt]} << 24) | (std::uint32_t{data[lengthAt + 1]} << 16) |
                           (std::uint32_t{data[lengthAt + 2]} << 8) | data[lengthAt + 3];
    fuzz::Check(length >= 12 && std::uint64_t{lengthAt} + 4 + length <= size);
  }
  fuzz::Check(stream.Position() == before);
  // Written back, a path reads the same.
  if (block == FrameBlock::kRead) {
    ByteStream again;
    fuzz::Check(WriteFrameBlock(again, path));
    std::vector<std::uint32_t> reread;
    fuzz::Check(ReadFrameBlock(again, reread) == FrameBlock::kRead && reread == path);
  }
  return 0;
}
