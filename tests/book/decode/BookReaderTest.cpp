/*
 * Checks the book reader end to end: a sample text is turned into the bytes of some code page,
 * packed into a book, written to a temporary device root, opened, and walked back to UTF-8 for
 * comparison with the source. Further tests hold on to trailing entries, reopen the database
 * beneath a book, and query the header. The broken books pin down both the code that opening
 * returns and the text offset where reading stops. One test takes its books from a separate
 * program, so that a mistake shared by the fixture generator and the reader cannot cancel itself
 * out.
 */
#include "book/decode/BookReader.h"

#include <gtest/gtest.h>

#include "core/encoding/Encoding.h"
#include "core/files/OpenFlags.h"
#include "tests/book/decode/BookReading.h"
#include "tests/fixtures/gen/BookFixture.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;
using test::ToCp1252;
using test::Utf8Back;
using test::WalkText;
using test::WriteAndOpen;

// The sample as the bytes a book in that code page holds: Windows-1252,
// UTF-8, or UTF-16 in the device's (little-endian) order.
Bytes SourceBytes(const std::string& html, uint32_t codePage) {
  if (codePage == kCodePageWindows1252) {
    std::string latin = ToCp1252(html);
    return Bytes(latin.begin(), latin.end());
  }
  // A UTF-8 byte never yields more than one UTF-16 unit, so two bytes of room per input byte is
  // enough. The size goes in as the room in bytes and comes back as the bytes written, which the
  // resize then trims to: the three bytes of a kana character reserve six and use two.
  if (codePage == kCodePageUtf16) {
    Bytes units(html.size() * 2);
    size_t size = units.size();
    EXPECT_TRUE(ConvertToWide({reinterpret_cast<const uint8_t*>(html.data()), html.size()}, kCodePageUtf8,
                              reinterpret_cast<char16_t*>(units.data()), size));
    units.resize(size);
    return units;
  }
  // UTF-8 needs no conversion, and a code page not handled above would also get the sample's bytes
  // unchanged.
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
  // Each case gets its own root, since WriteAndOpen always writes to the same file name. The label
  // is printed on failure because the options alone would not show which case broke.
  for (const Case& c : cases) {
    test::TempDeviceRoot root;
    Bytes bytes = SourceBytes(html, c.options.codePage);
    BookReader book;
    ASSERT_EQ(book.Open(WriteAndOpen(root, test::BuildBook(bytes, c.options).database), 1252, 65002),
              BookError::kNone)
        << c.what;
    // The text length counts units of the book's code page, not bytes or characters. In UTF-16 a
    // unit is two bytes, so 6000 source bytes must be reported as 3000.
    uint32_t unitBytes = c.options.codePage == kCodePageUtf16 ? 2 : 1;
    EXPECT_EQ(book.GetTextLength(), bytes.size() / unitBytes) << c.what;
    // Conversion to Windows-1252 replaces a character that has no byte there with '?'. The
    // expected text goes through the same lossy round trip; comparing with the original sample
    // would fail on those characters.
    std::string expected = c.options.codePage == kCodePageWindows1252 ? Utf8Back(ToCp1252(html)) : html;
    EXPECT_EQ(WalkText(book), expected) << c.what;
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
  // Opening for reading only gives a mapped database and adding write access gives a loaded one,
  // so the same steps run over both kinds of storage. The seven expected bytes are two entries,
  // each closed by a byte holding its size, itself included, with the top bit set: 0x84 closes
  // four bytes and 0x83 closes three.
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
      // The argument is an offset in the text, and whichever offset lies in a record finds that
      // record's entries. For record 1 it is 4106, ten bytes into the text from 4096 to 8191.
      held.push_back(book.AcquireTrailingEntries(record * 4096 + 10));
      ASSERT_EQ(Bytes(held.back().begin(), held.back().end()), expected);
    }
    // Offset 4096 falls in the same record as held[1], so the same bytes must be lent again at the
    // same address. This second loan needs a release of its own, after which held[1] is still on
    // loan.
    std::span<const uint8_t> again = book.AcquireTrailingEntries(4096);
    EXPECT_EQ(again.data(), held[1].data());
    book.ReleaseTrailingEntries(again);
    // Record 0 of the database is the header, so the text from 4096 on, the second text record, is
    // database record 2. Entries kept in place start exactly seven bytes before that record's end;
    // a copy has a different address.
    RecordPtr record2 = book.GetDatabase()->GetRecord(2, false);
    bool inPlace = held[1].data() == record2->GetBytes().data() + record2->GetSize() - expected.size();
    book.GetDatabase()->ReleaseRecord(std::move(record2), false);
    EXPECT_EQ(inPlace, mapped);
    // Spans are given back in the order they were acquired. The first release leaves all four
    // entries cached, because a released entry may stay for a while; each later release pushes out
    // the older released one, giving 3, 2 and then 1.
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
  // With no database open, both calls must report failure instead of reaching for one.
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
  // Walking before the reopen makes the reader use its Huffman and DATP records once. The same
  // walk at the end then shows that nothing it kept from them still refers to the old database.
  EXPECT_EQ(WalkText(book), text);
  std::span<const uint8_t> entries = book.AcquireTrailingEntries(0);
  EXPECT_FALSE(entries.empty());
  // The span has to be given back first, as it may point into the database that is about to be
  // replaced. Being released does not empty the cache by itself, so the count of 0 after reopening
  // shows that the reopen dropped the entry.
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
  // The 5000 bytes make two text records, database records 1 and 2, holding offsets 0 to 4095 and
  // 4096 to 4999. Both are overwritten after the book is built, so the header stays intact and the
  // open succeeds.
  test::BookFixture fixture = test::BuildBook(bytes, {.compression = test::FixtureCompression::kLz77, .trailingFlags = 2});
  fixture.database.records[1].data = {0x41, 0x42, 0x90};  // a trailing entry of 16 bytes in 3
  fixture.database.records[2].data = {0x41, 0x80, 0x7F};  // a copy from before the start
  BookReader book;
  ASSERT_EQ(book.Open(WriteAndOpen(root, fixture.database), 1252, 65002), BookError::kNone);
  ChunkDescriptor chunk;
  // Offset 0 asks for the first spoiled record and 4500 for the second. A failed request must
  // leave no chunk in the cache, because the caller has no id with which to release it.
  EXPECT_FALSE(book.GetChunk(0, chunk, 0, false));
  EXPECT_FALSE(book.GetChunk(4500, chunk, 0, false));
  EXPECT_EQ(book.GetCachedChunkCount(), 0u);
}

