#include "book/decode/BookReader.h"

#include <gtest/gtest.h>

#include "core/encoding/DoubleByteText.h"
#include "core/encoding/Encoding.h"
#include "core/files/OpenFlags.h"
#include "tests/book/stream/StreamWalk.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;

std::unique_ptr<PalmDatabase> WriteAndOpen(const test::TempDeviceRoot& root, const test::PalmDatabaseFixture& db) {
  db.WriteTo(root / "book.pdb");
  PalmOpenError error = PalmOpenError::kNone;
  return PalmDatabase::Open(u"\\book.pdb", OpenFlag::kRead | OpenFlag::kOpenExisting | OpenFlag::kShareRead,
                            DatabaseCreator{}, DatabaseType{}, &error);
}

std::string WalkText(BookReader& book) {
  std::string text = test::WalkStreamText(book);
  EXPECT_EQ(book.GetCachedChunkCount(), 0u);
  return text;
}

std::string ToCp1252(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t c = 0;
    size_t used = DecodeUtf8Char(reinterpret_cast<const uint8_t*>(utf8.data()) + i, utf8.size() - i, c);
    out.push_back(static_cast<char>(UnicodeToCp1252Byte(c, '?')));
    i += used;
  }
  return out;
}

std::string Utf8Back(const std::string& cp1252) {
  std::string out;
  size_t size = 0;
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(cp1252.data()), cp1252.size());
  (void)ConvertToUtf8(bytes, kCodePageWindows1252, nullptr, size);
  out.resize(size);
  (void)ConvertToUtf8(bytes, kCodePageWindows1252, reinterpret_cast<uint8_t*>(out.data()), size);
  return out;
}

// The sample as the bytes a book in that code page holds: Windows-1252,
// UTF-8, or UTF-16 in the device's (little-endian) order.
Bytes SourceBytes(const std::string& html, uint32_t codePage) {
  if (codePage == kCodePageWindows1252) {
    std::string latin = ToCp1252(html);
    return Bytes(latin.begin(), latin.end());
  }
  if (codePage == kCodePageUtf16) {
    Bytes units(html.size() * 2);
    size_t size = units.size();
    EXPECT_TRUE(ConvertToWide({reinterpret_cast<const uint8_t*>(html.data()), html.size()}, kCodePageUtf8,
                              reinterpret_cast<char16_t*>(units.data()), size));
    units.resize(size);
    return units;
  }
  return Bytes(html.begin(), html.end());
}

TEST(BookReaderTest, ReadsGeneratedBooksExactly) {
  std::string html = test::SampleBookHtml(14000, 2);
  using test::FixtureCompression;
  struct Case {
    const char* what;
    test::BookFixtureOptions options;
  };
  const Case cases[] = {
      {"1252 LZ77 flags 6", {.compression = FixtureCompression::kLz77, .trailingFlags = 6}},
      {"1252 none version 3", {.version = 3}},
      {"1252 none version 2", {.version = 2}},
      {"1252 LZ77 version 7", {.version = 7, .compression = FixtureCompression::kLz77}},
      {"65001 LZ77 flags 3", {.codePage = 65001, .compression = FixtureCompression::kLz77, .trailingFlags = 3}},
      // Flags present with bit 0 clear: no multibyte trailer, so nothing
      // may be stripped, and a character cut by a record's end is completed
      // from the next record.
      {"65001 none flags 0", {.codePage = 65001}},
      {"65001 LZ77 flags 2", {.codePage = 65001, .compression = FixtureCompression::kLz77, .trailingFlags = 2}},
      {"65001 Huffman flags 0", {.codePage = 65001, .compression = FixtureCompression::kHuffman}},
      // A 208-byte header has no flags field: the trailer is always there.
      {"65001 none version 5", {.version = 5, .codePage = 65001}},
      {"65001 LZ77 version 4", {.version = 4, .codePage = 65001, .compression = FixtureCompression::kLz77}},
      // No stored text length: the last record's text without its trailer.
      {"65001 none version 2", {.version = 2, .codePage = 65001}},
      {"65001 LZ77 version 2", {.version = 2, .codePage = 65001, .compression = FixtureCompression::kLz77}},
      {"65002 none", {.codePage = 65002, .recordSize = 2048}},
      {"65002 LZ77 flags 2", {.codePage = 65002, .compression = FixtureCompression::kLz77, .trailingFlags = 2}},
      {"65002 Huffman with DATP", {.codePage = 65002, .compression = FixtureCompression::kHuffman, .datp = true}},
      {"1252 Huffman with DATP", {.compression = FixtureCompression::kHuffman, .datp = true}},
      {"1252 LZ77 record size 1000", {.compression = FixtureCompression::kLz77, .recordSize = 1000}},
  };
  for (const Case& c : cases) {
    test::TempDeviceRoot root;
    Bytes bytes = SourceBytes(html, c.options.codePage);
    BookReader book;
    ASSERT_EQ(book.Open(WriteAndOpen(root, test::BuildBook(bytes, c.options).database), 1252, 65002),
              BookError::kNone)
        << c.what;
    uint32_t unitBytes = c.options.codePage == kCodePageUtf16 ? 2 : 1;
    EXPECT_EQ(book.GetTextLength(), bytes.size() / unitBytes) << c.what;
    std::string expected = c.options.codePage == kCodePageWindows1252 ? Utf8Back(ToCp1252(html)) : html;
    EXPECT_EQ(WalkText(book), expected) << c.what;
  }
}

