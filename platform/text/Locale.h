#pragma once

// The system's language. The device answers from its settings; here the
// language follows the host's locale variables: French when LC_ALL (or,
// when that is unset, LANG) starts with "fr", English otherwise.

#include "platform/Types.h"

namespace nubrio::platform {

inline constexpr LANGID LANG_NEUTRAL = 0x00;
inline constexpr LANGID LANG_ENGLISH = 0x09;
inline constexpr LANGID LANG_FRENCH = 0x0C;
inline constexpr LANGID SUBLANG_DEFAULT = 0x01;

[[nodiscard]] constexpr LANGID MAKELANGID(LANGID primary, LANGID sub) {
  return static_cast<LANGID>((sub << 10) | primary);
}
[[nodiscard]] constexpr LANGID PRIMARYLANGID(LANGID language) { return language & 0x3FF; }
[[nodiscard]] constexpr LANGID SUBLANGID(LANGID language) { return language >> 10; }

// 0x040C (French) or 0x0409 (English), read from the environment each time.
[[nodiscard]] LCID GetSystemDefaultLCID();
[[nodiscard]] LCID GetUserDefaultLCID();
[[nodiscard]] LANGID GetSystemDefaultLangID();
[[nodiscard]] LANGID GetUserDefaultLangID();

}  // namespace nubrio::platform
