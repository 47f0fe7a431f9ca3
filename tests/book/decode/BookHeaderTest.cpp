/*
 * Checks how a book's record 0 is parsed into header fields and how a lighter probe judges it. The
 * tests build a fixture book, keep only its record 0, often damage or resize chosen bytes, and
 * then parse that copy. Offsets written as 16 + n count from the start of the header, which lies
 * 16 bytes into the record. Numbers are stored high byte first, so patches go through
 * PutBigEndian32.
 */
#include "book/decode/BookHeader.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/fixtures/gen/BookFixture.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Record0(const test::BookFixtureOptions& options, const std::string& text = "Hello, book.") {
  Bytes bytes(text.begin(), text.end());
  return test::BuildBook(bytes, options).database.records[0].data;
}

// Without record1 the header gets a null pointer rather than an empty span, which lets a case ask
// for a parse with no text record to inspect. The span lives in this frame, so it lasts through
// the call.
BookError Parse(BookHeader& header, const Bytes& record0, const Bytes* record1 = nullptr,
                uint32_t type = kTypeBook, uint32_t creator = kCreatorXelo) {
  std::span<const uint8_t> first;
  if (record1 != nullptr) first = *record1;
  return header.Parse(type, creator, record0, record1 != nullptr ? &first : nullptr);
}

TEST(BookHeaderTest, ReadsEveryFieldOfAVersion6Header) {
  test::BookFixtureOptions options;
  options.compression = test::FixtureCompression::kLz77;
  options.trailingFlags = 6;
  options.codePage = 65001;
  options.title = "Le Livre";
  options.language = 0x040C;
  options.exth = {{100, test::Bytes("Author")},
                  {200, test::Bytes("LL")},
                  {201, {0, 0, 0, 7}},
                  {203, {0, 0, 0, 1}},
                  {300, Bytes(40, 0xAB)}};
  BookHeader header;
  ASSERT_EQ(Parse(header, Record0(options)), BookError::kNone);
  EXPECT_EQ(header.version, 6u);
  EXPECT_EQ(header.compression, BookCompression::kLz77);
  // The default text is 12 bytes and fits in one record of 4096, which makes record 1 both the
  // first and the last text record.
  EXPECT_EQ(header.textLength, 12u);
  EXPECT_EQ(header.textRecordCount, 1u);
  EXPECT_EQ(header.lastTextRecord, 1u);
  EXPECT_EQ(header.textRecordSize, 4096u);
  EXPECT_EQ(header.recordSizeBits, 6u);
  EXPECT_EQ(header.codePage, 65001);
  EXPECT_EQ(header.documentKind, 2u);
  EXPECT_EQ(header.trailingFlags, 6u);
  EXPECT_EQ(header.languages[0], 0x040C);
  EXPECT_TRUE(header.titleKnown);
  EXPECT_EQ(header.title, test::Bytes("Le Livre"));
  EXPECT_TRUE(header.exthTextPresent);
  EXPECT_EQ(header.exthText, test::Bytes("LL"));
  EXPECT_EQ(header.exth201, 7u);
  EXPECT_EQ(header.exth202, kExthAbsent);
  EXPECT_TRUE(header.exth203);
  EXPECT_EQ(header.exthData.size(), 40u);
  EXPECT_EQ(header.GetIndexRecord(0), kNoRecord);
  EXPECT_EQ(header.GetIndexRecord(10), kNoRecord);
  EXPECT_FALSE(header.HasIndex(10));
  EXPECT_EQ(header.GetIndexBase(), 0u);
}

// The cover's number counts from the first record after the text (records
// 1-3 here, so 4), as converters write it; a number that reaches past the
// text that way is the reader's own: the record before the cover.
TEST(BookHeaderTest, CoverRecordCountsFromTheFirstRecordAfterTheText) {
  struct Case {
    std::optional<uint32_t> value201;
    bool found;
    uint32_t record;
  };
  const Case cases[] = {
      {0, true, 4},       // the first picture
      {2, true, 6},       // 2 + 1 would be the last text record
      {3, true, 4},       // 3 + 1 is past the text: counted from record 1
      {7, true, 8},
      {65534, false, 0},  // no such record
      {std::nullopt, false, 0},
  };
  // 12188 bytes fill two records of 4096 and part of a third, so the text ends at record 3 and the
  // first record after it is 4.
  const std::string text(3 * 4096 - 100, 'a');
  for (const Case& c : cases) {
    test::BookFixtureOptions options;
    if (c.value201) {
      const uint32_t v = *c.value201;
      options.exth = {{201, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}}};
    }
    BookHeader header;
    ASSERT_EQ(Parse(header, Record0(options, text)), BookError::kNone);
    ASSERT_EQ(header.lastTextRecord, 3u);
    uint32_t record = 0;
    EXPECT_EQ(header.GetCoverRecord(record), c.found) << c.value201.value_or(0xFFFFFFFF);
    if (c.found) {
      EXPECT_EQ(record, c.record) << *c.value201;
    }
  }
}

