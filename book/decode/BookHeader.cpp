/*
 * Checks record 0 of a book database and turns it into the fields of BookHeader. Parse drives the
 * work: ProbeBookHeader settles version, book type and header bounds, the version then decides
 * which further fields and extended records are read, and DetectCompression and the record size
 * check come last. XeloFields yields nothing for a field out of bounds, so a missing one becomes a
 * default, not an error. The EXTH functions need only record 0 and return views into it, while
 * BookHeader keeps copies.
 */
#include "book/decode/BookHeader.h"

#include <bit>

#include "book/decode/Lz77Decoder.h"
#include "core/encoding/Encoding.h"

namespace nubrio {

namespace {

constexpr size_t kXeloAt = 16;
constexpr size_t kMinRecord0 = 16;
constexpr size_t kShortBookRecord0 = 40;
constexpr size_t kIsBookMinimum = 224;
constexpr uint32_t kExthFlag = 0x40;
constexpr uint32_t kExthHeaderSize = 12;
constexpr uint32_t kExthRecordHeaderSize = 8;
constexpr uint32_t kMinRecordSize = 256;
constexpr uint32_t kMaxRecordSize = 32768;
constexpr uint32_t kNewestVersion = 7;
constexpr uint16_t kHuffmanCompression = 17480;
constexpr size_t kExthDataMinimum = 32;

// Offsets in the "XELO" header, from its magic.
constexpr uint32_t kHeaderLengthAt = 4;
constexpr uint32_t kBookTypeAt = 8;
constexpr uint32_t kCodePageAt = 12;
constexpr uint32_t kUniqueIdAt = 16;
constexpr uint32_t kVersionAt = 20;

// Where each index kind's record number stands, and the version from which
// it is read.
struct IndexKindField {
  uint32_t offset;
  uint32_t minVersion;
};
// The row number is the index kind, so the order of rows must stay: kind 7, for example, is read
// at 216 and only from version 5.
constexpr std::array<IndexKindField, kIndexKindCount> kIndexKindFields = {{
    {24, 3}, {36, 3}, {148, 4}, {52, 3}, {56, 3}, {28, 3}, {32, 3}, {216, 5}, {60, 3}, {64, 3},
}};

// The shortest header each version needs.
uint32_t MinimumHeaderLength(uint32_t version) {
  if (version >= 6) return 228;
  if (version >= 4) return 208;
  if (version >= 3) return 116;
  return 0;
}

// A field of the "XELO" header: absent when it lies beyond the declared
// header length or beyond record 0.
class XeloFields {
 public:
  XeloFields(std::span<const uint8_t> xelo, uint32_t headerLength) : m_bytes(xelo), m_length(headerLength) {}

  [[nodiscard]] std::optional<uint32_t> Get(uint32_t at) const {
    uint32_t value = 0;
    // The sum is 64-bit so that a large offset cannot wrap past the test. With a declared length
    // of 228 the field at 224 is read; with 227 it is absent.
    if (uint64_t{at} + 4 > m_length || !m_bytes.ReadBe32(at, value)) return std::nullopt;
    return value;
  }
  [[nodiscard]] uint16_t Record(uint32_t at) const { return static_cast<uint16_t>(Get(at).value_or(kNoRecord)); }
  [[nodiscard]] uint16_t Language(uint32_t at) const {
    uint16_t value = static_cast<uint16_t>(Get(at).value_or(0));
    return value == 0xFFFF ? 0 : value;
  }

