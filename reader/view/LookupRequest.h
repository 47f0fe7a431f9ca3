#pragma once

// What a dictionary link asks of the word list page: look the key up in a
// dictionary named by its title, and add the entry found.

#include <cstdint>

#include "core/text/StringSlice.h"

namespace nubrio {

struct LookupRequest {
  StringSlice firstText;
  StringSlice secondText;
  StringSlice title;
  std::uint32_t language = 0;
  std::int32_t index = -1;
  StringSlice lastText;
};

}  // namespace nubrio
