// Picture decoding speed: a 480 x 640 picture of 256 colours, plain and
// interlaced, decoded to 8-bit indexes and to 16-bit colour, beside the
// reference GIF library's DGifSlurp on the same files. The pictures are
// encoded by that library, so both decoders read ordinary LZW streams.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gui/image/GifImage.h"
#include "tests/fixtures/gen/PictureFixtures.h"

#if NUBRIO_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

using namespace nubrio;

// Two GIF files of one synthetic picture, plain and interlaced, are encoded once and kept for the
// whole run, so no timed loop holds any encoding. Decode and Slurp then read the same bytes over
// and over, the first through GifImage into a buffer it reuses, the second through giflib into
// memory the library allocates. Both count pixels as items, so their rates compare directly.
// Without giflib the fixture encoder makes the files and the reference benchmarks are left out.
constexpr int kWidth = 480;
constexpr int kHeight = 640;

// One byte a pixel, row by row. At x = 30, y = 100 the terms are 10, 250 and 5; their sum 265
// wraps to index 9, so every value has an entry in the palette.
std::vector<uint8_t> Indexes() {
  std::vector<uint8_t> indexes(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Soft bands and a fine texture, as a scanned page picture has.
      indexes[static_cast<size_t>(y) * kWidth + x] =
          static_cast<uint8_t>((x / 3 + (y / 2) * 5 + ((x * y) >> 9)) & 0xFF);
    }
  }
  return indexes;
}

// 256 entries of three bytes. The casts wrap modulo 256: entry 100 becomes 116, 157, 11. The
// factors are odd, so no two entries share a colour.
std::vector<uint8_t> Palette() {
  std::vector<uint8_t> palette(768);
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>(37 * i);
    palette[3 * i + 1] = static_cast<uint8_t>(91 * i + 17);
    palette[3 * i + 2] = static_cast<uint8_t>(255 - 5 * i);
  }
  return palette;
}

#if NUBRIO_HAVE_GIFLIB
// giflib's write callback; a count other than length would be taken as a failed write.
int Append(GifFileType* file, const GifByteType* bytes, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

std::vector<uint8_t> Encode(bool interlaced) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* file = EGifOpen(&out, &Append, &error);
  std::vector<uint8_t> palette = Palette();
  // The library copies the colours, here and in the screen descriptor, so this map stays ours to
  // free.
  ColorMapObject* map = GifMakeMapObject(256, reinterpret_cast<const GifColorType*>(palette.data()));
  EGifPutScreenDesc(file, kWidth, kHeight, 8, 0, map);
  EGifPutImageDesc(file, 0, 0, kWidth, kHeight, interlaced, nullptr);
  std::vector<uint8_t> indexes = Indexes();
  // EGifPutLine stores rows in the order given and the flag only marks the file, so interlaced
  // rows must be rearranged beforehand.
  std::vector<uint8_t> stored = interlaced ? test::InterlaceRows(indexes, kWidth, kHeight) : indexes;
  for (int y = 0; y < kHeight; ++y) {
    EGifPutLine(file, stored.data() + static_cast<size_t>(y) * kWidth, kWidth);
  }
  // Closing writes the last bytes through Append, so out is complete only after this call.
  EGifCloseFile(file, &error);
  GifFreeMapObject(map);
  return out;
}
#else
std::vector<uint8_t> Encode(bool interlaced) {
  test::GifFixture gif;
  gif.width = kWidth;
  gif.height = kHeight;
  gif.palette = Palette();
  gif.indices = Indexes();
  gif.interlaced = interlaced;
  return gif.Build();
}
#endif

// The first call encodes both pictures, whichever is asked for; the references stay valid until
// the program ends.
const std::vector<uint8_t>& Picture(bool interlaced) {
  static const std::vector<uint8_t> plain = Encode(false);
  static const std::vector<uint8_t> woven = Encode(true);
  return interlaced ? woven : plain;
}

void Decode(benchmark::State& state, bool interlaced, uint8_t bits) {
  const std::vector<uint8_t>& bytes = Picture(interlaced);
  // 307 200 bytes for 8 bits, 614 400 for 16.
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * (bits / 8));
  for (auto _ : state) {
    // A new image each pass, so no decoded state carries over; its set-up is timed too.
    GifImage image(bytes.data(), static_cast<uint32_t>(bytes.size()));
    (void)image.SetOutput(kWidth, kHeight, bits, pixels.data(), 0, nullptr, nullptr, bits == 8);
    if (image.Decode(0, 0) != 0) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_DecodeTo8Bits(benchmark::State& state) { Decode(state, false, 8); }
void BM_DecodeTo8BitsInterlaced(benchmark::State& state) { Decode(state, true, 8); }
void BM_DecodeTo16Bits(benchmark::State& state) { Decode(state, false, 16); }
void BM_DecodeTo16BitsInterlaced(benchmark::State& state) { Decode(state, true, 16); }
BENCHMARK(BM_DecodeTo8Bits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeTo8BitsInterlaced)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeTo16Bits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeTo16BitsInterlaced)->Unit(benchmark::kMicrosecond);

#if NUBRIO_HAVE_GIFLIB
// A read position over bytes it does not own.
struct Source {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

int Read(GifFileType* file, GifByteType* out, int length) {
  auto* source = static_cast<Source*>(file->UserData);
  // With 10 bytes left and 256 asked for, 10 are copied and returned; at the end the answer is 0.
  size_t n = std::min<size_t>(static_cast<size_t>(length), source->bytes->size() - source->at);
  std::memcpy(out, source->bytes->data() + source->at, n);
  source->at += n;
  return static_cast<int>(n);
}

void Slurp(benchmark::State& state, bool interlaced) {
  const std::vector<uint8_t>& bytes = Picture(interlaced);
  for (auto _ : state) {
    // Starts again at byte 0, and must outlive the handle, which keeps its address.
    Source source{&bytes};
    int error = 0;
    GifFileType* file = DGifOpen(&source, &Read, &error);
    if (file == nullptr || DGifSlurp(file) != GIF_OK) {
      state.SkipWithError("the reference decoder failed");
      break;
    }
    benchmark::DoNotOptimize(file->SavedImages[0].RasterBits);
    // Frees the decoded picture as well, so this must follow the use of RasterBits.
    DGifCloseFile(file, &error);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_ReferenceSlurp(benchmark::State& state) { Slurp(state, false); }
void BM_ReferenceSlurpInterlaced(benchmark::State& state) { Slurp(state, true); }
BENCHMARK(BM_ReferenceSlurp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceSlurpInterlaced)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