 private:
  RecordBytes m_bytes;
  uint32_t m_length;
};

bool MatchesPair(uint32_t type, uint32_t creator, uint32_t wantedType, uint32_t wantedCreator) {
  return type == wantedType && creator == wantedCreator;
}

uint32_t BitLength(uint32_t value) { return static_cast<uint32_t>(std::bit_width(value)); }

}  // namespace

bool IsBook(std::span<const uint8_t> record0, uint32_t type, uint32_t creator, int32_t* codePage) {
  if (!(MatchesPair(type, creator, 0, 0) || MatchesPair(type, creator, kTypeBook, kCreatorXelo))) {
    return false;
  }
  RecordBytes bytes(record0);
  uint32_t version = 0;
  if (record0.size() < kIsBookMinimum || !bytes.HasMagic(kXeloAt, "XELO") ||
      !bytes.ReadBe32(kXeloAt + kVersionAt, version) || version < 4) {
    return false;
  }
  if (codePage != nullptr) {
    uint32_t value = 0;
    (void)bytes.ReadBe32(kXeloAt + kCodePageAt, value);
    *codePage = static_cast<int32_t>(value);
  }
  return true;
}

ExthBlock GetExthBlock(std::span<const uint8_t> record0) {
  RecordBytes bytes(record0);
  uint32_t headerLength = 0;
  uint32_t flags = 0;
  // Passing 0/0 satisfies IsBook's type test, leaving it to judge the record alone; a record under
  // 224 bytes or below version 4 therefore has no block here.
  if (!IsBook(record0, 0, 0) || !bytes.ReadBe32(kXeloAt + kHeaderLengthAt, headerLength) ||
      !bytes.ReadBe32(kXeloAt + 112, flags) || (flags & kExthFlag) == 0) {
    return {};
  }
  // The block starts right after the declared header: a length of 232 puts it at 248. 64 bits keep
  // a huge length from wrapping back into the record.
  uint64_t at = kXeloAt + uint64_t{headerLength};
  uint32_t blockLength = 0;
  uint32_t count = 0;
  if (!bytes.HasMagic(at, "EXTH") || !bytes.ReadBe32(at + 4, blockLength) || !bytes.ReadBe32(at + 8, count)) {
    return {};
  }
  // The walk never leaves record 0, whatever the block claims.
  uint64_t available = record0.size() - at;
  uint64_t length = blockLength < available ? blockLength : available;
  return {bytes.Sub(at, length), count};
}

// Records start after the 12-byte block header. A block shorter than that, the empty one included,
// leaves nothing to walk, so the first Next returns false.
ExthCursor::ExthCursor(const ExthBlock& block)
    : m_rest(block.bytes.size() >= kExthHeaderSize ? block.bytes.subspan(kExthHeaderSize)
                                                   : std::span<const uint8_t>()),
      m_left(block.recordCount) {}

bool ExthCursor::Next(uint32_t& type, std::span<const uint8_t>& data) {
  RecordBytes rest(m_rest);
  uint32_t length = 0;
  // The length counts the record's own 8-byte header. Anything below 8 would wrap the subtraction
  // below, and one past the block's end would cut outside it.
  if (m_left == 0 || !rest.ReadBe32(0, type) || !rest.ReadBe32(4, length) || length < kExthRecordHeaderSize ||
      length > m_rest.size()) {
    m_left = 0;
    return false;
  }
  data = m_rest.subspan(kExthRecordHeaderSize, length - kExthRecordHeaderSize);
  m_rest = m_rest.subspan(length);
  --m_left;
  return true;
}

// The span points into record0 and is valid only as long as those bytes are; later records of the
// same type are not reached.
std::optional<std::span<const uint8_t>> FindExthRecord(uint32_t type, std::span<const uint8_t> record0) {
  ExthCursor cursor(GetExthBlock(record0));
  uint32_t recordType = 0;
  std::span<const uint8_t> data;
  while (cursor.Next(recordType, data)) {
    if (recordType == type) return data;
  }
  return std::nullopt;
}

std::optional<uint32_t> FindExthNumber(uint32_t type, std::span<const uint8_t> record0) {
  std::optional<std::span<const uint8_t>> data = FindExthRecord(type, record0);
  if (!data || data->size() != 4) return std::nullopt;
  return ReadBigEndian32(data->data());
}

// Can leave probe partly filled on false; Parse relies on this to tell badVersion from other
// refusals.
bool ProbeBookHeader(uint32_t type, uint32_t creator, std::span<const uint8_t> record0, BookProbe& probe) {
  probe = {};
  if (record0.size() < kMinRecord0) {
    return false;
  }
  RecordBytes bytes(record0);
  if (MatchesPair(type, creator, kTypeBook, kCreatorXelo)) {
    // A record of 16 to 39 bytes is accepted with no header at all: version and book type stay 0
    // and xelo stays empty.
    if (record0.size() < kShortBookRecord0) {
      return true;
    }
    uint32_t headerLength = 0;
    if (!bytes.HasMagic(kXeloAt, "XELO") || !bytes.ReadBe32(kXeloAt + kHeaderLengthAt, headerLength) ||
        !bytes.ReadBe32(kXeloAt + kBookTypeAt, probe.bookType)) {
      return false;
    }
    // A header under 24 bytes ends before its version field and counts as version 2.
    probe.version = 2;
    if (headerLength >= 24) {
      if (!bytes.ReadBe32(kXeloAt + kVersionAt, probe.version)) {
        return false;
      }
      if (probe.version < 2) {
        probe.badVersion = true;
        return false;
      }
      if (headerLength < MinimumHeaderLength(probe.version)) {
        return false;
      }
    }
    probe.xelo = record0.subspan(kXeloAt);
    probe.xeloLength = headerLength;
    return true;
  }
  if (MatchesPair(type, creator, kTypeText, kCreatorRead)) {
    if (record0.size() > 166 && record0[150] == 14) {
      probe.bookType = 2;
      probe.version = 1;
    } else {
      probe.bookType = 3;
      probe.version = 0;
    }
    return true;
  }
  return false;
}

// The arrays have no initializers of their own, and 0 would pass for a real record number, so
// unread entries must start as kNoRecord.
BookHeader::BookHeader() {
  indexRecords.fill(kNoRecord);
  extraIndexRecords.fill(kNoRecord);
  treeValues.fill(kNoRecord);
}

// Starts from a fresh header, so nothing survives from an earlier call. An error leaves whatever
// was read before it: with kNewerVersion the index and extended records are filled, but
// compression and the text record count and size are not.
BookError BookHeader::Parse(uint32_t type, uint32_t creator, std::span<const uint8_t> record0,
                            const std::span<const uint8_t>* firstTextRecord) {
  *this = BookHeader();
  BookProbe probe;
  if (!ProbeBookHeader(type, creator, record0, probe)) {
    return probe.badVersion ? BookError::kBadVersion : BookError::kCorrupted;
  }
  version = probe.version;
  bookType = probe.bookType;
  plainText = bookType == 3;
  documentKind = bookType == 3     ? TextStream::kDocumentKindNotKnown
                 : bookType == 517 ? TextStream::kPlainTextDocument
                                   : TextStream::kMarkupDocument;
  if (!probe.xelo.empty()) {
    // These two are read whatever the declared length; record 0 still bounds them.
    XeloFields xelo(probe.xelo, 0xFFFFFFFF);
    codePage = static_cast<int32_t>(xelo.Get(kCodePageAt).value_or(0xFFFFFFFF));
    uniqueId = xelo.Get(kUniqueIdAt).value_or(0xFFFFFFFF);
  }
  if (version >= 2 && probe.xelo.empty()) {
    return BookError::kCorrupted;
  }
  if (version >= 3) {
    ReadVersion3Fields(RecordBytes(probe.xelo), probe.xeloLength, record0);
  }
  if (version >= 4) {
    ReadExtendedRecords(record0);
  }
  if (version > kNewestVersion) {
    return BookError::kNewerVersion;
  }
  RecordBytes bytes(record0);
  BookError detected = DetectCompression(bytes, firstTextRecord);
  if (detected != BookError::kNone) {
    return detected;
  }
  uint32_t count = 0;
  uint32_t size = 0;
  (void)bytes.ReadBe16(8, count);
  (void)bytes.ReadBe16(10, size);
  textRecordCount = static_cast<uint16_t>(count);
  textRecordSize = static_cast<uint16_t>(size);
  // Text records follow record 0, so with no field for the last one, its number equals the count.
  if (version < 3) {
    lastTextRecord = textRecordCount;
  }
  // An odd record size is reported but does not refuse the book; the reader
  // never divides by a size of 0.
  if (size < kMinRecordSize || size > kMaxRecordSize) {
    return BookError::kRecordSize;
  }
  // The range test above must come first, as size - 1 would wrap at 0. A size of 4096 gives 4095 /
  // 64 = 63, which is 6 bits; 4097 gives 64 and 7 bits.
  recordSizeBits = BitLength((size - 1) / 64);
  return BookError::kNone;
}

void BookHeader::ReadVersion3Fields(const RecordBytes& xeloBytes, uint32_t headerLength,
                                    std::span<const uint8_t> record0) {
  XeloFields xelo(xeloBytes.Span(), headerLength);
  RecordBytes bytes(record0);
  uint32_t length = 0;
  if (bytes.ReadBe32(4, length)) textLength = length;
  for (uint32_t kind = 0; kind < kIndexKindCount; ++kind) {
    if (version >= kIndexKindFields[kind].minVersion) {
      indexRecords[kind] = xelo.Record(kIndexKindFields[kind].offset);
    }
  }
  extraIndexRecords = {xelo.Record(40), xelo.Record(44), xelo.Record(48)};
  uint32_t titleOffset = xelo.Get(68).value_or(0);
  uint32_t titleLength = xelo.Get(72).value_or(0);
  // The offset counts from the start of record 0, not from the magic, and the title may lie beyond
  // the declared header.
  if (titleOffset != 0 && bytes.Has(titleOffset, titleLength)) {
    std::span<const uint8_t> text = bytes.Sub(titleOffset, titleLength);
    title.assign(text.begin(), text.end());
    titleKnown = true;
  }
  languages = {xelo.Language(76), xelo.Language(80), xelo.Language(84)};
  value88 = xelo.Get(88).value_or(0);
  // The field holds the number after the last text record: 11 gives 10. Zero or absent wraps to
  // 0xFFFF, which is kNoRecord, and GetCoverRecord then falls back to textRecordCount.
  lastTextRecord = static_cast<uint16_t>(xelo.Get(92).value_or(0) - 1);
  uint32_t compressionField = 0;
  if (bytes.ReadBe16(0, compressionField) && compressionField == kHuffmanCompression) {
    huffRecord = xelo.Record(96);
    huffCount = xelo.Get(100).value_or(0);
    datpRecord = xelo.Record(104);
    datpValue = xelo.Get(108).value_or(0);
  }
  flags = xelo.Get(112).value_or(0);
  if (version >= 4) {
    fdstRecord = xelo.Record(176);
    sectionCount = xelo.Get(180).value_or(0);
    treeValues = {xelo.Record(184), xelo.Record(188), xelo.Record(192), xelo.Record(196)};
  }
  if (version >= 6) {
    std::optional<uint32_t> stored = xelo.Get(224);
    // Absence is kept apart from a stored 0, because HasMultibyteTrailer answers differently for
    // the two.
    trailingFlagsPresent = stored.has_value();
    trailingFlags = stored.value_or(0);
  }
}

// Copied out of record 0, so nothing points into it once it is released.
void BookHeader::ReadExtendedRecords(std::span<const uint8_t> record0) {
  if (auto text = FindExthRecord(200, record0)) {
    exthText.assign(text->begin(), text->end());
    exthTextPresent = true;
  }
  if (auto data = FindExthRecord(300, record0); data && data->size() >= kExthDataMinimum) {
    exthData.assign(data->begin(), data->end());
  }
  exth201 = FindExthNumber(201, record0).value_or(kExthAbsent);
  exth202 = FindExthNumber(202, record0).value_or(kExthAbsent);
  exth203 = FindExthNumber(203, record0).value_or(0) > 0;
}

BookError BookHeader::DetectCompression(const RecordBytes& record0, const std::span<const uint8_t>* firstText) {
  uint32_t field = 0;
  (void)record0.ReadBe16(0, field);
  // Only the low byte is compared for 1 and 2, so 0x0102 is taken as LZ77. Huffman needs the whole
  // field to match, and version 3, below which its records are not read.
  switch (field & 0xFF) {
    case 1:
      compression = BookCompression::kNone;
      return BookError::kNone;
    case 2:
      compression = BookCompression::kLz77;
      return BookError::kNone;
    case 0x48:
      if (field == kHuffmanCompression && version >= 3) {
        compression = BookCompression::kHuffman;
        return BookError::kNone;
      }
      break;
    default:
      break;
  }
  if (firstText == nullptr) {
    return BookError::kCorrupted;
  }
  uint32_t size = 0;
  (void)record0.ReadBe16(10, size);
  // Guesses from the first text record, which counts as full at the record size or one less. With
  // a size of 4096, a record of 2300 bytes that decodes to 4096 is LZ77; one of 4095 bytes is
  // uncompressed, and so is one that fits neither way.
  auto fits = [size](uint64_t length) { return length == size || length + 1 == size; };
  // The count stops past the record size: a huge record is not read through.
  bool packed = !fits(firstText->size()) && fits(GetLz77DecodedSize(*firstText, uint64_t{size} + 1));
  compression = packed ? BookCompression::kLz77 : BookCompression::kNone;
  return BookError::kNone;
}

bool BookHeader::GetCoverRecord(uint32_t& record) const {
  const uint64_t afterText = uint64_t{lastTextRecord != kNoRecord ? lastTextRecord : textRecordCount} + 1;
  if (exth201 == kExthAbsent) {
    return false;
  }
  // A cover counted from record 1 that falls among the text records (or
  // on record 0) cannot be one: the number counts from after the text.
  const uint64_t fromRecordOne = uint64_t{exth201} + 1;
  // With afterText 11, a stored 3 gives 4, which is below 11, so the cover is 11 + 3 = 14; a
  // stored 20 gives 21, which is taken as it is. 64-bit sums keep a large stored number from
  // wrapping.
  const uint64_t cover = fromRecordOne < afterText ? afterText + exth201 : fromRecordOne;
  if (cover >= kNoRecord) {
    return false;
  }
  record = static_cast<uint32_t>(cover);
  return true;
}

uint16_t BookHeader::GetIndexRecord(uint32_t kind) const {
  return kind < kIndexKindCount ? indexRecords[kind] : kNoRecord;
}

bool BookHeader::HasMultibyteTrailer() const {
  return codePage == kCodePageUtf8 && (!trailingFlagsPresent || (trailingFlags & 1) != 0);
}

uint32_t BookHeader::UnitBytes() const { return codePage == kCodePageUtf16 ? 2 : 1; }

// FindTableMetadata adds this to stored numbers: base 50 turns 3 into 53, and a book without kind
// 9 leaves 3 as it is.
uint32_t BookHeader::GetIndexBase() const {
  uint16_t base = GetIndexRecord(9);
  return base == kNoRecord ? 0 : base;
}

}  // namespace nubrio
