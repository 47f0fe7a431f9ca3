/*
 * Checks how a picture is fitted and centred in a view, and the bands left around it. Setting
 * either size works the fit out anew, and the scale, shown rectangle and bands are then read from
 * it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "reader/picture/CoverFit.h"

namespace nubrio {
namespace {

std::vector<Rect> Bands(const CoverFit& fit) {
  std::vector<Rect> out;
  for (std::uint32_t band = 0; band < CoverFit::kBandCount; ++band) {
    // A band that does not exist becomes an empty Rect, so the expected lists keep their places:
    // top, right, bottom, left.
    out.push_back(fit.GetBand(band).value_or(Rect{}));
  }
  return out;
}

TEST(CoverFit, FitsCentresAndBands) {
  struct Case {
    Size view;
    Size image;
    std::uint32_t scale;
    Rect shown;
    std::vector<Rect> bands;
  };
  // Scales are in 256ths, cut down: 320 * 256 / 600 gives 136. The rectangle is still the exact
  // 160 x 320, where 300 * 136 / 256 would give 159.
  const Case cases[] = {
      {{240, 320}, {240, 320}, 256, {0, 0, 240, 320}, {{}, {}, {}, {}}},
      {{240, 320}, {300, 600}, 136, {40, 0, 160, 320}, {{}, {200, 0, 40, 320}, {}, {0, 0, 40, 320}}},
      {{240, 320}, {600, 300}, 102, {0, 100, 240, 120}, {{0, 0, 240, 100}, {}, {0, 220, 240, 100}, {}}},
      {{320, 240}, {300, 600}, 102, {100, 0, 120, 240}, {{}, {220, 0, 100, 240}, {}, {0, 0, 100, 240}}},
  };
  for (const Case& c : cases) {
    CoverFit fit;
    fit.SetViewSize(c.view.width, c.view.height);
    fit.SetImageSize(c.image.width, c.image.height);
    EXPECT_TRUE(fit.IsFitted());
    EXPECT_EQ(fit.GetScale(), c.scale) << c.image.width;
    EXPECT_EQ(fit.GetShown(), c.shown) << c.image.width;
    EXPECT_EQ(Bands(fit), c.bands) << c.image.width;
  }
}

TEST(CoverFit, FitsOnlyWithBothSizesAndNeverWithAnEmptyPicture) {
  CoverFit fit;
  fit.SetViewSize(240, 320);
  EXPECT_FALSE(fit.IsFitted());
  EXPECT_EQ(fit.GetShown(), Rect{});
  fit.SetImageSize(0, 600);
  EXPECT_FALSE(fit.IsFitted());
  fit.SetImageSize(65535, 1);
  EXPECT_TRUE(fit.IsFitted());
  EXPECT_EQ(fit.GetShown().width, 240);
  fit.SetViewSize(65535, 65535);
  // The new view size alone refits the picture; (65535 - 1) / 2 puts its single row at 32767.
  EXPECT_EQ(fit.GetShown(), (Rect{0, 32767, 65535, 1}));
}

}  // namespace
}  // namespace nubrio
