/*
 * Follows a text file from its bytes to UTF-16. Open settles the file's code page from a
 * byte-order mark, from the bytes themselves or from the default; GetChunk then lends windows of
 * 4096 positions, and ChunkToSectionOffset and SectionOffsetToChunk translate between units in a
 * window and positions in the text. A window stays held until ReleaseChunk is given its id, so the
 * tests ask for mappings between those two calls. Expected texts are written as UTF-8 whatever the
 * file's encoding, because WalkStreamText returns the whole stream in that form.
 */
#include <gtest/gtest.h>

#include "book/stream/FileTextStream.h"
#include "core/encoding/Encoding.h"
#include "core/files/OpenFlags.h"
#include "core/text/StreamTextBlockProvider.h"
#include "core/text/TextBlockCache.h"
#include "tests/book/stream/StreamWalk.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;

// The file written under the device root and opened as a text stream that
// delivers UTF-16.
struct OpenedFile {
  // Declared before the stream, so it exists when the constructor writes the file and is destroyed
  // after the stream that reads from it.
  test::TempDeviceRoot root;
  FileTextStream stream;

  explicit OpenedFile(const Bytes& bytes, int32_t defaultCodePage = 1252, uint32_t start = 0,
                      uint32_t length = FileTextStream::kRestOfFile) {
    test::WriteFileBytes(root / "notes.txt", bytes);
    auto file = std::make_unique<DiskFile>(u"\\notes.txt", OpenFlag::kRead | OpenFlag::kOpenExisting, 0);
    // The result is stored, not asserted, because some tests expect the open to fail. The second
    // argument is the name the stream reports its title from, and differs from the path actually
    // opened; 65002 asks for UTF-16 delivery.
    opened = stream.Open(std::move(file), u"\\Books\\notes.txt", defaultCodePage, 65002, start, length);
  }
  bool opened = false;
};

