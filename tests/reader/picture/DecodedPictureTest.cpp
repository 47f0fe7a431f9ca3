// Pictures the platform decodes (PNG, JPEG, BMPs of 16 to 32 bits) as the
// reader shows them: in a page, as a book's picture record named by "$N",
// and as a picture file in the picture view; a large photo reduced to what
// a decoded picture holds; broken ones show nothing in a page and break
// nothing, and a picture file that does not show is told by its name.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/imaging/Imaging.h"
#include "reader/app/Application.h"
#include "reader/app/DocumentWindow.h"
#include "reader/view/ReaderView.h"
#include "tests/fixtures/gen/BookFixture.h"
#include "tests/fixtures/gen/EncodedPictures.h"
#include "tests/fixtures/gen/PictureFixtures.h"
#include "tests/reader/support/ReaderRun.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;

// Where the screen shows a colour (each component within the tolerance),
// and on how many pixels.
struct Seen {
  int left = kScreenWidth;
  int top = kScreenHeight;
  int right = -1;
  int bottom = -1;
  int count = 0;
  [[nodiscard]] int Width() const { return right - left + 1; }
  [[nodiscard]] int Height() const { return bottom - top + 1; }
};

Seen Find(const platform::HeadlessBackend& backend, std::uint32_t rgb, int tolerance) {
  Seen seen;
  const std::vector<std::uint32_t> screen = backend.Screen();  // 0xRRGGBB
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint32_t pixel = screen[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
      const int got[3] = {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                          static_cast<int>(pixel & 0xFF)};
      const int want[3] = {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                           static_cast<int>(rgb & 0xFF)};
      bool near = true;
      for (int i = 0; i < 3; ++i) {
        near = near && std::abs(got[i] - want[i]) <= tolerance;
      }
      if (near) {
        ++seen.count;
        seen.left = std::min(seen.left, x);
        seen.top = std::min(seen.top, y);
        seen.right = std::max(seen.right, x);
        seen.bottom = std::max(seen.bottom, y);
      }
    }
  }
  return seen;
}

// A PNG whose left half is red and right half transparent.
std::vector<std::uint8_t> HalfRedPng(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint32_t> pixels(std::size_t{width} * height, 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width / 2; ++x) {
      pixels[std::size_t{y} * width + x] = 0xFF000000u | kRed;
    }
  }
  return test::EncodePng(width, height, pixels);
}

std::vector<std::uint8_t> BlueJpeg(std::uint32_t blocksWide, std::uint32_t blocksHigh) {
  return test::EncodeFlatJpeg(blocksWide, blocksHigh, std::vector<std::uint32_t>(blocksWide * blocksHigh, kBlue));
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  test::WriteFileText(path, std::string(bytes.begin(), bytes.end()));
}

class DecodedPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallImagingModule();
    books = run.Root() / "books";
    fs::create_directories(books);
    const std::vector<std::uint8_t> png = HalfRedPng(24, 12);
    const std::vector<std::uint8_t> jpeg = BlueJpeg(2, 2);
    WriteBytes(books / "x.png", png);
    WriteBytes(books / "y.jpg", jpeg);
    // Cut short, and a JPEG whose scan is noise.
    WriteBytes(books / "cut.png", std::vector<std::uint8_t>(png.begin(), png.begin() + 60));
    std::vector<std::uint8_t> noise(jpeg.begin(), jpeg.begin() + 20);
    noise.insert(noise.end(), 64, 0xA5);
    WriteBytes(books / "noise.jpg", noise);
  }
  void TearDown() override { platform::UninstallImagingModule(); }

  // Runs the reader on the file; the probe sees the screen once the loop
  // has nothing left to do.
  void Show(const std::string& file, const std::string& events,
            const std::function<void(ReaderView&, platform::HeadlessBackend&)>& probe) {
    platform::HeadlessBackend& backend = run.Backend();
    ASSERT_EQ(run.Run({(books / file).string()}, events,
                      [&](Application& application) {
                        (void)backend.RunUntilIdle();
                        probe(*application.GetDocumentWindow()->GetView(), backend);
                      }),
              RunResult::kLoopEnded);
  }

  test::ReaderRun run;
  fs::path books;
};

// Each picture shows its own pixels at its size (the transparent half
// over the page's white); one given half the width shows reduced; broken
// pictures take no place and show nothing.
TEST_F(DecodedPictureTest, APageShowsPngAndJpegPicturesAndSkipsBrokenOnes) {
  test::WriteFileText(books / "page.html",
                      "<html><body><p><img src=\"cut.png\" border=0><img src=\"noise.jpg\" border=0>"
                      "<img src=\"x.png\" border=0> <img src=\"y.jpg\" border=0></p>"
                      "<p><img src=\"x.png\" width=12 border=0></p></body></html>");
  Show("page.html", "", [](ReaderView& view, platform::HeadlessBackend& backend) {
    EXPECT_EQ(view.GetContentKind(), ContentKind::kPage);
    const Seen red = Find(backend, kRed, 0);
    const Seen blue = Find(backend, kBlue, 12);
    EXPECT_EQ(blue.count, 16 * 16);
    EXPECT_EQ(blue.Width(), 16);
    EXPECT_EQ(red.count, 12 * 12 + 6 * 6);
    EXPECT_EQ(red.Width(), 12);
    EXPECT_LT(red.right, blue.left);
    // White shows where the picture is transparent.
    EXPECT_EQ(backend.PixelAt(red.left + 18, red.top + 3), platform::RGB(255, 255, 255));
  });
}

