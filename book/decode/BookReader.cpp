/*
 * Serves a book database's text as locked chunks, with its metadata, language and document kind.
 * Opening parses record 0 and attaches the helper objects to the database; GetChunk then turns a
 * section offset into a text position, shares a chunk already held, or has the record mapped,
 * decompressed, converted and stored in a cache slot. Huffman tables, the text length, the
 * document kind and the head's metadata are worked out on first need and remembered. Views into
 * the database's records must be dropped before the database goes or is reloaded, so closing,
 * reopening and reloading all pass through DropRecordTables first.
 */
#include "book/decode/BookReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/encoding/CodePage.h"

namespace nubrio {

namespace {

// The first tag code that makes a plain-text book mark-up.
constexpr uint32_t kMarkupFirstTag = 1;
// Text records carry trailing entries from this header version on.
constexpr uint32_t kTrailingEntriesVersion = 6;
// Headers name their title from this version on.
constexpr uint32_t kHeaderTitleVersion = 3;
// The low ten bits of a language code hold the primary language and the bits above them the
// regional variant: 0x0409 gives 9, while 0x0400 gives 0 and counts as no language.
constexpr uint16_t kPrimaryLanguageMask = 0x3FF;

// Shared by every reader in the process. While it is null, GetDocumentKind takes the first tag as
// 0, which makes an undecided book plain text.
BookReader::FirstTagProbe g_firstTagProbe = nullptr;

}  // namespace

void BookReader::SetFirstTagProbe(FirstTagProbe probe) { g_firstTagProbe = probe; }

BookReader::~BookReader() { Close(); }

// Takes the database over only when the book opens; after an error the argument still owns it and
// destroys it on return, so m_database must not point to it.
BookError BookReader::Open(std::unique_ptr<PalmDatabase> database, int32_t defaultCodePage,
                           int32_t requestedCodePage) {
  if (!database) {
    return BookError::kCannotOpen;
  }
  // Ownership moves after this call, not before: OpenDatabase begins with Close, which resets
  // m_ownedDatabase and would destroy the new database along with the old one.
  BookError error = OpenDatabase(*database, defaultCodePage, requestedCodePage);
  if (IsOpenedWith(error)) {
    m_ownedDatabase = std::move(database);
  } else {
    m_database = nullptr;
  }
  return error;
}

// The caller keeps ownership here. The database has to outlive the open book, because Close, also
// when run by the destructor, still hands the Huffman records back to it.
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
  // Record 1 is optional: without it the header parser gets a null pointer and opening goes on.
  RecordPtr record1 = database.GetRecord(1, false);
  std::span<const uint8_t> first;
  if (record1) first = record1->GetBytes();
  const PalmHeader& palm = database.GetHeader();
  m_error = m_header.Parse(palm.type, palm.creator, record0->GetBytes(), record1 ? &first : nullptr);
  database.ReleaseRecord(std::move(record0), false);
  if (record1) database.ReleaseRecord(std::move(record1), false);
  // kRecordSize is stored in m_error but does not stop the opening, so the final return can report
  // it for a usable book.
  if (m_error != BookError::kNone && m_error != BookError::kRecordSize) {
    return m_error;
  }
  // A code page of -1 stands for none named. The default is filled in before Choose runs, so the
  // decode code page is chosen from the value that later conversions use.
  if (m_header.codePage == -1) {
    m_header.codePage = defaultCodePage;
  }
  m_decodeCodePage = CodePage::Choose(m_header.codePage, requestedCodePage);
  if (!m_chunks.Create()) {
    return m_error = BookError::kNoMemory;
  }
  // Set only once no step can fail any more. Each earlier error return leaves the null that Close
  // stored.
  m_database = &database;
  m_trailingCache.Attach(&database, m_header.trailingFlags);
  m_sections.Attach(&database, &m_header);
  m_recordMap.Attach(&database, &m_header);
  m_recordDecoder.Attach(&database, &m_header, &m_huffman.GetDecoder());
  m_documentKind = m_header.documentKind;
  return m_error;
}

