// The page's place in the window: whole factors only, so that no row or
// column of a glyph is dropped or doubled unevenly.
#include "platform/page_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The page column (or row) each output pixel of the fit shows, as a nearest
// scaler picks it (the centre of the output pixel).
std::vector<int> Sources(int pageSize, int outSize) {
  std::vector<int> src;
  for (int o = 0; o < outSize; ++o) src.push_back(static_cast<int>((o + 0.5) * pageSize / outSize));
  return src;
}

}  // namespace

TEST(PageFit, WholeFactorsLetterboxedInAnyWindow) {
  struct Case {
    int outW, outH, pageH;
    PageFit want;
  } cases[] = {
      // 700x400: nothing larger than factor 1 fits; the page stands 1:1 in
      // the middle (a factor below 1 is what made DEMO read DENO).
      {700, 400, 350, {30, 25, 640, 350, 1, 1}},
      // The default window: twice across, twice down (three would not fit).
      {1280, 960, 350, {0, 130, 1280, 700, 2, 2}},
      // Tall enough for the 4:3 factor pair.
      {1280, 1080, 350, {0, 15, 1280, 1050, 2, 3}},
      {1920, 1080, 350, {0, 15, 1920, 1050, 3, 3}},
      // The 200-line page: 4.8 rows per row at factor 2 wants 5; 4 fit.
      {1280, 960, 200, {0, 80, 1280, 800, 2, 4}},
      {640, 480, 200, {0, 40, 640, 400, 1, 2}},
      {641, 351, 350, {0, 0, 640, 350, 1, 1}},
      // Smaller than the page: fitted at 4:3 as well as it goes.
      {320, 240, 350, {0, 0, 320, 240, 0, 0}},
      {0, 0, 350, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    PageFit f = FitPage(c.outW, c.outH, 640, c.pageH);
    EXPECT_EQ(f.x, c.want.x) << c.outW << "x" << c.outH;
    EXPECT_EQ(f.y, c.want.y) << c.outW << "x" << c.outH;
    EXPECT_EQ(f.w, c.want.w) << c.outW << "x" << c.outH;
    EXPECT_EQ(f.h, c.want.h) << c.outW << "x" << c.outH;
    EXPECT_EQ(f.kx, c.want.kx) << c.outW << "x" << c.outH;
    EXPECT_EQ(f.ky, c.want.ky) << c.outW << "x" << c.outH;
  }
}

// Wherever a whole factor fits, every page column and row is shown by the
// same number of output pixels: a glyph keeps every stroke (M stays M).
TEST(PageFit, EveryColumnAndRowShownEquallyOften) {
  for (int outW = 640; outW <= 2000; outW += 37)
    for (int outH : {350, 400, 480, 700, 960, 1080, 1200}) {
      PageFit f = FitPage(outW, outH, 640, 350);
      ASSERT_GE(f.kx, 1);
      std::vector<int> perColumn(640, 0), perRow(350, 0);
      for (int s : Sources(640, f.w)) ++perColumn[s];
      for (int s : Sources(350, f.h)) ++perRow[s];
      for (int n : perColumn) ASSERT_EQ(n, f.kx) << outW << "x" << outH;
      for (int n : perRow) ASSERT_EQ(n, f.ky) << outW << "x" << outH;
      EXPECT_LE(f.x + f.w, outW);
      EXPECT_LE(f.y + f.h, outH);
    }
}
