/*
 * Checks conversions that write a text into another form: character references, XML escapes,
 * script string escapes, percent codes and code page 1252. Inputs are built from literals,
 * converted, and compared as UTF-16 units, or as raw bytes where the code page of the result
 * matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/encoding/Encoding.h"
#include "core/text/TextCodecs.h"

namespace nubrio::test {
namespace {

TextString Wide(const char16_t* text) { return TextString(text); }

// Takes its text by value, since converting and selecting change it.
std::u16string Units(TextString text) {
  if (!text.ConvertToUtf16()) {
    return u"(not converted)";
  }
  text.SelectAll();
  const auto bytes = text.GetViewBytes();
  return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
}

std::string Bytes(const TextString& text) {
  const auto bytes = text.GetViewBytes();
  return std::string(bytes.begin(), bytes.end());
}

TEST(DecodeEntities, ReplacesReferencesAndLeavesTheRest) {
  TextString result;
  ASSERT_TRUE(DecodeEntities(Wide(u"&#x1F600;&#xG;&#65;&hellip;&bogus;&amp;"), result));
  EXPECT_EQ(Units(result), u"\U0001F600&#xG;A\u2026&bogus;&");
  ASSERT_TRUE(DecodeEntities(Wide(u"no references"), result));
  EXPECT_EQ(Units(result), u"no references");
}

TEST(DecodeEntities, SingleBytePagesTakeTheReplacementOnlyWhereTheyLackAByte) {
  // Page 1252 has bytes for the accented e, the ellipsis and the euro sign (E9, 85, 80). The arrow
  // becomes "<-", the en space a no-break space (A0), and the non-joiner disappears.
  TextString latin("&eacute;&hellip;&larr;&euro;&ensp;&zwnj;x", kCodePageWindows1252);
  TextString result;
  ASSERT_TRUE(DecodeEntities(latin, result));
  EXPECT_EQ(result.GetCodePage(), kCodePageWindows1252);
  EXPECT_EQ(Bytes(result), "\xE9\x85<-\x80\xA0x");
}

TEST(XmlEscape, TextAndAttributeModes) {
  TextString result;
  // In text mode '>' stays, references already present are not escaped twice, and a CDATA section
  // is copied as it is.
  ASSERT_TRUE(Xml::EscapeText(Wide(u"a<b & c > &amp; &lt;<![CDATA[<x>&]]>&quot;"), result, false));
  EXPECT_EQ(Units(result), u"a&lt;b &amp; c > &amp; &lt;<![CDATA[<x>&]]>&quot;");
  ASSERT_TRUE(Xml::EscapeText(Wide(u"\"<&>'"), result, true));
  EXPECT_EQ(Units(result), u"&quot;&lt;&amp;&gt;'");
  ASSERT_TRUE(Xml::EscapeText(Wide(u"<![CDATA[open"), result, false));
  EXPECT_EQ(Units(result), u"<![CDATA[open");
}

TEST(ScriptEscape, EncodesAndDecodesBackslashes) {
  TextString result;
  ASSERT_TRUE(Script::EscapeString(Wide(u"a\\b'c\"d\r\n\t"), result, true, true));
  EXPECT_EQ(Units(result), u"\"a\\\\b\\'c\\\"d\\r\\n\\t\"");
  TextString back;
  ASSERT_TRUE(Script::EscapeString(result, back, false, true));
  EXPECT_EQ(Units(back), u"a\\b'c\"d\r\n\t");
  EXPECT_FALSE(Script::EscapeString(Wide(u"a\\x"), result, false, false));
  EXPECT_FALSE(Script::EscapeString(Wide(u"a\\"), result, false, false));
  // A lone quote cannot serve as both ends of the string.
  EXPECT_FALSE(Script::EscapeString(Wide(u"\""), result, false, true));
}

TEST(UrlPercentCode, EncodesUtf8BytesAndDecodesThem) {
  TextString result;
  ASSERT_TRUE(Url::PercentCode(Wide(u"a b~\u00E9/-._Z9"), result, true));
  EXPECT_EQ(Units(result), u"a%20b%7E%C3%A9/-._Z9");
  // A '+' decodes to a blank, "%zz" stays because it is not hexadecimal, and the "%4" cut off by
  // the end is dropped.
  ASSERT_TRUE(Url::PercentCode(Wide(u"a+b%41%c3%a9%zz%4"), result, false));
  EXPECT_EQ(Units(result), u"a bA\u00E9%zz");
}

TEST(ToCodePage1252, ReferencesForWhatThePageLacks) {
  TextString result;
  EXPECT_TRUE(ToCodePage1252(Wide(u"\u00E9\u2026\u0416\U0001F600"), result));
  EXPECT_EQ(result.GetCodePage(), kCodePageWindows1252);
  EXPECT_EQ(Bytes(result), "\xE9\x85&#1046;&#128512;");
  // The return value tells whether a reference had to be written, not whether the conversion
  // worked.
  EXPECT_FALSE(ToCodePage1252(Wide(u"plain"), result));
  EXPECT_EQ(Bytes(result), "plain");
}

}  // namespace
}  // namespace nubrio::test
