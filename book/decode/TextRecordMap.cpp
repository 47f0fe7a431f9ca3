/*
 * Turns an offset in the book's text into the text record that holds it, with that record's start
 * and length. Map chooses between three ways: plain-text books are walked record by record,
 * Huffman books with loaded DATP tables are looked up there, and others are divided by the fixed
 * record size. LoadDatpBlocks has to run before Map for the tables to be used. The tables are
 * views into DATP records, which stay held until DropTables gives them back.
 */
#include "book/decode/TextRecordMap.h"

#include <algorithm>

#include "book/decode/Lz77Decoder.h"
#include "book/decode/RecordBytes.h"

namespace nubrio {

namespace {

constexpr uint32_t kMaxDatpBlocks = 6;
constexpr uint32_t kMaxDatpShift = 16;

}  // namespace

void TextRecordMap::Attach(PalmDatabase* database, const BookHeader* header) {
  // Must precede the new database pointer, since held records go back to the database they came
  // from.
  DropTables();
  m_database = database;
  m_header = header;
  // The plain-text cursor starts on its first use: other books never
  // measure a record.
  m_walk = {};
}

void TextRecordMap::DropTables() {
  for (RecordPtr& record : m_datpRecords) {
    m_database->ReleaseRecord(std::move(record), false);
  }
  m_datpRecords.clear();
  // These blocks view bytes of the records just released, so they must go too.
  m_datp.clear();
}

uint32_t TextRecordMap::MeasureRecord(uint16_t record) {
  RecordPtr handle = m_database->GetRecord(record, false);
  if (!handle) return 0;
  uint64_t limit = uint64_t{kMaxTextRecordUnits} * m_header->UnitBytes();
  uint64_t size = m_header->compression == BookCompression::kLz77
                      ? GetLz77DecodedSize(handle->GetBytes(), limit)
                      : handle->GetSize();
  m_database->ReleaseRecord(std::move(handle), false);
  // Lengths are in text units: 4096 bytes at 2 bytes a unit give 2048. An oversized record reports
  // one unit more than the maximum, and an unreadable one counts as 0.
  return size > limit ? kMaxTextRecordUnits + 1 : static_cast<uint32_t>(size / m_header->UnitBytes());
}

bool TextRecordMap::Map(uint32_t offset, RecordSpan& span) {
  if (m_header->plainText) {
    return WalkPlainText(offset, span);
  }
  if (m_header->compression == BookCompression::kHuffman && !m_datp.empty()) {
    return MapThroughDatp(offset, span);
  }
  uint32_t size = m_header->textRecordSize;
  if (size == 0) return false;
  // Text records count from 1: with size 4096, offset 10000 falls in record 3, which starts at
  // 8192.
  uint64_t record = offset / size + 1;
  if (record > m_header->textRecordCount) return false;
  span.record = static_cast<uint16_t>(record);
  span.start = static_cast<uint32_t>((record - 1) * size);
  span.length = size;
  // The last record is cut to what remains of the text: a text length of 10500 leaves 10500 - 8192
  // = 2308 units. With an unknown length or several sections it keeps the full size.
  if (record >= m_header->textRecordCount && m_header->textLength != kUnknownTextLength &&
      m_header->sectionCount <= 1 && m_header->textLength > span.start) {
    span.length = std::min(m_header->textLength - span.start, size);
  }
  return true;
}

// Plain-text books may have records of any size: a cursor walks to the
// record that holds the offset, from where it stands or from the start.
bool TextRecordMap::WalkPlainText(uint32_t offset, RecordSpan& span) {
  // Works on a copy, so a failed walk leaves the cursor where it was.
  RecordSpan walk = m_walk;
  uint16_t last = std::min<uint16_t>(m_header->textRecordCount, m_database->GetRecordCount() - 1);
  // Restarts when the offset is nearer to the start of the text: from 40000, offset 15000 is
  // reached from record 1, but 30000 by walking back.
  if (walk.record == 0 || offset < walk.start / 2) {
    walk = {1, 0, MeasureRecord(1)};
  }
  while (offset < walk.start) {
    if (walk.record <= 1) return false;
    --walk.record;
    walk.length = MeasureRecord(walk.record);
    // A record longer than the text before the cursor would make the unsigned start wrap.
    if (walk.length > walk.start) return false;
    walk.start -= walk.length;
  }
  // With records of 4000 and 3500 units, offset 5000 passes the first and stops in record 2, start
  // 4000. Records of length 0 are stepped over.
  while (uint64_t{offset} >= uint64_t{walk.start} + walk.length) {
    if (walk.record >= last) return false;
    walk.start += walk.length;
    ++walk.record;
    walk.length = MeasureRecord(walk.record);
  }
  if (walk.length == 0 || walk.record == 0) return false;
  m_walk = walk;
  span = walk;
  return true;
}

bool TextRecordMap::MapThroughDatp(uint32_t offset, RecordSpan& span) const {
  for (const DatpBlock& block : m_datp) {
    if (offset >= block.end) continue;
    size_t startCount = block.starts.size() / 4;
    size_t lengthCount = block.lengths.size() / 2;
    if (startCount == 0) return false;
    // The start offset at the offset, else the one before it.
    size_t lo = 0;
    size_t hi = startCount;
    // Entry 0 is taken without being compared, so an offset below it is caught later by the test
    // of start against offset.
    while (hi - lo > 1) {
      size_t mid = (lo + hi) / 2;
      if (ReadBigEndian32(block.starts.data() + mid * 4) <= offset) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    uint64_t start = ReadBigEndian32(block.starts.data() + lo * 4);
    // One start entry serves 1 << shift records, and the lengths are added up from there. With
    // shift 3 and starts 0 and 30000, offset 31000 begins at length 8; if that is 4000, the record
    // ends at 34000 and is number 9 in the first block.
    for (uint64_t number = uint64_t{lo} << block.shift; number < lengthCount; ++number) {
      uint32_t length = ReadBigEndian16(block.lengths.data() + number * 2);
      if (start + length > offset) {
        uint64_t record = block.firstRecord + number + 1;
        if (start > offset || record > m_header->textRecordCount) return false;
        span = {static_cast<uint16_t>(record), static_cast<uint32_t>(start), length};
        return true;
      }
      start += length;
    }
    return false;
  }
  return false;
}

// "DATP" records tell the decoded length of every text record, for books
// whose records are not all one size.
bool TextRecordMap::LoadDatpBlocks() {
  // A book without DATP records succeeds with no blocks, and Map then uses the fixed record size.
  if (m_header->datpRecord == kNoRecord || !m_datp.empty()) {
    return true;
  }
  uint32_t blockCount = 0;
  uint32_t firstRecord = 0;
  std::span<const uint8_t> ends;
  for (uint32_t block = 0; block == 0 || block < blockCount; ++block) {
    uint32_t number = m_header->datpRecord + block;
    RecordPtr record = number < m_database->GetRecordCount()
                           ? m_database->GetRecord(static_cast<uint16_t>(number), false)
                           : nullptr;
    if (!record) return false;
    RecordBytes bytes(record->GetBytes());
    uint32_t headerLength = 0;
    uint32_t lengthCount = 0;
    if (!bytes.HasMagic(0, "DATP") || !bytes.ReadBe32(4, headerLength) || !bytes.Has(8, 4) ||
        !bytes.ReadBe16(10, lengthCount)) {
      m_datp.clear();
      return false;
    }
    uint32_t shift = bytes.Data()[9];
    if (block == 0) blockCount = bytes.Data()[8];
    uint64_t at = headerLength;
    // Only the first record carries the table of block ends, ahead of its starts. Later rounds
    // still read it, which works because that record is kept in m_datpRecords.
    if (block == 0) {
      ends = bytes.Sub(at, uint64_t{blockCount} * 4);
      at += uint64_t{blockCount} * 4;
    }
    // Rounds up, so a partial last group has a start too: 20 lengths with shift 3 give (20 + 7) >>
    // 3 = 3. The shift is capped here because its range is checked only further down.
    uint64_t startCount =
        (uint64_t{lengthCount} + (uint64_t{1} << std::min(shift, 31u)) - 1) >> std::min(shift, 31u);
    DatpBlock entry{bytes.Sub(at, startCount * 4), bytes.Sub(at + startCount * 4, uint64_t{lengthCount} * 2),
                    0, firstRecord, shift};
    // Full table sizes matter because MapThroughDatp takes its entry counts from the spans and
    // indexes them by those counts.
    if (blockCount == 0 || blockCount > kMaxDatpBlocks || shift > kMaxDatpShift ||
        ends.size() != blockCount * 4u || entry.starts.size() != startCount * 4 ||
        entry.lengths.size() != lengthCount * 2u) {
      m_database->ReleaseRecord(std::move(record), false);
      m_datp.clear();
      return false;
    }
    entry.end = ReadBigEndian32(ends.data() + block * 4);
    // Counts the text records of the blocks so far: after a first block of 20 lengths, the next
    // block's first length belongs to record 21.
    firstRecord += lengthCount;
    m_datp.push_back(entry);
    m_datpRecords.push_back(std::move(record));
  }
  return true;
}

}  // namespace nubrio
