#pragma once

// Text in the double-byte code pages (932, 936, 949, 950) as the platform's
// converter reads it: which bytes start a two-byte character, the
// conversion to UTF-16 with a position index, and where characters end
// when a text is read in pieces.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace nubrio {

class MultiByteIndex;

[[nodiscard]] bool IsDoubleByteCodePage(int32_t codePage);

// Whether the converter can read the byte and the one after it as one
// character. These are the converter's own ranges, not the code page's
// nominal lead bytes: a lead byte with no character assigned is refused by
// the converter as a single byte, and the byte after it read on its own.
[[nodiscard]] bool IsConverterLeadByte(int32_t codePage, uint8_t byte);

// Converts the bytes to UTF-16 in out (2 bytes per input byte) and fills the
// index (prepared here) so that unit indexes and byte offsets map onto each
// other. The first leadSkip bytes end a character begun before the text:
// they are left out, and the index still counts bytes from the first.
// Returns the number of units, 0 on failure.
[[nodiscard]] size_t DecodeDoubleByteText(std::span<uint8_t> out, std::span<const uint8_t> bytes,
                                          int32_t codePage, MultiByteIndex& index, size_t leadSkip);

// Given bytes that begin at the start of a character: how many bytes the
// last character reaches past their end (0, or 1 when they end on a lead
// byte). A text read from its start in pieces stays in step this way.
[[nodiscard]] size_t DoubleByteOverhang(std::span<const uint8_t> bytes, int32_t codePage);

// The same for bytes whose first character may have begun before them, as
// far as their end alone tells: a byte that cannot lead a character always
// ends one, so only the run of possible lead bytes after the last such byte
// counts. Empty when every byte could lead a character.
[[nodiscard]] std::optional<size_t> DoubleByteOverhangFromEnd(std::span<const uint8_t> bytes, int32_t codePage);

}  // namespace nubrio
