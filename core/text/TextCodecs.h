#pragma once

// The escaped forms text takes between mark-up, scripts, URLs, forms and
// files. Each codec reads the source's view and writes a new text into
// result; the source is never changed. Where nothing needs changing the
// result is a copy of the source.

#include <cstdint>

#include "core/text/TextString.h"

namespace nubrio {

// Replaces each named, decimal ("&#" digits ";") and hexadecimal ("&#x"
// digits ";") character reference by its character; what is not a
// reference stays as written. In a single-byte code page a character that
// has no byte there is written as its table replacement (nothing when it
// has none). False when memory runs out.
[[nodiscard]] bool DecodeEntities(const TextString& source, TextString& result);

namespace Xml {
// Attribute mode: '"', '<', '>' and '&' become references. Text mode: '&'
// unless it starts one of the four references, '<' unless it starts a
// CDATA section, whose content passes through up to its "]]>".
[[nodiscard]] bool EscapeText(const TextString& source, TextString& result, bool attributeMode);
}  // namespace Xml

namespace Script {
// Encoding puts a backslash before '\', '\'' and '"' and writes CR, LF and
// tab as \r, \n and \t; with quote the result is enclosed in double quotes.
// Decoding undoes that (with quote the first and last characters are
// removed first); any other escaped character fails the whole decoding.
[[nodiscard]] bool EscapeString(const TextString& source, TextString& result, bool encode, bool quote);
}  // namespace Script

namespace Url {
// Encoding keeps '-', '.', '/', '_', digits and ASCII letters of the UTF-8
// bytes and writes every other byte as '%' and two hexadecimal digits.
// Decoding reads "%XX" as a byte and '+' as a space, then the bytes as
// UTF-8; the result is in the source's code page.
[[nodiscard]] bool PercentCode(const TextString& source, TextString& result, bool encode);
}  // namespace Url

// The text in code page 1252, each character that has no byte there
// written as "&#" decimal ";"; true when at least one such reference was
// written.
[[nodiscard]] bool ToCodePage1252(const TextString& source, TextString& result);

}  // namespace nubrio
