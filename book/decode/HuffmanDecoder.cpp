/*
 * Turns a record's bit stream into bytes through two functions that call each other. DecodeStream
 * reads one code at a time and turns it into an entry index; ExpandEntry looks that entry up and
 * either copies its bytes or runs DecodeStream on them one level deeper. All levels share one
 * Output, which carries the write position and the remaining work. Setup must succeed first, and a
 * failed one leaves no dictionaries, which is what IsReady tests.
 */
#include "book/decode/HuffmanDecoder.h"

#include <cstring>

namespace nubrio {

namespace {

constexpr uint32_t kFirstLevelAt = 16;
constexpr uint32_t kCodeRangesAt = 20;
constexpr uint32_t kFirstLevelBytes = 256 * 4;
constexpr uint32_t kCodeRangeBytes = 64 * 4;
constexpr uint32_t kCdicHeaderLengthAt = 4;
constexpr uint32_t kCdicCodeBitsAt = 12;
// Keeps the 32-bit shifts by m_codeBits in ExpandEntry defined.
constexpr uint32_t kMaxCodeBits = 31;
constexpr uint32_t kFinalLength = 0x80;
constexpr uint32_t kEntryFinal = 0x8000;
constexpr uint32_t kEntryLengthMask = 0x7FFF;
// Work allowed per record beyond one symbol per output byte and level: a
// hostile dictionary of empty nested entries must not spin.
constexpr uint64_t kWorkSlack = 4096;

// Reads bits most significant first; bits past the end read as zero, and the
// caller asks how many real bits are left.
class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> bytes) : m_bytes(bytes), m_bitCount(uint64_t{bytes.size()} * 8) {}

  // Loads eight bytes so that 32 bits are there at any bit offset. At bit 13 it starts at byte 1
  // and shifts right by 27, which drops the 5 bits already used.
  [[nodiscard]] uint32_t Peek32() const {
    size_t at = static_cast<size_t>(m_bitPos >> 3);
    uint64_t word = 0;
    if (at + 8 <= m_bytes.size()) {
      std::memcpy(&word, m_bytes.data() + at, 8);
      word = __builtin_bswap64(word);
    } else {
      for (size_t i = 0; i < 8; ++i) {
        word = (word << 8) | (at + i < m_bytes.size() ? m_bytes[at + i] : 0);
      }
    }
    return static_cast<uint32_t>(word >> (32 - (m_bitPos & 7)));
  }
  [[nodiscard]] uint64_t BitsLeft() const { return m_bitCount - m_bitPos; }
  // Must not pass the end, or BitsLeft would wrap; DecodeStream compares the length with BitsLeft
  // first.
  void Skip(uint32_t bits) { m_bitPos += bits; }

 private:
  std::span<const uint8_t> m_bytes;
  uint64_t m_bitCount;
  uint64_t m_bitPos = 0;
};

}  // namespace

struct HuffmanDecoder::Output {
  std::span<uint8_t> bytes;
  size_t length = 0;
  uint64_t workLeft = 0;
};

void HuffmanDecoder::Reset() {
  m_dictionaries.clear();
  m_codeBits = 0;
}

bool HuffmanDecoder::Setup(std::span<const uint8_t> huffRecord,
                           std::span<const std::span<const uint8_t>> cdicRecords) {
  Reset();
  RecordBytes huff(huffRecord);
  uint32_t firstLevelAt = 0;
  uint32_t rangesAt = 0;
  if (!huff.HasMagic(0, "HUFF") || !huff.ReadBe32(kFirstLevelAt, firstLevelAt) ||
      !huff.ReadBe32(kCodeRangesAt, rangesAt) || !huff.Has(firstLevelAt, kFirstLevelBytes) ||
      !huff.Has(rangesAt, kCodeRangeBytes) || cdicRecords.empty()) {
    return false;
  }
  RecordBytes first(cdicRecords[0]);
  uint32_t codeBits = 0;
  if (!first.ReadBe32(kCdicCodeBitsAt, codeBits) || codeBits > kMaxCodeBits) {
    return false;
  }
  std::vector<RecordBytes> dictionaries;
  for (std::span<const uint8_t> record : cdicRecords) {
    RecordBytes cdic(record);
    uint32_t headerLength = 0;
    // A header as long as the record passes and gives an empty table, whose lookups then fail in
    // ExpandEntry.
    if (!cdic.HasMagic(0, "CDIC") || !cdic.ReadBe32(kCdicHeaderLengthAt, headerLength) ||
        !cdic.Has(headerLength, 0)) {
      return false;
    }
    dictionaries.emplace_back(record.subspan(headerLength));
  }
  for (uint32_t i = 0; i < 256; ++i) {
    (void)huff.ReadLe32(firstLevelAt + uint64_t{i} * 4, m_firstLevel[i]);
  }
  // Each length has a lowest and highest code, 8 bytes a pair: length 9 is read at offset 64. Has
  // already covered both tables, so these reads cannot fail.
  for (uint32_t length = 1; length <= 32; ++length) {
    (void)huff.ReadLe32(rangesAt + uint64_t{length - 1} * 8, m_lowest[length]);
    (void)huff.ReadLe32(rangesAt + uint64_t{length - 1} * 8 + 4, m_highest[length]);
  }
  m_codeBits = codeBits;
  m_dictionaries = std::move(dictionaries);
  return true;
}