// The order matters: DropRecordTables needs m_database to give the Huffman records back, so the
// owned database is destroyed only after it, and the pointer is cleared last. Calling this on a
// closed reader is allowed, since the null test there skips the database.
void BookReader::Close() {
  m_chunks.Clear();
  DropRecordTables();
  m_trailingCache.Attach(nullptr, 0);
  m_recordMap.Attach(nullptr, nullptr);
  m_recordDecoder.ReleaseBuffers();
  m_ownedDatabase.reset();
  m_database = nullptr;
  m_documentKindKnown = false;
  m_head.Forget();
}

// Everything that points into the book's records goes back to the database
// and is read again on its next use.
void BookReader::DropRecordTables() {
  // Decoded chunks are left alone: their text was copied into scratch memory, so readers can go on
  // holding them while the record views are renewed.
  if (m_database != nullptr) m_huffman.Drop(*m_database);
  m_recordMap.DropTables();
  // Clearing both flags makes LoadHuffmanTables try again, even if the last attempt failed.
  m_tablesTried = false;
  m_tablesReady = false;
  m_trailingCache.Clear();
  m_sections.Forget();
  m_recordDecoder.Forget();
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
  return AcquireTrailingEntries(offset, span);
}

std::span<const uint8_t> BookReader::AcquireTrailingEntries(uint32_t offset, RecordSpan& span) {
  // The tests below run in a needed order: LoadHuffmanTables may dereference m_database, and Map
  // relies on the \"DATP\" blocks that it loads.
  span = {};
  // Huffman books with "DATP" records map offsets through them.
  if (m_database == nullptr || m_header.version < kTrailingEntriesVersion || !LoadHuffmanTables() ||
      !m_recordMap.Map(offset, span)) {
    // Cleared again so that a failure reports a record length of 0, whatever Map had written.
    span = {};
    return {};
  }
  return m_trailingCache.Acquire(span.record, span.start);
}

bool BookReader::GetSectionLength(uint32_t section, uint32_t& length) {
  if (section == 0) {
    length = GetTextLength();
    return length != kUnknownTextLength;
  }
  TextSection bounds;
  if (!m_sections.Find(section, bounds)) return false;
  length = bounds.end - bounds.start;
  return true;
}

// Entries are identified by their data pointer alone, so a caller must pass a span that starts
// where the acquired one did.
void BookReader::ReleaseTrailingEntries(std::span<const uint8_t> entries) { m_trailingCache.Release(entries.data()); }

// The tables are read once; a book whose tables or "DATP" records are
// broken keeps failing its Huffman records instead of reading some of
// them with a wrong offset map.
bool BookReader::LoadHuffmanTables() {
  // Books with other compression need no tables and succeed without touching the database.
  if (m_header.compression != BookCompression::kHuffman) {
    return true;
  }
  if (!m_tablesTried) {
    m_tablesTried = true;
    m_tablesReady = m_huffman.Load(*m_database, m_header) && m_recordMap.LoadDatpBlocks();
  }
  return m_tablesReady;
}

// Puts a record's text into the slot's scratch memory, converted or copied as it is. The chunk's
// length counts what the reader receives, while decodedLength counts units of the book's code
// page, the measure in which text offsets are kept. Empty text returns false, and the caller then
// abandons the slot.
bool BookReader::FillEntry(ChunkEntry& entry, std::span<const uint8_t> text, bool raw, uint32_t leadSkip) {
  uint8_t* out = entry.scratch->LockForWrite();
  std::span<uint8_t> room(out, entry.scratch->GetSize());
  uint32_t unitBytes = m_header.UnitBytes();
  if (!raw && CodePage::NeedsConversion(m_header.codePage, m_decodeCodePage, false)) {
    bool indexed = CodePage::HasMultiByteIndex(m_header.codePage);
    // An index object already in the slot is used again; a new one is made only when a multibyte
    // code page needs it.
    if (indexed && !entry.index) {
      entry.index.reset(new (std::nothrow) MultiByteIndex());
      if (!entry.index) return false;
    }
    MultiByteIndex* index = indexed ? entry.index.get() : nullptr;
    size_t units = CodePage::DecodeBytes(room, text, m_header.codePage, false, m_decodeCodePage, index, leadSkip);
    entry.chunk.length = static_cast<uint32_t>(units);
    // Taken from the source bytes, not from the units produced, because several bytes may become
    // one unit and positions in the book count the source.
    entry.chunk.decodedLength = static_cast<uint32_t>(text.size() / unitBytes);
    return units > 0;
  }
  // A trailing partial unit is cut off. With 2-byte units, 101 bytes give 100: a raw chunk gets
  // length 100 and decodedLength 50, any other chunk 50 for both.
  size_t length = text.size() - text.size() % unitBytes;
  if (length > room.size()) return false;
  if (length > 0) std::memcpy(out, text.data(), length);
  // An index left from an earlier conversion in this slot would not describe the copied text.
  entry.index.reset();
  entry.chunk.length = static_cast<uint32_t>(raw ? length : length / unitBytes);
  entry.chunk.decodedLength = static_cast<uint32_t>(length / unitBytes);
  return length > 0;
}

