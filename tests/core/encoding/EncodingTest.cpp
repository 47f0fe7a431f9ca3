/*
 * Tests conversion between UTF-8, UTF-16, Windows-1252 and other code pages, together with the
 * lead-byte tables and the index that maps text positions between bytes and units. The converters
 * share one convention: size goes in as the room in bytes and comes out as the bytes written or,
 * when the room was too small, the bytes needed. Many tests therefore set size again before a
 * call, and some pass on a measured size as the room for the real conversion. For code pages the
 * platform refuses, a fake conversion library is registered for the length of one test. The
 * position index is prepared first, filled during a UTF-8 conversion and then queried.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/encoding/Encoding.h"
#include "core/encoding/MultiByteIndex.h"
#include "platform/shell/Modules.h"

namespace nubrio {
namespace {

// A plain literal becomes a view that ends at its first zero byte, so text with a zero inside
// would need a view of explicit length.
std::vector<uint8_t> B(std::string_view text) { return {text.begin(), text.end()}; }

std::u16string Utf8ToWide(std::string_view text, MultiByteIndex* index = nullptr) {
  std::vector<uint8_t> bytes = B(text);  // exact size, so a read past the end is caught
  // One unit for each input byte is enough: a UTF-8 sequence of up to three bytes gives one unit,
  // and one of four bytes gives two.
  std::u16string out(bytes.size(), u'\0');
  size_t size = out.size() * 2;
  EXPECT_TRUE(ConvertUtf8Text(bytes, kCodePageUtf16, out.data(), size, index));
  // The size that comes back counts bytes, so it is halved to get UTF-16 units.
  out.resize(size / 2);
  return out;
}

std::string RepeatedText(std::string_view piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

TEST(Utf8Codec, DecodesCharactersWithoutValidating) {
  struct Case {
    std::string bytes;
    size_t available;
    size_t used;
    uint32_t codePoint;
  };
  // A code point of 0 beside a nonzero used count means that bytes were passed over without
  // yielding a character. In the last row 0xC3 gives 3 and the letter A, 0x41, gives its low six
  // bits, 1: 3 * 64 + 1 = 0xC1. Literals are split after a hex escape where the next letter would
  // be read as part of it.
  const Case cases[] = {
      {"A", 1, 1, 'A'},
      {"\xC3\xA9", 2, 2, 0xE9},
      {"\xF0\x9F\x98\x80", 4, 4, 0x1F600},
      {"\x80\x80" "A", 3, 2, 0},           // leading continuation bytes are skipped
      {"\xE2\x82", 2, 2, 0},               // longer than what is available
      {"\xFE", 1, 1, 0},
      {"\xFC\x84\x80\x80\x80\x80", 6, 6, 0x4000000},
      {"\xC3" "A", 2, 2, 0xC1},            // continuation bytes are not checked
  };
  for (const Case& c : cases) {
    // Starts at a value no row expects, so a decoder that fails to write its result is caught even
    // where 0 is expected.
    uint32_t codePoint = 99;
    std::vector<uint8_t> bytes = B(c.bytes);
    EXPECT_EQ(DecodeUtf8Char(bytes.data(), c.available, codePoint), c.used) << c.bytes;
    EXPECT_EQ(codePoint, c.codePoint) << c.bytes;
  }
}

TEST(Utf8Codec, EncodesEveryLength) {
  // One value for each length from one to six bytes; those of two, three, five and six bytes are
  // the largest that fit. The five- and six-byte forms lie beyond Unicode but must still survive
  // the round trip.
  for (uint32_t codePoint : {0x41u, 0x7FFu, 0xFFFFu, 0x10FFFFu, 0x3FFFFFFu, 0x7FFFFFFFu}) {
    uint8_t bytes[6];
    uint32_t length = EncodeUtf8Char(codePoint, bytes);
    EXPECT_EQ(length, Utf8Length(codePoint));
    EXPECT_EQ(Utf8SequenceLength(bytes[0]), length);
    uint32_t back = 0;
    EXPECT_EQ(DecodeUtf8Char(bytes, length, back), length);
    EXPECT_EQ(back, codePoint);
  }
  char16_t pair[2];
  // 0x1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, are added to 0xD800 and its lower
  // ten, 0x200, to 0xDC00.
  EXPECT_EQ(EncodeUtf16Char(0x1F600, pair), 2u);
  EXPECT_EQ(pair[0], 0xD83D);
  EXPECT_EQ(pair[1], 0xDE00);
  EXPECT_EQ(Utf16SequenceLength(0xD83D), 2u);
}

TEST(ConvertUtf8Text, DecodesToUtf16And1252) {
  EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
  EXPECT_EQ(Utf8ToWide("caf\xC3\xA9 and a long ASCII run"), u"caf\u00E9 and a long ASCII run");
  EXPECT_EQ(Utf8ToWide("\x80\xBF" "abc"), u"abc");  // stray continuation bytes at the start
  // An emoji, an a with macron and the euro sign: the first has no Latin form and becomes the
  // bullet 0x95, the second its base letter, the third its own byte 0x80.
  std::vector<uint8_t> bytes = B("\xF0\x9F\x98\x80\xC4\x81\xE2\x82\xAC");
  uint8_t latin[16];
  size_t size = sizeof latin;
  ASSERT_TRUE(ConvertUtf8Text(bytes, kCodePageWindows1252, latin, size, nullptr));
  EXPECT_EQ(std::string(latin, latin + size), "\x95" "a\x80");
  size = 16;
  // 932 is not accepted as a target here. The size of 0 sets this refusal apart from a buffer that
  // is too small, which reports the room needed.
  EXPECT_FALSE(ConvertUtf8Text(bytes, 932, latin, size, nullptr));
  EXPECT_EQ(size, 0u);
}

// Book chunks end in the middle of characters: the cut-off character is left
// unconverted, and nothing past the input is read.
TEST(ConvertUtf8Text, LeavesACutOffFinalSequenceUnconverted) {
  EXPECT_EQ(Utf8ToWide("ab\xE2\x82"), u"ab");
  EXPECT_EQ(Utf8ToWide("abcdefgh\xF0"), u"abcdefgh");
  EXPECT_EQ(Utf8ToWide("\xC3"), u"");
  std::vector<uint8_t> bytes = B("abc");
  char16_t out[2];
  size_t size = sizeof out;  // smaller than the 2 bytes per input byte it needs
  EXPECT_FALSE(ConvertUtf8Text(bytes, kCodePageUtf16, out, size, nullptr));
  EXPECT_EQ(size, 6u);
}

TEST(ConvertToWide, ConvertsByCodePage) {
  std::vector<uint8_t> three = B("abc");
  char16_t out[8];
  // Room for two units where three are needed: the call fails and reports 3 * 2 = 6 bytes.
  size_t size = 4;
  EXPECT_FALSE(ConvertToWide(three, kCodePage7Bit, out, size));
  EXPECT_EQ(size, 6u);

  std::vector<uint8_t> high = B("\xE9");
  size = sizeof out;
  ASSERT_TRUE(ConvertToWide(high, kCodePage7Bit, out, size));
  // The 7-bit code page drops the high bit: 0xE9 becomes 0x69, the letter i.
  EXPECT_EQ(out[0], 0x69);

  std::vector<uint8_t> sjis = B("\x82\xA0" "a");
  // With no room the call fails but reports 4 bytes, for one double-byte character and one letter.
  // That same size then serves as the exact room for the conversion below.
  size = 0;
  EXPECT_FALSE(ConvertToWide(sjis, 932, out, size));  // measuring
  EXPECT_EQ(size, 4u);
  ASSERT_TRUE(ConvertToWide(sjis, 932, out, size));
  EXPECT_EQ(std::u16string(out, size / 2), u"\u3042a");

  size = sizeof out;
  ASSERT_TRUE(ConvertToWide(high, kCodePageSystem, out, size));
  EXPECT_EQ(out[0], 0xE9);
  size = sizeof out;
  EXPECT_FALSE(ConvertToWide(three, kCodePageRefused, out, size));
  size = sizeof out;
  EXPECT_FALSE(ConvertToWide(three, 12345, out, size));  // no library knows it
  size = sizeof out;
  // Empty input succeeds even with a code page that was refused for real text just before.
  EXPECT_TRUE(ConvertToWide({}, 12345, out, size));
  EXPECT_EQ(size, 0u);
}

// Whether the stand-in below is registered. The converter, once found, is
// kept for the life of the process, so when the test runs again the
// stand-in refuses everything while it is not registered.
bool g_converterRegistered = false;

// A stand-in for the device's language-conversion library: it knows one
// code page, 54321, in which every byte is the character of that value + 1.
platform::LONG FakeLanguageConverter(platform::DWORD* /*mode*/, platform::DWORD codePage, const char* source,
                                     platform::INT* sourceLength, platform::WCHAR* destination,
                                     platform::INT* destinationLength) {
  if (!g_converterRegistered || codePage != 54321) {
    return 1;
  }
  // A null destination asks for the length and succeeds; a short one fails, but still learns the
  // length it needs.
  if (destination == nullptr || *destinationLength < *sourceLength) {
    *destinationLength = *sourceLength;
    return destination == nullptr ? 0 : 1;
  }
  for (platform::INT i = 0; i < *sourceLength; ++i) {
    // Without the step through uint8_t, a byte from 0x80 up could be negative as a plain char:
    // 0xFF would give 0 instead of 256.
    destination[i] = static_cast<platform::WCHAR>(static_cast<uint8_t>(source[i]) + 1);
  }
  *destinationLength = *sourceLength;
  return 0;
}

