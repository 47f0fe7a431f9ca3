/*
 * Converts between the library's UTF-16 strings and TextString, and compares and splits names and
 * paths. A failed conversion and a missing string resource both give an empty string, so callers
 * cannot tell them from empty text.
 */
#include "library/LibraryText.h"

#include "core/encoding/LanguageTable.h"

namespace nubrio {

namespace {

// Only A to Z change, so 'A' (65) becomes 'a' (97) while accented letters must match exactly.
char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

TextString ToTextString(std::u16string_view text) {
  TextString result;
  result.AssignRaw(text.data(), text.size() * sizeof(char16_t), WidthClass::kUtf16, kCodePageUtf16);
  return result;
}

std::u16string ToUtf16(const TextString& text) {
  // The conversion works in place, so it is done on a copy.
  TextString copy(text);
  if (!copy.ConvertToUtf16()) {
    return {};
  }
  const char16_t* wide = copy.GetWide();
  return wide != nullptr ? std::u16string(wide, copy.GetByteLength() / 2) : std::u16string();
}

std::u16string DecodeBytes(std::span<const uint8_t> bytes, int32_t codePage) {
  TextString text;
  // A negative code page stands for an unknown one and is read as 1252.
  text.AssignBytes(bytes.data(), bytes.size(), codePage < 0 ? 1252 : codePage);
  return ToUtf16(text);
}

std::u16string LoadLibraryString(uint32_t id) {
  const char16_t* text = GetStringResource(id);
  return text != nullptr ? std::u16string(text) : std::u16string();
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

bool StartsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

std::u16string_view FileNameOf(std::u16string_view path) {
  size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::u16string_view ExtensionOf(std::u16string_view path) {
  // Only the file name is searched, so a dot in a folder name, as in "a.b/book", gives no
  // extension.
  std::u16string_view name = FileNameOf(path);
  size_t dot = name.find_last_of(u'.');
  return dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot + 1);
}

}  // namespace nubrio
