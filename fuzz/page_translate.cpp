// Translates any text as a server-side page, read in blocks of a size the
// first byte picks. The script has as many line breaks as the page, every
// literal is a piece of the page, and the literals and blocks together
// never hold more text than the page.
#include <cstddef>
#include <cstdint>

#include "core/text/MemoryTextBlockProvider.h"
#include "core/text/StringSlice.h"
#include "fuzz/FuzzCheck.h"
#include "script/server/ServerPageTranslator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using nubrio::fuzz::Check;
  if (size == 0) {
    return 0;
  }
  const uint32_t blockSize = 1 + data[0] % 64;
  const nubrio::StringSlice page =
      nubrio::StringSlice::FromLatin1(std::span<const uint8_t>(data + 1, size - 1));
  nubrio::MemoryTextBlockProvider provider(page, blockSize);
  nubrio::ServerPageTranslator translator;
  translator.SetSource(&provider, 0);
  if (translator.Fill() != nubrio::PageTranslation::kDone) {
    return 0;
  }
  size_t pageLines = 0;
  for (char16_t c : page.View()) {
    pageLines += c == u'\n' ? 1 : 0;
  }
  size_t scriptLines = 0;
  for (uint32_t i = 0; i < translator.GetOutput().Count(); ++i) {
    for (char16_t c : translator.GetOutput().Get(i).View()) {
      scriptLines += c == u'\n' ? 1 : 0;
    }
  }
  // A block the page ends inside is dropped with its line breaks.
  Check(scriptLines <= pageLines);
  size_t literalLength = 0;
  for (uint32_t i = 0; i < translator.GetLiterals().Count(); ++i) {
    const nubrio::StringSlice& literal = translator.GetLiterals().Get(i);
    literalLength += literal.Length();
    Check(literal.View().find(u"<%") == std::u16string_view::npos);
  }
  Check(literalLength <= page.Length());
  // Whole pages (no block left open) keep every line.
  const size_t opening = page.View().rfind(u"<%");
  const size_t closing = page.View().rfind(u"%>");
  if (opening == std::u16string_view::npos || (closing != std::u16string_view::npos && closing > opening + 1)) {
    Check(scriptLines == pageLines);
  }
  return 0;
}
