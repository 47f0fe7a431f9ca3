#pragma once

// The reader's string-table texts in the interface language (French texts
// sit at the English id plus 1000), and the platform checks the shell
// makes.

#include <cstdint>

#include "reader/view/StringId.h"

namespace nubrio {

class StringSlice;
class TextString;

class AppStrings {
 public:
  // False, with out emptied, when the table has no such text.
  static bool Load(std::uint32_t id, TextString& out);
  static bool LoadSlice(std::uint32_t id, StringSlice& out);
};

// The platform checks of the shell, over the device's platform type.
[[nodiscard]] bool IsSmartphone();
[[nodiscard]] bool IsPlatformZero();
[[nodiscard]] inline bool IsNotSmartphone() { return !IsSmartphone(); }

}  // namespace nubrio
