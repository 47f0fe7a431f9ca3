/*
 * Chooses the code page a reader gets its text in and decodes blocks of bytes into it. DecodeBytes
 * picks a decoder by source code page, and each decoder checks or is given the output capacity
 * before writing. A result of 0 units covers failure as well as empty input, so DecodeToText
 * settles the empty case before it calls DecodeBytes.
 */
#include "core/encoding/CodePage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/encoding/DoubleByteText.h"
#include "core/encoding/Encoding.h"
#include "core/encoding/MultiByteIndex.h"
#include "core/text/StringSlice.h"
#include "platform/text/Cp1252.h"

namespace nubrio {

namespace {

size_t DecodeUtf16(std::span<uint8_t> out, std::span<const uint8_t> bytes, bool byteSwap) {
  // An odd last byte is dropped: 5 bytes give 2 units.
  size_t units = bytes.size() / 2;
  if (out.size() < units * 2) {
    return 0;
  }
  for (size_t i = 0; i < units; ++i) {
    // Bytes 0x30 0x42 give 0x3042 when byteSwap is set and 0x4230 when it is not.
    char16_t unit = byteSwap ? static_cast<char16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1])
                             : static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    std::memcpy(out.data() + 2 * i, &unit, 2);
  }
  return units;
}

// The platform's Windows-1252 mapping, read once into a table, so that a
// book's text costs one look-up a byte.
const std::array<char16_t, 256>& Cp1252Units() {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> units{};
    for (size_t b = 0; b < units.size(); ++b) {
      units[b] = platform::Cp1252ToUnicode(static_cast<uint8_t>(b));
    }
    return units;
  }();
  return table;
}

// ASCII, most of a Western book, maps to itself: runs of it are widened a
// word at a time without the table.
constexpr size_t kAsciiRun = 8;

bool IsAsciiRun(const uint8_t* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, kAsciiRun);
  // Bit 7 of each byte is tested at once, so the result does not depend on the machine's byte
  // order.
  return (word & 0x8080808080808080u) == 0;
}

void WidenAsciiRun(const uint8_t* bytes, uint8_t* to) {
  char16_t units[kAsciiRun];
  for (size_t j = 0; j < kAsciiRun; ++j) {
    units[j] = bytes[j];
  }
  std::memcpy(to, units, sizeof units);
}

size_t DecodeCp1252(std::span<uint8_t> out, std::span<const uint8_t> bytes) {
  if (out.size() < bytes.size() * 2) {
    return 0;
  }
  const std::array<char16_t, 256>& table = Cp1252Units();
  uint8_t* to = out.data();
  size_t i = 0;
  while (i < bytes.size()) {
    // The remaining length is checked first because IsAsciiRun reads eight bytes. A shorter tail,
    // or a block with one byte above 0x7F, advances through the table a byte at a time.
    if (bytes.size() - i >= kAsciiRun && IsAsciiRun(bytes.data() + i)) {
      WidenAsciiRun(bytes.data() + i, to);
      to += 2 * kAsciiRun;
      i += kAsciiRun;
      continue;
    }
    std::memcpy(to, &table[bytes[i]], 2);
    to += 2;
    ++i;
  }
  return bytes.size();
}

}  // namespace

int32_t CodePage::Choose(int32_t bookCodePage, int32_t requested) {
  // A 1252 book asked for in 936 stays 1252, while a 65001 book follows the request.
  if (requested == kCodePageUtf16 || bookCodePage == kCodePageUtf16 || bookCodePage == kCodePageUtf8 ||
      (bookCodePage == kCodePageWindows1252 && requested == kCodePageRefused)) {
    return requested;
  }
  return bookCodePage;
}

bool CodePage::NeedsConversion(int32_t from, int32_t to, bool byteSwap) { return byteSwap || from != to; }

bool CodePage::HasMultiByteIndex(int32_t codePage) {
  return codePage == kCodePageUtf8 || IsDoubleByteCodePage(codePage);
}

uint32_t CodePage::IndexShiftFor(size_t textBytes) {
  uint32_t shift = 0;
  // Finds the smallest shift that brings the length within kMaxCheckpoint; a short text keeps
  // shift 0.
  while ((textBytes >> shift) > MultiByteIndex::kMaxCheckpoint) {
    ++shift;
  }
  return shift;
}

size_t CodePage::DecodeBytes(std::span<uint8_t> out, std::span<const uint8_t> bytes, int32_t codePage,
                             bool byteSwap, int32_t target, MultiByteIndex* index, size_t leadSkip) {
  if (bytes.empty()) {
    return 0;
  }
  if (codePage == kCodePageUtf16) {
    return target == kCodePageUtf16 ? DecodeUtf16(out, bytes, byteSwap) : 0;
  }
  if (codePage == kCodePageUtf8) {
    // Prepare has to come first, since ConvertUtf8Text refuses an index whose GetTextBytes is
    // below the input length.
    if (index != nullptr && !index->Prepare(bytes.size(), IndexShiftFor(bytes.size()))) {
      return 0;
    }
    // Goes in as the capacity in bytes and comes back as the bytes written, hence the halving for
    // UTF-16 below.
    size_t size = out.size();
    if (out.size() < bytes.size() * 2 || !ConvertUtf8Text(bytes, target, out.data(), size, index)) {
      return 0;
    }
    return target == kCodePageUtf16 ? size / 2 : size;
  }
  if (target != kCodePageUtf16) {
    return 0;
  }
  if (codePage == kCodePageWindows1252) {
    return DecodeCp1252(out, bytes);
  }
  if (IsDoubleByteCodePage(codePage)) {
    if (index != nullptr) {
      return DecodeDoubleByteText(out, bytes, codePage, *index, leadSkip);
    }
    // DecodeDoubleByteText applies leadSkip itself; without an index it is cut off here, clamped
    // so that subspan stays in range.
    bytes = bytes.subspan(std::min(leadSkip, bytes.size()));
  }
  size_t size = out.size();
  char16_t* units = reinterpret_cast<char16_t*>(out.data());
  return !bytes.empty() && ConvertToWide(bytes, codePage, units, size) ? size / 2 : 0;
}

bool CodePage::DecodeToText(std::span<const uint8_t> bytes, int32_t codePage, StringSlice& text) {
  text.Release();
  if (bytes.empty()) {
    return true;
  }
  std::vector<uint8_t> out(bytes.size() * 2 + 2);
  size_t units = DecodeBytes(out, bytes, codePage, false, kCodePageUtf16, nullptr, 0);
  // Input that is not empty but yields no unit also counts as failure, such as UTF-8 made up of
  // continuation bytes alone.
  if (units == 0) {
    return false;
  }
  std::u16string wide(units, u'\0');
  std::memcpy(wide.data(), out.data(), units * 2);
  text = StringSlice(wide);
  return text.Length() == units;
}

}  // namespace nubrio
