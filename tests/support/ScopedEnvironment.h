#pragma once

#include <optional>
#include <string>

namespace nubrio::test {

// Sets an environment variable for the life of the object and restores the
// old value (or its absence) afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

// TZ set for the life of the object, with the platform's zone reloaded on
// the way in and out. Rules such as "CET-1CEST,M3.5.0,M10.5.0/3" need no
// zone database.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<ScopedEnvironment> m_zone;
};

// The character set of the C library (LC_CTYPE) set to a locale's for the
// life of the object, as the program sets it from the environment at start;
// "C" and "C.UTF-8" exist on every host.
class ScopedCharacterLocale {
 public:
  explicit ScopedCharacterLocale(const char* locale);
  ~ScopedCharacterLocale();
  ScopedCharacterLocale(const ScopedCharacterLocale&) = delete;
  ScopedCharacterLocale& operator=(const ScopedCharacterLocale&) = delete;

 private:
  std::string m_old;
};

inline constexpr const char* kParisRules = "CET-1CEST,M3.5.0,M10.5.0/3";

}  // namespace nubrio::test