// Each book breaks one rule: the open refuses it with its code, or the
// book opens and every record that cannot be read fails by itself (the
// walk stops there, having read all before it), never more.
TEST(BookReaderTest, MalformedBooksFailWhereTheyBreak) {
  std::string text = test::SampleBookHtml(10000, 5);
  // Every byte outside ASCII becomes '?', so one byte is one character in the books and in the
  // walked UTF-8 alike. That lets failAt serve both as a text offset and as a position for substr.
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
  // The stopping points follow from what is damaged. A fault in the shared Huffman or DATP data
  // stops the walk at 0, as no record can be read without it, while a fault in the second text
  // record stops it at 4096, after the first has been read whole.
  const Expected expected[] = {
      {kRecord0Of15Bytes, BookError::kCorrupted, 0},
      {kVersion1, BookError::kBadVersion, 0},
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
  // A variant added to the generator without a row here fails at this count. Rows are then looked
  // up by value, so their order is free, and the lookup is checked before its result is used.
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
    // IsOpenedWith decides whether there is a book to walk, not a comparison with kNone, so a row
    // with another error code can still go on to the reading checks. For a refused book failAt is
    // not looked at.
    if (!BookReader::IsOpenedWith(error)) continue;
    // The walk marks its stop in the text itself: a book unreadable from the start gives just
    // "<fail at 0>", and one that breaks in its second record gives 4096 bytes followed by "<fail
    // at 4096>".
    std::string read = want->failAt == kWhole
                           ? text
                           : text.substr(0, want->failAt) + "<fail at " + std::to_string(want->failAt) + ">";
    std::string walked = WalkText(book);
    // Comparing inside EXPECT_TRUE keeps two texts of some 10000 bytes out of the failure message,
    // which shows the size and the last 40 bytes instead. The minimum keeps the start from
    // wrapping below zero for shorter texts.
    EXPECT_TRUE(walked == read) << variant.name << " read " << walked.size() << " bytes, ending \""
                                << walked.substr(walked.size() - std::min<size_t>(walked.size(), 40)) << "\"";
    ChunkDescriptor chunk;
    // The walk has already failed here once. Asking again must fail in the same way and not find
    // something half decoded left by the first attempt.
    if (want->failAt != kWhole) {
      EXPECT_FALSE(book.GetChunk(want->failAt, chunk, 0, false)) << variant.name << ", asked again";
    }
    EXPECT_FALSE(book.GetChunk(0, chunk, 1, false)) << variant.name;  // no sound section table
    EXPECT_EQ(book.GetCachedChunkCount(), 0u) << variant.name;
    // Headers before version 3 hold no title: the database's name stands
    // for it.
    StringSlice title;
    EXPECT_EQ(book.GetTitle(title), variant.which != kTitlePastRecord0 || book.GetVersion() < 3) << variant.name;
  }
}