TEST(BookHeaderTest, CompressionFromTheLowByteOrFromTheFirstRecord) {
  Bytes packed = {0x41, 0x80, 0x08};  // decodes to 4 bytes
  Bytes plain(4096, 'a');
  struct Case {
    uint16_t field;
    uint32_t version;
    const Bytes* record1;
    BookError error;
    BookCompression expected;
  };
  // The low byte decides when it is a known code: 0x0101 gives 1 and 0x0102 gives 2. 0x4448 means
  // Huffman in version 6 but not in version 2, where the first text record decides. A field of 7
  // also needs that record, and without one the parse fails.
  const Case cases[] = {
      {0x0101, 6, nullptr, BookError::kNone, BookCompression::kNone},
      {0x0102, 6, nullptr, BookError::kNone, BookCompression::kLz77},
      {0x4448, 6, nullptr, BookError::kNone, BookCompression::kHuffman},
      {0x4448, 2, &plain, BookError::kNone, BookCompression::kNone},
      {0x0007, 6, &plain, BookError::kNone, BookCompression::kNone},
      {0x0007, 6, nullptr, BookError::kCorrupted, BookCompression::kNone},
  };
  for (const Case& c : cases) {
    test::BookFixtureOptions options;
    options.compressionField = c.field;
    options.version = c.version;
    BookHeader header;
    EXPECT_EQ(Parse(header, Record0(options), c.record1), c.error) << c.field;
    EXPECT_EQ(header.compression, c.expected) << c.field;
  }
  test::BookFixtureOptions options;
  options.compressionField = 7;
  // With a record size of 256 the packed record below is 171 bytes long, yet unpacks to 4 + 252 =
  // 256, so only decoding it shows that it fills a record.
  options.recordSize = 256;
  BookHeader header;
  Bytes lz(packed);
  for (int i = 0; i < 84; ++i) lz.insert(lz.end(), {0x80, 0x10});  // + 84 × 3 = 256
  EXPECT_EQ(Parse(header, Record0(options), &lz), BookError::kNone);
  EXPECT_EQ(header.compression, BookCompression::kLz77);
}

TEST(BookHeaderTest, ProbeAcceptsAndRefusesByTypeSizeAndVersion) {
  Bytes xelo40 = Record0({});
  xelo40.resize(40);
  Bytes text167(167, 0);
  // Zeros apart from this byte: the probe is to report version 1 and type 2, whereas 16 zero bytes
  // give version 0 and type 3.
  text167[150] = 14;
  Bytes v6short = Record0({.version = 6, .headerLength = 224});
  Bytes v5 = Record0({.version = 5, .headerLength = 208});
  Bytes badMagic = Record0({});
  badMagic[test::kXeloAt] = 'x';
  struct Case {
    const char* what;
    Bytes record0;
    uint32_t type;
    uint32_t creator;
    bool accepted;
    uint32_t version;
    uint32_t bookType;
  };
  // For a text book 15 bytes are refused and 16 accepted. The header length is judged by version:
  // 224 bytes are too few for version 6, while version 5 passes with 208.
  const Case cases[] = {
      {"40-byte book record 0", xelo40, kTypeBook, kCreatorXelo, true, 6, 2},
      {"15-byte book record 0", Bytes(15, 0), kTypeBook, kCreatorXelo, false, 0, 0},
      {"20-byte book record 0", Bytes(20, 0), kTypeBook, kCreatorXelo, true, 0, 0},
      {"version 6 in 224 bytes", v6short, kTypeBook, kCreatorXelo, false, 0, 0},
      {"version 5 in 208 bytes", v5, kTypeBook, kCreatorXelo, true, 5, 2},
      {"no XELO magic", badMagic, kTypeBook, kCreatorXelo, false, 0, 0},
      {"text book with marker", text167, kTypeText, kCreatorRead, true, 1, 2},
      {"plain text book", Bytes(16, 0), kTypeText, kCreatorRead, true, 0, 3},
      {"text record 0 of 15 bytes", Bytes(15, 0), kTypeText, kCreatorRead, false, 0, 0},
      {"other type", Record0({}), FourCc("DATA"), kCreatorXelo, false, 0, 0},
  };
  for (const Case& c : cases) {
    BookProbe probe;
    EXPECT_EQ(ProbeBookHeader(c.type, c.creator, c.record0, probe), c.accepted) << c.what;
    if (c.accepted) {
      EXPECT_EQ(probe.version, c.version) << c.what;
      EXPECT_EQ(probe.bookType, c.bookType) << c.what;
    }
  }
  EXPECT_FALSE(IsBook(xelo40, kTypeBook, kCreatorXelo));
  // Type and creator 0 are accepted with a full header, but a text type turns the same bytes down.
  EXPECT_TRUE(IsBook(v5, 0, 0));
  EXPECT_FALSE(IsBook(v5, kTypeText, kCreatorRead));
}