TEST(ConvertToWide, AsksTheLanguageLibraryForCodePagesThePlatformRefuses) {
  std::vector<uint8_t> bytes = B("abc");
  char16_t out[8];
  size_t size = sizeof out;
  // A failed search must not be remembered, or the library registered just below would not be
  // found by the next call.
  EXPECT_FALSE(ConvertToWide(bytes, 54321, out, size));  // no library yet
  platform::RegisterModule(u"Mlang.dll", {{"ConvertINetMultiByteToUnicode",
                                           reinterpret_cast<platform::FARPROC>(&FakeLanguageConverter)}});
  g_converterRegistered = true;
  size = 0;
  EXPECT_FALSE(ConvertToWide(bytes, 54321, out, size));
  EXPECT_EQ(size, 6u);
  ASSERT_TRUE(ConvertToWide(bytes, 54321, out, size));
  EXPECT_EQ(std::u16string(out, size / 2), u"bcd");
  size = sizeof out;
  EXPECT_FALSE(ConvertToWide(bytes, 12345, out, size));
  platform::UnregisterModule(u"Mlang.dll");
  g_converterRegistered = false;
}

TEST(ConvertFromWide, ReportsReplacedCharacters) {
  struct Case {
    int32_t codePage;
    std::u16string wide;
    std::string expected;
    bool replaced;
  };
  const Case cases[] = {
      {kCodePage7Bit, u"a\u00E9", "ai", true},
      {kCodePage7Bit, u"ab", "ab", false},
      {kCodePageWindows1252, u"\u20AC\u4E00", "\x80?", true},
      {kCodePageSystem, u"\u00E9", "\xE9", false},
      {kCodePageUtf8, u"\u00E9", "\xC3\xA9", false},
      {932, u"\u3042", "\x82\xA0", false},
  };
  for (const Case& c : cases) {
    uint8_t out[16];
    size_t size = sizeof out;
    // Starts as the opposite of what is expected, so the converter has to write the flag in both
    // cases, also when nothing was replaced.
    bool replaced = !c.replaced;
    ASSERT_TRUE(ConvertFromWide(c.wide, c.codePage, out, size, &replaced)) << c.codePage;
    EXPECT_EQ(std::string(out, out + size), c.expected) << c.codePage;
    EXPECT_EQ(replaced, c.replaced) << c.codePage;
  }
  uint8_t small[1];
  size_t size = sizeof small;
  // The character takes two bytes in code page 932, so one byte of room fails and 2 is reported.
  // The replaced flag is optional: null is passed here.
  EXPECT_FALSE(ConvertFromWide(std::u16string_view(u"\u3042"), 932, small, size, nullptr));
  EXPECT_EQ(size, 2u);
  size = sizeof small;
  EXPECT_FALSE(ConvertFromWide(std::u16string_view(u"a"), kCodePageRefused, small, size, nullptr));
}

