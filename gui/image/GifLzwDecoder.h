#pragma once

#include <cstdint>
#include <vector>

namespace nubrio {

class GifImage;

// The LZW decoding of a GIF's first image into rows of palette indexes,
// reading the data sub-blocks inside the picture's bytes only.
class GifLzwDecoder {
 public:
  explicit GifLzwDecoder(GifImage& image);
  // 0 when the data ended (or every row was decoded), 1 on an error.
  [[nodiscard]] int Run();

 private:
  static constexpr std::uint32_t kTableSize = 4096;
  static constexpr std::uint32_t kMaxCodeWidth = 12;
  enum class Read : std::uint8_t { kCode, kEnd, kError };

  [[nodiscard]] Read NextCode(std::uint32_t& code);
  [[nodiscard]] Read NextByte(std::uint32_t& byte);
  void ResetTable();
  void Define(std::uint32_t prefix, std::uint8_t suffix);
  // Writes the string of a code into the rows; false once every row is done.
  [[nodiscard]] bool Output(std::uint32_t code);
  [[nodiscard]] bool FinishRow();

  GifImage& m_image;
  std::uint64_t m_position = 0;
  std::uint32_t m_blockLeft = 0;
  std::uint32_t m_bitBuffer = 0;
  std::uint32_t m_bitCount = 0;
  std::uint32_t m_clear = 0;
  std::uint32_t m_nextFree = 0;
  std::uint32_t m_codeWidth = 0;
  std::uint32_t m_limit = 0;
  std::uint16_t m_prefix[kTableSize] = {};
  std::uint8_t m_suffix[kTableSize] = {};
  std::uint8_t m_first[kTableSize] = {};
  std::uint16_t m_length[kTableSize] = {};
  std::uint8_t m_stack[kTableSize] = {};
  std::vector<std::uint8_t> m_rowBuffer;
  std::uint8_t* m_row = nullptr;
  std::uint32_t m_column = 0;
};

}  // namespace nubrio
