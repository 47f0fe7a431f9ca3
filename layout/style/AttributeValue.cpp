/*
 * Turns the text of a markup attribute into one 32-bit number. ParseAttributeValue trims the
 * blanks and passes the text to ParseByCode, where the attribute's code picks the parser: decimal,
 * signed step, length with unit, colour, or keyword through a small table. Lengths and signed
 * numbers share the word with unit or flag bits, so a reader must mask these off. The result tells
 * whether the value counts; after false the value must not be used, as it may or may not have been
 * written.
 */
#include "layout/style/AttributeValue.h"

#include <array>
#include <string_view>

#include "core/encoding/LanguageTable.h"
#include "core/keywords/AttributeKeyword.h"
#include "core/keywords/MarkupName.h"
#include "core/text/TextString.h"
#include "layout/markup/ItemSource.h"
#include "layout/style/StyleLength.h"
#include "platform/AsciiDigits.h"

namespace nubrio {
namespace {

using N = MarkupName;
using K = AttributeKeyword;
using Text = std::u16string_view;

// Written as 0xRRGGBB. The order is bound to the keyword codes: ParseColor takes codes 1 to 16 as
// entries 0 to 15, so entries can't be moved alone.
constexpr std::array<std::uint32_t, kNamedColorCount> kNamedColors = {
    0x000000, 0xC0C0C0, 0x808080, 0xFFFFFF, 0x800000, 0xFF0000, 0x800080, 0xFF00FF,
    0x008000, 0x00FF00, 0x808000, 0xFFFF00, 0x000080, 0x0000FF, 0x008080, 0x00FFFF,
};

// Goes through Set, so the tables and parsers here needn't know how RgbColor lays out its value.
RgbColor FromHex(std::uint32_t rrggbb) {
  RgbColor color;
  color.Set(static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8),
            static_cast<std::uint8_t>(rrggbb));
  return color;
}

std::uint32_t Keyword(Text text) { return static_cast<std::uint32_t>(LookupAttributeKeyword(text)); }

bool ParseDecimalText(Text text, std::uint32_t& value) {
  return ParseDecimal(text.data(), static_cast<std::uint32_t>(text.size()), value);
}

// "+n" and "-n" as a step: the signed number with bit 30 set and the unit
// bits clear; plain digits as they are.
bool ParseStep(Text text, std::uint32_t flag, std::uint32_t& value) {
  // An empty text also goes this way and is refused by ParseDecimal; testing it first keeps
  // text[0] valid.
  if (text.empty() || (text[0] != u'+' && text[0] != u'-')) {
    return ParseDecimalText(text, value);
  }
  std::uint32_t magnitude = 0;
  if (!ParseDecimalText(text.substr(1), magnitude)) {
    return false;
  }
  // The negative is a two's complement number, -2 being 0xFFFFFFFE, so its high bits must be
  // masked before the flag goes in or they would read as unit bits. A sign with no digits after it
  // has already failed.
  const std::uint32_t number = text[0] == u'-' ? 0u - magnitude : magnitude;
  value = flag == StyleLength::kStep ? (number & ~(StyleLength::kUnitBits | StyleLength::kStep)) | flag
                                     : (number & StyleLength::kNumberBits) | flag;
  return true;
}

// A position of nothing but capital X succeeds with the unresolved mark, so a caller can tell it
// from an absent attribute. The empty text is tested apart because the search would find no other
// character in it either.
bool ParseFilePosition(Text text, std::uint32_t& value) {
  if (!text.empty() && text.find_first_not_of(u'X') == Text::npos) {
    value = kUnresolvedFilePosition;
    return true;
  }
  return ParseStep(text, StyleLength::kPosition, value);
}

// Only the text is folded, and only A to Z, so the suffix must be given in lower case.
bool EndsWithFolded(Text text, Text suffix) {
  if (text.size() < suffix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char16_t c = text[text.size() - suffix.size() + i];
    if (c >= u'A' && c <= u'Z') {
      c = static_cast<char16_t>(c + (u'a' - u'A'));
    }
    if (c != suffix[i]) {
      return false;
    }
  }
  return true;
}

// A bare number and one in pt are both absolute; "50%" gives 50 with the percent bits and "2em"
// gives 2 with the relative ones. Signs and fractions are refused, since ParseDecimal takes digits
// only.
bool ParseLength(Text text, std::uint32_t& value) {
  std::uint32_t unit = StyleLength::kAbsolute;
  std::size_t suffix = 0;
  if (EndsWithFolded(text, u"%")) {
    unit = StyleLength::kPercent;
    suffix = 1;
  } else if (EndsWithFolded(text, u"em")) {
    unit = StyleLength::kRelative;
    suffix = 2;
  } else if (EndsWithFolded(text, u"pt")) {
    suffix = 2;
  }
  const char16_t* number = text.data();
  auto length = static_cast<std::uint32_t>(text.size() - suffix);
  // Allows blanks between number and unit, as in "12 pt"; those at the outer ends are gone by now.
  TrimWhiteSpace(number, length, false, true);
  std::uint32_t magnitude = 0;
  // The limit keeps the number within the low 28 bits, out of the way of the unit joined to it
  // below.
  if (!ParseDecimal(number, length, magnitude) || magnitude > 0x0FFFFFFF) {
    return false;
  }
  value = magnitude | unit;
  return true;
}

bool ParseColor(Text text, std::uint32_t& value) {
  if (!text.empty() && text[0] == u'#' && (text.size() == 4 || text.size() == 7)) {
    std::uint32_t rgb = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
      const int value = platform::HexDigitValue(text[i]);
      if (value < 0) {
        return false;
      }
      const auto digit = static_cast<std::uint32_t>(value);
      // The short form doubles each digit, since 17 times a digit repeats it: F gives FF. So
      // "#F80" becomes FF8800, while six digits are shifted in one by one.
      rgb = text.size() == 4 ? (rgb << 8) | (digit * 17) : (rgb << 4) | digit;
    }
    value = FromHex(rgb).value;
    return true;
  }
  // Anything not in one of the two # forms is tried as a colour name, and keywords beyond the
  // sixteen colours are refused.
  const std::uint32_t keyword = Keyword(text);
  if (keyword < 1 || keyword > kNamedColorCount) {
    return false;
  }
  value = GetNamedColor(static_cast<std::int32_t>(keyword - 1)).value;
  return true;
}