TEST(ConvertToUtf8, EncodesFrom1252AndUtf16) {
  std::vector<uint8_t> latin = B("\x80\xE9");
  uint8_t out[8];
  size_t size = sizeof out;
  ASSERT_TRUE(ConvertToUtf8(latin, kCodePageWindows1252, out, size));
  EXPECT_EQ(std::string(out, out + size), "\xE2\x82\xAC\xC3\xA9");

  std::u16string wide = u"a\U0001F600";
  // The converter takes its input as raw bytes for every code page, so the UTF-16 text is passed
  // as the memory of its units.
  std::vector<uint8_t> wideBytes(reinterpret_cast<const uint8_t*>(wide.data()),
                                 reinterpret_cast<const uint8_t*>(wide.data() + wide.size()));
  size = sizeof out;
  ASSERT_TRUE(ConvertToUtf8(wideBytes, kCodePageUtf16, out, size));
  EXPECT_EQ(std::string(out, out + size), "a\xF0\x9F\x98\x80");
  size = 2;
  EXPECT_FALSE(ConvertToUtf8(wideBytes, kCodePageUtf16, out, size));  // too small, still counted
  EXPECT_EQ(size, 5u);
  size = 0;
  // A null output only measures and returns true, unlike ConvertToWide above, which returns false
  // when it is called with a size of 0 to measure.
  EXPECT_TRUE(ConvertToUtf8(wideBytes, kCodePageUtf16, nullptr, size));
  EXPECT_EQ(size, 5u);

  // Runs of ASCII between other characters; an output that fills up inside
  // a run holds what fitted.
  std::u16string mixed = u"abc\u00E9defg\u20AC";
  std::vector<uint8_t> mixedBytes(reinterpret_cast<const uint8_t*>(mixed.data()),
                                  reinterpret_cast<const uint8_t*>(mixed.data() + mixed.size()));
  uint8_t wider[16];
  size = sizeof wider;
  ASSERT_TRUE(ConvertToUtf8(mixedBytes, kCodePageUtf16, wider, size));
  EXPECT_EQ(std::string(wider, wider + size), "abc\xC3\xA9" "defg\xE2\x82\xAC");
  // The whole text needs 3 + 2 + 4 + 3 = 12 bytes. Seven hold abc, the two bytes of the accented
  // letter and the first two letters of defg; the size reported is still the full 12.
  size = 7;
  EXPECT_FALSE(ConvertToUtf8(mixedBytes, kCodePageUtf16, wider, size));
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(std::string(wider, wider + 7), "abc\xC3\xA9" "de");
  size = sizeof wider;
  ASSERT_TRUE(ConvertToUtf8(B("ab\xE9" "cd"), kCodePageWindows1252, wider, size));
  EXPECT_EQ(std::string(wider, wider + size), "ab\xC3\xA9" "cd");

  // Three bytes are not a whole number of UTF-16 units and are refused; 932 is refused as a source
  // whatever the length.
  std::vector<uint8_t> odd = B("abc");
  EXPECT_FALSE(ConvertToUtf8(odd, kCodePageUtf16, out, size));
  EXPECT_FALSE(ConvertToUtf8(odd, 932, out, size));
}

