// A book laid out as the common converters write one (its text in LZ77
// records, then its pictures, the cover counted from the first record after
// the text) opened for the first time: the cover shows, with no message,
// then a key turns to the first page; a cover that does not decode is
// passed over for the text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <TestPaths.h>

#include "platform/backend/PngFile.h"
#include "platform/imaging/Imaging.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

fs::path PictureFixture(const char* name) {
  return fs::path(NUBRIO_BINARY_DIR) / "tests" / "fixtures" / "pictures" / name;
}

// About 10 KB of chapters: three text records of 4096 bytes.
std::string BookText() {
  std::string text = "<html><head><title>Converted</title></head><body>";
  for (int i = 1; i <= 60; ++i) {
    text += "<h2>Part " + std::to_string(i) + "</h2><p>Words of the converted book, part " + std::to_string(i) +
            ", long enough to fill some lines of the page.</p>";
  }
  return text + "</body></html>";
}

// The cover first, then a smaller thumbnail, as converters store them.
void WriteConvertedBook(const fs::path& file, const std::vector<std::uint8_t>& cover) {
  const std::string text = BookText();
  test::BookFixtureOptions options;
  options.compression = test::FixtureCompression::kLz77;
  options.codePage = 65001;
  options.title = "Converted";
  options.exth = {{201, {0, 0, 0, 0}}, {202, {0, 0, 0, 1}}};
  options.extraRecords = {cover, test::ReadFileBytes(PictureFixture("cover.jpg"))};
  test::BuildBook(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), options)
      .database.WriteTo(file);
}

class CoverBookTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::InstallImagingModule(); }
  void TearDown() override { platform::UninstallImagingModule(); }
  test::ReaderRun run;
};

// The pixels near the cover's red (#c81e1e) in a screen shot.
int RedPixels(const fs::path& shot) {
  platform::XrgbImage image;
  std::string error;
  if (!platform::ReadPngFile(shot.string(), image, error)) {
    ADD_FAILURE() << error;
    return -1;
  }
  int count = 0;
  for (std::uint32_t pixel : image.pixels) {
    const int red = static_cast<int>((pixel >> 16) & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    const int blue = static_cast<int>(pixel & 0xFF);
    count += std::abs(red - 0xC8) <= 24 && std::abs(green - 0x1E) <= 24 && std::abs(blue - 0x1E) <= 24 ? 1 : 0;
  }
  return count;
}

TEST_F(CoverBookTest, AConvertedBookShowsItsCoverThenItsFirstPage) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> cover;
    bool shown;
  };
  std::vector<std::uint8_t> noise = test::ReadFileBytes(PictureFixture("cover.jpg"));
  noise.resize(40);
  noise.insert(noise.end(), 200, 0xA5);
  const Case cases[] = {
      {"baseline JPEG", test::ReadFileBytes(PictureFixture("cover.jpg")), true},
      {"progressive JPEG", test::ReadFileBytes(PictureFixture("cover-progressive.jpg")), true},
      {"a JPEG whose scan is noise", noise, false},
  };
  const fs::path books = run.Root() / "books";
  fs::create_directories(books);
  int number = 0;
  for (const Case& c : cases) {
    // A book of its own each time: each is opened for the first time.
    const std::string name = "converted" + std::to_string(++number);
    WriteConvertedBook(books / (name + ".pdb"), c.cover);
    const fs::path shot = books / (name + ".png");
    ASSERT_EQ(run.Run({(books / (name + ".pdb")).string()},
                      "print state\nshot " + shot.string() + "\nkey PgDn\nprint state\n"),
              RunResult::kLoopEnded)
        << c.what;
    const std::string output = run.TakeOutput();
    EXPECT_EQ(output.find("message "), std::string::npos) << c.what << "\n" << output;
    const std::vector<std::string> states = test::LinesStartingWith(output, "state ");
    ASSERT_EQ(states.size(), 2u) << c.what << "\n" << output;
    EXPECT_NE(states[0].find(c.shown ? " kind=7 " : " kind=1 "), std::string::npos) << c.what << "\n" << output;
    EXPECT_NE(states[1].find(" kind=1 "), std::string::npos) << c.what << "\n" << output;
    // Fitted to the 240x320 screen, the red rectangle is 120x160.
    if (c.shown) {
      EXPECT_GT(RedPixels(shot), 120 * 160 * 9 / 10) << c.what;
    }
  }
}

}  // namespace
}  // namespace nubrio
