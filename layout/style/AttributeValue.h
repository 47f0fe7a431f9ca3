#pragma once

// Attribute values as numbers: lengths with units, colours, keywords,
// counts and flags, each parsed by its attribute's code.

#include <cstdint>

#include "core/geometry/RgbColor.h"

namespace nubrio {

struct AttributeRecord;

inline constexpr std::uint32_t kNamedColorCount = 16;
// FILEPOS of all "X": a position the book writer never filled in.
inline constexpr std::uint32_t kUnresolvedFilePosition = 0xFFFFFFFF;

// The value text, trimmed of blanks at both ends, parsed by code; true
// when a value was produced.
[[nodiscard]] bool ParseAttributeValue(std::uint32_t code, const AttributeRecord& attribute,
                                       std::uint32_t& value);

// The index of a colour in the named-colour table, -1 when it has none.
[[nodiscard]] std::int32_t FindNamedColor(RgbColor color);
// Black outside 0..15.
[[nodiscard]] RgbColor GetNamedColor(std::int32_t index);

// Digits only; an empty text or an overflow fails.
[[nodiscard]] bool ParseDecimal(const char16_t* text, std::uint32_t count, std::uint32_t& value);
// Space, tab, line feed and carriage return off the chosen ends.
void TrimWhiteSpace(const char16_t*& text, std::uint32_t& length, bool front, bool back);

}  // namespace nubrio