// A book's JPEG record shows as its cover, fitted to the screen, when the
// book is first opened, and at 1:1 in the picture view through "$2".
TEST_F(DecodedPictureTest, ABooksJpegRecordShowsAsItsCoverAndThroughItsNumber) {
  const std::string text = "<html><body><p>A book with a picture.</p></body></html>";
  test::BookFixtureOptions options;
  // One text record, so the picture is record 2: the header names record 1.
  options.exth = {{201, {0, 0, 0, 1}}};
  options.extraRecords = {BlueJpeg(4, 3)};
  test::BuildBook(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), options)
      .database.WriteTo(books / "book.pdb");
  Show("book.pdb", "", [](ReaderView& view, platform::HeadlessBackend& backend) {
    EXPECT_EQ(view.GetContentKind(), ContentKind::kCover);
    const Seen cover = Find(backend, kBlue, 12);
    EXPECT_EQ(cover.Width(), 240);
    EXPECT_EQ(cover.Height(), 180);
    ASSERT_TRUE(view.Navigate(StringSlice(std::u16string_view(u"$2")), false));
    (void)backend.RunUntilIdle();
    EXPECT_EQ(view.GetContentKind(), ContentKind::kPicture);
    const Seen picture = Find(backend, kBlue, 12);
    EXPECT_EQ(picture.count, 32 * 24);
  });
}

// A PNG file opened by its path is a picture: it opens at 1:1, and a step
// in shows it larger, still red on its left half.
TEST_F(DecodedPictureTest, APictureFileOpensInThePictureViewAndZooms) {
  WriteBytes(books / "big.png", HalfRedPng(100, 80));
  Show("big.png", "print picture\naction 30\nprint picture\n", [](ReaderView& view, platform::HeadlessBackend& backend) {
    EXPECT_EQ(view.GetContentKind(), ContentKind::kPicture);
    const Seen red = Find(backend, kRed, 0);
    EXPECT_GT(red.Width(), 50);
    EXPECT_GT(red.Height(), 80);
  });
  const std::string output = run.TakeOutput();
  EXPECT_NE(output.find("shown=100x80 "), std::string::npos) << output;
  EXPECT_EQ(output.find("shown=100x80 ", output.find("shown=100x80 ") + 1), std::string::npos) << output;
}

// The BMPs most tools write: 24 bits plain, 16 bits of 5-6-5 masks behind
// the fifth header, 32 bits with alpha behind the fourth, rows top-down.
TEST_F(DecodedPictureTest, BmpsOfEveryDepthShowInAPageAndOnThePicturePage) {
  using Masks = std::array<std::uint32_t, 4>;
  struct Case {
    const char* file;
    test::BmpEncoding encoding;
  };
  const Case cases[] = {
      {"plain24.bmp", {24, 40}},
      {"fields16.bmp", {16, 124, false, Masks{0xF800, 0x07E0, 0x001F, 0}}},
      {"alpha32.bmp", {32, 108, true, Masks{0xFF0000, 0xFF00, 0xFF, 0xFF000000}}},
  };
  for (const Case& c : cases) {
    WriteBytes(books / c.file, test::EncodeBmp(30, 20, std::vector<std::uint32_t>(600, 0xFF000000u | kRed), c.encoding));
    test::WriteFileText(books / "page.html",
                        std::string("<html><body><p><img src=\"") + c.file + "\" border=0></p></body></html>");
    Show("page.html", "", [&](ReaderView& view, platform::HeadlessBackend& backend) {
      EXPECT_EQ(view.GetContentKind(), ContentKind::kPage) << c.file;
      const Seen red = Find(backend, kRed, 0);
      EXPECT_EQ(red.count, 30 * 20) << c.file;
      EXPECT_EQ(red.Width(), 30) << c.file;
    });
    Show(c.file, "print picture\n", [&](ReaderView& view, platform::HeadlessBackend& backend) {
      EXPECT_EQ(view.GetContentKind(), ContentKind::kPicture) << c.file;
      EXPECT_EQ(Find(backend, kRed, 0).count, 30 * 20) << c.file;
    });
    const std::string output = run.TakeOutput();
    EXPECT_NE(output.find("shown=30x20 "), std::string::npos) << c.file << output;
  }
}

// A 6000 x 4000 photo opens at 1:1 of what it is decoded to, half its size,
// and fits the screen on asking.
TEST_F(DecodedPictureTest, ALargePhotoOpensOnThePicturePageReduced) {
  WriteBytes(books / "photo.jpg", BlueJpeg(750, 500));
  Show("photo.jpg", "print picture\naction 28\nprint picture\n",
       [](ReaderView& view, platform::HeadlessBackend& backend) {
         EXPECT_EQ(view.GetContentKind(), ContentKind::kPicture);
         EXPECT_EQ(Find(backend, kBlue, 12).Width(), kScreenWidth);
       });
  const std::string output = run.TakeOutput();
  EXPECT_NE(output.find("picture zoom=256 shown=3000x2000 "), std::string::npos) << output;
  EXPECT_NE(output.find("shown=240x160 "), std::string::npos) << output;
}

// A picture file too large to decode, or broken, is told by its name: the
// reader does not open it as an empty page.
TEST_F(DecodedPictureTest, APictureFileThatDoesNotShowIsToldByItsName) {
  WriteBytes(books / "huge.png", test::PngHeaderOnly(20000, 20000));
  for (const char* file : {"huge.png", "cut.png"}) {
    const std::string path = (books / file).string();
    ASSERT_EQ(run.Run({path}, "print picture\n"), RunResult::kLoopEnded) << file;
    const std::string output = run.TakeOutput();
    EXPECT_EQ(test::LinesStartingWith(output, "message "),
              std::vector<std::string>{"message \"\" \"Could not open: " + path + "\" -> ok"})
        << output;
    EXPECT_NE(output.find("picture none"), std::string::npos) << output;
  }
}

}  // namespace
}  // namespace nubrio