TEST(ConvertToUtf8, EncodesALoneSurrogateOnItsOwn) {
  struct Case {
    std::u16string_view wide;
    std::string_view utf8;
  };
  // A surrogate without its partner is encoded in three bytes as if it were a character: 0xD800
  // gives ED A0 80. In the second row the first unit stands alone and must not use up the next
  // one, which begins a valid pair.
  const Case cases[] = {
      {u"a\xD800" u"bc", "a\xED\xA0\x80" "bc"},  // the unit after it is kept
      {u"\xD83D" u"\xD83D\xDE00", "\xED\xA0\xBD\xF0\x9F\x98\x80"},
      {u"\xDC00" u"x", "\xED\xB0\x80" "x"},
      {u"a\xD83D", "a\xED\xA0\xBD"},  // cut off at the end
  };
  for (const Case& c : cases) {
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.wide.data()), c.wide.size() * 2);
    // Measuring and writing have to agree on the length, so both are checked against the same
    // expected text.
    size_t measured = 0;
    EXPECT_TRUE(ConvertToUtf8(bytes, kCodePageUtf16, nullptr, measured));
    EXPECT_EQ(measured, c.utf8.size());
    uint8_t out[16];
    size_t size = sizeof out;
    ASSERT_TRUE(ConvertToUtf8(bytes, kCodePageUtf16, out, size));
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(out), size), c.utf8);
  }
}

