/*
 * Converts text to and from the escaped forms of mark-up, script strings and URLs, and into code
 * page 1252. The entity, XML and script codecs share one path: ReadUnits makes a UTF-16 copy of
 * the source, a loop builds a second UTF-16 text from it, and Finish converts that to the source's
 * code page and moves it into the result. The percent codecs loop over UTF-8 bytes instead and
 * join the path at Finish. ToCodePage1252 builds its text in that code page from the start and so
 * has no use for Finish.
 */
#include "core/text/TextCodecs.h"

#include <string_view>

#include "core/encoding/Encoding.h"
#include "core/keywords/CharEntityTable.h"
#include "platform/AsciiDigits.h"

namespace nubrio {
namespace {

// The source's view as UTF-16 units, kept in holder.
bool ReadUnits(const TextString& source, TextString& holder, std::u16string_view& units) {
  // On success units points into holder's own bytes, so holder must outlive it and stay unchanged
  // while it is read.
  holder = source;
  if (!holder.IsOk() || !holder.ConvertToUtf16()) {
    return false;
  }
  holder.SelectAll();
  const std::span<const uint8_t> bytes = holder.GetViewBytes();
  units = {reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2};
  return true;
}

// An empty UTF-16 text to build a result in.
void StartUnits(TextString& out) {
  out.Reset();
  out.SetCodePage(kCodePageUtf16);
}

void AppendAscii(TextString& out, std::string_view text) {
  for (char c : text) {
    out.AppendChar(static_cast<unsigned char>(c));
  }
}

void AppendUnits(TextString& out, std::u16string_view units) {
  for (char16_t unit : units) {
    out.AppendChar(unit);
  }
}

// Hands the built text over as the result, in codePage.
bool Finish(TextString& built, int32_t codePage, TextString& result) {
  built.SelectAll();
  // A code page of zero or less, like UTF-16 itself, leaves the built text unconverted.
  if (codePage > 0 && codePage != kCodePageUtf16 && !built.ConvertToCodePage(codePage)) {
    return false;
  }
  built.SelectAll();
  if (!built.IsOk()) {
    return false;
  }
  // The result is written only here, after the conversion has succeeded, so a failure above leaves
  // the caller's text as it was.
  result = std::move(built);
  return result.IsOk();
}

bool StartsWith(std::u16string_view text, std::size_t at, std::u16string_view prefix) {
  // The substring is clipped at the end of the text, so a prefix that would run past it compares
  // unequal. The position itself must not lie beyond the end, or substr throws.
  return text.substr(at, prefix.size()) == prefix;
}

bool KeepsInUrl(uint8_t byte) {
  return byte == '-' || byte == '.' || byte == '/' || byte == '_' || (byte >= '0' && byte <= '9') ||
         (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// Works byte by byte on the UTF-8 form, so a character outside ASCII gives one escape for each of
// its bytes: U+00E9 is C3 A9 and becomes "%C3%A9". A '+' becomes "%2B", which keeps it apart from
// the '+' that PercentDecode reads as a space.
bool PercentEncode(const TextString& source, TextString& result) {
  TextString utf8 = source;
  if (!utf8.IsOk() || !utf8.ConvertToCodePage(kCodePageUtf8)) {
    return false;
  }
  utf8.SelectAll();
  static constexpr char kDigits[] = "0123456789ABCDEF";
  TextString built;
  StartUnits(built);
  for (uint8_t byte : utf8.GetViewBytes()) {
    if (KeepsInUrl(byte)) {
      built.AppendChar(byte);
    } else {
      const char escape[] = {'%', kDigits[byte >> 4], kDigits[byte & 15]};
      AppendAscii(built, std::string_view(escape, 3));
    }
  }
  return Finish(built, source.GetCodePage(), result);
}

bool PercentDecode(const TextString& source, TextString& result) {
  TextString utf8 = source;
  if (!utf8.IsOk() || !utf8.ConvertToCodePage(kCodePageUtf8)) {
    return false;
  }
  utf8.SelectAll();
  const std::span<const uint8_t> in = utf8.GetViewBytes();
  TextString bytes;
  bytes.SetCodePage(kCodePageUtf8);
  // Bytes are collected first and converted only after the loop, because one character may be
  // spread over several escapes.
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%') {
      // This check keeps the two digit reads below inside the input; a '%' with fewer than two
      // bytes after it ends the decoding.
      if (in.size() - i < 3) {
        break;
      }
      const int high = platform::HexDigitValue(static_cast<unsigned char>(in[i + 1]));
      const int low = platform::HexDigitValue(static_cast<unsigned char>(in[i + 2]));
      // "%41" gives 4 << 4 | 1 = 0x41, the letter 'A'. If either digit is invalid, the '%' is
      // copied as it stands and the bytes after it are read on their own.
      if (high >= 0 && low >= 0) {
        const uint8_t byte = static_cast<uint8_t>(high << 4 | low);
        bytes.AppendEncoded(&byte, 1, kCodePageUtf8);
        i += 2;
        continue;
      }
    }
    const uint8_t byte = in[i] == '+' ? ' ' : in[i];
    bytes.AppendEncoded(&byte, 1, kCodePageUtf8);
  }
  if (!bytes.IsOk() || !bytes.ConvertToUtf16()) {
    return false;
  }
  return Finish(bytes, source.GetCodePage(), result);
}

// Whether a single-byte code page has a byte for the character.
bool HasByteIn(uint32_t c, int32_t codePage) {
  if (codePage == kCodePageWindows1252) {
    // Zero is also the fallback for a character without a byte, so U+0000, whose byte really is
    // zero, has to be accepted separately.
    return c == 0 || UnicodeToCp1252Byte(c, 0) != 0;
  }
  if (c > 0xFFFF) {
    return false;
  }
  const char16_t unit = static_cast<char16_t>(c);
  uint8_t byte = 0;
  size_t size = 1;
  bool usedDefault = false;
  // One byte of room is enough for a single-byte code page. A conversion that had to use the
  // default character counts as having no byte.
  return ConvertFromWide(std::span<const char16_t>(&unit, 1), codePage, &byte, size, &usedDefault) && !usedDefault;
}

bool IsSingleByte(int32_t codePage) {
  // UTF-16 and UTF-8 can write every character, so they are ruled out whatever their width class.
  return codePage != kCodePageUtf16 && codePage != kCodePageUtf8 &&
         GetWidthClassOfCodePage(codePage) == WidthClass::kSingleByte;
}

}  // namespace

bool DecodeEntities(const TextString& source, TextString& result) {
  TextString holder;
  std::u16string_view text;
  if (!ReadUnits(source, holder, text)) {
    return false;
  }
  if (text.find(u'&') == std::u16string_view::npos) {
    result = source;
    return result.IsOk();
  }
  const int32_t codePage = source.GetCodePage();
  const bool singleByte = IsSingleByte(codePage);
  TextString built;
  StartUnits(built);
  for (std::size_t i = 0; i < text.size();) {
    uint32_t consumed = 0;
    // A consumed count of zero means that no reference starts here, and the '&' is then copied
    // like any other unit.
    const uint32_t c = text[i] == u'&' ? ParseCharReference(text.substr(i), consumed) : 0;
    if (consumed == 0) {
      built.AppendChar(text[i++]);
      continue;
    }
    // Moving past the whole reference means its result is never decoded again: "&amp;lt;" becomes
    // "&lt;", not "<".
    i += consumed;
    if (singleByte && !HasByteIn(c, codePage)) {
      AppendUnits(built, CharEntityTable::GetRow(CharEntityTable::Find(c)));
    } else {
      built.AppendChar(c);
    }
  }
  return Finish(built, codePage, result);
}

namespace Xml {

bool EscapeText(const TextString& source, TextString& result, bool attributeMode) {
  TextString holder;
  std::u16string_view text;
  if (!ReadUnits(source, holder, text)) {
    return false;
  }
  TextString built;
  StartUnits(built);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // In text mode "&lt;" passes through unchanged, while "&#65;" is not one of the four and
    // becomes "&amp;#65;". Attribute mode escapes each '&', so there "&lt;" becomes "&amp;lt;".
    if (c == u'&' && (attributeMode || !(StartsWith(text, i, u"&quot;") || StartsWith(text, i, u"&amp;") ||
                                         StartsWith(text, i, u"&lt;") || StartsWith(text, i, u"&gt;")))) {
      AppendAscii(built, "&amp;");
    } else if (c == u'<' && !attributeMode && StartsWith(text, i, u"<![CDATA[")) {
      const std::size_t close = text.find(u"]]>", i);
      // A section that is never closed runs to the end of the text. This branch has to come before
      // the plain '<' test, which would otherwise escape the section's opening.
      const std::size_t end = close == std::u16string_view::npos ? text.size() : close + 3;
      AppendUnits(built, text.substr(i, end - i));
      // One less than the end, because the loop's own increment moves on to the unit after the
      // section.
      i = end - 1;
    } else if (c == u'<') {
      AppendAscii(built, "&lt;");
    } else if (c == u'>' && attributeMode) {
      AppendAscii(built, "&gt;");
    } else if (c == u'"' && attributeMode) {
      AppendAscii(built, "&quot;");
    } else {
      built.AppendChar(c);
    }
  }
  return Finish(built, source.GetCodePage(), result);
}

}  // namespace Xml

