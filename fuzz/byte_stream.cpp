// Reads an arbitrary saved-state record the way the readers of such records
// do: a series of reads chosen by the record's own bytes, blocks opened and
// read in turn. Checks that reads never pass the end or step back, and that a
// failed read always clears the ok flag.
#include <cstddef>
#include <cstdint>

#include "core/stream/ByteStream.h"
#include "fuzz/FuzzCheck.h"

namespace {

using nubrio::fuzz::Check;

void ReadRecord(nubrio::ByteStream& stream, int depth) {
  for (int step = 0; step < 256 && stream.IsOk() && stream.Remaining() > 0; ++step) {
    std::uint8_t op = 0;
    stream.ReadBytes(&op, 1);
    const std::uint32_t before = stream.Position();
    bool read = true;
    std::uint32_t words[4];
    std::uint16_t halves[4];
    std::uint32_t value = 0;
    switch (op % 8) {
      case 0:
        read = stream.ReadVarUInt(value);
        break;
      case 1:
        read = stream.ReadWords(words, op % 4 + 1);
        break;
      case 2:
        read = stream.ReadWordsBigEndian(words, op % 4 + 1);
        break;
      case 3:
        read = stream.ReadU16sBigEndian(halves, op % 4 + 1);
        break;
      case 4:
        stream.AlignRead(4);
        break;
      case 5:
        if (stream.ReadVarUInt(value)) {
          (void)stream.Skip(value);
        }
        break;
      case 6: {
        nubrio::ByteStream inner;
        read = stream.ReadBlock(inner);
        Check(read || inner.Size() == 0);
        if (read && depth < 4) {
          ReadRecord(inner, depth + 1);
        }
        break;
      }
      default:
        if (stream.ReadVarUInt(value)) {
          nubrio::ByteStream copy;
          Check(copy.CopyFrom(stream));
          Check(copy.Resize(value % 4096));
        }
        break;
    }
    Check(read || !stream.IsOk());
    Check(stream.Position() <= stream.Size());
    Check(stream.Position() >= before);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nubrio::ByteStream stream;
  if (size > 0xFFFF || !stream.WriteBytes(data, static_cast<std::uint32_t>(size))) {
    return 0;
  }
  stream.SetPosition(0);
  ReadRecord(stream, 0);
  return 0;
}