TEST(Latin, MapsTo1252OrTheBaseLetter) {
  EXPECT_EQ(UnicodeToCp1252Byte(0x20AC, 0), 0x80);
  // The second argument is the answer when there is no byte, and base letters are not tried here:
  // U+0101 gives 7, though MapToLatin below turns it into a. The non-breaking hyphen, U+2011, does
  // get the plain hyphen.
  EXPECT_EQ(UnicodeToCp1252Byte(0x0101, 7), 7);
  EXPECT_EQ(UnicodeToCp1252Byte(0x2011, 0), '-');
  EXPECT_EQ(UnicodeToCp1252Byte(0x0081, 0), 0x81);
  EXPECT_EQ(UnicodeToCp1252Byte(0xE9, 0), 0xE9);
  uint32_t c = 0x0101;
  EXPECT_TRUE(MapToLatin(c));
  EXPECT_EQ(c, 'a');
  c = 0x212B;  // Angstrom sign
  EXPECT_TRUE(MapToLatin(c));
  EXPECT_EQ(c, 0xC5u);
  c = 0x4E00;
  // On failure the argument keeps its value, so a caller can go on using the original character.
  EXPECT_FALSE(MapToLatin(c));
  EXPECT_EQ(c, 0x4E00u);
  EXPECT_EQ(MapToLatinOrDefault(0x4E00, 0x95), 0x95u);
  // Zero stays zero and does not become the default, unlike other characters without a Latin form.
  EXPECT_EQ(MapToLatinOrDefault(0, 0x95), 0u);
  EXPECT_EQ(MapToLatinOrDefault(0x1EF9, 0x95), uint32_t{'y'});
  EXPECT_EQ(MapToLatinOrDefault(0x1F600, 0x95), 0x95u);
}

TEST(LeadBytes, FollowEachCodePage) {
  LeadByteTable table;
  table.Init(kCodePageEucJp);
  EXPECT_EQ(table.TrailCount(0x8F), 2u);
  EXPECT_EQ(table.TrailCount(0x8E), 1u);
  EXPECT_EQ(table.TrailCount(0xA0), 0u);
  // The same table is built again for another code page, so entries of the former one must not
  // show through. For UTF-8 it gives at most 3 trail bytes in these checks, while
  // GetTrailByteCount below gives 5 for 0xFC.
  table.Build(kCodePageUtf8);
  EXPECT_EQ(table.TrailCount(0xFF), 3u);
  EXPECT_EQ(table.TrailCount(0xBF), 0u);
  table.Build(kCodePageShiftJis);
  EXPECT_EQ(table.TrailCount(0xFC), 1u);
  EXPECT_EQ(table.TrailCount(0xFD), 0u);

  bool supported = true;
  EXPECT_EQ(GetTrailByteCount(kCodePageUtf8, 0xFC, supported), 5u);
  EXPECT_TRUE(supported);
  // This encoding switches character sets by escape sequences, so a single byte cannot tell the
  // length. A count of 0 alone would look like a one-byte character; the flag makes the
  // difference.
  EXPECT_EQ(GetTrailByteCount(kCodePageIso2022Jp, 0x1B, supported), 0u);
  EXPECT_FALSE(supported);

  std::vector<uint8_t> sjis = B("\x82\xA0");
  size_t length = 0;
  uint32_t c = 0;
  ASSERT_TRUE(ReadDbcsChar(kCodePageShiftJis, sjis.data(), 2, length, c));
  EXPECT_EQ(length, 2u);
  // The result is the two bytes joined, 0x82 * 256 + 0xA0, a code in the code page and not a
  // Unicode value. With one byte available the lead byte lacks its trail and the read fails.
  EXPECT_EQ(c, 0x82A0u);
  EXPECT_FALSE(ReadDbcsChar(kCodePageShiftJis, sjis.data(), 1, length, c));
  EXPECT_EQ(MaxBytesPerChar(kCodePageUtf8), 4u);
  EXPECT_EQ(MaxBytesPerChar(949), 1u);
}