// Parts are given separately because a hex escape in a literal takes every hex digit that follows:
// a mark ending in \xBF joined to "caf" would swallow those three letters. A literal part also
// ends at its first zero byte, so UTF-16 cannot be built this way.
Bytes Concat(std::initializer_list<std::string_view> parts) {
  Bytes out;
  for (std::string_view part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

std::u16string ToUnits(const std::string& utf8) {
  // UTF-8 never yields more units than it has bytes, so this buffer is large enough. The converter
  // takes and returns the size in bytes, hence the doubling and halving: the two bytes of \xC3\xA9
  // get room for 4 and come back as 2, which is one unit.
  std::u16string units(utf8.size(), u'\0');
  size_t size = units.size() * 2;
  EXPECT_TRUE(ConvertToWide({reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()}, kCodePageUtf8,
                            units.data(), size));
  units.resize(size / 2);
  return units;
}

// Text in a code page from UTF-8, through the platform's converter.
Bytes Encode(const std::string& utf8, int32_t codePage) {
  std::u16string units = ToUnits(utf8);
  // Four bytes a unit is more than the single-byte and double-byte pages used here need; the size
  // the converter returns then trims the rest.
  Bytes out(units.size() * 4);
  size_t size = out.size();
  EXPECT_TRUE(ConvertFromWide(units, codePage, out.data(), size, nullptr));
  out.resize(size);
  return out;
}

// UTF-16 with its byte-order mark, in either order.
Bytes EncodeUtf16(const std::string& utf8, bool bigEndian) {
  Bytes out = bigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
  // Works unit by unit, so a surrogate pair keeps its order and only the bytes inside each half
  // change places. The unit 20AC is written 20 AC big-endian and AC 20 otherwise.
  for (char16_t unit : ToUnits(utf8)) {
    uint8_t high = static_cast<uint8_t>(unit >> 8);
    uint8_t low = static_cast<uint8_t>(unit & 0xFF);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
  }
  return out;
}

TEST(FileTextStreamTest, ByteOrderMarksChooseTheCodePage) {
  struct Case {
    Bytes bytes;
    int32_t codePage;
    bool swapped;
    std::string text;
  };
  // Both UTF-16 orders report code page 65002, and IsByteSwapped tells them apart. The mark itself
  // is not part of the text. Where no complete mark is found, the choice falls to the default of
  // 1252.
  const Case cases[] = {
      {{0xFF, 0xFE, 'h', 0, 'i', 0}, 65002, false, "hi"},
      {{0xFE, 0xFF, 0, 'h', 0, 'i', 0x20, 0xAC}, 65002, true, "hi\xE2\x82\xAC"},
      {Concat({"\xEF\xBB\xBF", "caf\xC3\xA9"}), 65001, false, "caf\xC3\xA9"},
      {{0xEF, 0xBB}, 1252, false, "\xC3\xAF\xC2\xBB"},  // too short for the mark
      {{0xFF}, 1252, false, "\xC3\xBF"},                // one byte is never a mark
      {{0xFF, 0xFE, 'h'}, 65002, false, ""},            // half a unit is no text
  };
  for (const Case& c : cases) {
    OpenedFile file(c.bytes);
    ASSERT_TRUE(file.opened);
    EXPECT_EQ(file.stream.GetFileCodePage(), c.codePage);
    EXPECT_EQ(file.stream.IsByteSwapped(), c.swapped);
    EXPECT_EQ(test::WalkStreamText(file.stream), c.text);
  }
}

// Without a mark, bytes that are UTF-8 with a character of more than a
// byte are read as UTF-8; others (ASCII alone, a byte UTF-8 does not
// allow, even far past the first accent) in the default code page, except
// that bytes UTF-8 does not allow are not read as UTF-8 when that is the
// default: they are Windows-1252.
TEST(FileTextStreamTest, TextWithoutAMarkIsUtf8WhenItsBytesAre) {
  struct Case {
    const char* what;
    std::string bytes;
    int32_t defaultCodePage;
    int32_t codePage;
    std::string text;  // as UTF-8
  };
  // Long enough that a check of only the beginning of the file would see plain ASCII and settle on
  // 1252.
  const std::string ascii(200000, 'a');
  // One code page holds for the whole file. The lone \xE9 at byte 10002 rules out UTF-8, so the
  // \xC3\xA9 at the start is also read as 1252 and becomes two characters, as the expected text
  // shows.
  const std::string farLatin = "\xC3\xA9" + std::string(10000, 'b') + "\xE9";
  const Case cases[] = {
      {"accents", "d\xC3\xA9marrage \xC2\xA9", 1252, 65001, "d\xC3\xA9marrage \xC2\xA9"},
      {"accent after 200 KB of ASCII", ascii + "caf\xC3\xA9", 1252, 65001, ascii + "caf\xC3\xA9"},
      {"ASCII alone", "plain text", 1252, 1252, "plain text"},
      {"ASCII alone, UTF-8 by default", "plain text", 65001, 65001, "plain text"},
      {"Latin-1", "d\xE9marrage \xA9", 1252, 1252, "d\xC3\xA9marrage \xC2\xA9"},
      {"Latin-1, UTF-8 by default", "d\xE9marrage \xA9", 65001, 1252, "d\xC3\xA9marrage \xC2\xA9"},
      {"Cyrillic in 1251", "\xEF\xF0\xE8\xE2\xE5\xF2", 1251, 1251, "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"a Latin-1 byte 10 KB after an accent", farLatin, 1252, 1252,
       "\xC3\x83\xC2\xA9" + std::string(10000, 'b') + "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    OpenedFile file(Bytes(c.bytes.begin(), c.bytes.end()), c.defaultCodePage);
    ASSERT_TRUE(file.opened) << c.what;
    EXPECT_EQ(file.stream.GetFileCodePage(), c.codePage) << c.what;
    EXPECT_EQ(test::WalkStreamText(file.stream), c.text) << c.what;
  }
}

TEST(FileTextStreamTest, WindowsOf4096UnitsAreSharedAndNeverWrap) {
  std::string text = test::SampleBookHtml(10000, 3);
  OpenedFile file(Bytes(text.begin(), text.end()), 65001);
  FileTextStream& stream = file.stream;
  ASSERT_EQ(stream.GetTextLength(), 10000u);
  // 5000 and 8191 both lie in the window from 4096 up to 8192, so both requests must be served by
  // the same chunk.
  test::ExpectOneChunkLentTwice(stream, 5000, 8191, 4096, [&stream] { return stream.GetHeldChunkCount(); });
  ChunkDescriptor a;
  // The offset is rounded down to its window's start: 9999 gives 8192, and the last window is
  // short, with 1808 positions left.
  ASSERT_TRUE(stream.GetChunk(9999, a, 0, false));
  EXPECT_EQ(a.start, 8192u);
  EXPECT_EQ(a.decodedLength, 10000u - 8192u);
  stream.ReleaseChunk(a.chunkId);
  // The end of the text is already refused. The two high values would wrap if a window were added
  // in 32 bits: 0xFFFFF000 + 4096 is 0, which would look like a valid end.
  for (uint32_t offset : {10000u, 10001u, 0xFFFFF000u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(stream.GetChunk(offset, a, 0, false)) << offset;
  }
  EXPECT_FALSE(stream.GetChunk(0, a, 1, false));
  EXPECT_FALSE(stream.GetChunk(0, a, 0, true));
  // Refused requests must not leave a window held, as the caller gets no chunk to release.
  EXPECT_EQ(stream.GetHeldChunkCount(), 0u);
}

// Characters cut by a window's end belong to the window where they start,
// and positions map through them both ways.
TEST(FileTextStreamTest, CharactersCutByWindowsStayWhole) {
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t codePage;
  };
  // Ends with a character of two units and one of three bytes, so the file's last characters test
  // the mapping too.
  std::string utf8 = test::SampleBookHtml(9000, 5) + "\xF0\x9F\x98\x80 \xE2\x80\x94";
  // One byte ahead, so that double-byte characters straddle the windows.
  std::string japanese = "x";
  while (japanese.size() < 12000)
    japanese +=
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE text "
        "\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\xE3\x80\x82";
  std::string chinese = "x";
  while (chinese.size() < 12000)
    chinese +=
        "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE6\x9C\xAC\xEF\xBC\x8C\xE5\x8F\xAA\xE6\x9C\x89\xE7\xA9\xBA\xE6"
        "\xA0\xBC\xE3\x80\x82";
  // A byte at 4096 that continues a character begun at 4095, and a 4-byte
  // character that runs to byte 4097.
  std::string cutAt4096 = std::string(4095, 'a') + "\xC3\xA9" + std::string(10, 'b');
  // The four bytes occupy 4094 to 4097. Both units of the pair belong to the first window, where
  // the character starts, and the b at 4098 is the first unit of the second.
  std::string cutFour = std::string(4094, 'a') + "\xF0\x9F\x98\x80" + "b";
  const Case cases[] = {
      {"UTF-8", Concat({"\xEF\xBB\xBF", utf8}), 65001},
      {"UTF-8 cut at 4096", Bytes(cutAt4096.begin(), cutAt4096.end()), 65001},
      {"UTF-8 four bytes cut", Bytes(cutFour.begin(), cutFour.end()), 65001},
      {"Shift-JIS", Encode(japanese, 932), 932},
      {"GBK", Encode(chinese, 936), 936},
      {"Big5", Encode(chinese, 950), 950},
      {"UTF-16", EncodeUtf16(utf8, false), 65002},
      {"UTF-16 big-endian", EncodeUtf16(utf8, true), 65002},
  };
  for (const Case& c : cases) {
    OpenedFile file(c.bytes, c.codePage);
    ASSERT_TRUE(file.opened) << c.what;
    std::string expected = c.codePage == 932                        ? japanese
                           : c.codePage == 936 || c.codePage == 950 ? chinese
                                                                    : utf8;
    // The two cut cases are recognized by their first byte; the others start with x or a mark.
    // Their bytes are already UTF-8 and serve directly as the expected text.
    if (c.bytes[0] == 'a') expected.assign(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(test::WalkStreamText(file.stream), expected) << c.what;
    // Every unit maps to a byte offset and back to itself.
    for (uint32_t offset = 0; offset < file.stream.GetTextLength(); offset += FileTextStream::kWindowUnits) {
      ChunkDescriptor chunk;
      ASSERT_TRUE(file.stream.GetChunk(offset, chunk, 0, false)) << c.what;
      uint32_t previous = 0;
      for (uint32_t unit = 0; unit < chunk.length; ++unit) {
        uint32_t at = file.stream.ChunkToSectionOffset(chunk.recordStart, unit, 0);
        // Positions must rise strictly, even between the halves of a surrogate pair, or the way
        // back could not tell two units apart. The first unit may lie beyond the window's start:
        // in the four-byte case the second window starts at 4096, but its first unit is at 4098.
        ASSERT_GE(at, unit == 0 ? chunk.recordStart : previous + 1) << c.what << " unit " << unit;
        ASSERT_EQ(file.stream.SectionOffsetToChunk(chunk.recordStart, at, 0), unit)
            << c.what << " unit " << unit;
        previous = at;
      }
      file.stream.ReleaseChunk(chunk.chunkId);
    }
  }
}

// Windows whose units are their bytes are read by counting: the stream says
// so for them alone, and the block cache's counted positions are the
// stream's own, up to the end of the text.
TEST(FileTextStreamTest, WindowsWhoseUnitsAreTheirBytesAreCounted) {
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t codePage;
    std::vector<bool> counted;  // each window's answer
  };
  const std::string ascii = std::string(5000, 'a');
  const std::string cutAt4096 = std::string(4095, 'a') + "\xC3\xA9" + std::string(10, 'b');
  std::string accents;
  while (accents.size() < 6000) accents += "caf\xC3\xA9 na\xC3\xAFve ";
  // The sample texts all fill two windows. A single two-byte character at the end is enough to
  // deny the first window. The second one then holds nothing but b and counts, even though its
  // first unit lies one byte past the window's start: what matters is one position per unit. In
  // Windows-1252 and UTF-16 the accents count as well.
  const Case cases[] = {
      {"ASCII read as UTF-8", Bytes(ascii.begin(), ascii.end()), 65001, {true, true}},
      {"UTF-8, a two-byte character ending the first window", Bytes(cutAt4096.begin(), cutAt4096.end()), 65001,
       {false, true}},
      {"UTF-8 accents", Bytes(accents.begin(), accents.end()), 65001, {false, false}},
      {"Windows-1252 accents", Encode(accents, 1252), 1252, {true, true}},
      {"UTF-16", EncodeUtf16(accents, false), 65002, {true, true}},
  };
  for (const Case& c : cases) {
    OpenedFile file(c.bytes, c.codePage);
    ASSERT_TRUE(file.opened) << c.what;
    std::vector<bool> counted;
    for (uint32_t offset = 0; offset < file.stream.GetTextLength(); offset += FileTextStream::kWindowUnits) {
      ChunkDescriptor chunk;
      ASSERT_TRUE(file.stream.GetChunk(offset, chunk, 0, false)) << c.what;
      counted.push_back(file.stream.MapsChunkOneToOne(chunk.recordStart, 0));
      file.stream.ReleaseChunk(chunk.chunkId);
    }
    EXPECT_EQ(counted, c.counted) << c.what;
    // The answer holds only while the window is held: the first ASCII window said true above and
    // says false once released.
    EXPECT_FALSE(file.stream.MapsChunkOneToOne(0, 0)) << c.what << ": a window not held";

    StreamTextBlockProvider provider(file.stream);
    TextBlockCache cache;
    cache.SetSource(&provider, 0);
    TextBlock* block = nullptr;
    uint32_t index = 0;
    // Goes from block to block by each one's end until FindBlock refuses the position at the end
    // of the text.
    for (uint32_t position = 0; cache.FindBlock(position, block, index); position = block->End()) {
      ChunkDescriptor chunk;
      ASSERT_TRUE(file.stream.GetChunk(block->start, chunk, 0, false)) << c.what;
      // Includes the unit just past the last one, because a block's end is a position callers use
      // as well. Unit numbers can be shared with the chunk because a block begins where its chunk
      // does.
      for (uint32_t unit = 0; unit <= block->text.Length(); ++unit) {
        ASSERT_EQ(cache.PositionOf(*block, unit), file.stream.ChunkToSectionOffset(chunk.recordStart, unit, 0))
            << c.what << " at " << block->start << " unit " << unit;
      }
      file.stream.ReleaseChunk(chunk.chunkId);
    }
    // Detaches the cache while the provider and the stream it reads from still exist.
    cache.SetSource(nullptr, 0);
  }
}

TEST(FileTextStreamTest, WindowEndsAfterTheCharacterAtByte4096) {
  // The accent takes bytes 4095 and 4096, b is at 4097 and c at 4098. The first window therefore
  // runs one byte over its nominal end, and the second, still named by 4096, begins its text at
  // 4097.
  std::string text = std::string(4095, 'a') + "\xC3\xA9" + "bc";
  OpenedFile file(Bytes(text.begin(), text.end()), 65001);
  ChunkDescriptor first;
  ChunkDescriptor second;
  ASSERT_TRUE(file.stream.GetChunk(0, first, 0, false));
  ASSERT_TRUE(file.stream.GetChunk(4096, second, 0, false));
  EXPECT_EQ(first.length, 4096u);
  EXPECT_EQ(first.Units()[4095], u'\u00E9');
  EXPECT_EQ(second.start, 4096u);
  EXPECT_EQ(second.length, 2u);
  EXPECT_EQ(second.Units()[0], u'b');
  EXPECT_EQ(file.stream.ChunkToSectionOffset(4096, 0, 0), 4097u);
  // Position 4096 is inside the accent, which the second window does not hold, so it maps forward
  // to that window's first unit.
  EXPECT_EQ(file.stream.SectionOffsetToChunk(4096, 4096, 0), 0u);
  EXPECT_EQ(file.stream.ChunkToSectionOffset(0, 4095, 0), 4095u);
  file.stream.ReleaseChunk(first.chunkId);
  file.stream.ReleaseChunk(second.chunkId);
}

// A fuzz input: a run of Korean text that the converter refuses only after
// taking it to its end, repeated past the first window.
TEST(FileTextStreamTest, KoreanTextRefusedAtItsEndStaysInsideTheFile) {
  // Seven bytes repeated 587 times make 4109, enough for a second window. As 4096 is 585 * 7 + 1,
  // the first window's nominal end cuts a run after its first byte.
  const Bytes run = {0xE8, 0x91, 0x61, 0x82, 0x6E, 0x2F, 0xA2};
  Bytes bytes;
  while (bytes.size() < FileTextStream::kWindowUnits + 7) bytes.insert(bytes.end(), run.begin(), run.end());
  OpenedFile file(bytes, 949);
  ASSERT_TRUE(file.opened);
  ASSERT_GT(file.stream.GetTextLength(), 0u);
  for (uint32_t offset = 0; offset < file.stream.GetTextLength(); offset += FileTextStream::kWindowUnits) {
    ChunkDescriptor chunk;
    ASSERT_TRUE(file.stream.GetChunk(offset, chunk, 0, false));
    uint32_t previous = 0;
    for (uint32_t unit = 0; unit < chunk.length; ++unit) {
      const uint32_t at = file.stream.ChunkToSectionOffset(chunk.recordStart, unit, 0);
      // Weaker than the strict rise asked of well-formed text: units may share a position here,
      // but must not go backwards or point past the end of the file.
      ASSERT_GE(at, previous);
      ASSERT_LE(at, bytes.size());
      previous = at;
    }
    file.stream.ReleaseChunk(chunk.chunkId);
  }
}

TEST(FileTextStreamTest, PartOfAFileAndItsTitle) {
  Bytes bytes = test::Bytes("0123456789");
  struct Case {
    uint32_t start;
    uint32_t length;
    bool opens;
    std::string text;
  };
  // A start equal to the file's size opens as an empty text; one byte further is refused.
  const Case cases[] = {
      {2, 3, true, "234"},
      {8, 100, true, "89"},  // a length past the end stops at the end
      {10, FileTextStream::kRestOfFile, true, ""},
      {11, FileTextStream::kRestOfFile, false, ""},
  };
  for (const Case& c : cases) {
    OpenedFile file(bytes, 1252, c.start, c.length);
    EXPECT_EQ(file.opened, c.opens) << c.start;
    // A stream that did not open has no text to walk.
    if (!c.opens) continue;
    EXPECT_EQ(test::WalkStreamText(file.stream), c.text) << c.start;
  }
  OpenedFile file(bytes);
  StringSlice text;
  ASSERT_TRUE(file.stream.GetTitle(text));
  // The title is the last part of the name given to Open, and the short name is its first three
  // letters.
  EXPECT_EQ(text.View(), u"notes.txt");
  ASSERT_TRUE(file.stream.GetShortName(text));
  EXPECT_EQ(text.View(), u"not");
  file.stream.SetDocumentKind(TextStream::kMarkupDocument);
  EXPECT_EQ(file.stream.GetDocumentKind(), TextStream::kMarkupDocument);
  // This is the code page delivered, UTF-16, and not that of the file, which GetFileCodePage
  // reports.
  EXPECT_EQ(file.stream.GetCodePage(), 65002);
}

TEST(FileTextStreamTest, ChunkIdsSkipIdsStillHeld) {
  ChunkIdCounter counter(1, 4);
  std::vector<uint16_t> held = {2, 4};
  // Captures held by reference, so the list assigned further down is seen without making a new
  // function.
  auto inUse = [&held](uint16_t id) { return std::find(held.begin(), held.end(), id) != held.end(); };
  std::vector<uint16_t> given;
  for (int i = 0; i < 5; ++i) given.push_back(counter.Next(inUse));
  // Ids run from 1 to 4 and start over. With 2 and 4 taken, the counter gives 1, passes 2 for 3,
  // then passes 4 and wraps to 1.
  EXPECT_EQ(given, (std::vector<uint16_t>{1, 3, 1, 3, 1}));
  held = {1, 2, 3, 4};
  // With the whole range taken, the search has to stop after one round; 0 lies outside the range
  // and so can stand for no id.
  EXPECT_EQ(counter.Next(inUse), 0u);
}

}  // namespace
}  // namespace nubrio
