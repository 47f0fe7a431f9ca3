/*
 * Writes five image files, two of them damaged, into a temporary device root, opens them through a
 * DocumentManager and asks DocumentPicture::OpenRecord for record 0 under a given kind. A table
 * pairs path and kind with the format and natural size expected, or with no picture. The backend
 * and the imaging module are set up before the first document is opened, as the cases reach the
 * platform's decoder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "book/document/Document.h"
#include "book/document/DocumentManager.h"
#include "book/document/DocumentPicture.h"
#include "core/system/ParsedUrl.h"
#include "gui/image/Picture.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/imaging/Imaging.h"
#include "tests/fixtures/gen/EncodedPictures.h"
#include "tests/fixtures/gen/PictureFixtures.h"
#include "tests/support/TempDeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace nubrio {
namespace {

// Kind 3 goes to the platform's decoder alone; other kinds try the reader's
// own first. Broken pictures, and kinds neither takes, give none.
TEST(DocumentPicture, OpenRecordFallsBackToThePlatformsDecoder) {
  test::TempDeviceRoot root;
  platform::HeadlessBackend backend;
  platform::InstallImagingModule();
  test::GifFixture gif;
  gif.palette = {255, 0, 0, 0, 0, 255};
  gif.codeSize = 2;
  // Twelve indices fill the 4 by 3 picture that the first case expects, all of them palette entry
  // 0, the red one.
  gif.indices.assign(12, 0);
  const std::vector<std::uint8_t> png =
      test::EncodePng(24, 12, std::vector<std::uint32_t>(24 * 12, 0xFFFF0000u));
  // The 1 and 2 count blocks of 8 by 8 pixels, so the natural size in the cases is 8 by 16.
  const std::vector<std::uint8_t> jpeg = test::EncodeFlatJpeg(1, 2, {0x00FF00, 0x0000FF});
  // The kept 30 bytes let the file start like a JPEG, while the filler behind them holds nothing
  // to decode.
  std::vector<std::uint8_t> noise(jpeg.begin(), jpeg.begin() + 30);
  noise.insert(noise.end(), 40, 0x5A);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } files[] = {{"g.gif", gif.Build()},
               {"p.png", png},
               {"j.jpg", jpeg},
               {"cut.png", std::vector<std::uint8_t>(png.begin(), png.end() - 20)},
               {"noise.jpg", noise}};
  for (const auto& file : files) {
    test::WriteFileText(root / file.name, std::string(file.bytes.begin(), file.bytes.end()));
  }
  struct Case {
    const char16_t* path;
    std::uint32_t kind;
    std::uint8_t format;  // 0: no picture
    Size size;
  };
  const Case cases[] = {
      {u"\\g.gif", 0, Picture::kFormatGif, {4, 3}},
      {u"\\g.gif", 3, 0, {}},
      {u"\\p.png", 0, Picture::kFormatDecoded, {24, 12}},
      {u"\\j.jpg", 3, Picture::kFormatDecoded, {8, 16}},
      {u"\\p.png", 1, 0, {}},
      {u"\\cut.png", 0, 0, {}},
      {u"\\noise.jpg", 3, 0, {}},
  };
  // One manager serves all cases: g.gif and p.png are asked for twice, and the answer has to
  // follow the kind.
  DocumentManager manager;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::u16string_view(c.path).size() << " kind " << c.kind);
    ParsedUrl url;
    ASSERT_TRUE(url.Parse(StringSlice(std::u16string_view(c.path)), false));
    RefPtr<Document> document = manager.GetDocument(url);
    ASSERT_TRUE(document);
    RefPtr<Picture> picture;
    picture.Adopt(DocumentPicture::OpenRecord(*document, 0, c.kind));
    if (c.format == 0) {
      EXPECT_FALSE(picture);
      continue;
    }
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Format(), c.format);
    Size size;
    bool width = false;
    bool height = false;
    EXPECT_TRUE(picture->GetNaturalSize(size, width, height));
    EXPECT_EQ(size, c.size);
    StringSlice text;
    ASSERT_TRUE(picture->GetUrlText(text));
    EXPECT_TRUE(text.View().ends_with(u"$0")) << text.View().size();
  }
  platform::UninstallImagingModule();
}

}  // namespace
}  // namespace nubrio
