#include <gtest/gtest.h>

#include <vector>

#include "core/CodePage.h"
#include "core/DoubleByteText.h"
#include "core/Encoding.h"
#include "core/MultiByteIndex.h"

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
// bytes character by character. Either way units and bytes map both ways.
TEST(DoubleByteTextTest, DecodesWithAnIndex) {
  struct Case {
    Bytes bytes;
    std::u16string text;
    std::vector<size_t> unitStarts;  // the byte where each unit starts
  };
  const Case cases[] = {
      {{'A', 0x82, 0xA0, 'B', 0x93, 0xFA}, u"A\u3042B\u65E5", {0, 1, 3, 4}},
      {{'A', 0x81, 0x20, 'B', 0xFD, 'C'}, u"A\uFFFD B\uFFFDC", {0, 1, 2, 3, 4, 5}},
      {{0x82, 0xA0, 0x82}, u"\u3042\uFFFD", {0, 2}},  // a lead byte at the end stands alone
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(c.bytes.size() * 2);
    MultiByteIndex index;
    size_t units = DecodeDoubleByteText(out, c.bytes, 932, index);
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

}  // namespace
}  // namespace nubrio
