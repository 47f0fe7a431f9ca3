/*
 * Loads the bookstore menu's entries in three steps: ReadBookstores fetches the bytes,
 * DecodeBookstoreFile settles the encoding, and ParseBookstores splits the text into names and
 * URLs. The last two work on memory alone and keep no state.
 */
#include "library/Bookstores.h"

#include "core/files/ApplicationPaths.h"
#include "core/files/DiskFile.h"
#include "core/files/OpenFlags.h"
#include "library/LibraryText.h"

namespace nubrio {

namespace {

// The file is a short list of links: anything larger is not one.
constexpr uint32_t kMaxFileBytes = 1u << 20;

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

// The lead byte's top bits give the number of continuation bytes, with 4 standing for no valid
// lead. "é" as C3 A9 passes: C3 >> 5 is 6, so one byte of the form 10xxxxxx must follow.
bool IsValidUtf8(std::span<const uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size();) {
    uint8_t lead = bytes[i];
    size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 4;
    // Refuses a sequence cut off by the end: C3 as the last of 5 bytes gives 4 + 1 >= 5.
    if (extra == 4 || i + extra >= bytes.size() + (extra == 0 ? 1 : 0)) {
      return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) {
        return false;
      }
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::vector<Bookstore> ParseBookstores(std::u16string_view text) {
  std::vector<Bookstore> stores;
  size_t at = 0;
  while (at < text.size() && stores.size() < kMaxBookstores) {
    while (at < text.size() && IsLineEnd(text[at])) {
      ++at;
    }
    size_t end = at;
    while (end < text.size() && !IsLineEnd(text[end])) {
      ++end;
    }
    std::u16string_view line = text.substr(at, end - at);
    size_t tab = line.find(u'\t');
    // An empty line can occur here only at the end of the text, after trailing line ends were
    // skipped.
    if (line.empty() || tab == std::u16string_view::npos) {
      break;
    }
    // The first tab splits the line; later tabs stay in the URL.
    stores.push_back({std::u16string(line.substr(0, tab)), std::u16string(line.substr(tab + 1))});
    at = end;
  }
  return stores;
}

std::u16string DecodeBookstoreFile(std::span<const uint8_t> bytes) {
  // FF and FE differ in the lowest bit alone, so the XOR accepts either order of the two and
  // refuses FF FF.
  if (bytes.size() >= 2 && (bytes[0] == 0xFF || bytes[0] == 0xFE) && (bytes[0] ^ bytes[1]) == 0x01) {
    bool little = bytes[0] == 0xFF;
    std::u16string text;
    // Steps by whole units; an odd last byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(static_cast<char16_t>(little ? bytes[i] | (bytes[i + 1] << 8) : (bytes[i] << 8) | bytes[i + 1]));
    }
    return text;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    bytes = bytes.subspan(3);
  }
  return DecodeBytes(bytes, IsValidUtf8(bytes) ? 65001 : 1252);
}

std::vector<Bookstore> ReadBookstores() {
  TextString folder;
  (void)GetProgramFolder(folder);
  std::u16string path = ToUtf16(folder) + u"bookstores.txt";
  DiskFile file;
  if (!file.Open(path.c_str(), OpenFlag::kRead | OpenFlag::kOpenExisting, OpenFlag::kAttributeDefault)) {
    return {};
  }
  std::vector<uint8_t> bytes(kMaxFileBytes);
  uint32_t read = file.Read(bytes.data(), kMaxFileBytes);
  // Cuts the buffer to the bytes read, so its zero filling does not reach the decoder.
  bytes.resize(read);
  return ParseBookstores(DecodeBookstoreFile(bytes));
}

}  // namespace nubrio
