/*
 * Guards that change process-wide state, namely an environment variable, the time zone or the
 * character locale, and put the old state back on destruction.
 */
#include "tests/support/ScopedEnvironment.h"

#include <clocale>
#include <cstdlib>

#include "platform/time/TimeZone.h"

namespace nubrio::test {

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : m_name(name) {
  if (const char* old = std::getenv(name)) {
    // The value is copied because the setenv below may invalidate the pointer from getenv.
    m_old = old;
  }
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  if (m_old) {
    setenv(m_name.c_str(), m_old->c_str(), 1);
  } else {
    unsetenv(m_name.c_str());
  }
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  m_zone.emplace("TZ", zone);
  platform::ReloadTimeZone();
}

ScopedTimeZone::~ScopedTimeZone() {
  // TZ must be restored before the reload, or the platform would read the temporary zone again.
  m_zone.reset();
  platform::ReloadTimeZone();
}

ScopedCharacterLocale::ScopedCharacterLocale(const char* locale) {
  const char* old = std::setlocale(LC_CTYPE, nullptr);
  m_old = old != nullptr ? old : "C";
  if (std::setlocale(LC_CTYPE, locale) == nullptr) {
    std::setlocale(LC_CTYPE, "C");
  }
}

ScopedCharacterLocale::~ScopedCharacterLocale() { std::setlocale(LC_CTYPE, m_old.c_str()); }

}  // namespace nubrio::test
