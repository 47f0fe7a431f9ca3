/*
 * Recognises, takes apart and builds the anchor names of the list pages. The two tests look at the
 * leading characters alone, so a name that passes may still carry no usable language;
 * ParseWordListLanguage is strict and reads back what WriteWordListAnchorName puts together.
 */
#include "pages/list/ListPageAnchors.h"

#include <string>

namespace nubrio {

bool IsWordListAnchorName(std::u16string_view name) { return name.starts_with(kWordListAnchorName); }

bool IsSearchHistoryAnchorName(std::u16string_view name) { return name.starts_with(kSearchHistoryAnchorName); }

std::int64_t ParseWordListLanguage(const StringSlice& name) {
  std::u16string_view rest = name.View();
  if (!rest.starts_with(kWordListAnchorName)) {
    return -1;
  }
  rest.remove_prefix(kWordListAnchorName.size());
  if (rest.size() < 2 || rest.front() != u'&') {
    return -1;
  }
  rest.remove_prefix(1);
  // Ten digits hold every 32-bit value; a longer field is no language.
  if (rest.size() > 10) {
    return -1;
  }
  std::int64_t value = 0;
  for (char16_t unit : rest) {
    if (unit < u'0' || unit > u'9') {
      return -1;
    }
    value = value * 10 + (unit - u'0');
  }
  // Ten digits can reach 9999999999, which the 64-bit sum holds, so one check at the end is
  // enough: 4294967295 passes and 4294967296 gives -1.
  return value <= 0xFFFFFFFF ? value : -1;
}

bool WriteWordListAnchorName(std::uint32_t language, StringSlice& anchor) {
  const std::string digits = std::to_string(language);
  anchor = StringSlice(kWordListAnchorName);
  return anchor.AppendChars(u"&") && anchor.AppendChars(std::u16string(digits.begin(), digits.end()));
}

}  // namespace nubrio