namespace Script {

bool EscapeString(const TextString& source, TextString& result, bool encode, bool quote) {
  TextString holder;
  std::u16string_view text;
  if (!ReadUnits(source, holder, text)) {
    return false;
  }
  TextString built;
  StartUnits(built);
  if (encode) {
    if (quote) {
      built.AppendChar(u'"');
    }
    for (char16_t c : text) {
      switch (c) {
        case u'\\':
        case u'\'':
        case u'"':
          built.AppendChar(u'\\');
          built.AppendChar(c);
          break;
        case u'\r':
          AppendAscii(built, "\\r");
          break;
        case u'\n':
          AppendAscii(built, "\\n");
          break;
        case u'\t':
          AppendAscii(built, "\\t");
          break;
        default:
          built.AppendChar(c);
          break;
      }
    }
    if (quote) {
      built.AppendChar(u'"');
    }
    return Finish(built, source.GetCodePage(), result);
  }
  if (quote) {
    // Both enclosing characters must be present, and the length check also keeps the subtraction
    // below from wrapping. Which characters they are is not checked.
    if (text.size() < 2) {
      return false;
    }
    text = text.substr(1, text.size() - 2);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\') {
      built.AppendChar(text[i]);
      continue;
    }
    // Steps onto the escaped character; a backslash that ends the text has none and fails the
    // decoding.
    if (++i == text.size()) {
      return false;
    }
    switch (text[i]) {
      case u'\\':
      case u'\'':
      case u'"':
        built.AppendChar(text[i]);
        break;
      case u'r':
        built.AppendChar(u'\r');
        break;
      case u'n':
        built.AppendChar(u'\n');
        break;
      case u't':
        built.AppendChar(u'\t');
        break;
      default:
        return false;
    }
  }
  return Finish(built, source.GetCodePage(), result);
}

}  // namespace Script

