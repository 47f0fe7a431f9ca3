/*
 * Answers the system and user language queries alike from the host's environment.
 */
#include "platform/text/Locale.h"

#include <cstdlib>
#include <cstring>

namespace nubrio::platform {

namespace {

LANGID LanguageFromEnvironment() {
  const char* locale = std::getenv("LC_ALL");
  // An empty LC_ALL counts as unset, so LANG decides.
  if (locale == nullptr || *locale == '\0') {
    locale = std::getenv("LANG");
  }
  // Only the prefix counts: fr_CA.UTF-8 also yields 0x040C, which is (1 << 10) | 0x0C.
  bool french = locale != nullptr && std::strncmp(locale, "fr", 2) == 0;
  return MAKELANGID(french ? LANG_FRENCH : LANG_ENGLISH, SUBLANG_DEFAULT);
}

}  // namespace

LCID GetSystemDefaultLCID() { return LanguageFromEnvironment(); }
LCID GetUserDefaultLCID() { return LanguageFromEnvironment(); }
LANGID GetSystemDefaultLangID() { return LanguageFromEnvironment(); }
LANGID GetUserDefaultLangID() { return LanguageFromEnvironment(); }

}  // namespace nubrio::platform
