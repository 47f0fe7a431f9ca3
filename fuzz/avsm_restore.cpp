// The audio page's saved state comes back from a book's annotation file:
// any bytes must restore or be refused, and what restores must save and
// restore again to the same link.
#include <cstddef>
#include <cstdint>

#include "core/stream/ByteStream.h"
#include "fuzz/FuzzCheck.h"
#include "reader/view/AudioStatusView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) {
    return 0;
  }
  nubrio::ByteStream stream;
  if (!stream.WriteBytes(data, static_cast<uint32_t>(size))) {
    return 0;
  }
  stream.SetPosition(0);
  nubrio::StringSlice link;
  if (!nubrio::AudioStatusView::ReadRecord(stream, link)) {
    return 0;
  }
  nubrio::ByteStream again;
  nubrio::fuzz::Check(nubrio::AudioStatusView::WriteRecord(link, again));
  again.SetPosition(0);
  nubrio::StringSlice back;
  nubrio::fuzz::Check(nubrio::AudioStatusView::ReadRecord(again, back));
  nubrio::fuzz::Check(back.View() == link.View());
  return 0;
}
