#pragma once

// ImageBytes: the bytes of a database image as a save builds them, in one
// block that grows by half again. The numbers and texts of the image's
// body: a number is its 7-bit groups, most significant first, the last one
// marked by bit 7; a text is its UTF-8 length as a number, then the UTF-8
// bytes. Running out of memory sticks: every later write does nothing and
// Ok() answers false.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/text/StringSlice.h"

namespace nubrio {

class ImageBytes {
 public:
  ImageBytes() = default;
  ImageBytes(const ImageBytes&) = delete;
  ImageBytes& operator=(const ImageBytes&) = delete;
  ~ImageBytes();

  void Put(const void* bytes, std::size_t n);
  void PutBigEndian32(std::uint32_t value);
  void PutNumber(std::uint32_t value) {
    if (value < 0x80 && m_size < m_capacity && m_ok) {
      m_data[m_size++] = static_cast<std::uint8_t>(value | 0x80);
    } else {
      PutLongNumber(value);
    }
  }
  void PutText(std::u16string_view text);

  [[nodiscard]] bool Ok() const { return m_ok; }
  [[nodiscard]] std::span<const std::uint8_t> Bytes() const { return {m_data, m_size}; }

 private:
  void PutLongNumber(std::uint32_t value);
  // Room for n more bytes; null (and the failure kept) when there is none.
  [[nodiscard]] std::uint8_t* Room(std::size_t n);

  std::uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
  bool m_ok = true;
};

}  // namespace nubrio
