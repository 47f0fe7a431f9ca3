// Any bytes as a text file read through the file text stream: the first
// byte picks the default code page (the byte-order mark may override it)
// and whether the rest is repeated past the first window, so characters cut
// by a window's end are reached. Every window is walked, and the positions
// of its units must map in order to bytes inside the text and back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "book/stream/FileTextStream.h"
#include "core/files/OpenFlags.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzFiles.h"

namespace {

using nubrio::fuzz::Check;

constexpr int32_t kCodePages[] = {1252, 65001, 932, 936, 949, 950, 65002, 1251};
constexpr size_t kRepeatedSize = nubrio::FileTextStream::kWindowUnits + 7;
// The units whose positions are checked: those at both ends of a chunk,
// where windows cut characters, and a sample between them.
constexpr uint32_t kEndUnits = 4;
constexpr uint32_t kUnitStep = 251;

const std::filesystem::path& FuzzRoot() { return nubrio::fuzz::FuzzFolder("stream"); }

void WriteInput(const uint8_t* data, size_t size, bool repeat) {
  std::vector<uint8_t> bytes(data, data + size);
  if (repeat && size > 0 && size < kRepeatedSize) {
    size_t copies = (kRepeatedSize + size - 1) / size;
    bytes.resize(copies * size);
    for (size_t copy = 1; copy < copies; ++copy) std::copy_n(data, size, bytes.begin() + copy * size);
  }
  Check(nubrio::fuzz::WriteWholeFile(FuzzRoot() / "input.txt", bytes.data(), bytes.size()));
}

void CheckChunk(nubrio::FileTextStream& stream, const nubrio::ChunkDescriptor& chunk) {
  uint32_t length = stream.GetTextLength();
  Check(chunk.recordStart < length && chunk.decodedLength <= nubrio::FileTextStream::kWindowUnits);
  uint32_t previous = 0;
  auto nextUnit = [&chunk](uint32_t unit) {
    if (unit + 1 < kEndUnits || unit + kEndUnits >= chunk.length) return unit + 1;
    return std::min(unit + kUnitStep, chunk.length - kEndUnits);
  };
  for (uint32_t unit = 0; unit < chunk.length; unit = nextUnit(unit)) {
    uint32_t at = stream.ChunkToSectionOffset(chunk.recordStart, unit, 0);
    Check(at <= length && at >= previous);
    Check(stream.SectionOffsetToChunk(chunk.recordStart, at, 0) <= unit);
    previous = at;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) {
    return 0;
  }
  WriteInput(data + 1, size - 1, (data[0] & 0x80) != 0);
  auto file = std::make_unique<nubrio::DiskFile>(
      u"\\input.txt", nubrio::OpenFlag::kRead | nubrio::OpenFlag::kOpenExisting, 0);
  nubrio::FileTextStream stream;
  if (!stream.Open(std::move(file), u"\\input.txt", kCodePages[data[0] % std::size(kCodePages)], 65002)) {
    return 0;
  }
  nubrio::ChunkDescriptor held;
  bool holding = stream.GetChunk(0, held, 0, false);
  for (uint32_t offset = 0; offset < stream.GetTextLength(); offset += nubrio::FileTextStream::kWindowUnits) {
    nubrio::ChunkDescriptor chunk;
    if (!stream.GetChunk(offset, chunk, 0, false)) continue;
    CheckChunk(stream, chunk);
    stream.ReleaseChunk(chunk.chunkId);
  }
  if (holding) stream.ReleaseChunk(held.chunkId);
  Check(stream.GetHeldChunkCount() == 0);
  return 0;
}
