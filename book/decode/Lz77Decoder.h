#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace nubrio {

// The byte-aligned LZ77 scheme of compressed text records (compression 2).
// Each input byte is a token: 0x00 and 0x09-0x7F stand for themselves,
// 0x01-0x08 announce that many raw bytes, 0x80-0xBF with the next byte copy
// 3 to 10 bytes from up to 2047 bytes back, 0xC0-0xFF are a space followed
// by the byte XOR 0x80.

// Decodes `input` into `output`. True when the whole input decoded within the
// output; false when it ran out of room, ended inside a token, or a copy
// reached before the start of the output. Either way `outLength` is the
// number of bytes written, and those bytes are good.
[[nodiscard]] bool DecodeLz77Record(std::span<const uint8_t> input, std::span<uint8_t> output,
                                    size_t& outLength);

// The number of bytes `input` decodes to, counted without decoding. The
// count stops once it passes `limit`, so a huge input is not read to its
// end: a result above the limit says only that it decodes to more.
[[nodiscard]] uint64_t GetLz77DecodedSize(std::span<const uint8_t> input, uint64_t limit = UINT64_MAX);

}  // namespace nubrio
