#pragma once

// How the page requests read their arguments: a number is an argument
// whose text is an unsigned decimal that fits 32 bits, whether the caller
// passed it as a number or as a text (a command link passes texts only).

#include <cstdint>

#include "library/host/HostCommand.h"

namespace nubrio {

// False past the end or when the text is no such number.
[[nodiscard]] bool ReadDecimalArgument(const HostCommand& request, std::uint32_t index, std::uint32_t& value);

// An optional numeric argument: absent (or past the end) leaves value and
// answers true; present and no number answers false.
[[nodiscard]] bool ReadOptionalNumber(const HostCommand& request, std::int32_t index, std::uint32_t& value);

// An optional text argument: empty when absent.
[[nodiscard]] StringSlice OptionalText(const HostCommand& request, std::int32_t index);

}  // namespace nubrio
