/*
 * Finds the lines of text on a shot by scanning its rows from the top. FirstDark tells whether a
 * row has enough ink and where it begins, and ShotLines joins neighbouring rows with ink into one
 * line. ShownLines gets such a shot by running a fresh reader on a document.
 */
#include "tests/reader/support/ShotLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tests/reader/support/ReaderRun.h"

namespace nubrio::test {

namespace {

// Dark means that all three channels are below half; pure red is not.
bool IsDark(std::uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80;
}

// The leftmost dark pixel of a row that holds at least minimumInk of them;
// -1 when it holds fewer.
int FirstDark(const platform::XrgbImage& image, int y, int minimumInk) {
  const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
  int first = -1;
  int ink = 0;
  // Stops as soon as there is enough ink, since the first dark pixel is known by then.
  for (int x = 0; x < image.width && ink < minimumInk; ++x) {
    if (IsDark(image.pixels[row + static_cast<std::size_t>(x)])) {
      first = ink == 0 ? x : first;
      ++ink;
    }
  }
  return ink >= minimumInk ? first : -1;
}

}  // namespace

std::vector<ShotLine> ShotLines(const platform::XrgbImage& image, int minimumInk) {
  std::vector<ShotLine> lines;
  ShotLine line;
  bool open = false;
  // One step past the last row counts as empty, which closes a line that touches the bottom edge.
  // Ink on rows 5 to 7 gives top 5 and height 3.
  for (int y = 0; y <= image.height; ++y) {
    const int first = y < image.height ? FirstDark(image, y, minimumInk) : -1;
    if (first >= 0) {
      if (!open) {
        line = ShotLine{y, 0, first};
        open = true;
      }
      line.left = std::min(line.left, first);
      ++line.height;
    } else if (open) {
      lines.push_back(line);
      open = false;
    }
  }
  return lines;
}

std::vector<ShotLine> ShownLines(const std::string& name,
                                 const std::function<void(const std::filesystem::path&)>& write) {
  ReaderRun run;
  const std::filesystem::path document = run.Root() / "books" / name;
  std::filesystem::create_directories(document.parent_path());
  write(document);
  const std::filesystem::path shot = run.Root() / "shot.png";
  // The script takes a single shot and nothing else, so the first page is what it shows.
  EXPECT_EQ(run.Run({document.string()}, "shot " + shot.string() + "\n"), RunResult::kLoopEnded) << name;
  platform::XrgbImage image;
  std::string error;
  EXPECT_TRUE(platform::ReadPngFile(shot.string(), image, error)) << error;
  return ShotLines(image);
}

}  // namespace nubrio::test
