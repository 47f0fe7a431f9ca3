#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gui/image/DecodedImage.h"
#include "gui/image/PictureSource.h"
#include "gui/image/ResourceImage.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/imaging/Imaging.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

class BytesSource final : public PictureSource {
 public:
  explicit BytesSource(std::vector<std::uint8_t> bytes, int* released) : m_bytes(std::move(bytes)), m_released(released) {}
  bool Map(const std::uint8_t*& data, std::uint32_t& size) override {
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
  auto* broken = new DecodedImage(new BytesSource(Seed("truncated.jpg"), &released));
  EXPECT_FALSE(broken->Decode(0));
  broken->Release();
  platform::UninstallImagingModule();
}

}  // namespace
}  // namespace nubrio