TEST(BookHeaderTest, RefusesVersionsAndRecordSizes) {
  struct Case {
    test::BookFixtureOptions options;
    BookError error;
  };
  // Versions 0 and 1 fall below the range, 7 is the highest taken here and 8 gets its own error.
  // For the sizes, 100 is refused while the compression test parses 256.
  const Case cases[] = {
      {{.version = 1}, BookError::kBadVersion},
      {{.version = 0, .headerLength = 232}, BookError::kBadVersion},
      {{.version = 8}, BookError::kNewerVersion},
      {{.version = 7}, BookError::kNone},
      {{.recordSize = 0}, BookError::kRecordSize},
      {{.recordSize = 100}, BookError::kRecordSize},
      {{.recordSize = 40000}, BookError::kRecordSize},
  };
  for (const Case& c : cases) {
    BookHeader header;
    EXPECT_EQ(Parse(header, Record0(c.options)), c.error) << c.options.version << " " << c.options.recordSize;
  }
}

TEST(BookHeaderTest, FieldsPastTheHeaderOrRecord0AreAbsent) {
  // Version 5 in 208 bytes: index kind 7 (at 216) lies past the header.
  Bytes v5 = Record0({.version = 5, .headerLength = 208});
  // The 3 sits at byte 232, beyond the header's end at 16 + 208 = 224, so a parser that ignored
  // the header length would pick it up as a field.
  test::PutBigEndian32(v5, 16 + 216, 3);
  BookHeader header;
  ASSERT_EQ(Parse(header, v5), BookError::kNone);
  EXPECT_EQ(header.GetIndexRecord(7), kNoRecord);

  // A title whose offset plus length wraps 32 bits is ignored.
  Bytes wrapped = Record0({});
  // 0xFFFFFFF0 + 0x20 comes to 0x10 in 32 bits, which looks like a place inside the record, so the
  // bound must not be judged by that sum.
  test::PutBigEndian32(wrapped, test::kXeloTitleOffset, 0xFFFFFFF0);
  test::PutBigEndian32(wrapped, test::kXeloTitleLength, 0x20);
  ASSERT_EQ(Parse(header, wrapped), BookError::kNone);
  EXPECT_FALSE(header.titleKnown);

  // Index base 65535 counts as 0; another base is itself.
  Bytes based = Record0({});
  EXPECT_EQ((Parse(header, based), header.GetIndexBase()), 0u);
  test::PutBigEndian32(based, 16 + 64, 9);
  EXPECT_EQ((Parse(header, based), header.GetIndexBase()), 9u);
}

TEST(BookHeaderTest, ExtendedHeaderWalkStaysInsideRecord0) {
  test::BookFixtureOptions options;
  // 201 is one byte short of four and 300 one byte short of 32. Both come before usable records,
  // so the walk has to step over them to reach 202 and 100.
  options.exth = {{201, {0, 0, 1}}, {300, Bytes(31, 1)}, {202, {0, 0, 0, 5}}, {100, test::Bytes("x")}};
  Bytes record0 = Record0(options);
  BookHeader header;
  ASSERT_EQ(Parse(header, record0), BookError::kNone);
  EXPECT_EQ(header.exth201, kExthAbsent);  // not exactly 4 bytes
  EXPECT_TRUE(header.exthData.empty());    // under 32 bytes
  EXPECT_EQ(header.exth202, 5u);
  ASSERT_TRUE(FindExthRecord(100, record0));

  // The extended header follows the first 16 + 232 bytes. Its length is at 4, its count at 8 and
  // its first record at 12, whose own length is 4 bytes further on.
  size_t block = 16 + 232;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // A record's length includes its 8 bytes of type and length, so a length of 4 would not even
  // carry the walk past them.
  const Case spoilers[] = {
      {"block longer than record 0", block + 4, 0x7FFFFFFF},
      {"count larger than the records", block + 8, 1000},
      {"record length under 8", block + 12 + 4, 4},
      {"record length past the block", block + 12 + 4, 0x10000},
  };
  for (const Case& c : spoilers) {
    Bytes spoiled = record0;
    test::PutBigEndian32(spoiled, c.at, c.value);
    BookHeader parsed;
    EXPECT_EQ(Parse(parsed, spoiled), BookError::kNone) << c.what;
    uint32_t type = 0;
    std::span<const uint8_t> data;
    ExthCursor cursor(GetExthBlock(spoiled));
    size_t seen = 0;
    while (cursor.Next(type, data)) {
      EXPECT_LE(data.data() + data.size(), spoiled.data() + spoiled.size()) << c.what;
      ++seen;
    }
    // The fixture stored four records, so a fifth could only come from bytes that are not a
    // record.
    EXPECT_LE(seen, 4u) << c.what;
  }
}

}  // namespace
}  // namespace nubrio