TEST(BookReaderTest, PlainTextBooksWalkRecordsOfAnySize) {
  std::string text = ToCp1252(test::SampleBookHtml(9000, 4));
  Bytes bytes(text.begin(), text.end());
  for (bool lz77 : {false, true}) {
    test::TempDeviceRoot root;
    test::PalmDatabaseFixture db = test::BuildPlainBook(bytes, lz77, 3000);
    BookReader book;
    ASSERT_EQ(book.Open(WriteAndOpen(root, db), 1252, 65002), BookError::kNone);
    EXPECT_EQ(WalkText(book), Utf8Back(text));
    // Backwards and from far away the walk still lands on the right record.
    ChunkDescriptor chunk;
    ASSERT_TRUE(book.GetChunk(6500, chunk, 0, true));
    EXPECT_EQ(chunk.recordStart, 6000u);
    book.ReleaseChunk(chunk.chunkId);
    ASSERT_TRUE(book.GetChunk(10, chunk, 0, true));
    EXPECT_EQ(chunk.recordStart, 0u);
    book.ReleaseChunk(chunk.chunkId);
  }
}

TEST(BookReaderTest, ChunksAreSharedAndBoundariesExact) {
  std::string text(10000, 'x');
  Bytes bytes(text.begin(), text.end());
  test::TempDeviceRoot root;
  BookReader book;
  ASSERT_EQ(book.Open(WriteAndOpen(root, test::BuildBook(bytes, {.compression = test::FixtureCompression::kLz77}).database),
                      1252, 65002),
            BookError::kNone);
  test::ExpectOneChunkLentTwice(book, 4096, 5000, 4096, [&book] { return book.GetCachedChunkCount(); });
  ChunkDescriptor a;
  ASSERT_TRUE(book.GetChunk(4096, a, 0, false));
  EXPECT_EQ(a.length, 4096u);
  book.ReleaseChunk(a.chunkId);
  EXPECT_FALSE(book.GetChunk(10000, a, 0, false));
  ASSERT_TRUE(book.GetChunk(9999, a, 0, false));
  EXPECT_EQ(a.length, 10000u - 8192u);
  book.ReleaseChunk(a.chunkId);
}

