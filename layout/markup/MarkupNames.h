#pragma once

#include <cstdint>
#include <string_view>

namespace nubrio {

// The name of a tag or attribute code as the mark-up spells it (upper
// case); empty for a code without a name.
[[nodiscard]] std::string_view GetMarkupNameText(std::uint32_t code);

}  // namespace nubrio
