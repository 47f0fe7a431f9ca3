#include "book/decode/BookReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "book/decode/Lz77Decoder.h"
#include "book/decode/TrailingEntries.h"
#include "core/encoding/CodePage.h"
#include "core/encoding/DoubleByteText.h"
#include "core/encoding/Encoding.h"
#include "core/files/OpenFlags.h"
#include "core/palm/WritablePalmDatabase.h"

namespace nubrio {

namespace {

constexpr uint32_t kMaxDatpBlocks = 6;
constexpr uint32_t kMaxDatpShift = 16;
constexpr uint32_t kScratchFlags = 151;
// Text records carry trailing entries from this header version on.
constexpr uint32_t kTrailingEntriesVersion = 6;
// Room beyond a record's text for the rest of a character carried over from
// the next record, and for a decoder that runs a little long.
constexpr uint32_t kRecordSlack = 32;
constexpr uint8_t kLeadSkipUnknown = 0xFF;

BookReader::FirstTagProbe g_firstTagProbe = nullptr;

}  // namespace

void BookReader::SetFirstTagProbe(FirstTagProbe probe) { g_firstTagProbe = probe; }

BookReader::~BookReader() { Close(); }

BookError BookReader::Open(std::unique_ptr<PalmDatabase> database, int32_t defaultCodePage,
                           int32_t requestedCodePage) {
  if (!database) {
    return BookError::kCannotOpen;
  }
  BookError error = OpenDatabase(*database, defaultCodePage, requestedCodePage);
  if (IsOpenedWith(error)) {
    m_ownedDatabase = std::move(database);
  } else {
    m_database = nullptr;
  }
  return error;
}

BookError BookReader::Open(PalmDatabase& database, int32_t defaultCodePage, int32_t requestedCodePage) {
  BookError error = OpenDatabase(database, defaultCodePage, requestedCodePage);
  if (!IsOpenedWith(error)) {
    m_database = nullptr;
  }
  return error;
}

BookError BookReader::OpenDatabase(PalmDatabase& database, int32_t defaultCodePage, int32_t requestedCodePage) {
  Close();
  RecordPtr record0 = database.GetRecord(0, false);
  if (!record0) {
    return m_error = BookError::kCorrupted;
  }
  RecordPtr record1 = database.GetRecord(1, false);
  std::span<const uint8_t> first;
  if (record1) first = record1->GetBytes();
  const PalmHeader& palm = database.GetHeader();
  m_error = m_header.Parse(palm.type, palm.creator, record0->GetBytes(), record1 ? &first : nullptr);
  database.ReleaseRecord(std::move(record0), false);
  if (record1) database.ReleaseRecord(std::move(record1), false);
  if (m_error != BookError::kNone && m_error != BookError::kRecordSize) {
    return m_error;
  }
  if (m_header.codePage == -1) {
    m_header.codePage = defaultCodePage;
  }
  m_decodeCodePage = CodePage::Choose(m_header.codePage, requestedCodePage);
  m_scratch = WritablePalmDatabase::CreateInMemory(kScratchFlags, DatabaseCreator{FourCc("XELO")},
                                                   DatabaseType{FourCc("TEMP")});
  if (!m_scratch) {
    return m_error = BookError::kNoMemory;
  }
  m_database = &database;
  m_trailingCache.Attach(&database, m_header.trailingFlags);
  m_documentKind = m_header.documentKind;
  m_walk = {1, 0, m_header.textRecordSize};
  m_walk.length = MeasureRecord(1);
  return m_error;
}

void BookReader::Close() {
  for (ChunkEntry& entry : m_chunks) {
    if (entry.scratch) m_scratch->ReleaseRecord(std::move(entry.scratch), false);
  }
  m_chunks.clear();
  DropRecordTables();
  m_trailingCache.Attach(nullptr, 0);
  ReleaseWorkBuffer(m_staging);
  ReleaseWorkBuffer(m_nextStaging);
  m_scratch.reset();
  m_ownedDatabase.reset();
  m_database = nullptr;
  m_documentKindKnown = false;
}

// Everything that points into the book's records goes back to the database
// and is read again on its next use.
void BookReader::DropRecordTables() {
  for (RecordPtr& record : m_tableRecords) {
    m_database->ReleaseRecord(std::move(record), false);
  }
  m_tableRecords.clear();
  m_datp.clear();
  m_huffman.Reset();
  m_tablesTried = false;
  m_tablesReady = false;
  m_trailingCache.Clear();
  m_entriesPerSectionRecord = 0xFFFF;
  m_leadSkips.clear();
}

// The file under the book may be opened again or reloaded (the document
// cache asks whether it changed): the mapped view can move, so nothing
// may point into it across the call.
bool BookReader::ReopenDatabase() {
  if (m_database == nullptr) return false;
  DropRecordTables();
  return m_database->Reopen();
}

bool BookReader::ReloadDatabaseIfChanged(bool closeAfter) {
  if (m_database == nullptr) return false;
  DropRecordTables();
  return m_database->ReloadIfChanged(closeAfter);
}

std::span<const uint8_t> BookReader::AcquireTrailingEntries(uint32_t offset) {
  RecordSpan span;
  // Huffman books with "DATP" records map offsets through them.
  if (m_database == nullptr || m_header.version < kTrailingEntriesVersion || !LoadHuffmanTables() ||
      !MapOffset(offset, span)) {
    return {};
  }
  return m_trailingCache.Acquire(span.record, span.start);
}

void BookReader::ReleaseTrailingEntries(std::span<const uint8_t> entries) { m_trailingCache.Release(entries.data()); }

// Section 0 is the whole text; the others come from the "FDST" table.
// While the text length is not known (plain-text books and old headers)
// section 0 is left open at its end: working the length out reads every
// record, and the offset's record bounds the request anyway.
bool BookReader::FindSection(uint32_t section, Section& out) {
  if (section == 0) {
    out = {0, m_header.textLength};
    return true;
  }
  if (section >= m_header.sectionCount || m_header.fdstRecord == kNoRecord) {
    return false;
  }
  return ReadSectionEntry(section, out);
}

bool BookReader::ReadSectionEntry(uint32_t section, Section& out) {
  if (m_entriesPerSectionRecord == 0xFFFF) {
    RecordPtr first = m_database->GetRecord(m_header.fdstRecord, false);
    if (!first) return false;
    RecordBytes bytes(first->GetBytes());
    uint32_t perRecord = 0;
    bool ok = bytes.Size() >= 8 && bytes.HasMagic(0, "FDST") && bytes.ReadBe32(8, perRecord) && perRecord != 0;
    m_database->ReleaseRecord(std::move(first), false);
    if (!ok) return false;
    m_entriesPerSectionRecord = perRecord;
  }
  uint64_t recordNumber = m_header.fdstRecord + uint64_t{section} / m_entriesPerSectionRecord;
  if (recordNumber >= m_database->GetRecordCount()) return false;
  RecordPtr record = m_database->GetRecord(static_cast<uint16_t>(recordNumber), false);
  if (!record) return false;
  RecordBytes bytes(record->GetBytes());
  uint32_t entriesAt = 0;
  uint64_t at = uint64_t{section % m_entriesPerSectionRecord} * 8;
  bool ok = bytes.ReadBe32(4, entriesAt) && bytes.ReadBe32(entriesAt + at, out.start) &&
            bytes.ReadBe32(entriesAt + at + 4, out.end) && out.start <= out.end;
  m_database->ReleaseRecord(std::move(record), false);
  return ok;
}

// The decoded size of one text record, in units.
uint32_t BookReader::MeasureRecord(uint16_t record) {
  RecordPtr handle = m_database->GetRecord(record, false);
  if (!handle) return 0;
  uint64_t size = m_header.compression == BookCompression::kLz77 ? GetLz77DecodedSize(handle->GetBytes())
                                                                   : handle->GetSize();
  m_database->ReleaseRecord(std::move(handle), false);
  return static_cast<uint32_t>(std::min<uint64_t>(size / UnitBytes(), 0xFFFFFFFF));
}

bool BookReader::MapOffset(uint32_t offset, RecordSpan& span) {
  if (m_header.plainText) {
    return WalkPlainText(offset, span);
  }
  if (m_header.compression == BookCompression::kHuffman && !m_datp.empty()) {
    return MapThroughDatp(offset, span);
  }
  uint32_t size = m_header.textRecordSize;
  if (size == 0) return false;
  uint64_t record = offset / size + 1;
  if (record > m_header.textRecordCount) return false;
  span.record = static_cast<uint16_t>(record);
  span.start = static_cast<uint32_t>((record - 1) * size);
  span.length = size;
  if (record >= m_header.textRecordCount && m_header.textLength != kUnknownTextLength &&
      m_header.sectionCount <= 1 && m_header.textLength > span.start) {
    span.length = m_header.textLength - span.start;
  }
  return true;
}

// Plain-text books may have records of any size: a cursor walks to the
// record that holds the offset, from where it stands or from the start.
bool BookReader::WalkPlainText(uint32_t offset, RecordSpan& span) {
  RecordSpan walk = m_walk;
  uint16_t last = std::min<uint16_t>(m_header.textRecordCount, m_database->GetRecordCount() - 1);
  if (offset < walk.start / 2) {
    walk = {1, 0, MeasureRecord(1)};
  }
  while (offset < walk.start) {
    if (walk.record <= 1) return false;
    --walk.record;
    walk.length = MeasureRecord(walk.record);
    if (walk.length > walk.start) return false;
    walk.start -= walk.length;
  }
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

bool BookReader::MapThroughDatp(uint32_t offset, RecordSpan& span) const {
  for (const DatpBlock& block : m_datp) {
    if (offset >= block.end) continue;
    size_t startCount = block.starts.size() / 4;
    size_t lengthCount = block.lengths.size() / 2;
    if (startCount == 0) return false;
    // The start offset at the offset, else the one before it.
    size_t lo = 0;
    size_t hi = startCount;
    while (hi - lo > 1) {
      size_t mid = (lo + hi) / 2;
      if (ReadBigEndian32(block.starts.data() + mid * 4) <= offset) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    uint64_t start = ReadBigEndian32(block.starts.data() + lo * 4);
    for (uint64_t number = uint64_t{lo} << block.shift; number < lengthCount; ++number) {
      uint32_t length = ReadBigEndian16(block.lengths.data() + number * 2);
      if (start + length > offset) {
        uint64_t record = block.firstRecord + number + 1;
        if (start > offset || record > m_header.textRecordCount) return false;
        span = {static_cast<uint16_t>(record), static_cast<uint32_t>(start), length};
        return true;
      }
      start += length;
    }
    return false;
  }
  return false;
}

// The tables are read once; a book whose tables or "DATP" records are
// broken keeps failing its Huffman records instead of reading some of
// them with a wrong offset map.
bool BookReader::LoadHuffmanTables() {
  if (m_header.compression != BookCompression::kHuffman) {
    return true;
  }
  if (!m_tablesTried) {
    m_tablesTried = true;
    m_tablesReady = ReadHuffmanTables() && LoadDatpBlocks();
  }
  return m_tablesReady;
}

bool BookReader::ReadHuffmanTables() {
  uint64_t count = m_header.huffCount;
  if (count < 2 || m_header.huffRecord == kNoRecord || m_header.huffRecord + count > m_database->GetRecordCount()) {
    return false;
  }
  std::vector<RecordPtr> records;
  std::vector<std::span<const uint8_t>> cdics;
  for (uint64_t i = 0; i < count; ++i) {
    RecordPtr record = m_database->GetRecord(static_cast<uint16_t>(m_header.huffRecord + i), false);
    if (!record) break;
    if (i > 0) cdics.push_back(record->GetBytes());
    records.push_back(std::move(record));
  }
  bool ready = records.size() == count && m_huffman.Setup(records[0]->GetBytes(), cdics);
  for (RecordPtr& record : records) {
    if (ready) {
      m_tableRecords.push_back(std::move(record));
    } else {
      m_database->ReleaseRecord(std::move(record), false);
    }
  }
  return ready;
}

// "DATP" records tell the decoded length of every text record, for books
// whose records are not all one size. A record that does not hold what it
// announces refuses the book's text.
bool BookReader::LoadDatpBlocks() {
  if (m_header.datpRecord == kNoRecord || !m_datp.empty()) {
    return true;
  }
  uint32_t blockCount = 0;
  uint32_t firstRecord = 0;
  std::span<const uint8_t> ends;
  for (uint32_t block = 0; block == 0 || block < blockCount; ++block) {
    uint32_t number = m_header.datpRecord + block;
    RecordPtr record = number < m_database->GetRecordCount() ? m_database->GetRecord(static_cast<uint16_t>(number), false)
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
    if (block == 0) {
      ends = bytes.Sub(at, uint64_t{blockCount} * 4);
      at += uint64_t{blockCount} * 4;
    }
    uint64_t startCount = (uint64_t{lengthCount} + (uint64_t{1} << std::min(shift, 31u)) - 1) >> std::min(shift, 31u);
    DatpBlock entry{bytes.Sub(at, startCount * 4), bytes.Sub(at + startCount * 4, uint64_t{lengthCount} * 2), 0,
                    firstRecord, shift};
    if (blockCount == 0 || blockCount > kMaxDatpBlocks || shift > kMaxDatpShift || ends.size() != blockCount * 4u ||
        entry.starts.size() != startCount * 4 || entry.lengths.size() != lengthCount * 2u) {
      m_database->ReleaseRecord(std::move(record), false);
      m_datp.clear();
      return false;
    }
    entry.end = ReadBigEndian32(ends.data() + block * 4);
    firstRecord += lengthCount;
    m_datp.push_back(entry);
    m_tableRecords.push_back(std::move(record));
  }
  return true;
}

size_t BookReader::TakeFreeSlot(size_t scratchSize) {
  for (size_t slot = 0; slot < m_chunks.size(); ++slot) {
    if (m_chunks[slot].lockCount == 0) {
      RecordPtr scratch = m_scratch->GetRecord(static_cast<uint16_t>(slot), true);
      if (scratch && scratch->GetSize() < scratchSize) {
        m_scratch->ReleaseRecord(std::move(scratch), false);
        if (!m_scratch->ResizeRecord(static_cast<uint16_t>(slot), static_cast<uint32_t>(scratchSize))) continue;
        scratch = m_scratch->GetRecord(static_cast<uint16_t>(slot), true);
      }
      if (!scratch) continue;
      m_chunks[slot].scratch = std::move(scratch);
      return slot;
    }
  }
  if (m_chunks.size() >= 0xFFFF) return SIZE_MAX;
  RecordPtr scratch = m_scratch->InsertRecord(static_cast<uint16_t>(m_chunks.size()), static_cast<uint32_t>(scratchSize));
  if (!scratch) return SIZE_MAX;
  m_chunks.emplace_back();
  m_chunks.back().scratch = std::move(scratch);
  return m_chunks.size() - 1;
}

// The record's text in the book's code page: stripped of its trailing
// entries and decompressed into the staging buffer when compressed. For
// UTF-8 and the double-byte code pages the rest of a character that
// continues into the next record is kept after the text (except for raw
// requests, which get the record's own bytes): from the multibyte trailer
// when the book has one, else from the start of the next record. leadSkip
// tells how many bytes at the start end a character of the record before.
bool BookReader::ExtractText(uint16_t record, std::span<const uint8_t> source, std::span<const uint8_t>& text,
                             bool raw, uint32_t& leadSkip) {
  leadSkip = 0;
  std::span<const uint8_t> body;
  if (!StripTrailingEntries(source, body)) return false;
  uint32_t trailer = m_header.HasMultibyteTrailer() ? GetMultibyteTrailerSize(body, m_header.codePage) : 0;
  if (trailer > body.size()) return false;
  std::span<const uint8_t> own = body.first(body.size() - trailer);
  std::span<const uint8_t> carried = body.subspan(own.size(), trailer > 0 ? trailer - 1 : 0);
  size_t capacity = size_t{m_header.textRecordSize} * UnitBytes() + kRecordSlack;
  if (m_header.compression == BookCompression::kNone) {
    // The carried bytes follow the text in place; only the size byte goes.
    text = raw ? own : body.first(own.size() + carried.size());
    carried = {};
  } else {
    if (!m_staging.Reserve(capacity) || !DecodeText(own, m_staging, text)) return false;
  }
  if (raw || !CodePage::HasMultiByteIndex(m_header.codePage)) return true;
  if (trailer == 0) {
    leadSkip = FindLeadSkip(record);
    carried = BorrowCharacterEnd(record, text, leadSkip);
  }
  if (carried.empty()) return true;
  // The text moves to the staging buffer when it still lies in the record.
  size_t needed = text.size() + carried.size();
  if (text.data() != m_staging.Data()) {
    if (!m_staging.Reserve(needed)) return false;
    std::memcpy(m_staging.Data(), text.data(), text.size());
  } else if (needed > m_staging.Capacity()) {
    return false;
  }
  std::memcpy(m_staging.Data() + text.size(), carried.data(), carried.size());
  text = std::span<const uint8_t>(m_staging.Data(), text.size() + carried.size());
  return true;
}

bool BookReader::StripTrailingEntries(std::span<const uint8_t> source, std::span<const uint8_t>& body) const {
  std::optional<uint32_t> entries = GetTrailingEntriesSize(source, m_header.trailingFlags);
  if (!entries) return false;
  body = source.first(source.size() - *entries);
  return true;
}

// Decompresses one record's packed text into the buffer, leaving room after
// it for the bytes of a character carried over from the next record.
bool BookReader::DecodeText(std::span<const uint8_t> packed, WorkBuffer& buffer, std::span<const uint8_t>& text) {
  size_t length = 0;
  std::span<uint8_t> out(buffer.Data(), buffer.Capacity() - kRecordSlack / 2);
  bool decoded = m_header.compression == BookCompression::kLz77 ? DecodeLz77Record(packed, out, length)
                                                                 : m_huffman.DecodeRecord(packed, out, length);
  text = std::span<const uint8_t>(buffer.Data(), length);
  return decoded;
}

// A book without the multibyte trailer may still cut a character at the end
// of a record: its remaining bytes open the next record (UTF-8: as
// continuation bytes; double-byte: the trail byte, which nothing marks).
std::span<const uint8_t> BookReader::BorrowCharacterEnd(uint16_t record, std::span<const uint8_t> text,
                                                        uint32_t leadSkip) {
  size_t missing = MissingCharacterBytes(text, leadSkip);
  if (IsDoubleByteCodePage(m_header.codePage)) RememberLeadSkip(record + 1, missing);
  std::span<const uint8_t> head;
  if (missing == 0 || record >= m_header.textRecordCount || !ReadOtherRecordText(record + 1, head)) return {};
  bool utf8 = m_header.codePage == kCodePageUtf8;
  size_t count = 0;
  while (count < missing && count < head.size() && (!utf8 || (head[count] & 0xC0) == 0x80)) ++count;
  return head.first(count);
}

// The text of a record other than the one being decoded, in the second
// staging buffer: decompressed there, or copied out before the record goes
// back to the database.
bool BookReader::ReadOtherRecordText(uint16_t record, std::span<const uint8_t>& text) {
  text = {};
  RecordPtr handle = m_database->GetRecord(record, false);
  if (!handle) return false;
  std::span<const uint8_t> body;
  bool ok = StripTrailingEntries(handle->GetBytes(), body);
  if (ok && m_header.compression == BookCompression::kNone) {
    ok = m_nextStaging.Reserve(body.size());
    if (ok && !body.empty()) std::memcpy(m_nextStaging.Data(), body.data(), body.size());
    if (ok) text = std::span<const uint8_t>(m_nextStaging.Data(), body.size());
  } else if (ok) {
    ok = m_nextStaging.Reserve(size_t{m_header.textRecordSize} + kRecordSlack) && DecodeText(body, m_nextStaging, text);
  }
  m_database->ReleaseRecord(std::move(handle), false);
  return ok;
}

// How many bytes the last character of the text lacks: the continuation
// bytes of UTF-8, or the trail byte of a double-byte character (read from
// the first character that begins in the text).
size_t BookReader::MissingCharacterBytes(std::span<const uint8_t> text, uint32_t leadSkip) const {
  if (IsDoubleByteCodePage(m_header.codePage)) {
    return DoubleByteOverhang(text.subspan(std::min<size_t>(leadSkip, text.size())), m_header.codePage);
  }
  constexpr size_t kLongestTail = 3;
  for (size_t back = 1; back <= std::min(text.size(), kLongestTail); ++back) {
    uint8_t byte = text[text.size() - back];
    if ((byte & 0xC0) == 0x80) continue;
    uint32_t length = byte < 0xC0 ? 1 : std::min<uint32_t>(Utf8SequenceLength(byte), kLongestTail + 1);
    return length > back ? length - back : 0;
  }
  return 0;
}

// A double-byte record whose first byte ends a character of the record
// before must leave that byte out, and nothing in the byte tells: the end
// of the record before does, unless every byte of it could lead a
// character; then the records before it are read from the nearest one
// whose start is known. What is learnt is kept, so that a walk through the
// book reads each record once. UTF-8 text passes over such bytes by
// itself, and a record that cannot be read leaves nothing out.
uint32_t BookReader::FindLeadSkip(uint16_t record) {
  if (!IsDoubleByteCodePage(m_header.codePage) || record <= 1) return 0;
  if (m_leadSkips.size() > record && m_leadSkips[record] != kLeadSkipUnknown) return m_leadSkips[record];
  std::span<const uint8_t> before;
  if (!ReadOtherRecordText(static_cast<uint16_t>(record - 1), before)) return 0;
  if (std::optional<size_t> told = DoubleByteOverhangFromEnd(before, m_header.codePage)) {
    RememberLeadSkip(record, *told);
    return static_cast<uint32_t>(*told);
  }
  uint16_t known = static_cast<uint16_t>(record - 1);
  while (known > 1 && (m_leadSkips.size() <= known || m_leadSkips[known] == kLeadSkipUnknown)) --known;
  uint32_t skip = known > 1 ? m_leadSkips[known] : 0;
  for (uint16_t at = known; at < record; ++at) {
    std::span<const uint8_t> text;
    if (!ReadOtherRecordText(at, text)) return 0;
    skip = static_cast<uint32_t>(MissingCharacterBytes(text, skip));
    RememberLeadSkip(at + 1, skip);
  }
  return skip;
}

void BookReader::RememberLeadSkip(uint32_t record, size_t skip) {
  if (m_leadSkips.size() <= record) m_leadSkips.resize(size_t{m_header.textRecordCount} + 2, kLeadSkipUnknown);
  if (record < m_leadSkips.size()) m_leadSkips[record] = static_cast<uint8_t>(skip);
}

bool BookReader::FillEntry(ChunkEntry& entry, std::span<const uint8_t> text, bool raw, uint32_t leadSkip) {
  uint8_t* out = entry.scratch->LockForWrite();
  std::span<uint8_t> room(out, entry.scratch->GetSize());
  uint32_t unitBytes = UnitBytes();
  if (!raw && CodePage::NeedsConversion(m_header.codePage, m_decodeCodePage, false)) {
    bool indexed = CodePage::HasMultiByteIndex(m_header.codePage);
    if (indexed && !entry.index) {
      entry.index.reset(new (std::nothrow) MultiByteIndex());
      if (!entry.index) return false;
    }
    MultiByteIndex* index = indexed ? entry.index.get() : nullptr;
    size_t units = CodePage::DecodeBytes(room, text, m_header.codePage, false, m_decodeCodePage, index, leadSkip);
    entry.chunk.length = static_cast<uint32_t>(units);
    entry.chunk.decodedLength = static_cast<uint32_t>(text.size() / unitBytes);
    return units > 0;
  }
  size_t length = text.size() - text.size() % unitBytes;
  if (length > room.size()) return false;
  if (length > 0) std::memcpy(out, text.data(), length);
  entry.index.reset();
  entry.chunk.length = static_cast<uint32_t>(raw ? length : length / unitBytes);
  entry.chunk.decodedLength = static_cast<uint32_t>(length / unitBytes);
  return length > 0;
}

bool BookReader::DecodeRecord(uint32_t textOffset, bool raw, size_t& slot) {
  if (!LoadHuffmanTables()) return false;
  RecordSpan span;
  if (!MapOffset(textOffset, span) || span.record == 0 || span.record > m_header.textRecordCount) return false;
  RecordPtr source = m_database->GetRecord(span.record, false);
  if (!source || source->GetSize() == 0) {
    if (source) m_database->ReleaseRecord(std::move(source), false);
    return false;
  }
  size_t scratchSize = 2 * (std::max<size_t>(source->GetSize(), size_t{m_header.textRecordSize} * UnitBytes()) + kRecordSlack);
  slot = TakeFreeSlot(scratchSize);
  std::span<const uint8_t> text;
  uint32_t leadSkip = 0;
  bool ok = slot != SIZE_MAX && ExtractText(span.record, source->GetBytes(), text, raw, leadSkip) &&
            FillEntry(m_chunks[slot], text, raw, leadSkip);
  if (m_header.version >= kTrailingEntriesVersion) {
    m_trailingCache.Offer(span.start, std::move(source));
  } else {
    m_database->ReleaseRecord(std::move(source), false);
  }
  if (slot == SIZE_MAX) return false;
  ChunkEntry& entry = m_chunks[slot];
  if (!ok) {
    m_scratch->ReleaseRecord(std::move(entry.scratch), false);
    entry.lockCount = 0;
    TrimChunkCache();
    return false;
  }
  entry.chunk.data = entry.scratch->Lock();
  entry.chunk.recordStart = span.start;
  entry.chunk.raw = raw;
  entry.chunk.chunkId = static_cast<uint16_t>(slot + 1);
  entry.lockCount = 1;
  if (m_header.version < 3 && span.record >= m_header.textRecordCount) {
    m_header.textLength = span.start + entry.chunk.decodedLength;
  }
  return true;
}

bool BookReader::GetChunk(uint32_t offset, ChunkDescriptor& chunk, uint32_t section, bool raw) {
  chunk = {};
  Section bounds;
  if (m_database == nullptr || !FindSection(section, bounds)) return false;
  uint64_t position = uint64_t{bounds.start} + offset;
  if (position >= bounds.end || position > 0xFFFFFFFF) return false;
  for (ChunkEntry& entry : m_chunks) {
    const ChunkDescriptor& held = entry.chunk;
    if (entry.lockCount > 0 && held.raw == raw && held.recordStart <= position &&
        position < uint64_t{held.recordStart} + held.decodedLength) {
      ++entry.lockCount;
      Clip(entry, bounds, chunk);
      return true;
    }
  }
  size_t slot = 0;
  if (!DecodeRecord(static_cast<uint32_t>(position), raw, slot)) return false;
  // A record whose text is shorter than its place in the book (a stored
  // length or "DATP" length that overstates it) does not hold the offset:
  // a chunk that ends before it would leave its reader nowhere to go.
  const ChunkDescriptor& decoded = m_chunks[slot].chunk;
  if (position >= uint64_t{decoded.recordStart} + decoded.decodedLength) {
    ReleaseChunk(decoded.chunkId);
    return false;
  }
  Clip(m_chunks[slot], bounds, chunk);
  return true;
}

// Cuts a record's chunk to the section: the part before its start is
// skipped and the part after its end left out, counted in the chunk's units.
void BookReader::Clip(const ChunkEntry& entry, const Section& section, ChunkDescriptor& out) const {
  out = entry.chunk;
  uint32_t skip = 0;
  if (out.recordStart < section.start) {
    skip = section.start - out.recordStart;
    out.start = 0;
  } else {
    out.start = out.recordStart - section.start;
  }
  uint64_t keep = out.decodedLength;
  if (uint64_t{out.recordStart} + keep > section.end) {
    keep = section.end > out.recordStart ? section.end - out.recordStart : 0;
  }
  size_t skipUnits = skip;
  size_t keepUnits = static_cast<size_t>(keep);
  if (entry.index && !out.raw) {
    (void)MultiByteIndex::MapPosition(skip, skipUnits, false, entry.index.get());
    if (keep < out.decodedLength) {
      (void)MultiByteIndex::MapPosition(static_cast<size_t>(keep), keepUnits, false, entry.index.get());
    } else {
      keepUnits = out.length;
    }
  } else {
    // Raw chunks count bytes: a UTF-16 book's units are two of them.
    size_t scale = out.raw ? UnitBytes() : 1;
    skipUnits = size_t{skip} * scale;
    keepUnits = keep >= out.decodedLength ? out.length : static_cast<size_t>(keep) * scale;
  }
  keepUnits = std::min<size_t>(keepUnits, out.length);
  skipUnits = std::min(skipUnits, keepUnits);
  out.skipped = skip;
  size_t unitSize = out.raw ? 1 : 2;
  out.data = static_cast<const uint8_t*>(out.data) + skipUnits * unitSize;
  out.length = static_cast<uint32_t>(keepUnits - skipUnits);
}

void BookReader::ReleaseChunk(uint16_t chunkId) {
  if (chunkId == 0 || chunkId > m_chunks.size()) return;
  ChunkEntry& entry = m_chunks[chunkId - 1];
  if (entry.lockCount == 0) return;
  if (--entry.lockCount == 0) {
    m_scratch->ReleaseRecord(std::move(entry.scratch), true);
    TrimChunkCache();
  }
}

// Unlocked entries at the end of the cache give their scratch records back,
// so a walk through the book holds one decoded record at a time.
void BookReader::TrimChunkCache() {
  while (!m_chunks.empty() && m_chunks.back().lockCount == 0) {
    if (m_chunks.back().scratch) m_scratch->ReleaseRecord(std::move(m_chunks.back().scratch), false);
    (void)m_scratch->DeleteRecord(static_cast<uint16_t>(m_chunks.size() - 1));
    m_chunks.pop_back();
  }
}

BookReader::ChunkEntry* BookReader::FindHeldEntry(uint32_t recordStart) {
  for (ChunkEntry& entry : m_chunks) {
    if (entry.lockCount > 0 && entry.chunk.recordStart == recordStart && !entry.chunk.raw) return &entry;
  }
  return nullptr;
}

uint32_t BookReader::ChunkToSectionOffset(uint32_t recordStart, uint32_t unitIndex, uint32_t section) {
  Section bounds;
  ChunkEntry* entry = FindHeldEntry(recordStart);
  if (entry == nullptr || !FindSection(section, bounds)) return kNoPosition;
  uint32_t skip = recordStart < bounds.start ? bounds.start - recordStart : 0;
  size_t skipUnits = skip;
  if (entry->index) (void)MultiByteIndex::MapPosition(skip, skipUnits, false, entry->index.get());
  size_t byteOffset = skipUnits + unitIndex;
  if (entry->index) (void)MultiByteIndex::MapPosition(skipUnits + unitIndex, byteOffset, true, entry->index.get());
  uint64_t position = uint64_t{recordStart} + byteOffset;
  return position >= bounds.start ? static_cast<uint32_t>(position - bounds.start) : 0;
}

uint32_t BookReader::SectionOffsetToChunk(uint32_t recordStart, uint32_t offset, uint32_t section) {
  Section bounds;
  ChunkEntry* entry = FindHeldEntry(recordStart);
  if (entry == nullptr || !FindSection(section, bounds)) return kNoPosition;
  uint64_t position = uint64_t{bounds.start} + offset;
  uint32_t skip = recordStart < bounds.start ? bounds.start - recordStart : 0;
  if (position < recordStart) return 0;
  size_t skipUnits = skip;
  size_t units = static_cast<size_t>(position - recordStart);
  if (entry->index) {
    (void)MultiByteIndex::MapPosition(skip, skipUnits, false, entry->index.get());
    (void)MultiByteIndex::MapPosition(static_cast<size_t>(position - recordStart), units, false, entry->index.get());
  }
  return units >= skipUnits ? static_cast<uint32_t>(units - skipUnits) : 0;
}

uint32_t BookReader::GetTextLength() {
  if (m_header.textLength != kUnknownTextLength || m_database == nullptr) {
    return m_header.textLength;
  }
  uint16_t count = std::min<uint16_t>(m_header.textRecordCount, m_database->GetRecordCount() - 1);
  if (m_header.plainText) {
    uint64_t total = 0;
    for (uint16_t record = 1; record <= count && record != 0; ++record) {
      total += MeasureRecord(record);
    }
    m_header.textLength = static_cast<uint32_t>(std::min<uint64_t>(total, 0xFFFFFFFE));
    return m_header.textLength;
  }
  if (count == 0) {
    return m_header.textLength = 0;
  }
  // The last record's text, without its trailing entries and multibyte
  // trailer, whatever its compression; decoding the last record of an old
  // header sets the length itself.
  uint64_t before = uint64_t{count - 1u} * m_header.textRecordSize;
  ChunkDescriptor chunk;
  uint64_t length = before;
  if (before < kUnknownTextLength && GetChunk(static_cast<uint32_t>(before), chunk, 0, true)) {
    length = before + chunk.decodedLength;
    ReleaseChunk(chunk.chunkId);
  }
  m_header.textLength = static_cast<uint32_t>(std::min<uint64_t>(length, kUnknownTextLength - 1));
  return m_header.textLength;
}

bool BookReader::ConvertText(StringSlice& text, std::span<const uint8_t> bytes) const {
  return CodePage::DecodeToText(bytes, m_header.codePage, text);
}

bool BookReader::HasMetadataKind(uint32_t kind) { return kind == kMetadataItems || kind == kMetadataTitle; }

uint32_t BookReader::GetMetadataCount(uint32_t kind) {
  if (kind == kMetadataTitle) return m_header.titleKnown ? 1 : 0;
  if (kind == kMetadataNone) return 0xFFFFFFFF;
  return 0;
}

// The look-ups through the book's indexes answer none until the index
// reader exists; the other kinds walk the items.
bool BookReader::FindMetadata(std::u16string_view name, uint32_t kind, EntryInfo& item, uint32_t extra) {
  switch (kind) {
    case 0: case 4: case 5: case 7: case 8:
      item.Init();
      return false;
    default:
      return TextStream::FindMetadata(name, kind, item, extra);
  }
}

bool BookReader::GetMetadataItem(uint32_t index, uint32_t kind, EntryInfo& item) {
  item.Init();
  if (kind != kMetadataTitle || index != 0 || !m_header.titleKnown) return false;
  item.kind = kMetadataTitle;
  item.name = StringSlice(u"Title");
  return ConvertText(item.value, m_header.title);
}

bool BookReader::GetExtendedText(StringSlice& text) {
  return m_header.exthTextPresent && ConvertText(text, m_header.exthText);
}

std::span<const uint8_t> BookReader::GetExtendedData() { return m_header.exthData; }

std::span<const uint8_t> BookReader::GetDatabaseNameBytes() {
  if (m_database == nullptr) return {};
  const char* name = m_database->GetName();
  size_t length = 0;
  while (length < kPalmNameSize && name[length] != 0) ++length;
  return {reinterpret_cast<const uint8_t*>(name), length};
}

bool BookReader::GetDatabaseName(StringSlice& name) {
  std::span<const uint8_t> bytes = GetDatabaseNameBytes();
  return !bytes.empty() && ConvertText(name, bytes);
}

bool BookReader::GetExtendedValues(uint32_t& value201, uint32_t& value202, bool& value203) {
  value201 = m_header.exth201;
  value202 = m_header.exth202;
  value203 = m_header.exth203;
  return true;
}

bool BookReader::GetIndexRecords(std::array<uint16_t, 5>& records) {
  if (m_header.version < 3) return false;
  records = {m_header.extraIndexRecords[0], m_header.extraIndexRecords[1], m_header.extraIndexRecords[2],
             m_header.GetIndexRecord(3), m_header.GetIndexRecord(4)};
  return true;
}

// Plain-text books are mark-up when their first tag says so.
uint32_t BookReader::GetDocumentKind() {
  if (m_documentKind == 0 && !m_documentKindKnown) {
    m_documentKindKnown = true;
    uint32_t tag = g_firstTagProbe != nullptr ? g_firstTagProbe(*this) : 0;
    m_documentKind = tag == 1 ? 2 : 1;
  }
  return m_documentKind;
}

void BookReader::GetLanguages(uint16_t& input, uint16_t& output) {
  input = m_header.languages[1];
  output = m_header.languages[2];
}

}  // namespace nubrio
