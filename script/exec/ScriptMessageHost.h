#pragma once

// Where the script engine shows an error to the user: the reader's frame
// implements it with a message box. An engine without one shows nothing.

#include <cstdint>

#include "core/text/StringSlice.h"

namespace nubrio {

enum class ScriptMessageStyle : std::uint32_t {
  kInformation = 0,
  kWarning = 1,
  kError = 2,
  kQuestion = 3,
};

class ScriptMessageHost {
 public:
  static constexpr std::int32_t kNoTitle = -1;

  virtual ~ScriptMessageHost() = default;
  // Shows the text with the title string (or none) and the style's icon;
  // true when the user answered OK.
  virtual bool ShowMessageText(std::int32_t titleId, const StringSlice& text, ScriptMessageStyle style) = 0;
};

}  // namespace nubrio
