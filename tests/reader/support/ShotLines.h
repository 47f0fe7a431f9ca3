#pragma once

// The lines of text on a screen shot in the test face, whose glyphs are
// boxes: each run of rows that hold dark pixels, with its top, its height
// and its leftmost dark pixel (where the line begins, a list mark
// included).

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/PngFile.h"

namespace nubrio::test {

struct ShotLine {
  int top = 0;
  int height = 0;
  int left = 0;

  bool operator==(const ShotLine&) const = default;
};

// A row belongs to a line when it holds at least `minimumInk` dark pixels.
[[nodiscard]] std::vector<ShotLine> ShotLines(const platform::XrgbImage& image, int minimumInk = 1);

// The lines of the first page a fresh reader shows of a document, which
// write writes into its book folder under name.
[[nodiscard]] std::vector<ShotLine> ShownLines(const std::string& name,
                                               const std::function<void(const std::filesystem::path&)>& write);

}  // namespace nubrio::test