TEST(BookReaderTest, SectionsClipChunks) {
  std::string text(9000, 'y');
  Bytes bytes(text.begin(), text.end());
  test::TempDeviceRoot root;
  test::BookFixtureOptions options{.sectionStarts = {1000, 5000}, .sectionsPerRecord = 2};
  BookReader book;
  ASSERT_EQ(book.Open(WriteAndOpen(root, test::BuildBook(bytes, options).database), 1252, 65002), BookError::kNone);
  ChunkDescriptor chunk;
  ASSERT_TRUE(book.GetChunk(0, chunk, 1, false));  // section 1 = [1000, 5000)
  EXPECT_EQ(chunk.start, 0u);
  EXPECT_EQ(chunk.skipped, 1000u);
  EXPECT_EQ(chunk.length, 3096u);
  book.ReleaseChunk(chunk.chunkId);
  ASSERT_TRUE(book.GetChunk(3500, chunk, 1, false));
  EXPECT_EQ(chunk.start, 3096u);
  EXPECT_EQ(chunk.length, 5000u - 4096u);
  book.ReleaseChunk(chunk.chunkId);
  EXPECT_FALSE(book.GetChunk(4000, chunk, 1, false));
  ASSERT_TRUE(book.GetChunk(0, chunk, 2, false));  // section 2 = [5000, 9000)
  EXPECT_EQ(chunk.length, 8192u - 5000u);
  book.ReleaseChunk(chunk.chunkId);
  EXPECT_FALSE(book.GetChunk(0, chunk, 3, false));
}

// Raw chunks of a UTF-16 book count bytes, two to a unit of the book.
TEST(BookReaderTest, RawUtf16ChunksClipInBytes) {
  Bytes bytes;
  for (uint32_t unit = 0; unit < 3000; ++unit) bytes.insert(bytes.end(), {static_cast<uint8_t>('a' + unit % 26), 0});
  test::TempDeviceRoot root;
  test::BookFixtureOptions options{.codePage = 65002, .compression = test::FixtureCompression::kLz77,
                                   .recordSize = 2048, .sectionStarts = {1000, 2500}};
  BookReader book;
  ASSERT_EQ(book.Open(WriteAndOpen(root, test::BuildBook(bytes, options).database), 1252, 65002), BookError::kNone);
  ChunkDescriptor chunk;
  ASSERT_TRUE(book.GetChunk(100, chunk, 1, true));  // section 1 = [1000, 2500), in record 1 = [0, 2048)
  EXPECT_EQ(chunk.start, 0u);
  EXPECT_EQ(chunk.length, (2048u - 1000u) * 2);
  EXPECT_EQ(chunk.Bytes()[0], 'a' + 1000 % 26);
  book.ReleaseChunk(chunk.chunkId);
  ASSERT_TRUE(book.GetChunk(1200, chunk, 1, true));  // record 2 = [2048, 3000), cut at 2500
  EXPECT_EQ(chunk.start, 1048u);
  EXPECT_EQ(chunk.length, (2500u - 2048u) * 2);
  EXPECT_EQ(chunk.Bytes()[0], 'a' + 2048 % 26);
  book.ReleaseChunk(chunk.chunkId);
}

// In a double-byte book every unit of a chunk maps to the byte where its
// character starts, and back, also where a section cuts the record.
TEST(BookReaderTest, DoubleBytePositionsMap) {
  std::u16string pattern = u"\u65E5\u672C\u8A9E\u306E text \u30C6\u30AD\u30B9\u30C8\u3002";
  std::u16string units;
  while (units.size() < 4000) units += pattern;
  Bytes bytes(units.size() * 2);
  size_t size = bytes.size();
  ASSERT_TRUE(ConvertFromWide(units, 932, bytes.data(), size, nullptr));
  bytes.resize(size);
  test::TempDeviceRoot root;
  test::BookFixtureOptions options{.codePage = 932, .compression = test::FixtureCompression::kLz77,
                                   .sectionStarts = {1000}, .sectionsPerRecord = 2};
  BookReader book;
  ASSERT_EQ(book.Open(WriteAndOpen(root, test::BuildBook(bytes, options).database), 1252, 65002), BookError::kNone);
  EXPECT_EQ(test::UnitsToUtf8(units.data(), units.size()), WalkText(book));
  ChunkDescriptor chunk;
  ASSERT_TRUE(book.GetChunk(0, chunk, 1, false));  // section 1 = [1000, end), within record 1
  std::vector<uint32_t> starts;  // section-relative byte of each character of the record
  for (uint32_t at = 1000; at < 4096; at += IsConverterLeadByte(932, bytes[at]) ? 2 : 1) starts.push_back(at - 1000);
  ASSERT_EQ(chunk.length, starts.size());
  EXPECT_EQ(chunk.Units()[0], u'\u30AD');  // byte 1000 begins the second katakana
  for (uint32_t unit = 0; unit < chunk.length; ++unit) {
    ASSERT_EQ(book.ChunkToSectionOffset(chunk.recordStart, unit, 1), starts[unit]) << unit;
    ASSERT_EQ(book.SectionOffsetToChunk(chunk.recordStart, starts[unit], 1), unit) << unit;
  }
  book.ReleaseChunk(chunk.chunkId);
}