namespace Url {

bool PercentCode(const TextString& source, TextString& result, bool encode) {
  return encode ? PercentEncode(source, result) : PercentDecode(source, result);
}

}  // namespace Url

bool ToCodePage1252(const TextString& source, TextString& result) {
  TextString holder;
  std::u16string_view text;
  if (!ReadUnits(source, holder, text)) {
    // The return value tells whether references were written, not whether the call succeeded, so a
    // failure also returns false, with an empty result.
    result.Reset();
    return false;
  }
  TextString built;
  built.SetCodePage(kCodePageWindows1252);
  bool referenced = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair so that it gives one reference: D83D DE00 is 0x10000 + (0x3D << 10)
      // + 0x200 = 0x1F600, written as "&#128512;". The increment inside the expression skips the
      // second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    const uint8_t byte = c <= 0xFFFF ? UnicodeToCp1252Byte(c, 0) : 0;
    // A zero byte means the character has no place in the code page, except for U+0000 itself.
    if (byte != 0 || c == 0) {
      built.AppendEncoded(&byte, 1, kCodePageWindows1252);
      continue;
    }
    referenced = true;
    AppendAscii(built, "&#");
    built.AppendNumber(c, 10);
    built.AppendChar(';');
  }
  built.SelectAll();
  result = std::move(built);
  return referenced;
}

}  // namespace nubrio
