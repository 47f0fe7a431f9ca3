/*
 * Converts names between UTF-16 and UTF-8 and compares them by folded case. Both converters give
 * up on the whole name at the first bad unit and never put in a replacement character. They also
 * refuse a zero, which would end the name early in a host call.
 */
#include "platform/fs/HostName.h"

#include <cstdint>

namespace nubrio::platform {

namespace {

// Does not check the code, so the caller must have ruled out surrogates. 0xE9 becomes the bytes C3
// A9.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at text[at]; 0xFFFFFFFF when it is invalid,
// overlong, a surrogate or cut short.
char32_t DecodeUtf8(std::string_view text, size_t& at) {
  constexpr char32_t kBad = 0xFFFFFFFF;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(at);
  // The lead byte's high bits give the length; a continuation byte or a lead of F8 and above gives
  // 0.
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || text.size() - at < length) {
    return kBad;
  }
  // Drops the length bits: for two bytes the mask is 0x1F, for three 0x0F, for four 0x07.
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      return kBad;
    }
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // Smallest code each length may carry. C0 AF decodes to 0x2F, below 0x80, and is refused as
  // overlong.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return kBad;
  }
  at += length;
  return code;
}

}  // namespace

std::optional<std::string> Utf16ToHostName(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (unit == 0) {
      return std::nullopt;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
        return std::nullopt;
      }
      // Joins the pair and steps over its low half: D83D DE00 gives 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return std::nullopt;
    }
    AppendUtf8(out, unit);
  }
  return out;
}

std::optional<std::u16string> HostNameToUtf16(std::string_view name) {
  std::u16string out;
  out.reserve(name.size());
  size_t at = 0;
  while (at < name.size()) {
    char32_t code = DecodeUtf8(name, at);
    if (code == 0xFFFFFFFF || code == 0) {
      return std::nullopt;
    }
    // The reverse split: 0x1F600 less 0x10000 is 0xF600, giving D83D and DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
  }
  return out;
}

char16_t FoldNameUnit(char16_t unit) {
  bool asciiUpper = unit >= u'A' && unit <= u'Z';
  // 0xD7 is the multiplication sign, which sits among the capitals but has no small form.
  bool latinUpper = unit >= 0xC0 && unit <= 0xDE && unit != 0xD7;
  return asciiUpper || latinUpper ? static_cast<char16_t>(unit + 0x20) : unit;
}

bool NamesEqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  // Folding maps one unit to one unit, so names of different lengths cannot be equal.
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldNameUnit(a[i]) != FoldNameUnit(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace nubrio::platform
