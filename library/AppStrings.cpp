/*
 * Copies string-table texts into the caller's string or slice, and answers platform checks by
 * comparing the device's platform type.
 */
#include "library/AppStrings.h"

#include "core/encoding/LanguageTable.h"
#include "core/system/ShellApi.h"
#include "core/text/StringSlice.h"
#include "core/text/TextString.h"

namespace nubrio {

bool AppStrings::Load(std::uint32_t id, TextString& out) {
  const char16_t* text = GetStringResource(id);
  if (text == nullptr) {
    out.Clear();
    out.MarkAsUtf16();
    return false;
  }
  out.AssignWide(text);
  // False here means the text was found but out is not OK after the copy.
  return out.IsOk();
}

bool AppStrings::LoadSlice(std::uint32_t id, StringSlice& out) {
  const char16_t* text = GetStringResource(id);
  // Cleared before the lookup, because AppendChars adds to what is there.
  out.Clear();
  if (text == nullptr) {
    return false;
  }
  return out.AppendChars(std::u16string_view(text));
}

bool IsSmartphone() { return GetPlatformType() == PlatformType::kSmartphone; }

bool IsPlatformZero() { return GetPlatformType() == PlatformType::kOther; }

}  // namespace nubrio
