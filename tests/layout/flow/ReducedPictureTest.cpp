// A picture learns the size the page shows it at: one shown smaller than
// it is and leading nowhere is marked reduced and gets an area of its own
// that offers the whole picture; one inside a link, or shown whole, does
// not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/image/Picture.h"
#include "gui/surface/DrawingSurface.h"
#include "layout/flow/Paginator.h"
#include "layout/markup/ClickArea.h"
#include "layout/style/LinkTarget.h"
#include "platform/backend/HeadlessBackend.h"
#include "tests/layout/support/PagedText.h"

namespace nubrio {
namespace {

// A picture of a known size that draws nothing but keeps where it was
// drawn.
class SizedPicture final : public Picture {
 public:
  explicit SizedPicture(Size natural) : Picture(nullptr) {
    SetDecoded(kFormatGif, natural);
    ParsedUrl url;
    (void)url.Parse(StringSlice(std::u16string_view(u"\\pics\\photo.gif")), false);
    SetUrl(url);
  }
  // Known without a source behind it.
  [[nodiscard]] bool GetNaturalSize(Size& size, bool& widthKnown, bool& heightKnown) override {
    (void)Picture::GetNaturalSize(size, widthKnown, heightKnown);
    return true;
  }
  [[nodiscard]] bool Draw(DrawingSurface& /*surface*/, const Rect& rect, const Rect* /*clip*/) override {
    drawnAt = rect;
    return true;
  }
  Rect drawnAt;
};

// "big" is wider than the page, "small" fits; the pictures are kept in the
// order they were opened.
class Pictures final : public PictureOpener {
 public:
  [[nodiscard]] InlineDrawable* OpenByUrl(const StringSlice& url) override {
    auto* picture = new SizedPicture(url.View() == u"big" ? Size{400, 100} : Size{40, 20});
    picture->AddReference();
    opened.push_back(picture);
    return picture;
  }
  [[nodiscard]] InlineDrawable* OpenRecord(std::uint32_t /*index*/) override { return nullptr; }
  ~Pictures() override {
    for (SizedPicture* picture : opened) {
      picture->Release();
    }
  }
  std::vector<SizedPicture*> opened;
};

TEST(ReducedPicture, OnlyAReducedPictureWithoutLinkOffersTheWholePicture) {
  Pictures pictures;
  test::PageSetup setup;
  setup.pictures = &pictures;
  test::PagedText paged(
      "<html><body><img src=big><br><a href=\"next.html\"><img src=big></a><br><img src=small></body></html>",
      test::ReaderKind::kMarkup, setup);
  Paginator& paginator = paged.GetPaginator();
  ASSERT_NE(paginator.LayOutCurrentPage(), nullptr);
  ObjectPagedArray<ClickArea>* areas = paginator.Links().GetLinkAreas();
  ASSERT_NE(areas, nullptr);
  ASSERT_EQ(pictures.opened.size(), 3u);
  EXPECT_TRUE(pictures.opened[0]->IsReduced());
  EXPECT_FALSE(pictures.opened[1]->IsReduced()) << "a link leads elsewhere";
  EXPECT_FALSE(pictures.opened[2]->IsReduced()) << "shown whole";

  std::vector<std::u16string> offers;
  std::uint32_t links = 0;
  for (std::uint32_t i = 0; i < areas->Count(); ++i) {
    const ClickArea& area = areas->At(i);
    ASSERT_TRUE(area.target);
    if (area.target->fullPicture) {
      offers.emplace_back(area.target->text.View());
      EXPECT_EQ(area.target->kind, LinkKind::kUrl);
      EXPECT_LE(area.RectAt(0).width, 240);
    } else {
      ++links;
    }
  }
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_NE(offers[0].find(u"photo.gif"), std::u16string::npos);
  EXPECT_EQ(links, 1u);
}

// The painter draws the pictures where the page shows them, side by side on
// the line below the text, without writing into the laid-out page: their
// records (which hold no place) read the same after painting.
TEST(ReducedPicture, PaintingPlacesThePicturesWithoutWritingIntoThePage) {
  Pictures pictures;
  test::PageSetup setup;
  setup.pictures = &pictures;
  test::PagedText paged("<html><body><p>text above</p><img src=small> <img src=small></body></html>",
                        test::ReaderKind::kMarkup, setup);
  Paginator& paginator = paged.GetPaginator();
  PageSlot* slot = paginator.LayOutCurrentPage();
  ASSERT_NE(slot, nullptr);
  const std::uint32_t count = slot->flow.RecordCount(FlowKind::kInlineObject);
  ASSERT_EQ(count, 2u);
  std::vector<Rect> before;
  for (std::uint32_t i = 0; i < count; ++i) {
    const InlineObjectRecord& object = slot->flow.GetInlineObject(i);
    before.push_back(Rect{0, 0, object.width, object.height});
  }
  (void)paged.GetSurface().Surface().SetVisible(true);
  (void)paged.GetSurface().Backend().RunUntilIdle();
  ASSERT_TRUE(paginator.PaintCurrentPage());
  for (std::uint32_t i = 0; i < count; ++i) {
    const InlineObjectRecord& object = slot->flow.GetInlineObject(i);
    EXPECT_EQ((Rect{0, 0, object.width, object.height}), before[i]) << "picture " << i;
  }
  ASSERT_EQ(pictures.opened.size(), 2u);
  const Rect first = pictures.opened[0]->drawnAt;
  const Rect second = pictures.opened[1]->drawnAt;
  EXPECT_EQ(first.width, 40);
  EXPECT_EQ(first.height, 20);
  EXPECT_GT(first.y, 0) << "below the paragraph";
  EXPECT_EQ(second.y, first.y);
  EXPECT_GE(second.x, first.x + first.width);
}

}  // namespace
}  // namespace nubrio
