#pragma once

#include <cstdint>
#include <vector>

#include "core/stream/ByteStream.h"

namespace nubrio::test {

// The whole content of a stream, for comparing wire forms.
inline std::vector<std::uint8_t> StreamBytes(const ByteStream& stream) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t i = 0; i < stream.Size(); ++i) {
    out.push_back(stream.ByteAt(i));
  }
  return out;
}

}  // namespace nubrio::test
