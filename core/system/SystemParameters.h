#pragma once

#include <cstdint>

namespace nubrio {

// Reads system parameter 252 and sets parameter 251 to value (announcing
// the change); returns the value read, 0 when the platform has none. The
// reader uses the pair to keep the device awake while it works.
uint32_t SwapSystemParameter(uint32_t value);

}  // namespace nubrio
