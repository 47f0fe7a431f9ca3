#include "platform/text/Casing.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace nubrio::platform {

namespace {

// The C library's case tables of a UTF-8 locale, whatever locale the
// process runs in; null when the host has none.
locale_t CaseLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

WCHAR CharLowerW(WCHAR unit) {
  if (unit >= u'A' && unit <= u'Z') {
    return static_cast<WCHAR>(unit + (u'a' - u'A'));
  }
  if (unit < 0x80 || (unit >= 0xD800 && unit <= 0xDFFF)) {
    return unit;
  }
  locale_t locale = CaseLocale();
  if (locale == static_cast<locale_t>(nullptr)) {
    return unit;
  }
  wint_t lower = towlower_l(static_cast<wint_t>(unit), locale);
  return lower <= 0xFFFF ? static_cast<WCHAR>(lower) : unit;
}

}  // namespace nubrio::platform