bool HuffmanDecoder::DecodeRecord(std::span<const uint8_t> input, std::span<uint8_t> output,
                                  size_t& outLength) const {
  // For a 4096-byte output this allows 4097 * 33 + 4096 = 139297 codes over all levels.
  Output out{output, 0, (uint64_t{output.size()} + 1) * (kMaxDepth + 1) + kWorkSlack};
  StreamEnd end = IsReady() ? DecodeStream(input, 0, out) : StreamEnd::kFault;
  outLength = out.length;
  return end != StreamEnd::kFault;
}

// One stream: the record's own, or a nested entry's. Bits that are too few
// for the next code are padding.
HuffmanDecoder::StreamEnd HuffmanDecoder::DecodeStream(std::span<const uint8_t> input, size_t depth,
                                                       Output& output) const {
  BitReader bits(input);
  for (;;) {
    uint32_t window = bits.Peek32();
    uint32_t entry = m_firstLevel[window >> 24];
    uint32_t length = entry & 31;
    if (length == 0) {
      return StreamEnd::kFault;
    }
    uint32_t code = window >> (32 - length);
    uint32_t highest = entry >> 8;
    if ((entry & kFinalLength) == 0) {
      // Here the first-level length is only a minimum. The code grows a bit at a time until it
      // reaches the lowest code of its length.
      while (code < m_lowest[length]) {
        if (++length > 32) {
          // Padding at the end of a stream may match no code at all.
          return bits.BitsLeft() < 32 ? StreamEnd::kDone : StreamEnd::kFault;
        }
        code = window >> (32 - length);
      }
      highest = m_highest[length];
    }
    // Tested before the range check, so that a code made partly of the zeros past the end counts
    // as padding and not as a fault.
    if (length > bits.BitsLeft()) {
      return StreamEnd::kDone;
    }
    if (code > highest || output.workLeft == 0) {
      return StreamEnd::kFault;
    }
    --output.workLeft;
    bits.Skip(length);
    // Indexes run against the codes: with a highest code of 500, code 497 names entry 3. The check
    // above keeps this from wrapping.
    StreamEnd end = ExpandEntry(highest - code, depth, output);
    // A kStop from a nested entry passes up through every level and ends the whole record.
    if (end != StreamEnd::kDone) {
      return end;
    }
  }
}

HuffmanDecoder::StreamEnd HuffmanDecoder::ExpandEntry(uint32_t index, size_t depth, Output& output) const {
  // The high bits choose the dictionary and the low bits the slot: with 10 code bits, index 2053
  // is slot 5 of dictionary 2.
  uint64_t dictionary = index >> m_codeBits;
  if (dictionary >= m_dictionaries.size()) {
    return StreamEnd::kFault;
  }
  const RecordBytes& table = m_dictionaries[dictionary];
  uint32_t slot = index & ((uint32_t{1} << m_codeBits) - 1);
  uint32_t offset = 0;
  uint32_t header = 0;
  if (!table.ReadBe16(uint64_t{slot} * 2, offset) || !table.ReadBe16(offset, header)) {
    return StreamEnd::kFault;
  }
  std::span<const uint8_t> bytes = table.Sub(uint64_t{offset} + 2, header & kEntryLengthMask);
  // Sub returns an empty span when the entry does not fit, so the size tells that from an entry
  // that really is empty.
  if (bytes.size() != (header & kEntryLengthMask)) {
    return StreamEnd::kFault;
  }
  if ((header & kEntryFinal) != 0) {
    if (bytes.size() > output.bytes.size() - output.length) {
      return StreamEnd::kFault;
    }
    if (!bytes.empty()) {
      std::memcpy(output.bytes.data() + output.length, bytes.data(), bytes.size());
      output.length += bytes.size();
    }
    return StreamEnd::kDone;
  }
  // Streams run at depths 0 to 31; an entry that would need depth 32 stops the record.
  if (depth + 1 >= kMaxDepth) {
    return StreamEnd::kStop;
  }
  return DecodeStream(bytes, depth + 1, output);
}

}  // namespace nubrio
