/*
 * Measures and finds the entries that follow the text in a record, and reads and writes the
 * variable-length integers they are built from. WalkEntries does the walking for both
 * GetTrailingEntriesSize, which lets it run through the flagged bits, and FindTrailingEntry, which
 * stops it at the wanted bit. It goes from the record's end towards the text, since an entry's
 * size stands in its last bytes. GetTrailingSize adds the multibyte trailer, which lies before the
 * entries and so can be found once they are measured.
 */
#include "book/decode/TrailingEntries.h"

#include "core/encoding/Encoding.h"

namespace nubrio {

namespace {

constexpr uint32_t kMaxBackwardBytes = 4;
constexpr uint32_t kMaxForwardBytes = 8;
constexpr uint32_t kFlagBits = 32;

// Walks the entries from the end of the record: calls visit(bit, payload)
// for each, lowest bit first. False when an entry claims more than is left.
template <typename Visit>
bool WalkEntries(std::span<const uint8_t> record, uint32_t flags, uint64_t& total, Visit visit) {
  total = 0;
  for (uint32_t bit = 1; bit < kFlagBits; ++bit) {
    if ((flags >> bit & 1) == 0) {
      continue;
    }
    // Where this entry ends: the bytes already walked are taken off the record. Since a size above
    // `end` is refused below, the total cannot outgrow the record and this cannot go below zero.
    size_t end = record.size() - static_cast<size_t>(total);
    uint32_t sizeBytes = 0;
    uint32_t size = ReadBackwardVarint(record, end, sizeBytes);
    // The size counts its own bytes, so one smaller than them would make the payload length wrap.
    // With 10 bytes left and a last byte of 0x83, the size is 3 and the payload is bytes 7 and 8.
    if (sizeBytes == 0 || size < sizeBytes || size > end) {
      return false;
    }
    // A visitor that stops the walk leaves its own entry out of the total.
    if (!visit(bit, record.subspan(end - size, size - sizeBytes))) {
      return true;
    }
    total += size;
  }
  return true;
}

}  // namespace

uint32_t GetMultibyteTrailerSize(std::span<const uint8_t> record, int32_t codePage) {
  if (codePage != kCodePageUtf8 || record.empty()) {
    return 0;
  }
  return (record.back() & 15u) + 1;
}

uint32_t ReadBackwardVarint(std::span<const uint8_t> data, size_t end, uint32_t& byteCount) {
  byteCount = 0;
  uint32_t value = 0;
  if (end > data.size()) {
    return 0;
  }
  while (byteCount < kMaxBackwardBytes && byteCount < end) {
    uint8_t b = data[end - 1 - byteCount];
    // Each byte further back counts 7 bits higher: 0x81 0x05 gives 5 + (1 << 7) = 133.
    value |= static_cast<uint32_t>(b & 0x7F) << (7 * byteCount);
    ++byteCount;
    if ((b & 0x80) != 0) {
      break;
    }
  }
  return value;
}

std::optional<uint32_t> GetTrailingEntriesSize(std::span<const uint8_t> record, uint32_t flags) {
  uint64_t total = 0;
  if (!WalkEntries(record, flags, total, [](uint32_t, std::span<const uint8_t>) { return true; })) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(total);
}

std::optional<uint32_t> GetTrailingSize(std::span<const uint8_t> record, uint32_t flags, int32_t codePage) {
  std::optional<uint32_t> entries = GetTrailingEntriesSize(record, flags);
  if (!entries) {
    return std::nullopt;
  }
  // The trailer's count byte is the last one before the entries, so they are cut off first.
  uint64_t trailer = GetMultibyteTrailerSize(record.first(record.size() - *entries), codePage);
  if (*entries + trailer > record.size()) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(*entries + trailer);
}

std::optional<std::span<const uint8_t>> FindTrailingEntry(std::span<const uint8_t> record, uint32_t flags,
                                                          uint32_t wantedBit) {
  // The upper bound also keeps the shift below 32, beyond which it would be undefined.
  if (wantedBit == 0 || wantedBit >= kFlagBits || (flags >> wantedBit & 1) == 0) {
    return std::nullopt;
  }
  std::optional<std::span<const uint8_t>> found;
  uint64_t total = 0;
  bool fits = WalkEntries(record, flags, total, [&](uint32_t bit, std::span<const uint8_t> payload) {
    if (bit == wantedBit) {
      found = payload;
      return false;
    }
    return true;
  });
  return fits ? found : std::nullopt;
}

size_t DecodeVarint(std::span<const uint8_t> data, uint32_t& value) {
  value = 0;
  size_t used = 0;
  while (used < data.size() && used < kMaxForwardBytes) {
    uint8_t b = data[used++];
    // 0x01 0x85 gives (1 << 7) | 5 = 133. Bits shifted past the 32nd are lost.
    value = (value << 7) | (b & 0x7Fu);
    if ((b & 0x80) != 0) {
      break;
    }
  }
  return used;
}

size_t EncodeVarint(std::span<uint8_t> buffer, uint32_t value) {
  // Five groups of 7 bits are enough for 32 bits. They come out lowest first and are written in
  // reverse.
  uint8_t groups[5];
  size_t count = 0;
  do {
    groups[count++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  if (count > buffer.size()) {
    return 0;
  }
  for (size_t i = 0; i < count; ++i) {
    buffer[i] = groups[count - 1 - i];
  }
  buffer[count - 1] |= 0x80;
  return count;
}

size_t ParseTrailingItem(std::span<const uint8_t> data, TrailingItem& item) {
  item = {};
  uint32_t control = 0;
  size_t used = DecodeVarint(data, control);
  if (used == 0) {
    return 0;
  }
  // Reads the next integer after the bytes used so far; false at the end of the data.
  auto more = [&](uint32_t& out) {
    size_t n = DecodeVarint(data.subspan(used), out);
    used += n;
    return n != 0;
  };
  if ((control & 2) != 0) {
    item.placed = true;
    if (!more(item.valueA)) return 0;
    // A placed item keeps value B in the control number itself, from bit 3 up; an unplaced one has
    // its sign in bit 3 and its distance from bit 4 up. Control 0x18 therefore means an offset of
    // -1.
    item.valueB = control >> 3;
  } else {
    item.offset = static_cast<int32_t>(control >> 4);
    if ((control & 8) != 0) item.offset = -item.offset;
  }
  if ((control & 4) != 0) {
    if (used >= data.size()) return 0;
    // The count is one plain byte, not a variable-length integer, and comes before the third
    // value.
    item.count = data[used++];
  }
  if ((control & 1) != 0 && !more(item.third)) {
    return 0;
  }
  return used;
}

}  // namespace nubrio
