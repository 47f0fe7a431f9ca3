// Reads any text as an audio link, "name#3;5,7": the name is what stands
// before the first '#', the records the numbers after it; a link names a
// bounded number of records however long it is.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "reader/audio/AudioLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace nubrio;
  if (size > (1u << 16)) {
    return 0;
  }
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  AudioLink link;
  if (!ParseAudioLink(StringSlice(std::u16string_view(text)), link)) {
    return 0;
  }
  const std::size_t hash = text.find(u'#');
  fuzz::Check(link.name.View() == std::u16string_view(text).substr(0, hash));
  fuzz::Check(link.records.size() <= kMaxAudioLinkRecords);
  fuzz::Check(hash != std::u16string::npos || link.records.empty());
  return 0;
}
