// A frame set read from any page, and the frames' places read from any
// saved stream (the first byte chooses). A page's frame set keeps to the
// caps on nesting, frames and sets; a places record that is taken holds
// no more than its caps and writes back to the same record.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/stream/ByteStream.h"
#include "fuzz/layout/ReaderFuzzing.h"
#include "layout/view/FrameSetDeclaration.h"
#include "reader/view/FrameStateRecord.h"

namespace {

using namespace nubrio;

std::uint32_t CheckNode(const FrameSetNode& node, std::uint32_t depth) {
  fuzz::Check(depth <= FrameSetDeclaration::kMaxDepth);
  std::uint32_t frames = node.isGroup ? 0 : 1;
  for (const FrameSetNode& child : node.children) {
    fuzz::Check(node.isGroup);
    frames += CheckNode(child, depth + (child.isGroup ? 1 : 0));
  }
  return frames;
}

void ReadPage(const std::uint8_t* data, std::size_t size) {
  const std::u16string text = fuzz::TextOfBytes(data, size);
  MemoryTextBlockProvider provider(StringSlice(std::u16string_view(text)),
                                   size > 0 ? fuzz::BlockSizeOf(data[0]) : 1);
  std::unique_ptr<ItemSource> reader = fuzz::MakeReader(false, provider);
  FrameSetDeclaration declaration;
  if (!ReadFrameSet(*reader, 0, 0xFFFFFFFF, declaration)) {
    return;
  }
  fuzz::Check(declaration.frameCount > 0 && declaration.frameCount <= FrameSetDeclaration::kMaxFrames);
  fuzz::Check(declaration.groupCount <= FrameSetDeclaration::kMaxGroups);
  fuzz::Check(CheckNode(declaration.root, 1) == declaration.frameCount);
}

void ReadPlaces(const std::uint8_t* data, std::size_t size) {
  ByteStream stream;
  fuzz::Check(stream.WriteBytes(data, static_cast<std::uint32_t>(size)));
  stream.SetPosition(0);
  std::vector<std::unique_ptr<HistoryEntry>> places;
  std::uint32_t focused = 0;
  if (ReadFrameStateRecord(stream, places, focused) != FrameStates::kRead) {
    fuzz::Check(places.empty() && stream.Position() == 0);
    return;
  }
  fuzz::Check(places.size() <= kMaxSavedFrames);
  fuzz::Check(focused == kNoSavedFocus || focused < places.size());
  std::vector<const HistoryEntry*> list;
  for (const std::unique_ptr<HistoryEntry>& place : places) {
    fuzz::Check(place->state.Size() <= kMaxSavedFrameState);
    list.push_back(place.get());
  }
  ByteStream again;
  fuzz::Check(WriteFrameStateRecord(again, list, focused));
  again.SetPosition(0);
  std::vector<std::unique_ptr<HistoryEntry>> copy;
  std::uint32_t focusedAgain = 0;
  fuzz::Check(ReadFrameStateRecord(again, copy, focusedAgain) == FrameStates::kRead && copy.size() == places.size() &&
              focusedAgain == focused);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1 << 16) {
    return 0;
  }
  if ((data[0] & 1) != 0) {
    ReadPage(data + 1, size - 1);
  } else {
    ReadPlaces(data + 1, size - 1);
  }
  return 0;
}