// A double-byte book has no multibyte trailer, so a character whose lead
// byte ends a record takes its trail byte from the start of the next one;
// the character belongs to the record where it starts. Read in any order,
// also where every byte of the record before could lead a character.
TEST(BookReaderTest, DoubleByteCharactersCutByARecordEndReadWhole) {
  // Every byte of the second pattern may lead a character in 932.
  const std::u16string mixed = u"\u65E5\u672C\u8A9E\u306E text \u30C6\u30AD\u30B9\u30C8\u3002";
  const std::u16string leadsOnly = u"\u4E00\u65E5\u3041\u4E9C";
  std::u16string units;
  while (units.size() < 700) units += mixed;
  while (units.size() < 1400) units += leadsOnly;
  while (units.size() < 2400) units += mixed;
  Bytes bytes(units.size() * 2);
  size_t size = bytes.size();
  ASSERT_TRUE(ConvertFromWide(units, 932, bytes.data(), size, nullptr));
  bytes.resize(size);
  constexpr uint32_t kRecordSize = 301;
  // Each record's units: the characters that begin in it, with their bytes.
  struct RecordText {
    std::u16string units;
    std::vector<uint32_t> starts;
  };
  std::vector<RecordText> expected((bytes.size() + kRecordSize - 1) / kRecordSize);
  size_t cut = 0;
  for (uint32_t at = 0, unit = 0; at < bytes.size(); ++unit) {
    RecordText& record = expected[at / kRecordSize];
    record.units += units[unit];
    record.starts.push_back(at);
    uint32_t start = at;
    at += IsConverterLeadByte(932, bytes[at]) ? 2 : 1;
    cut += start / kRecordSize != (at - 1) / kRecordSize ? 1 : 0;
  }
  ASSERT_GT(cut, 3u);
  for (auto compression : {test::FixtureCompression::kNone, test::FixtureCompression::kLz77}) {
    test::TempDeviceRoot root;
    test::BookFixtureOptions options{.codePage = 932, .compression = compression, .recordSize = kRecordSize};
    test::PalmDatabaseFixture fixture = test::BuildBook(bytes, options).database;
    BookReader walked;
    ASSERT_EQ(walked.Open(WriteAndOpen(root, fixture), 1252, 65002), BookError::kNone);
    EXPECT_EQ(WalkText(walked), test::UnitsToUtf8(units.data(), units.size()));
    BookReader book;
    ASSERT_EQ(book.Open(WriteAndOpen(root, fixture), 1252, 65002), BookError::kNone);
    for (size_t record = expected.size(); record-- > 0;) {
      ChunkDescriptor chunk;
      ASSERT_TRUE(book.GetChunk(static_cast<uint32_t>(record * kRecordSize), chunk, 0, false)) << record;
      const RecordText& want = expected[record];
      EXPECT_EQ(std::u16string(chunk.Units(), chunk.length), want.units) << "record " << record;
      for (uint32_t unit = 0; unit < chunk.length && unit < want.units.size(); ++unit) {
        ASSERT_EQ(book.ChunkToSectionOffset(chunk.recordStart, unit, 0), want.starts[unit]) << record;
        ASSERT_EQ(book.SectionOffsetToChunk(chunk.recordStart, want.starts[unit], 0), unit) << record;
      }
      book.ReleaseChunk(chunk.chunkId);
    }
  }
}

