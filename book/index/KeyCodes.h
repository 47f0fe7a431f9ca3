#pragma once

// Keys of an index of code page 65002 are strings of character codes: each
// code stands for the character at its place in the index's code character
// table. Search keys are mapped to codes the way the index was written:
// ligatures split into a placeholder code and their second letter, a
// prolonged sound mark after a kana into the placeholder of its vowel, and
// a character without a code of its own into the code of its search-folded
// form. Stored keys decode back to text the other way round.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "book/index/IndexCollation.h"

namespace nubrio {

struct CodeMapping {
  // Bytes of codes the whole key needs; more than the output held when it
  // was too small (only what fitted was written).
  size_t size = 0;
  // A character had no code and was written as code 0.
  bool unmappable = false;
  // Bytes of the key up to and including its last character whose code is
  // not ignorable (after an unmappable character: its last character).
  size_t significantLength = 0;
};

// The codes of the ASCII characters, looked up once for an index, so that
// mapping a search key does not scan the character table for each of its
// characters.
class AsciiCodes {
 public:
  void Build(const IndexCollation& collation);
  // The code of c (-1 when the table has none); false when c is not ASCII
  // or the table was not looked at.
  [[nodiscard]] bool Find(char16_t c, int32_t& code) const;

 private:
  std::array<int32_t, 128> m_codes{};
  bool m_built = false;
};

// Reads the key in its code page (65001, 1252, or 65002 as native-order
// UTF-16 units; any other code page is read as 1252) and writes its codes
// in the index's code width (big-endian when 2 bytes wide).
[[nodiscard]] CodeMapping MapKeyToCodes(std::span<const uint8_t> key, int32_t keyCodePage, std::span<uint8_t> out,
                                        const IndexCollation& collation, const AsciiCodes* ascii = nullptr);

// Codes back to text: each code the table covers becomes its character,
// the prolonged-mark placeholders become the marks again and a ligature
// placeholder followed by its second letter the ligature. Writes at most
// out.size() - 1 units, so that a terminator fits; returns the count.
[[nodiscard]] size_t DecodeCodes(std::span<const uint8_t> codes, const IndexCollation& collation,
                                 std::span<char16_t> out);

// The code of a character: its place in the code character table, -1 when
// the table does not hold it.
[[nodiscard]] int32_t FindCodeOfChar(const IndexCollation& collation, char16_t c);

}  // namespace nubrio
