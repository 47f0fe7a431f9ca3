/*
 * Supplies tests with item readers over a text held in memory and dumps what they read. The text
 * is converted to UTF-16 once and kept in a provider that the readers share by pointer, so a
 * MemoryReader must outlive the readers it makes.
 */
#include "tests/layout/support/MemoryReader.h"

#include <sstream>

#include "layout/dump/ItemStreamDump.h"
#include "layout/markup/MarkupReader.h"
#include "layout/markup/PlainTextReader.h"

namespace nubrio::test {

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload, 0x1F for two bytes. C3 A9 gives 3, then 3 << 6 |
    // 0x29 = 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += length;
    // U+1F600 leaves 0xF600 here and becomes D83D DE00.
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

// MakeReader uses the kind and the provider, so both must stay declared before m_reader.
MemoryReader::MemoryReader(std::string_view utf8, ReaderKind kind, std::uint32_t blockSize)
    : m_kind(kind), m_provider(StringSlice(Utf8ToUtf16(utf8)), blockSize), m_reader(MakeReader()) {}

std::unique_ptr<ItemSource> MemoryReader::MakeReader() {
  if (m_kind == ReaderKind::kMarkup) {
    auto reader = std::make_unique<MarkupReader>(true);
    reader->SetTableOptions(true, false);
    reader->SetProvider(&m_provider, 0);
    (void)reader->Restart(0, false);
    return reader;
  }
  auto reader = std::make_unique<PlainTextReader>();
  reader->SetProvider(&m_provider, 0);
  (void)reader->Restart(0, false);
  return reader;
}

std::string MemoryReader::Dump(bool resave) {
  std::ostringstream out;
  ItemSourceFactory factory;
  if (resave) {
    // Without resave the factory stays empty.
    factory = [this] { return MakeReader(); };
  }
  if (!DumpItemStream(MakeReader(), out, factory)) {
    out << "(state not saved and restored)\n";
  }
  return out.str();
}

}  // namespace nubrio::test