// The trailing entries of a text record: kept in place from a mapped book,
// copied from a loaded one; held ones stay, released ones are evicted
// oldest first.
TEST(BookReaderTest, TrailingEntriesAreCached) {
  std::string text = test::SampleBookHtml(5 * 4096, 6);
  Bytes bytes(text.begin(), text.end());
  // Flag bits 2 and 1 end each record with 0x12 0x12 0x12 0x84 0x11 0x11 0x83.
  const Bytes expected = {0x12, 0x12, 0x12, 0x84, 0x11, 0x11, 0x83};
  for (uint32_t flags : {OpenFlag::kRead, OpenFlag::kRead | OpenFlag::kWrite}) {
    test::TempDeviceRoot root;
    test::BuildBook(bytes, {.codePage = 65001, .compression = test::FixtureCompression::kLz77, .trailingFlags = 6})
        .database.WriteTo(root / "book.pdb");
    PalmOpenError error = PalmOpenError::kNone;
    std::unique_ptr<PalmDatabase> database =
        PalmDatabase::Open(u"\\book.pdb", flags | OpenFlag::kOpenExisting, DatabaseCreator{}, DatabaseType{}, &error);
    ASSERT_TRUE(database);
    bool mapped = database->IsMemoryMapped();
    EXPECT_EQ(mapped, flags == OpenFlag::kRead);
    BookReader book;
    ASSERT_EQ(book.Open(std::move(database), 1252, 65002), BookError::kNone);
    std::vector<std::span<const uint8_t>> held;
    for (uint32_t record = 0; record < 4; ++record) {
      held.push_back(book.AcquireTrailingEntries(record * 4096 + 10));
      ASSERT_EQ(Bytes(held.back().begin(), held.back().end()), expected);
    }
    std::span<const uint8_t> again = book.AcquireTrailingEntries(4096);
    EXPECT_EQ(again.data(), held[1].data());
    book.ReleaseTrailingEntries(again);
    RecordPtr record2 = book.GetDatabase()->GetRecord(2, false);
    bool inPlace = held[1].data() == record2->GetBytes().data() + record2->GetSize() - expected.size();
    book.GetDatabase()->ReleaseRecord(std::move(record2), false);
    EXPECT_EQ(inPlace, mapped);
    for (size_t kept : {4u, 3u, 2u, 1u}) {
      book.ReleaseTrailingEntries(held.front());
      held.erase(held.begin());
      EXPECT_EQ(book.GetTrailingCacheSize(), kept);
    }
    // Records fetched for their text leave at most two entries behind.
    EXPECT_EQ(WalkText(book), text);
    EXPECT_LE(book.GetTrailingCacheSize(), 2u);
  }
}

// Reopening the file under a book drops what pointed into its records.
TEST(BookReaderTest, ReopenPassesThroughToTheDatabase) {
  BookReader closed;
  EXPECT_FALSE(closed.ReopenDatabase());
  EXPECT_FALSE(closed.ReloadDatabaseIfChanged(false));
  std::string text = test::SampleBookHtml(9000, 8);
  Bytes bytes(text.begin(), text.end());
  test::TempDeviceRoot root;
  BookReader book;
  ASSERT_EQ(book.Open(WriteAndOpen(root, test::BuildBook(bytes, {.codePage = 65001,
                                                                 .compression = test::FixtureCompression::kHuffman,
                                                                 .trailingFlags = 2, .datp = true})
                                             .database),
                      1252, 65002),
            BookError::kNone);
  EXPECT_EQ(WalkText(book), text);
  std::span<const uint8_t> entries = book.AcquireTrailingEntries(0);
  EXPECT_FALSE(entries.empty());
  book.ReleaseTrailingEntries(entries);
  EXPECT_TRUE(book.ReopenDatabase());
  EXPECT_EQ(book.GetTrailingCacheSize(), 0u);
  EXPECT_FALSE(book.ReloadDatabaseIfChanged(false));  // a mapped book never reloads
  EXPECT_EQ(WalkText(book), text);
}

