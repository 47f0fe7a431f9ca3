// Reads any text into tokens with the script scanner, in blocks of a size
// the input chooses, and checks that the tokens' pieces joined give the text
// back, that the read point only moves forward and that reading ends.
// Input: block size byte, maximum byte (0: none), then UTF-16 units.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text/MemoryTextBlockProvider.h"
#include "fuzz/FuzzCheck.h"
#include "script/source/ScriptScanner.h"
#include "script/source/ScriptSource.h"

using nubrio::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) {
    return 0;
  }
  const std::uint32_t blockSize = data[0] % 64 + 1;
  const std::int32_t maximum = data[1] == 0 ? nubrio::ScriptSource::kNoMaximum : data[1] % 40;
  std::u16string text;
  for (size_t i = 2; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  }
  nubrio::MemoryTextBlockProvider provider(nubrio::StringSlice(text), blockSize);
  nubrio::ScriptSource source(nubrio::GetScriptScannerDescriptor());
  source.SetSource(&provider, 0);
  std::u16string joined;
  std::uint32_t position = 0;
  for (;;) {
    std::int32_t token = -1;
    const nubrio::ReadTextResult result = source.ReadText(token, maximum);
    if (result == nubrio::ReadTextResult::kEndOfText) {
      break;
    }
    Check(result != nubrio::ReadTextResult::kNoMemory);
    Check((result == nubrio::ReadTextResult::kToken) == (token >= 0));
    Check(source.GetBufferedLength() > 0);
    Check(maximum <= 0 || source.GetBufferedLength() <= static_cast<std::uint32_t>(maximum));
    for (std::uint32_t i = 0; i < source.GetPieceCount(); ++i) {
      joined.append(source.GetPieceText(i));
    }
    const std::uint32_t next = source.GetPosition();
    Check(next == position + source.GetBufferedLength());
    position = next;
  }
  Check(joined == text);
  Check(source.PeekChar() == 0);
  return 0;
}
