/*
 * Turns a language identifier into its tag and stores that as UTF-16 text in the caller's string.
 */
#include "core/encoding/LanguageName.h"

#include <string_view>

#include "core/encoding/LanguageTable.h"

namespace nubrio {

namespace {

constexpr uint32_t kSublanguageBits = 0xFC00;
constexpr uint32_t kDefaultSublanguage = 0x400;

}  // namespace

void GetLanguageName(uint32_t lcid, TextString& name) {
  size_t length = 0;
  const char16_t* tag = LanguageTable::FindNameByLcid(lcid, length);
  if (tag == nullptr && (lcid & kSublanguageBits) == 0) {
    tag = LanguageTable::FindNameByLcid(lcid | kDefaultSublanguage, length);
  }
  // 0x0007 has no row but yields "de" through 0x0407; 0x0999 finds nothing and becomes "neutral".
  std::u16string_view text = tag != nullptr ? std::u16string_view(tag, length) : u"neutral";
  name.AssignRaw(text.data(), text.size() * sizeof(char16_t), WidthClass::kUtf16, kCodePageUtf16);
}

}  // namespace nubrio