TEST(BookReaderTest, MalformedRecordsFailWithoutHarm) {
  std::string text(5000, 'z');
  Bytes bytes(text.begin(), text.end());
  test::TempDeviceRoot root;
  test::BookFixture fixture = test::BuildBook(bytes, {.compression = test::FixtureCompression::kLz77, .trailingFlags = 2});
  fixture.database.records[1].data = {0x41, 0x42, 0x90};  // a trailing entry of 16 bytes in 3
  fixture.database.records[2].data = {0x41, 0x80, 0x7F};  // a copy from before the start
  BookReader book;
  ASSERT_EQ(book.Open(WriteAndOpen(root, fixture.database), 1252, 65002), BookError::kNone);
  ChunkDescriptor chunk;
  EXPECT_FALSE(book.GetChunk(0, chunk, 0, false));
  EXPECT_FALSE(book.GetChunk(4500, chunk, 0, false));
  EXPECT_EQ(book.GetCachedChunkCount(), 0u);
}

// Each book breaks one rule: the open refuses it with its code, or the
// book opens and every record that cannot be read fails by itself (the
// walk stops there, having read all before it), never more.
TEST(BookReaderTest, MalformedBooksFailWhereTheyBreak) {
  std::string text = test::SampleBookHtml(10000, 5);
  for (char& c : text) {
    if (static_cast<uint8_t>(c) >= 0x80) c = '?';
  }
  constexpr uint32_t kWhole = 0xFFFFFFFF;
  using enum test::MalformedBook;
  struct Expected {
    test::MalformedBook which;
    BookError error;
    uint32_t failAt;  // where the walk stops; kWhole: it reads the whole text
  };
  const Expected expected[] = {
      {kRecord0Of15Bytes, BookError::kCorrupted, 0},
      {kVersion1, BookError::kCorrupted, 0},
      {kVersion8, BookError::kNewerVersion, 0},
      {kVersion6HeaderOf224Bytes, BookError::kCorrupted, 0},
      {kTitlePastRecord0, BookError::kNone, kWhole},
      {kExthLongerThanRecord0, BookError::kNone, kWhole},
      {kExthRecordUnder8Bytes, BookError::kNone, kWhole},
      {kExthCountPastItsRecords, BookError::kNone, kWhole},
      {kRecordSize0, BookError::kRecordSize, 0},
      {kRecordSize40000, BookError::kRecordSize, kWhole},
      {kOldHeaderCountPastRecords, BookError::kNone, kWhole},
      {kStoredLengthTooLong, BookError::kNone, 10000},
      {kTrailingEntryPastRecord, BookError::kNone, 4096},
      {kMultibyteTrailerPastRecord, BookError::kNone, 4096},
      {kFdstEntriesPerRecord0, BookError::kNone, kWhole},
      {kFdstWithoutMagic, BookError::kNone, kWhole},
      {kDatpShift40, BookError::kNone, 0},
      {kDatpSevenBlocks, BookError::kNone, 0},
      {kDatpLengthsCut, BookError::kNone, 0},
      {kHuffWithoutMagic, BookError::kNone, 0},
      {kHuffCountPastRecords, BookError::kNone, 0},
      {kHuffTablePastRecord, BookError::kNone, 0},
      {kCdicCodeBits32, BookError::kNone, 0},
      {kHuffmanCodesNeverEnd, BookError::kNone, 0},
      {kLz77CopyBeforeStart, BookError::kNone, 4096},
      {kLz77LongerThanRecord, BookError::kNone, 4096},
  };
  ASSERT_EQ(std::size(expected), test::MalformedBooks().size());
  for (const test::MalformedBookName& variant : test::MalformedBooks()) {
    const Expected* want = std::find_if(std::begin(expected), std::end(expected),
                                        [&](const Expected& e) { return e.which == variant.which; });
    ASSERT_NE(want, std::end(expected)) << variant.name;
    test::TempDeviceRoot root;
    BookReader book;
    Bytes bytes(text.begin(), text.end());
    BookError error = book.Open(WriteAndOpen(root, test::BuildMalformedBook(variant.which, bytes)), 1252, 65002);
    ASSERT_EQ(error, want->error) << variant.name;
    if (!BookReader::IsOpenedWith(error)) continue;
    std::string read = want->failAt == kWhole
                           ? text
                           : text.substr(0, want->failAt) + "<fail at " + std::to_string(want->failAt) + ">";
    std::string walked = WalkText(book);
    EXPECT_TRUE(walked == read) << variant.name << " read " << walked.size() << " bytes, ending \""
                                << walked.substr(walked.size() - std::min<size_t>(walked.size(), 40)) << "\"";
    ChunkDescriptor chunk;
    if (want->failAt != kWhole) {
      EXPECT_FALSE(book.GetChunk(want->failAt, chunk, 0, false)) << variant.name << ", asked again";
    }
    EXPECT_FALSE(book.GetChunk(0, chunk, 1, false)) << variant.name;  // no sound section table
    EXPECT_EQ(book.GetCachedChunkCount(), 0u) << variant.name;
    StringSlice title;
    EXPECT_EQ(book.GetTitle(title), variant.which != kTitlePastRecord0 && book.GetVersion() >= 3) << variant.name;
  }
}