// Fetches the record that holds the offset, decodes it into a free slot of
// the chunk cache and locks it there.
bool BookReader::DecodeRecord(uint32_t textOffset, bool raw, size_t& slot) {
  if (!LoadHuffmanTables()) return false;
  RecordSpan span;
  // Record 0 is the header, so text records run from 1 to textRecordCount inclusive.
  if (!m_recordMap.Map(textOffset, span) || span.record == 0 || span.record > m_header.textRecordCount) return false;
  RecordPtr source = m_database->GetRecord(span.record, false);
  if (!source || source->GetSize() == 0) {
    if (source) m_database->ReleaseRecord(std::move(source), false);
    return false;
  }
  // Sized from what the record may decode to, never from the record's own
  // size: a record can be as long as the file.
  slot = m_chunks.TakeFreeSlot(2 * m_recordDecoder.GetTextCapacity(span));
  std::span<const uint8_t> text;
  uint32_t leadSkip = 0;
  // FillEntry copies the text into the slot while the source record is still held; the view in
  // text is not used after the record is handed on below.
  bool ok = slot != SIZE_MAX && m_recordDecoder.ExtractText(span, source->GetBytes(), text, raw, leadSkip) &&
            FillEntry(m_chunks.At(slot), text, raw, leadSkip);
  // This comes before the failure returns, so the record is handed on in every case. From version
  // 6 it goes to the trailing entry cache, which can serve its entries without this function
  // fetching it again.
  if (m_header.version >= kTrailingEntriesVersion) {
    m_trailingCache.Offer(span.start, std::move(source));
  } else {
    m_database->ReleaseRecord(std::move(source), false);
  }
  if (slot == SIZE_MAX) return false;
  if (!ok) {
    m_chunks.Abandon(slot);
    return false;
  }
  ChunkEntry& entry = m_chunks.At(slot);
  entry.chunk.data = entry.scratch->Lock();
  entry.chunk.recordStart = span.start;
  entry.chunk.raw = raw;
  // Ids are one above the slot number, so slot 0 gives id 1 and id 0 is never handed out here.
  entry.chunk.chunkId = static_cast<uint16_t>(slot + 1);
  // This one lock belongs to the caller; GetChunk adds another for each further holder.
  entry.lockCount = 1;
  // Headers before version 3 get their length from the last text record: one that starts at 8192
  // and decodes to 1000 units sets 9192.
  if (m_header.version < 3 && span.record >= m_header.textRecordCount) {
    m_header.textLength = span.start + entry.chunk.decodedLength;
  }
  return true;
}