TEST(BookReaderTest, HeaderQueries) {
  test::TempDeviceRoot root;
  Bytes bytes = test::Bytes("<p>text</p>");
  // The title is given in the book's own Windows-1252 bytes, where 0xE9 is the accented e expected
  // below as U+00E9. The value of record 202 is stored with its high byte first, so 0, 0, 0, 9
  // reads as 9.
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
  // Starting from true shows that the call writes false itself when record 203 is absent. Record
  // 201 is absent too and is reported as kExthAbsent, which keeps it apart from a stored value.
  bool v203 = true;
  ASSERT_TRUE(book.GetExtendedValues(v201, v202, v203));
  EXPECT_EQ(v201, kExthAbsent);
  EXPECT_EQ(v202, 9u);
  EXPECT_FALSE(v203);
  EXPECT_EQ(book.GetMetadataCount(TextStream::kMetadataTitle), 1u);
  // This is the code page passed last to Open, in whose units text is handed out, and not the one
  // the book is stored in.
  EXPECT_EQ(book.GetCodePage(), 65002);
  EXPECT_EQ(book.GetLanguage(), 0x0409);
  EXPECT_EQ(book.GetDocumentKind(), TextStream::kMarkupDocument);
}

TEST(BookReaderTest, ReadsIndependentlyWrittenTextBooks) {
  // The writer is an optional tool on the host, so a machine without it skips the test instead of
  // failing it.
  if (!test::HostProgramExists("txt2pdbdoc")) GTEST_SKIP() << "txt2pdbdoc is not installed";
  test::TempDeviceRoot root;
  // The source is converted before it is written, so each character is one byte and the file's
  // size is also the text length expected from the reader.
  std::string text = ToCp1252(test::SampleBookHtml(30000, 9));
  test::WriteFileText(root / "source.txt", text);
  for (const char* flags : {"", "-c"}) {
    std::string command = std::string("txt2pdbdoc ") + flags + " Sample '" + (root / "source.txt").string() + "' '" +
                          (root / "book.pdb").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    PalmOpenError error = PalmOpenError::kNone;
    // The reader is local to the round, so the book is closed before the next command writes over
    // the same file.
    BookReader book;
    ASSERT_EQ(book.Open(PalmDatabase::Open(u"\\book.pdb", 41, DatabaseCreator{}, DatabaseType{}, &error), 1252, 65002),
              BookError::kNone);
    EXPECT_EQ(book.GetTextLength(), text.size());
    EXPECT_EQ(WalkText(book), Utf8Back(text)) << flags;
  }
}

}  // namespace
}  // namespace nubrio
