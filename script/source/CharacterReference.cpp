#include "script/source/CharacterReference.h"

#include "core/keywords/CharEntityTable.h"

namespace nubrio {

namespace {

// The longest text a reference can take, ";" included.
constexpr std::size_t kLongestReference = 15;

}  // namespace

// The references are those the mark-up's entity decoding reads
// (ParseCharReference); a token cut by the end of the text is read as if
// its ";" followed.
bool ReadCharacterReferenceAt(std::u16string_view text, bool semicolonOptionalAtEnd, CharacterReference& reference) {
  reference = {};
  std::uint32_t consumed = 0;
  std::uint32_t code = ParseCharReference(text, consumed);
  if (consumed == 0 && semicolonOptionalAtEnd && text.size() < kLongestReference) {
    char16_t terminated[kLongestReference];
    text.copy(terminated, text.size());
    terminated[text.size()] = u';';
    code = ParseCharReference(std::u16string_view(terminated, text.size() + 1), consumed);
    consumed = consumed == text.size() + 1 ? consumed - 1 : 0;
  }
  if (consumed == 0) {
    return false;
  }
  reference.codePoint = code;
  reference.length = consumed;
  return true;
}

std::uint32_t EncodeUtf16(char32_t codePoint, char16_t (&units)[2]) {
  if (codePoint < 0x10000) {
    units[0] = static_cast<char16_t>(codePoint);
    return 1;
  }
  const char32_t offset = codePoint - 0x10000;
  units[0] = static_cast<char16_t>(0xD800 + (offset >> 10));
  units[1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
  return 2;
}

}  // namespace nubrio