// The keyword's value by a table of {keyword, value}; false when absent.
template <std::size_t kCount>
bool MapKeyword(Text text, const std::array<std::pair<K, std::uint32_t>, kCount>& map, std::uint32_t& value) {
  const auto keyword = static_cast<K>(Keyword(text));
  for (const auto& [name, mapped] : map) {
    if (name == keyword) {
      value = mapped;
      return true;
    }
  }
  return false;
}

constexpr std::array<std::pair<K, std::uint32_t>, 5> kAlignments = {
    {{K::Left, 1}, {K::Center, 3}, {K::Right, 2}, {K::Justify, 4}, {K::Poetry, 5}}};
constexpr std::array<std::pair<K, std::uint32_t>, 7> kVerticalAlignments = {{{K::Top, 0},
                                                                             {K::Middle, 1},
                                                                             {K::Bottom, 2},
                                                                             {K::Baseline, 3},
                                                                             {K::Texttop, 4},
                                                                             {K::Absmiddle, 9},
                                                                             {K::Absbottom, 10}}};
// The shapes all map to 0, so the lookup only checks that the word is a known shape.
constexpr std::array<std::pair<K, std::uint32_t>, 4> kShapes = {
    {{K::Circle, 0}, {K::Rect, 0}, {K::Poly, 0}, {K::Default, 0}}};
constexpr std::array<std::pair<K, std::uint32_t>, 2> kMethods = {{{K::Get, 1}, {K::Post, 0}}};
constexpr std::array<std::pair<K, std::uint32_t>, 3> kEncodings = {
    {{K::Xml, 0}, {K::MultipartFormData, 2}, {K::ApplicationXWwwFormUrlencoded, 1}}};