TEST(BookReaderTest, HeaderQueries) {
  test::TempDeviceRoot root;
  Bytes bytes = test::Bytes("<p>text</p>");
  test::BookFixtureOptions options{.title = "Caf\xE9", .exth = {{200, test::Bytes("Cf")}, {202, {0, 0, 0, 9}}}};
  BookReader book;
  ASSERT_EQ(book.Open(WriteAndOpen(root, test::BuildBook(bytes, options).database), 1252, 65002), BookError::kNone);
  StringSlice text;
  ASSERT_TRUE(book.GetTitle(text));
  EXPECT_EQ(text.View(), u"Caf\u00E9");
  ASSERT_TRUE(book.GetShortName(text));
  EXPECT_EQ(text.View(), u"Cf");
  ASSERT_TRUE(book.GetDatabaseName(text));
  EXPECT_EQ(text.View(), u"fixture");
  uint32_t v201 = 0;
  uint32_t v202 = 0;
  bool v203 = true;
  ASSERT_TRUE(book.GetExtendedValues(v201, v202, v203));
  EXPECT_EQ(v201, kExthAbsent);
  EXPECT_EQ(v202, 9u);
  EXPECT_FALSE(v203);
  EXPECT_EQ(book.GetMetadataCount(TextStream::kMetadataTitle), 1u);
  EXPECT_EQ(book.GetCodePage(), 65002);
  EXPECT_EQ(book.GetLanguage(), 0x0409);
  EXPECT_EQ(book.GetDocumentKind(), 2u);
}

TEST(BookReaderTest, ReadsIndependentlyWrittenTextBooks) {
  if (!test::HostProgramExists("txt2pdbdoc")) GTEST_SKIP() << "txt2pdbdoc is not installed";
  test::TempDeviceRoot root;
  std::string text = ToCp1252(test::SampleBookHtml(30000, 9));
  test::WriteFileText(root / "source.txt", text);
  for (const char* flags : {"", "-c"}) {
    std::string command = std::string("txt2pdbdoc ") + flags + " Sample '" + (root / "source.txt").string() + "' '" +
                          (root / "book.pdb").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    PalmOpenError error = PalmOpenError::kNone;
    BookReader book;
    ASSERT_EQ(book.Open(PalmDatabase::Open(u"\\book.pdb", 41, DatabaseCreator{}, DatabaseType{}, &error), 1252, 65002),
              BookError::kNone);
    EXPECT_EQ(book.GetTextLength(), text.size());
    EXPECT_EQ(WalkText(book), Utf8Back(text)) << flags;
  }
}

}  // namespace
}  // namespace nubrio