// On success the caller holds one lock and must give chunkId back to ReleaseChunk once. On failure
// the descriptor stays empty and nothing is held.
bool BookReader::GetChunk(uint32_t offset, ChunkDescriptor& chunk, uint32_t section, bool raw) {
  chunk = {};
  TextSection bounds;
  if (m_database == nullptr || !m_sections.Find(section, bounds)) return false;
  // Added in 64 bits, so a large offset cannot wrap round to a position inside the section.
  uint64_t position = uint64_t{bounds.start} + offset;
  if (position >= bounds.end || position > 0xFFFFFFFF) return false;
  // Raw and converted text of one record are separate entries, so the lookup needs the raw flag as
  // well as the position.
  if (ChunkEntry* held = m_chunks.FindLocked(position, raw)) {
    ++held->lockCount;
    held->ClipTo(bounds, m_header.UnitBytes(), chunk);
    return true;
  }
  size_t slot = 0;
  if (!DecodeRecord(static_cast<uint32_t>(position), raw, slot)) return false;
  // A record whose text is shorter than its place in the book (a stored
  // length or "DATP" length that overstates it) does not hold the offset:
  // a chunk that ends before it would leave its reader nowhere to go.
  const ChunkDescriptor& decoded = m_chunks.At(slot).chunk;
  // A record starting at 4096 with 4000 units holds positions up to 8095; 8096 is refused, and the
  // lock DecodeRecord took is given back.
  if (position >= uint64_t{decoded.recordStart} + decoded.decodedLength) {
    ReleaseChunk(decoded.chunkId);
    return false;
  }
  // The cache keeps the whole record and only the caller's descriptor is cut to the section, so
  // holders in different sections can share one entry.
  m_chunks.At(slot).ClipTo(bounds, m_header.UnitBytes(), chunk);
  return true;
}

void BookReader::ReleaseChunk(uint16_t chunkId) { m_chunks.Release(chunkId); }

// Works only while the chunk starting at recordStart is held, since the entry itself does the
// mapping; otherwise the answer is kNoPosition.
uint32_t BookReader::ChunkToSectionOffset(uint32_t recordStart, uint32_t unitIndex, uint32_t section) {
  TextSection bounds;
  ChunkEntry* entry = m_chunks.FindHeld(recordStart);
  if (entry == nullptr || !m_sections.Find(section, bounds)) return kNoPosition;
  return entry->UnitToSectionOffset(unitIndex, bounds);
}

uint32_t BookReader::SectionOffsetToChunk(uint32_t recordStart, uint32_t offset, uint32_t section) {
  TextSection bounds;
  ChunkEntry* entry = m_chunks.FindHeld(recordStart);
  if (entry == nullptr || !m_sections.Find(section, bounds)) return kNoPosition;
  return entry->SectionOffsetToUnit(offset, bounds);
}

