// Joins the tokens of any text with every combination of quote stripping and
// reference replacement, and decodes references at every "&". Checks that
// the plain join is the token, that stripping takes at most the two ends,
// and that replacing references never makes a text longer.
// Input: block size byte, then UTF-16 units.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text/MemoryTextBlockProvider.h"
#include "fuzz/FuzzCheck.h"
#include "script/source/QuoteScanner.h"
#include "script/source/ScriptScanner.h"

using nubrio::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) {
    return 0;
  }
  std::u16string text;
  for (size_t i = 1; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  }
  for (size_t at = text.find(u'&'); at != std::u16string::npos; at = text.find(u'&', at + 1)) {
    nubrio::CharacterReference reference;
    if (nubrio::ReadCharacterReferenceAt(std::u16string_view(text).substr(at), data[0] & 1, reference)) {
      Check(reference.length >= 3 && at + reference.length <= text.size());
      Check(reference.codePoint > 0 && reference.codePoint <= 0x10FFFF);
    }
  }
  nubrio::MemoryTextBlockProvider provider(nubrio::StringSlice(text), data[0] % 16 + 1);
  nubrio::QuoteScanner scanner(nubrio::GetScriptScannerDescriptor());
  scanner.SetSource(&provider, 0);
  std::int32_t token = -1;
  while (scanner.ReadText(token, nubrio::ScriptSource::kNoMaximum) != nubrio::ReadTextResult::kEndOfText) {
    nubrio::StringSlice whole;
    Check(scanner.JoinPieces(whole));
    for (int options = 0; options < 4; ++options) {
      const bool references = (options & 1) != 0;
      const bool strip = (options & 2) != 0;
      nubrio::StringSlice joined;
      Check(scanner.JoinUnquoted(joined, references, strip, false));
      Check(joined.Length() <= whole.Length());
      if (!references) {
        Check(joined.Length() + (strip ? 2 : 0) >= whole.Length());
      }
      if (options == 0) {
        Check(joined.View() == whole.View());
      }
    }
    nubrio::StringSlice decoded;
    const nubrio::EntityDecodeResult result = scanner.ReadCharacterReference(decoded, true);
    Check(result == nubrio::EntityDecodeResult::kAppended || decoded.IsEmpty());
  }
  return 0;
}
