#include "core/encoding/DoubleByteText.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>

#include "core/encoding/CodePage.h"
#include "core/encoding/Encoding.h"
#include "core/encoding/MultiByteIndex.h"

namespace nubrio {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The character starting at `at`: 2 bytes for a lead byte followed by one
// more, else 1 (a lead byte that ends the text stands alone).
size_t CharLength(std::span<const uint8_t> bytes, size_t at, int32_t codePage) {
  return IsConverterLeadByte(codePage, bytes[at]) && at + 1 < bytes.size() ? 2 : 1;
}

size_t CountChars(std::span<const uint8_t> bytes, int32_t codePage) {
  size_t count = 0;
  for (size_t at = 0; at < bytes.size(); at += CharLength(bytes, at, codePage)) {
    ++count;
  }
  return count;
}

// The whole text in one call to the converter. It lines up with our own
// reading character for character when every character gave one unit and
// nothing was replaced: then each byte the converter took as a lead is one
// of ours, and the index follows the characters.
bool ConvertAligned(std::span<uint8_t> out, std::span<const uint8_t> bytes, int32_t codePage,
                    MultiByteIndex& index, size_t leadSkip, size_t& units) {
  std::span<const uint8_t> text = bytes.subspan(leadSkip);
  size_t size = out.size();
  auto* wide = reinterpret_cast<char16_t*>(out.data());
  if (!ConvertToWide(text, codePage, wide, size)) return false;
  units = size / 2;
  if (units != CountChars(text, codePage)) return false;
  for (size_t i = 0; i < units; ++i) {
    char16_t unit = 0;
    std::memcpy(&unit, out.data() + 2 * i, 2);
    if (unit == kReplacement) return false;
  }
  size_t at = leadSkip;
  while (at < bytes.size()) {
    size_t length = CharLength(bytes, at, codePage);
    index.AddChar(at, length, 1);
    at += length;
  }
  return true;
}

// What the converter makes of each character on its own, remembered per
// code page: text with refused bytes is converted a character at a time,
// and the same characters come back again and again.
class CharacterMemo {
 public:
  // The units of one character of 1 or 2 bytes: 1 or 2, 0 on failure.
  uint32_t Convert(int32_t codePage, std::span<const uint8_t> character, char16_t (&units)[2]) {
    std::lock_guard guard(m_lock);
    Entry* table = Table(codePage);
    Entry scratch;
    Entry& entry = table != nullptr ? table[Slot(character)] : scratch;
    if (!entry.known) {
      size_t size = sizeof entry.units;
      bool converted = ConvertToWide(character, codePage, entry.units, size) && size >= 2;
      entry.count = converted ? static_cast<uint8_t>(size / 2) : 0;
      entry.known = true;
    }
    std::memcpy(units, entry.units, sizeof units);
    return entry.count;
  }

 private:
  struct Entry {
    char16_t units[2] = {};
    uint8_t count = 0;
    bool known = false;
  };
  static constexpr size_t kFirstLead = 0x80;
  static constexpr size_t kSlots = 256 + ((256 - kFirstLead) << 8);

  // Single bytes first, then the pairs by lead (every lead is above 0x80).
  static size_t Slot(std::span<const uint8_t> character) {
    return character.size() == 1 ? character[0] : 256 + ((character[0] - kFirstLead) << 8 | character[1]);
  }

  Entry* Table(int32_t codePage) {
    constexpr int32_t kCodePages[] = {kCodePageShiftJis, kCodePageGbk, kCodePageKorean, kCodePageBig5};
    for (size_t i = 0; i < std::size(kCodePages); ++i) {
      if (kCodePages[i] != codePage) continue;
      if (!m_tables[i]) m_tables[i].reset(new (std::nothrow) Entry[kSlots]);
      return m_tables[i].get();
    }
    return nullptr;
  }

  std::mutex m_lock;
  std::unique_ptr<Entry[]> m_tables[4];
};

CharacterMemo& TheCharacterMemo() {
  static CharacterMemo memo;
  return memo;
}

// Text with bytes the converter refuses: each character is converted by
// itself, so the units it gives are known to belong to it.
bool ConvertCharByChar(std::span<uint8_t> out, std::span<const uint8_t> bytes, int32_t codePage,
                       MultiByteIndex& index, size_t leadSkip, size_t& units) {
  units = 0;
  for (size_t at = leadSkip; at < bytes.size();) {
    size_t length = CharLength(bytes, at, codePage);
    char16_t converted[2];
    uint32_t count = TheCharacterMemo().Convert(codePage, bytes.subspan(at, length), converted);
    if (count == 0 || count > length || (units + count) * 2 > out.size()) {
      return false;
    }
    std::memcpy(out.data() + units * 2, converted, count * 2);
    index.AddChar(at, length, count);
    units += count;
    at += length;
  }
  return true;
}

}  // namespace

bool IsDoubleByteCodePage(int32_t codePage) {
  return codePage == kCodePageShiftJis || codePage == kCodePageGbk || codePage == kCodePageKorean ||
         codePage == kCodePageBig5;
}

bool IsConverterLeadByte(int32_t codePage, uint8_t byte) {
  switch (codePage) {
    case kCodePageShiftJis:
      return (byte >= 0x81 && byte <= 0x84) || (byte >= 0x87 && byte <= 0x9F) ||
             (byte >= 0xE0 && byte <= 0xEA) || byte == 0xED || byte == 0xEE || (byte >= 0xF0 && byte <= 0xFC);
    case kCodePageGbk:
      return byte >= 0x81 && byte <= 0xFE;
    case kCodePageKorean:
      return byte >= 0x81 && byte <= 0xFD && byte != 0xC9;
    case kCodePageBig5:
      return byte >= 0xA1 && byte <= 0xF9;
    default:
      return false;
  }
}

size_t DecodeDoubleByteText(std::span<uint8_t> out, std::span<const uint8_t> bytes, int32_t codePage,
                            MultiByteIndex& index, size_t leadSkip) {
  if (leadSkip >= bytes.size() || out.size() < bytes.size() * 2 || !IsDoubleByteCodePage(codePage)) return 0;
  size_t units = 0;
  for (bool aligned : {true, false}) {
    if (!index.Prepare(bytes.size(), CodePage::IndexShiftFor(bytes.size()))) return 0;
    bool done = aligned ? ConvertAligned(out, bytes, codePage, index, leadSkip, units)
                        : ConvertCharByChar(out, bytes, codePage, index, leadSkip, units);
    if (done) {
      index.Finish(bytes.size());
      return units;
    }
  }
  return 0;
}

size_t DoubleByteOverhang(std::span<const uint8_t> bytes, int32_t codePage) {
  // With no byte that ends a character, the pairs run from the first byte.
  return DoubleByteOverhangFromEnd(bytes, codePage).value_or(bytes.size() % 2);
}

std::optional<size_t> DoubleByteOverhangFromEnd(std::span<const uint8_t> bytes, int32_t codePage) {
  for (size_t run = 0; run < bytes.size(); ++run) {
    if (!IsConverterLeadByte(codePage, bytes[bytes.size() - 1 - run])) return run % 2;
  }
  return std::nullopt;
}

}  // namespace nubrio
