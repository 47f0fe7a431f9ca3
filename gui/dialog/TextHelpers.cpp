/*
 * Converts between the program's texts and UTF-16 strings, loads string-table texts and replaces
 * markers in them.
 */
#include "gui/dialog/TextHelpers.h"

#include "core/encoding/LanguageTable.h"

namespace nubrio {

std::u16string WideText(const TextString& text) {
  // Conversion changes the text it is called on, so it runs on a copy and the caller's text stays
  // as it was.
  TextString copy(text);
  if (!copy.ConvertToUtf16()) {
    return {};
  }
  const char16_t* wide = copy.GetWide();
  return wide != nullptr ? std::u16string(wide, copy.GetCharCount()) : std::u16string();
}

void AssignUtf16(TextString& out, std::u16string_view text) {
  // A view need not end in a null, and AssignWide gets only a pointer, so a terminated copy is
  // made first.
  const std::u16string terminated(text);
  out.AssignWide(terminated.c_str());
}

std::u16string LoadText(std::uint32_t id) {
  const char16_t* text = GetStringResource(id);
  return text != nullptr ? std::u16string(text) : std::u16string();
}

std::u16string ReplaceAll(std::u16string text, std::u16string_view marker, std::u16string_view insert) {
  if (marker.empty()) {
    return text;
  }
  // The search goes on behind the inserted text, so an insert that contains the marker cannot loop
  // forever.
  for (size_t at = text.find(marker); at != std::u16string::npos; at = text.find(marker, at + insert.size())) {
    text.replace(at, marker.size(), insert);
  }
  return text;
}

}  // namespace nubrio
