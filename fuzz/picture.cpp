// Any bytes as a GIF or BMP picture: the decoder refuses it or decodes it
// into a buffer of exactly the output's size at every depth, scaled down,
// clipped, placed off the origin and with transparency, and only ever
// writes inside that buffer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "gui/image/GifImage.h"

namespace {

using namespace nubrio;

struct Reader {
  const uint8_t* data;
  size_t size;
  uint32_t Take(uint32_t bytes) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < bytes && size > 0; ++i, ++data, --size) {
      value |= uint32_t{*data} << (8 * i);
    }
    return value;
  }
};

uint32_t Stride(uint32_t width, uint8_t bits) {
  if (bits == 16) {
    return 2 * width;
  }
  if (bits == 8) {
    return width;
  }
  uint32_t perByte = 8u / bits;
  return (width + perByte - 1) / perByte;
}

void CountRows(void* context, const uint8_t* indexRow, int16_t count, int16_t /*row*/, const void* /*map*/) {
  auto* sum = static_cast<uint32_t*>(context);
  for (int16_t i = 0; i < count; ++i) {
    *sum += indexRow[i];
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader reader{data, size};
  const uint32_t options = reader.Take(2);
  const auto clipLeft = static_cast<int16_t>(reader.Take(1) - 16);
  const auto clipTop = static_cast<int16_t>(reader.Take(1) - 16);
  const auto x = static_cast<int16_t>(static_cast<int8_t>(reader.Take(1)));
  const auto y = static_cast<int16_t>(static_cast<int8_t>(reader.Take(1)));
  const uint8_t* picture = reader.data;
  const auto pictureSize = static_cast<uint32_t>(reader.size);
  GifImage image;
  if (image.Init(picture, pictureSize, (options & 1) != 0) != 0 || !image.IsValid()) {
    return 0;
  }
  nubrio::fuzz::Check(image.Width() > 0 && image.Height() > 0 && image.PaletteCount() <= 256);
  // Large pictures only make runs slow; their rows take the same paths.
  if (uint64_t{image.Width()} * image.Height() > (1u << 14)) {
    return 0;
  }
  static constexpr uint8_t kDepths[] = {1, 4, 8, 16, 2};
  for (uint8_t bits : kDepths) {
    uint16_t width = image.Width();
    uint16_t height = image.Height();
    if ((options & 2) != 0) {
      width = static_cast<uint16_t>(width / 2 + 1);
      height = static_cast<uint16_t>(height / 3 + 1);
      nubrio::fuzz::Check(image.SetScale(width, image.Width(), height, image.Height()) == 0);
    } else {
      (void)image.SetScale(1, 1, 1, 1);
    }
    image.SetClip(clipLeft, clipTop, static_cast<int16_t>(width - clipLeft), static_cast<int16_t>(height + clipTop));
    image.SetOptions((options & 4) != 0, true, (options & 8) != 0, (options & 16) == 0);
    std::vector<uint8_t> buffer(size_t{Stride(width, bits)} * height);
    uint32_t sum = 0;
    bool withCallback = (options & 32) != 0;
    if (!image.SetOutput(width, height, bits, buffer.data(), 0, withCallback ? &CountRows : nullptr, &sum,
                         (options & 64) != 0)) {
      continue;
    }
    int result = image.Decode(x, y);
    nubrio::fuzz::Check(result == 0 || result == 1);
  }
  uint8_t quads[1024];
  image.GetPaletteQuads(quads);
  return 0;
}
