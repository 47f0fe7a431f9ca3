// Large photos on the picture page, measured as whole processes: the
// reader of this build opens a 6000 x 4000 JPEG and an 8000 x 6000 PNG
// (written by the fixture generators) headless, and its peak resident size
// must stay under 128 MB each (the "reader_peak_mb" counters). Beside it
// the peer, ImageMagick's convert, reduces the same file to the size the
// reader decodes it to ("convert_peak_mb"), when it is installed.
//   bench_large_pictures
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/Figures.h"
#include "tests/fixtures/gen/ChildProcess.h"
#include "tests/fixtures/gen/EncodedPictures.h"

namespace {

namespace fs = std::filesystem;
using nubrio::test::ChildProcess;

// A colour that changes from block to block, so that no two neighbours
// code alike.
uint32_t Mottled(uint32_t x, uint32_t y) {
  return ((x * 37 + y * 11) & 0xFF) << 16 | ((x * 5 + y * 29) & 0xFF) << 8 | 0x40;
}

std::vector<uint8_t> Photo() {
  constexpr uint32_t kBlocksWide = 6000 / 8;
  constexpr uint32_t kBlocksHigh = 4000 / 8;
  std::vector<uint32_t> colours;
  colours.reserve(kBlocksWide * kBlocksHigh);
  for (uint32_t y = 0; y < kBlocksHigh; ++y) {
    for (uint32_t x = 0; x < kBlocksWide; ++x) {
      colours.push_back(Mottled(x, y));
    }
  }
  return nubrio::test::EncodeFlatJpeg(kBlocksWide, kBlocksHigh, colours);
}

std::vector<uint8_t> Drawing() {
  return nubrio::test::EncodeRunPng(
      8000, 6000, [](uint32_t x, uint32_t y) { return 0xFF000000u | Mottled(x / 50, y / 50); });
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The program's peak resident size in MB through /usr/bin/time, or a
// negative number when it did not run to its end.
double PeakMegabytes(const std::string& command, const fs::path& folder) {
  ChildProcess child({"sh", "-c", "/usr/bin/time -f 'peak_kb %M' " + command + " 2>&1 >/dev/null"}, folder);
  std::string line;
  double peak = -1;
  while (child.ReadLine(line)) {
    if (line.rfind("peak_kb ", 0) == 0) {
      peak = std::atof(line.c_str() + 8) / 1024.0;
    }
  }
  std::string rest;
  return child.Finish(rest) == 0 ? peak : -1;
}

struct Picture {
  const char* file;
  const char* reducedSize;  // what the reader decodes it to
  std::vector<uint8_t> (*make)();
};

void BM_LargePictureOnThePicturePage(benchmark::State& state, const Picture& picture) {
  const fs::path folder = fs::temp_directory_path() / ("nubrio-bench-pictures-" + std::to_string(getpid()));
  fs::create_directories(folder);
  nubrio::bench::RemoveAtExit(folder);
  const fs::path file = folder / picture.file;
  WriteBytes(file, picture.make());
  WriteBytes(folder / "picture.events",
             {'p', 'r', 'i', 'n', 't', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', '\n'});
  const std::string reader = std::string(NUBRIO_BINARY_DIR) + "/app/nubrio --headless --root '" +
                             (folder / "root").string() + "' --events '" +
                             (folder / "picture.events").string() + "' '" + file.string() + "'";
  const bool withPeer = std::system("command -v convert >/dev/null 2>&1") == 0;
  double readerPeak = 0;
  double peerPeak = 0;
  for (auto _ : state) {
    readerPeak = PeakMegabytes(reader, folder);
    if (withPeer) {
      peerPeak =
          PeakMegabytes("convert '" + file.string() + "' -resize " + picture.reducedSize + " ppm:-", folder);
    }
  }
  if (readerPeak < 0) {
    state.SkipWithError("the reader did not run to its end");
    return;
  }
  state.counters["reader_peak_mb"] = readerPeak;
  state.counters["file_mb"] = static_cast<double>(fs::file_size(file)) / (1 << 20);
  if (withPeer) {
    state.counters["convert_peak_mb"] = peerPeak;
  }
}

const Picture kPhoto{"photo.jpg", "3000x2000", &Photo};
const Picture kDrawing{"drawing.png", "2667x2000", &Drawing};

BENCHMARK_CAPTURE(BM_LargePictureOnThePicturePage, jpeg_6000x4000, kPhoto)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargePictureOnThePicturePage, png_8000x6000, kDrawing)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
