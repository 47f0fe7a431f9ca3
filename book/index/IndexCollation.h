#pragma once

#include <cstdint>

#include "core/stream/ByteOrder.h"

namespace nubrio {

// How the keys of one index are ordered, as its header record describes it:
// a 256-entry byte weight table ("ORDT"), or, in an index of code page
// 65002, keys made of character codes with a character and a weight per
// code. The tables point into the header record and live while it is
// mapped. A weight of 0 makes a character ignorable.
struct IndexCollation {
  const uint8_t* byteWeights = nullptr;  // 256 weights, or none
  bool codeForm = false;                 // keys are strings of character codes
  bool oneByteCodes = false;             // else big-endian u16 codes
  uint32_t codeCount = 0;                // M, the codes both tables cover
  const uint8_t* codeChars = nullptr;    // M big-endian UTF-16 units, or none
  const uint8_t* codeWeights = nullptr;  // M weights of the code width, or none
  bool keepBinaryOrder = false;          // keys equal by weight are ordered by their bytes

  [[nodiscard]] uint32_t CodeWidth() const { return oneByteCodes ? 1 : 2; }
  // Entries of each code table, 0 when the table is absent.
  [[nodiscard]] uint32_t CodeWeightCount() const { return codeWeights != nullptr ? codeCount : 0; }
  [[nodiscard]] uint32_t CodeCharCount() const { return codeChars != nullptr ? codeCount : 0; }
  [[nodiscard]] char16_t CodeChar(uint32_t code) const {
    return static_cast<char16_t>(ReadBigEndian16(codeChars + size_t{code} * 2));
  }
  // The weight of a code under the code weight table (which must cover it).
  [[nodiscard]] uint32_t TableWeight(uint32_t code) const {
    return oneByteCodes ? codeWeights[code] : ReadBigEndian16(codeWeights + size_t{code} * 2);
  }
};

}  // namespace nubrio
