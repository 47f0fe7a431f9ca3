#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/encoding/CodePage.h"
#include "core/encoding/DoubleByteText.h"
#include "core/encoding/Encoding.h"
#include "core/encoding/MultiByteIndex.h"

namespace nubrio {
namespace {

using Bytes = std::vector<uint8_t>;

std::u16string Convert(const Bytes& bytes, int32_t codePage) {
  std::u16string out(bytes.size() + 1, u'\0');
  size_t size = out.size() * 2;
  if (!ConvertToWide(bytes, codePage, out.data(), size)) return u"<failed>";
  out.resize(size / 2);
  return out;
}

// Our lead bytes are the converter's: a lead byte and some trail byte make
// one character, any other byte never joins the byte after it.
TEST(DoubleByteTextTest, LeadBytesAreTheConvertersOwn) {
  for (int32_t codePage : {932, 936, 949, 950}) {
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
      bool joins = false;
      for (int trail = 0x40; trail <= 0xFE && !joins; ++trail) {
        std::u16string units = Convert({static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)}, codePage);
        joins = units.size() == 1 && units[0] != 0xFFFD;
      }
      EXPECT_EQ(IsConverterLeadByte(codePage, static_cast<uint8_t>(lead)), joins)
          << "code page " << codePage << " byte " << lead;
    }
  }
}

// Valid text goes through the converter in one call; text with refused
// bytes character by character. Either way units and bytes map both ways,
// also when the text begins with the trail byte of a character begun
// before it.
TEST(DoubleByteTextTest, DecodesWithAnIndex) {
  struct Case {
    Bytes bytes;
    size_t leadSkip;
    std::u16string text;
    std::vector<size_t> unitStarts;  // the byte where each unit starts
  };
  const Case cases[] = {
      {{'A', 0x82, 0xA0, 'B', 0x93, 0xFA}, 0, u"A\u3042B\u65E5", {0, 1, 3, 4}},
      {{'A', 0x81, 0x20, 'B', 0xFD, 'C'}, 0, u"A\uFFFD B\uFFFDC", {0, 1, 2, 3, 4, 5}},
      {{0x82, 0xA0, 0x82}, 0, u"\u3042\uFFFD", {0, 2}},  // a lead byte at the end stands alone
      {{0xA0, 'A', 0x82, 0xA0}, 1, u"A\u3042", {1, 2}},
      {{0x82, 0x82, 0xA0, 0xFD}, 1, u"\u3042\uFFFD", {1, 3}},  // the skipped byte could have led
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(c.bytes.size() * 2);
    MultiByteIndex index;
    size_t units = DecodeDoubleByteText(out, c.bytes, 932, index, c.leadSkip);
    ASSERT_EQ(units, c.text.size());
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data()), units), c.text);
    for (size_t unit = 0; unit < units; ++unit) {
      size_t byte = 0;
      MultiByteIndex::MapPosition(unit, byte, true, &index);
      EXPECT_EQ(byte, c.unitStarts[unit]) << "unit " << unit;
      size_t back = 0;
      MultiByteIndex::MapPosition(byte, back, false, &index);
      EXPECT_EQ(back, unit);
    }
  }
  EXPECT_TRUE(CodePage::HasMultiByteIndex(936));
  EXPECT_FALSE(CodePage::HasMultiByteIndex(1252));
}

TEST(DoubleByteTextTest, OverhangOfTheLastCharacter) {
  EXPECT_EQ(DoubleByteOverhang(Bytes{'a', 0x82}, 932), 1u);
  EXPECT_EQ(DoubleByteOverhang(Bytes{0x82, 0x82}, 932), 0u);  // the second is a trail byte
  EXPECT_EQ(DoubleByteOverhang(Bytes{0x82, 0x82, 0x82}, 932), 1u);
  EXPECT_EQ(DoubleByteOverhang(Bytes{0xA1}, 932), 0u);  // half-width katakana: one byte
  EXPECT_EQ(DoubleByteOverhang(Bytes{}, 936), 0u);
}

// Told from the end, the overhang is the one that reading from the first
// character gives, wherever that character began: every text of up to five
// bytes of a single byte, a trail-only byte and two lead bytes.
TEST(DoubleByteTextTest, OverhangFromTheEndAgreesWithReadingFromTheStart) {
  const uint8_t kAlphabet[] = {'a', 0xA0, 0x82, 0x93};
  auto readFrom = [](const Bytes& bytes, size_t at) {
    while (at < bytes.size()) at += IsConverterLeadByte(932, bytes[at]) ? 2 : 1;
    return at - bytes.size();
  };
  size_t told = 0;
  for (size_t length = 0; length <= 5; ++length) {
    size_t combinations = size_t{1} << (2 * length);
    for (size_t code = 0; code < combinations; ++code) {
      Bytes bytes;
      for (size_t i = 0; i < length; ++i) bytes.push_back(kAlphabet[(code >> (2 * i)) & 3]);
      std::optional<size_t> fromEnd = DoubleByteOverhangFromEnd(bytes, 932);
      EXPECT_EQ(DoubleByteOverhang(bytes, 932), readFrom(bytes, 0));
      bool allLeads = std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return IsConverterLeadByte(932, b); });
      ASSERT_EQ(fromEnd.has_value(), !allLeads);
      if (!fromEnd) continue;
      ++told;
      EXPECT_EQ(*fromEnd, readFrom(bytes, 0));
      EXPECT_EQ(*fromEnd, readFrom(bytes, 1));
    }
  }
  EXPECT_GT(told, 1000u);
}

}  // namespace
}  // namespace nubrio
