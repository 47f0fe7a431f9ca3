#pragma once

#include <cstdlib>

namespace nubrio::fuzz {

// Stops the fuzzer on a broken property, so that it keeps the input.
inline void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace nubrio::fuzz
