/*
 * Loads pictures from icon resources and encoded bytes, and checks their sizes, their failures,
 * the pixel budget they share and how they draw. A DecodedImage takes a PictureSource, is decoded
 * once, and is then measured, drawn or rendered into a bitmap before it is released. Decoding
 * depends on the imaging module, which is global: a test installs it first and removes it after
 * its pictures are gone. The released counter shows when an image lets its source go.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gui/image/DecodedImage.h"
#include "gui/image/PictureSource.h"
#include "gui/image/ResourceImage.h"
#include "gui/surface/DibBitmap.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/gdi/Lines.h"
#include "platform/imaging/Imaging.h"
#include "tests/fixtures/gen/EncodedPictures.h"
#include "tests/gui/SurfaceFixture.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// Serves bytes held in memory. Release deletes the object, so it must be created with new, and the
// counter must outlive it.
class BytesSource final : public PictureSource {
 public:
  explicit BytesSource(std::vector<std::uint8_t> bytes, int* released) : m_bytes(std::move(bytes)), m_released(released) {}
  bool Map(const std::uint8_t*& data, std::uint32_t& size) override {
    // The pointer leads into m_bytes and stays valid until Release, which leaves Unmap nothing to
    // do.
    data = m_bytes.data();
    size = static_cast<std::uint32_t>(m_bytes.size());
    return true;
  }
  void Unmap(const std::uint8_t*, std::uint32_t) override {}
  void Release() override {
    ++*m_released;
    delete this;
  }

 private:
  std::vector<std::uint8_t> m_bytes;
  int* m_released;
};

std::vector<std::uint8_t> Seed(const char* name) {
  return test::ReadFileBytes(test::SourcePath(std::string("fuzz/corpus/decoded_image/") + name));
}

TEST(ResourceImage, TakesTheIconGroupsSecondSizeOnDenseScreens) {
  for (int dpi : {96, 192}) {
    platform::BackendOptions options;
    options.dpi = dpi;
    platform::HeadlessBackend backend(options);
    ResourceImage* image = ResourceImage::Create(nullptr, 127);
    ASSERT_NE(image, nullptr);
    Size size;
    bool width = false;
    bool height = false;
    ASSERT_TRUE(image->GetNaturalSize(size, width, height));
    EXPECT_EQ(size.width, dpi >= 130 ? 32 : 16);
    EXPECT_TRUE(width && height);
    image->Release();
  }
  // Icon group 128 cannot be loaded, and 70000 does not fit the 16 bits of a resource id; both
  // give null, not an empty picture.
  EXPECT_EQ(ResourceImage::Create(nullptr, 128), nullptr);
  EXPECT_EQ(Picture::FromResource(nullptr, 70000), nullptr);
}

TEST(DecodedImage, DecodesThroughTheImagingModuleOnly) {
  platform::HeadlessBackend backend;
  int released = 0;
  // Without the module nothing decodes, and the source goes.
  auto* absent = new DecodedImage(new BytesSource(Seed("rgba.png"), &released));
  EXPECT_FALSE(absent->Decode(0));
  EXPECT_EQ(released, 1);
  absent->Release();
  platform::InstallImagingModule();
  auto* kindOne = new DecodedImage(new BytesSource(Seed("rgba.png"), &released));
  EXPECT_FALSE(kindOne->Decode(1));
  // Decode(1) fails although the module is present, and the count still stands at 1: this refusal
  // has not released the source.
  EXPECT_EQ(released, 1);
  kindOne->Release();
  for (const char* name : {"rgba.png", "small.jpg"}) {
    auto* image = new DecodedImage(new BytesSource(Seed(name), &released));
    ASSERT_TRUE(image->Decode(Picture::kPlatformDecoded)) << name;
    Size size;
    bool width = false;
    bool height = false;
    ASSERT_TRUE(image->GetNaturalSize(size, width, height));
    EXPECT_EQ(size.width, std::string(name) == "rgba.png" ? 4 : 8);
    image->Release();
  }
  // With the module installed the failure comes from the cut-off data itself.
  auto* broken = new DecodedImage(new BytesSource(Seed("truncated.jpg"), &released));
  EXPECT_FALSE(broken->Decode(0));
  broken->Release();
  platform::UninstallImagingModule();
}

// Pictures alive at once share one pixel budget: a page naming many large
// pictures gets as many as fit, and a picture let go makes room again.
TEST(DecodedImage, PicturesAliveAtOnceShareOnePixelBudget) {
  platform::HeadlessBackend backend;
  platform::InstallImagingModule();
  const std::vector<std::uint8_t> bytes = test::EncodePng(10, 10, std::vector<std::uint32_t>(100, 0xFF0000FFu));
  // One picture is 10 x 10, or 100 pixels. Under a limit of 250 two of them hold 200, and a third
  // would need 300. The old limit is kept because the setting is global and must be restored.
  const std::uint64_t previous = platform::SetHeldDecodedPixelLimit(250);
  int released = 0;
  // A picture that fails to decode is released here, so the caller gets either a live picture to
  // release or null.
  auto decode = [&] {
    auto* image = new DecodedImage(new BytesSource(bytes, &released));
    if (!image->Decode(0)) {
      image->Release();
      return static_cast<DecodedImage*>(nullptr);
    }
    return image;
  };
  DecodedImage* first = decode();
  DecodedImage* second = decode();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(decode(), nullptr);
  first->Release();
  // Letting the first go brings the held pixels from 200 down to 100, so another 100 fit again.
  DecodedImage* third = decode();
  EXPECT_NE(third, nullptr);
  second->Release();
  // The expectation above does not stop the test, so third may still be null here.
  if (third != nullptr) {
    third->Release();
  }
  (void)platform::SetHeldDecodedPixelLimit(previous);
  platform::UninstallImagingModule();
}

// 24 x 12: the left half red, the right half transparent.
std::vector<std::uint8_t> HalfRedPng() {
  std::vector<std::uint32_t> pixels(24 * 12, 0);
  for (std::size_t y = 0; y < 12; ++y) {
    for (std::size_t x = 0; x < 12; ++x) {
      // The value is opaque red with alpha in the top byte; pixels left at 0 are fully
      // transparent.
      pixels[y * 24 + x] = 0xFFFF0000u;
    }
  }
  return test::EncodePng(24, 12, pixels);
}

// Drawn into a smaller rectangle the picture is scaled down and blends over
// what lies beneath; the clip holds. Rendered for the picture views it is
// whole at its natural size over white.
TEST(DecodedImage, DrawsScaledInsideTheClipAndRendersWhole) {
  test::SurfaceFixture screen(96, 240, 320, 32);
  platform::InstallImagingModule();
  int released = 0;
  auto* image = new DecodedImage(new BytesSource(HalfRedPng(), &released));
  ASSERT_TRUE(image->Decode(0));
  // The call returns true for a size below the natural 24 x 12 and false for the natural size
  // itself.
  EXPECT_TRUE(image->SetDisplaySize(Size{12, 6}, nullptr));
  EXPECT_TRUE(image->IsReduced());
  EXPECT_FALSE(image->SetDisplaySize(Size{24, 12}, nullptr));

  DrawingSurface& surface = *screen.surface;
  surface.BeginUpdate(false);
  surface.SetForeColor(RgbColor{RgbColor::kNone});
  surface.SetBackColor(RgbColor{0x00FF00});
  // A green ground shows both where the picture is transparent and where the clip kept it out.
  surface.DrawRect(Rect{0, 0, 100, 100}, true);
  const Rect clip{10, 10, 12, 4};
  // At half size the red half covers columns 10 to 15 and the transparent half starts at 16. The
  // clip is 4 rows high from row 10, so row 13 is the last one drawn and row 14 stays green.
  EXPECT_TRUE(image->Draw(surface, Rect{10, 10, 12, 6}, &clip));
  surface.EndUpdate();
  // The update has to reach the screen before its pixels are read.
  screen.backend.RunUntilIdle();
  EXPECT_EQ(screen.Pixel(10, 10), test::kRed);
  EXPECT_EQ(screen.Pixel(15, 13), test::kRed);
  EXPECT_EQ(screen.Pixel(16, 10), test::kGreen);  // transparent
  EXPECT_EQ(screen.Pixel(10, 14), test::kGreen);  // clipped
  EXPECT_EQ(screen.Pixel(9, 10), test::kGreen);

  DibBitmap bitmap(surface);
  ASSERT_TRUE(bitmap.CreateFromPicture(*image));
  EXPECT_EQ(bitmap.GetSize(), (Size{24, 12}));
  // Column 11 is the last red one at natural size. Column 12 is the first transparent one and
  // shows the white ground.
  EXPECT_EQ(platform::GetPixel(bitmap.Image().dc, 11, 11), test::kRed);
  EXPECT_EQ(platform::GetPixel(bitmap.Image().dc, 12, 0), test::kWhite);
  image->Release();
  platform::UninstallImagingModule();
}

}  // namespace
}  // namespace nubrio