uint32_t BookReader::GetTextLength() {
  // The result is stored in the header, so the measuring below runs once for a book.
  if (m_header.textLength != kUnknownTextLength || m_database == nullptr) {
    return m_header.textLength;
  }
  // One is taken off because record 0 holds no text; a header that claims more text records than
  // the database has is limited to those present.
  uint16_t count = std::min<uint16_t>(m_header.textRecordCount, m_database->GetRecordCount() - 1);
  if (m_header.plainText) {
    uint64_t total = 0;
    // With 65535 records the 16-bit counter wraps to 0, which is still not above count; the test
    // for 0 ends the loop.
    for (uint16_t record = 1; record <= count && record != 0; ++record) {
      total += m_recordMap.MeasureRecord(record);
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
  // All records before the last are taken as full: 3 records of size 4096 put the last at 8192,
  // and 1000 decoded units make 9192. If the last one cannot be read, the length stays 8192.
  if (before < kUnknownTextLength && GetChunk(static_cast<uint32_t>(before), chunk, 0, true)) {
    length = before + chunk.decodedLength;
    ReleaseChunk(chunk.chunkId);
  }
  // Capped one below the unknown marker, so a stored length is never mistaken for one still to be
  // measured.
  m_header.textLength = static_cast<uint32_t>(std::min<uint64_t>(length, kUnknownTextLength - 1));
  return m_header.textLength;
}

bool BookReader::ConvertText(StringSlice& text, std::span<const uint8_t> bytes) const {
  return CodePage::DecodeToText(bytes, m_header.codePage, text);
}

bool BookReader::HasMetadataKind(uint32_t kind) { return kind == kMetadataItems || kind == kMetadataTitle; }

uint32_t BookReader::GetMetadataCount(uint32_t kind) {
  if (kind == kMetadataTitle) {
    StringSlice title;
    // A header title settles the count without reading the text's head.
    return HasHeaderTitle() || GetLearnedTitle(title) ? 1 : 0;
  }
  if (kind == kMetadataItems) {
    LoadMetadata();
    return static_cast<uint32_t>(m_head.GetItems().size());
  }
  if (kind == kMetadataNone) return 0xFFFFFFFF;
  return 0;
}

void BookReader::LoadMetadata() {
  if (m_database == nullptr) return;
  // The head is read through this reader's own stream interface, so the book must already be open.
  m_head.LoadOnce(*this, !HasHeaderTitle(), (m_header.languages[0] & kPrimaryLanguageMask) == 0);
}

bool BookReader::GetLearnedTitle(StringSlice& title) {
  LoadMetadata();
  title = m_head.GetTitle();
  // Release drops whatever a failed name conversion left in title, so the emptiness test below
  // reports no title.
  if (title.IsEmpty() && m_header.version < kHeaderTitleVersion && !GetDatabaseName(title)) {
    title.Release();
  }
  return !title.IsEmpty();
}

// Some kinds are looked up in the book's indexes; the others walk the items.
bool BookReader::FindMetadata(std::u16string_view name, uint32_t kind, EntryInfo& item, uint32_t extra) {
  switch (kind) {
    case 0: case 4: case 5: case 7: case 8:
      return FindIndexMetadata(name, kind, item, extra);
    default:
      return TextStream::FindMetadata(name, kind, item, extra);
  }
}

bool BookReader::GetMetadataItem(uint32_t index, uint32_t kind, EntryInfo& item) {
  item.Init();
  if (kind == kMetadataItems) {
    LoadMetadata();
    return m_head.GetItem(index, item);
  }
  if (kind != kMetadataTitle || index != 0) return false;
  StringSlice title;
  // A header title that fails to convert ends the lookup; the learned title is tried only when the
  // header has none.
  if (HasHeaderTitle() ? !ConvertText(title, m_header.title) : !GetLearnedTitle(title)) return false;
  return GetTitleItem(index, kind, title, item);
}

bool BookReader::GetExtendedText(StringSlice& text) {
  return m_header.exthTextPresent && ConvertText(text, m_header.exthText);
}

std::span<const uint8_t> BookReader::GetExtendedData() { return m_header.exthData; }

std::span<const uint8_t> BookReader::GetDatabaseNameBytes() {
  if (m_database == nullptr) return {};
  const char* name = m_database->GetName();
  // A name that fills its whole field has no terminating zero, so the field size bounds the scan.
  // The returned span points at the database's name and is not a copy.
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
  // Earlier headers leave the caller's array untouched.
  if (m_header.version < 3) return false;
  records = {m_header.extraIndexRecords[0], m_header.extraIndexRecords[1], m_header.extraIndexRecords[2],
             m_header.GetIndexRecord(3), m_header.GetIndexRecord(4)};
  return true;
}

// Plain-text books are mark-up when their first tag says so.
uint32_t BookReader::GetDocumentKind() {
  if (m_documentKind == kDocumentKindNotKnown && !m_documentKindKnown) {
    // Set before the probe runs, because the probe receives this reader: if it asked for the
    // document kind, it would otherwise start itself again.
    m_documentKindKnown = true;
    uint32_t tag = g_firstTagProbe != nullptr ? g_firstTagProbe(*this) : 0;
    m_documentKind = tag == kMarkupFirstTag ? kMarkupDocument : kPlainTextDocument;
  }
  return m_documentKind;
}

uint16_t BookReader::GetLanguage() {
  if ((m_header.languages[0] & kPrimaryLanguageMask) != 0) return m_header.languages[0];
  LoadMetadata();
  // When the head names no language either, the header's value is returned as it is, with primary
  // language 0.
  return m_head.GetLanguage() != 0 ? m_head.GetLanguage() : m_header.languages[0];
}

void BookReader::GetLanguages(uint16_t& input, uint16_t& output) {
  input = m_header.languages[1];
  output = m_header.languages[2];
}

}  // namespace nubrio
