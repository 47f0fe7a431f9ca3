#pragma once

#include <cstdint>
#include <vector>

namespace nubrio {

class GifImage;

// The rows of a device-independent bitmap: uncompressed (1, 2, 4, 8 bits)
// or run-length encoded (RLE8, RLE4), bottom-up or top-down. Rows the file
// is too short for are left as they are.
class BmpRowDecoder {
 public:
  explicit BmpRowDecoder(GifImage& image);
  // 0 done, 1 on an error.
  [[nodiscard]] int Run();

 private:
  [[nodiscard]] int RunUncompressed();
  [[nodiscard]] int RunLengthEncoded(bool fourBits);
  // Emits the columns written since the last emission.
  void EmitPending();
  void MoveRows(std::int64_t rows);

  GifImage& m_image;
  std::vector<std::uint8_t> m_rowBuffer;
  std::uint8_t* m_row = nullptr;
  std::uint32_t m_column = 0;
  std::uint32_t m_pendingStart = 0;
};

}  // namespace nubrio
