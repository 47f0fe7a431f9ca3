// Any bytes as the text of an HTML stream, in pieces of a size the first
// byte picks: its head is read through the streams' metadata queries. The
// items keep to what a head can name: kind 2, a place, a link or a script,
// at most as many as the reader keeps, and a title of bounded length.
#include <cstddef>
#include <cstdint>

#include "book/stream/MemoryTextStream.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/layout/ReaderFuzzing.h"
#include "layout/LayoutHandlers.h"

namespace {

using nubrio::fuzz::Check;

constexpr uint32_t kMaxItems = 1024;
constexpr uint32_t kMaxTitle = 4096;

void CheckItem(const nubrio::EntryInfo& item) {
  Check(item.kind == nubrio::TextStream::kMetadataItems);
  const uint32_t place = item.numbers[0];
  if (place == nubrio::EntryInfo::kNone || place == nubrio::EntryInfo::kScriptPosition) {
    Check(!item.third.IsEmpty());
  } else {
    Check(item.third.IsEmpty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) {
    return 0;
  }
  nubrio::InstallLayoutHandlers();
  const std::u16string text = nubrio::fuzz::TextOfBytes(data + 1, size - 1);
  const size_t piece = nubrio::fuzz::BlockSizeOf(data[0]);
  nubrio::MemoryTextStream stream;
  for (size_t at = 0; at < text.size(); at += piece) {
    Check(stream.AppendPiece(nubrio::StringSlice(std::u16string_view(text).substr(at, piece))));
  }
  nubrio::StringSlice title;
  if (stream.GetTitle(title)) Check(title.Length() > 0 && title.Length() <= kMaxTitle);
  (void)stream.GetLanguage();
  const uint32_t count = stream.GetMetadataCount(nubrio::TextStream::kMetadataItems);
  Check(count <= kMaxItems);
  for (uint32_t i = 0; i < count; ++i) {
    nubrio::EntryInfo item;
    Check(stream.GetMetadataItem(i, nubrio::TextStream::kMetadataItems, item));
    CheckItem(item);
  }
  nubrio::EntryInfo past;
  Check(!stream.GetMetadataItem(count, nubrio::TextStream::kMetadataItems, past));
  return 0;
}
