#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace nubrio {

class MultiByteIndex;
class StringSlice;

// Decoding of document text by code page, for the text streams: which code
// page a reader gets its text in, and the conversion of a block of bytes.
class CodePage {
 public:
  // The code page to deliver text in: the requested one when it is 65002,
  // when the book's is 65002 or 65001, or for 1252 asked as 65020; else the
  // book's own.
  [[nodiscard]] static int32_t Choose(int32_t bookCodePage, int32_t requested);

  // Whether text in `from` must be converted to be read in `to`.
  [[nodiscard]] static bool NeedsConversion(int32_t from, int32_t to, bool byteSwap);

  // Whether text of the code page needs a MultiByteIndex to map its
  // decoded units back to bytes: UTF-8 and the double-byte code pages.
  [[nodiscard]] static bool HasMultiByteIndex(int32_t codePage);

  // Decodes bytes of `codePage` (UTF-16 in big-endian order when byteSwap
  // is set) into `out` in `target`: 16-bit units for 65002, else bytes.
  // `out` must hold 2 bytes per input byte. For UTF-8 and double-byte text
  // the index (when given) is prepared and filled, so that unit indexes map
  // to byte offsets. The first leadSkip bytes of double-byte text end a
  // character begun before it and are left out (a trail byte cannot be
  // told from the text itself; UTF-8 text passes over such bytes by
  // itself). Returns the number of units written, 0 on failure.
  [[nodiscard]] static size_t DecodeBytes(std::span<uint8_t> out, std::span<const uint8_t> bytes,
                                          int32_t codePage, bool byteSwap, int32_t target, MultiByteIndex* index,
                                          size_t leadSkip);

  // The bytes as a UTF-16 text; false (the text empty) when they do not
  // decode. No bytes give an empty text and true.
  [[nodiscard]] static bool DecodeToText(std::span<const uint8_t> bytes, int32_t codePage, StringSlice& text);

  // The checkpoint shift a MultiByteIndex needs for a text of that length.
  [[nodiscard]] static uint32_t IndexShiftFor(size_t textBytes);
};

}  // namespace nubrio