bool ParseByCode(N code, Text text, std::uint32_t& value) {
  switch (code) {
    case N::Accesskey:
      // One UTF-16 unit exactly; the value is its code.
      if (text.size() != 1) {
        return false;
      }
      value = text[0];
      return true;
    case N::Checked:
    case N::Disabled:
    case N::Readonly:
    case N::Multiple:
    case N::Selected:
    case N::Inline:
    case N::VrpNu:
      // Presence alone sets these flags. The text isn't looked at, so an empty value or "no" gives
      // 1 as well.
      value = 1;
      return true;
    case N::Span:
    case N::Recindex:
    case N::Border:
    case N::Cellspacing:
    case N::Cellpadding:
    case N::Colspan:
    case N::Rowspan:
    case N::Maxlength:
    case N::Hspace:
    case N::Vspace:
    case N::Lorecindex:
    case N::Hirecindex:
    case N::Descent:
      return ParseDecimalText(text, value);
    case N::Size:
    case N::Tabindex:
      return ParseStep(text, StyleLength::kStep, value);
    case N::Filepos:
      return ParseFilePosition(text, value);
    case N::Width:
    case N::Height:
    case N::Topmargin:
    case N::Leftmargin:
    case N::Rightmargin:
    case N::Bottommargin:
      return ParseLength(text, value);
    case N::Color:
    case N::Bgcolor:
    case N::Bordercolor:
      return ParseColor(text, value);
    case N::Align:
      return MapKeyword(text, kAlignments, value);
    case N::Valign:
      return MapKeyword(text, kVerticalAlignments, value);
    case N::VrpPageRole:
      // Only a page top or bottom is a role; the others are kept but refused.
      return MapKeyword(text, kVerticalAlignments, value) && (value == 0 || value == 2);
    case N::Shape:
      return MapKeyword(text, kShapes, value);
    case N::Method:
      return MapKeyword(text, kMethods, value);
    case N::Enctype:
    case N::Encoding:
      return MapKeyword(text, kEncodings, value);
    case N::Lang:
    case N::XmlLang:
      // A language that isn't found comes back as 0 and counts as no value.
      value = LanguageTable::FindLcidIgnoringCase(text.data(), text.size());
      return value != 0;
    case N::VrpAutoSubmit:
    case N::VrpPersistent:
      // The answer is the return value itself: true for yes only, with value left as it was.
      return static_cast<K>(Keyword(text)) == K::Yes;
    case N::InputRestrict:
      value = Keyword(text);
      return value != 0;
    default:
      return false;
  }
}

}  // namespace

bool ParseAttributeValue(std::uint32_t code, const AttributeRecord& attribute, std::uint32_t& value) {
  const char16_t* text = attribute.value.Data();
  std::uint32_t length = attribute.value.Length();
  // An attribute without a value may have no text. An empty one stands in for it, so that flags
  // such as Checked still give 1 and the other parsers get a valid pointer.
  if (text == nullptr) {
    text = u"";
    length = 0;
  }
  TrimWhiteSpace(text, length, true, true);
  return ParseByCode(static_cast<N>(code), Text(text, length), value);
}

// Compares RgbColor with RgbColor, as the table's RRGGBB order need not be that of the stored
// value.
std::int32_t FindNamedColor(RgbColor color) {
  for (std::uint32_t i = 0; i < kNamedColorCount; ++i) {
    if (FromHex(kNamedColors[i]) == color) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

RgbColor GetNamedColor(std::int32_t index) {
  // The -1 that FindNamedColor gives for an unnamed colour also ends in black here.
  return index >= 0 && index < static_cast<std::int32_t>(kNamedColorCount) ? FromHex(kNamedColors[index])
                                                                            : FromHex(0);
}

bool ParseDecimal(const char16_t* text, std::uint32_t count, std::uint32_t& value) {
  if (count == 0) {
    return false;
  }
  std::uint64_t number = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (text[i] < u'0' || text[i] > u'9') {
      return false;
    }
    number = number * 10 + (text[i] - u'0');
    // Tested after each digit, so the 64-bit number can't itself overflow: 4294967295 passes and
    // 4294967296 fails. The value is written on success only.
    if (number > 0xFFFFFFFF) {
      return false;
    }
  }
  value = static_cast<std::uint32_t>(number);
  return true;
}

// Moves the caller's pointer and length and leaves the characters alone. A text of blanks is used
// up by the first loop, and the length test then stops the second.
void TrimWhiteSpace(const char16_t*& text, std::uint32_t& length, bool front, bool back) {
  while (front && length > 0 && IsBlankChar(text[0])) {
    ++text;
    --length;
  }
  while (back && length > 0 && IsBlankChar(text[length - 1])) {
    --length;
  }
}

}  // namespace nubrio