TEST(CodePages, WidthClasses) {
  EXPECT_EQ(GetWidthClassOfCodePage(-1), WidthClass::kUnset);
  EXPECT_EQ(GetWidthClassOfCodePage(65002), WidthClass::kUtf16);
  EXPECT_EQ(GetWidthClassOfCodePage(52936), WidthClass::kMultiByte);
  EXPECT_EQ(GetWidthClassOfCodePage(20105), WidthClass::kSingleByte);
  EXPECT_EQ(GetAnsiCodePage(), 1252);
  EXPECT_EQ(HexDigitChar(11), u'b');
  EXPECT_EQ(HexDigitChar(16), 0);
  EXPECT_EQ(HexPairValue(u'F', u'e'), 0xFE);
  // A character that is not a hex digit counts as 0, so g and 1 give 0 * 16 + 1.
  EXPECT_EQ(HexPairValue(u'g', u'1'), 0x01);
  EXPECT_LT(CompareMemory("ab", "ac", 2), 0);
  EXPECT_EQ(CompareMemory("ab", "ac", 0), 0);
}

// Every position of a text is checked against a plain walk over its units.
TEST(MultiByteIndex, MapsEveryPositionBothWays) {
  const std::string texts[] = {
      "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z0123456789\xC3\xA9\xC3\xA9\xE4\xB8\x80!",
      "\x80\x80\x80xy\xC3\xA9",  // stray continuation bytes first
      "abc\xE2\x82",             // cut off at the end
      // a reader's chunk, with ASCII runs longer than a word of length codes
      RepeatedText("a\xC3\xA9" "bc\xE2\x82\xAC\xF0\x9F\x98\x80" "defgh\xE4\xB8\x80" "0123456789ABCDEFGHI", 120),
  };
  for (const std::string& text : texts) {
    for (uint32_t shift : {0u, 1u, 2u, 3u, 6u, 7u}) {
      // The shift sets how many bytes lie between checkpoints, and their number is limited. The
      // last text has 39 * 120 = 4680 bytes: shift 6 would need 73 and is skipped, shift 7 needs
      // 36 and is tested.
      if ((text.size() >> shift) > MultiByteIndex::kMaxCheckpoint) {
        continue;
      }
      MultiByteIndex index;
      // Has to come before the conversion, which fills the index while it decodes.
      ASSERT_TRUE(index.Prepare(text.size(), shift));
      std::u16string wide = Utf8ToWide(text, &index);
      ASSERT_EQ(index.GetUnitCount(), wide.size());
      // Unit starts from a plain walk: the pair's second unit starts one
      // byte into its character.
      std::vector<size_t> unitStart;
      size_t byte = 0;
      // Stray continuation bytes at the start yield no unit, so in the second text the first unit
      // starts at byte 3.
      while (byte < text.size() && (static_cast<uint8_t>(text[byte]) & 0xC0) == 0x80) {
        ++byte;
      }
      for (size_t unit = 0; unit < wide.size(); ++unit) {
        unitStart.push_back(byte);
        uint32_t length = Utf8SequenceLength(static_cast<uint8_t>(text[byte]));
        bool firstOfPair = wide[unit] >= 0xD800 && wide[unit] <= 0xDBFF;
        // A surrogate pair stands for four bytes: the first unit advances by 1 and the second by
        // the other 3. The length read for the second unit comes from a continuation byte and is
        // not used.
        byte += firstOfPair ? 1 : (unit > 0 && wide[unit - 1] >= 0xD800 && wide[unit - 1] <= 0xDBFF ? 3 : length);
      }
      for (size_t unit = 0; unit < wide.size(); ++unit) {
        size_t out = 0;
        MultiByteIndex::MapPosition(unit, out, true, &index);
        EXPECT_EQ(out, unitStart[unit]) << "unit " << unit << " shift " << shift;
      }
      for (size_t position = 0; position <= text.size(); ++position) {
        size_t expected = 0;
        // A position inside a character belongs to the next unit. In the first text the units
        // start at bytes 0, 1, 3 and so on, so byte 2 gives unit 2.
        while (expected < unitStart.size() && unitStart[expected] < position) {
          ++expected;
        }
        size_t out = 99;
        MultiByteIndex::MapPosition(position, out, false, &index);
        EXPECT_EQ(out, expected) << "byte " << position << " shift " << shift;
      }
    }
  }
  size_t out = 0;
  // Without an index the position passes through unchanged, both as the result and in the output
  // argument.
  EXPECT_EQ(MultiByteIndex::MapPosition(17, out, false, nullptr), 17u);
  EXPECT_EQ(out, 17u);
  MultiByteIndex index;
  EXPECT_FALSE(index.Prepare(200, 1));  // more than 64 checkpoints
}

}  // namespace
}  // namespace nubrio
