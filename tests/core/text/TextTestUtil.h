#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "core/text/TextString.h"

namespace nubrio::test {

// The view's bytes, for comparing texts in any encoding.
inline std::string ViewBytes(const TextString& text) {
  std::span<const uint8_t> view = text.GetViewBytes();
  return std::string(view.begin(), view.end());
}

// The view of a UTF-16 text.
inline std::u16string ViewWide(const TextString& text) {
  std::span<const uint8_t> view = text.GetViewBytes();
  std::u16string wide(view.size() / 2, u'\0');
  if (!wide.empty()) {
    std::memcpy(wide.data(), view.data(), wide.size() * 2);
  }
  return wide;
}

inline TextString Wide(const char16_t* text) { return TextString(text); }

// UTF-16 text for failure messages: ASCII as it is, anything else as '?'.
inline std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t unit : text) {
    out += unit < 128 ? static_cast<char>(unit) : '?';
  }
  return out;
}

// Every character from the start, read with NextChar.
inline std::u32string ReadAll(TextString& text) {
  std::u32string chars;
  text.ClearCondition();
  for (;;) {
    uint32_t c = text.NextChar();
    if (text.GetCondition() == TextCondition::kEndOfText) {
      return chars;
    }
    chars.push_back(c);
  }
}

}  // namespace nubrio::test
