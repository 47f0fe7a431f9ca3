/*
 * Runs short attribute texts through ParseAttributeValue and compares the outcome with a table,
 * then looks up named colours by index and by value. A row pairs a text with an attribute code
 * because the code decides how the text is read: an empty text fails for Width but gives 1 for
 * Checked. The loop builds a new record per row, so no row depends on another.
 */
#include <gtest/gtest.h>

#include "core/keywords/MarkupName.h"
#include "layout/markup/ItemSource.h"
#include "layout/style/AttributeValue.h"
#include "tests/layout/support/MemoryReader.h"

namespace nubrio::test {
namespace {

using N = MarkupName;

struct ValueCase {
  N code;
  const char* text;
  bool parses;
  std::uint32_t value;
};

// Red sits in the low byte, so Rgb(255, 136, 0) is 0x0088FF. The short form "#f80" gives the same
// value because each digit is doubled.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16; }

// Marks in the high bits tell how the amount below them is meant: "2em" is 0x10000002 and "50%" is
// 0x20000032. A signed Size carries 0x40000000, and "-1" is 0xFFFFFFFF with bits 28 and 29
// cleared, 0xCFFFFFFF.
const ValueCase kCases[] = {
    {N::Color, "#f80", true, Rgb(255, 136, 0)},
    {N::Color, "#FF8800", true, Rgb(255, 136, 0)},
    {N::Bgcolor, " red ", true, Rgb(255, 0, 0)},
    {N::Bordercolor, "Navy", true, Rgb(0, 0, 128)},
    {N::Color, "#ff88", false, 0},
    {N::Color, "#ggg", false, 0},
    {N::Color, "ff8800", false, 0},
    {N::Width, "50%", true, 0x20000000 | 50},
    {N::Width, "2em", true, 0x10000000 | 2},
    {N::Height, "2EM", true, 0x10000000 | 2},
    {N::Width, "12pt", true, 12},
    {N::Width, " 12 ", true, 12},
    {N::Width, "12 %", true, 0x20000000 | 12},
    {N::Width, "1.5em", false, 0},
    {N::Width, "", false, 0},
    {N::Size, "+2", true, 0x40000002},
    {N::Size, "-1", true, (0xFFFFFFFFu & ~0x30000000u) | 0x40000000u},
    {N::Size, "3", true, 3},
    {N::Tabindex, "+", false, 0},
    {N::Filepos, "XXXXXXXXXX", true, 0xFFFFFFFF},
    {N::Filepos, "0001234", true, 1234},
    {N::Filepos, "+5", true, 0x80000005},
    {N::Filepos, "12x", false, 0},
    {N::Border, "", false, 0},
    {N::Border, "99999999999", false, 0},
    {N::Checked, "", true, 1},
    {N::Accesskey, "k", true, 'k'},
    {N::Accesskey, "kk", false, 0},
    {N::Align, "center", true, 3},
    {N::Align, "Right", true, 2},
    {N::Align, "poetry", true, 5},
    {N::Align, "top", false, 0},
    {N::Valign, "absmiddle", true, 9},
    {N::VrpPageRole, "bottom", true, 2},
    {N::VrpPageRole, "middle", false, 1},
    {N::Method, "get", true, 1},
    {N::Enctype, "multipart/form-data", true, 2},
    {N::Encoding, "x-www-form-urlencoded", true, 1},
    {N::Shape, "poly", true, 0},
    {N::VrpAutoSubmit, "no", false, 0},
    {N::InputRestrict, "hira", true, 52},
    {N::Lang, "fr", true, 0x040C},
    {N::Lang, "FR", true, 0x040C},
    {N::Lang, " en-US ", true, 0x0409},
    {N::Lang, "fr-xx", false, 0},
    {N::XmlLang, "Fr", true, 0x040C},
    {N::Href, "x.html", false, 0},
};

TEST(AttributeValue, ParsesEachKindOfValue) {
  for (const ValueCase& item : kCases) {
    AttributeRecord record;
    record.value = StringSlice(Utf8ToUtf16(item.text));
    record.code = static_cast<std::uint32_t>(item.code);
    std::uint32_t value = 0;
    const bool parsed = ParseAttributeValue(record.code, record, value);
    EXPECT_EQ(parsed, item.parses) << record.code << " " << item.text;
    // A rejected row is compared only if it expects a non-zero value, as "middle" does: it fails
    // yet leaves 1.
    if (parsed || item.value != 0) {
      EXPECT_EQ(value, item.value) << record.code << " " << item.text;
    }
  }
}

// Indexes 16 and -1 give the value 0, while a colour without a name gives the index -1.
TEST(AttributeValue, NamedColoursBothWays) {
  EXPECT_EQ(GetNamedColor(5).value, Rgb(255, 0, 0));
  EXPECT_EQ(GetNamedColor(16).value, 0u);
  EXPECT_EQ(GetNamedColor(-1).value, 0u);
  EXPECT_EQ(FindNamedColor(RgbColor{Rgb(0, 128, 128)}), 14);
  EXPECT_EQ(FindNamedColor(RgbColor{Rgb(1, 2, 3)}), -1);
}

}  // namespace
}  // namespace nubrio::test
