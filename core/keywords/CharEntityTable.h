#pragma once

// The character entities of the mark-up: per entity id (the codes of
// core/keywords/EntityName.kw, in code-point order) the character and what
// a single-byte code page shows in its place.

#include <cstdint>
#include <span>
#include <string_view>

namespace nubrio {

class CharEntityTable {
 public:
  static constexpr std::uint32_t kRowCount = 254;  // ids 1..253; row 0 is empty

  // The code point of an entity id; 0 for ids without one.
  [[nodiscard]] static std::uint32_t GetCode(std::uint32_t id);
  // The replacement of an id; a row whose replacement is a single space
  // gives the no-break space's row instead.
  [[nodiscard]] static std::u16string_view GetRow(std::uint32_t id);
  // The id of a code point; 0 when no entity stands for it.
  [[nodiscard]] static std::uint32_t Find(std::uint32_t codePoint);
};

// The character a reference at the start of text stands for: "&" and a
// name of two or more characters, "&#" and decimal digits or "&#x" and
// hexadecimal digits, then ";" within the first 15 characters. consumed is
// the reference's length. 0 (and nothing consumed) for anything else, and
// for references to 0, to a surrogate or above U+10FFFF.
[[nodiscard]] std::uint32_t ParseCharReference(std::u16string_view text, std::uint32_t& consumed);
[[nodiscard]] std::uint32_t ParseCharReference(std::span<const std::uint8_t> text, std::uint32_t& consumed);

}  // namespace nubrio
