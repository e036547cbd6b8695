// The symbol set: the chart against its reviewed picture, the rules that
// change a symbol (turn, range, weather pictograms, tint, area shapes), fills
// that stay inside their symbol, anchors far off the page, the picker menus
// and the display filter classes.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/keys.h"
#include "core/loop.h"
#include "core/recover.h"
#include "core/settings.h"
#include "maps/view.h"
#include "platform/screen.h"
#include "symbols/symbols.h"
#include "test_backend.h"

namespace {

struct SymbolsTest : ::testing::Test {
  TestBackend backend;
  void SetUp() override {
    StartTestPlatform(backend);  // every module's state as at the start
    view.range = 8192;
  }
  void TearDown() override { SetBackend(nullptr); }

  // The pixels a symbol sets on a blank page, as "x,y=colour" relative to
  // its anchor.
  static std::set<std::string> Drawn(char sym, double course = 0, int colour = 14,
                                     double speed = 0, double width = 0) {
    ResetScreen();
    DrawSymbol(sym, course, speed, 320, 175, colour, width);
    return Lit(320, 175);
  }
  static std::set<std::string> Lit(int ax, int ay) {
    std::set<std::string> lit;
    for (int y = 0; y < kMainHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (int c = Point(x, y); c > 0)
          lit.insert(std::to_string(x - ax) + "," + std::to_string(y - ay) + "=" + std::to_string(c));
    return lit;
  }
  static int CountColour(int colour) {
    int n = 0;
    for (int y = 0; y < kMainHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) n += Point(x, y) == colour;
    return n;
  }
  static int CountLit() { return kScreenWidth * kMainHeight - CountColour(0); }
};

// The chart as the reviewed picture shows it. A change to any drawing step
// of any symbol changes pixels here; the message names the symbols near the
// pixels that differ.
TEST_F(SymbolsTest, ChartMatchesReviewedPicture) {
  SetPalette(6, 6);  // dark yellow, as the main mode shows colour 6
  ShowSymbolChart();
  std::string path = std::string(TRAQ_TEST_DIR) + "/symbols/symbol_chart.png";
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 350u);

  std::set<int> suspects;
  int differing = 0;
  const auto& page = screen.pages[screen.showPage];
  for (int y = 0; y < kMainHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      uint32_t want = PaletteRgb(screen.palette[page[y * kScreenWidth + x] & 15]);
      const unsigned char* p = &rgb[(static_cast<size_t>(y) * kScreenWidth + x) * 3];
      uint32_t got = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      if (want == got) continue;
      ++differing;
      for (int k = 33; k <= 125; ++k) {
        int sx = ((50 * k - 1500) % 600) + 35, sy = 14 + (3 * k - 90);
        if (std::abs(sx - x) <= 32 && std::abs(sy - y) <= 36) suspects.insert(k);
      }
    }
  }
  std::string names;
  for (int k : suspects) names += static_cast<char>(k);
  EXPECT_EQ(differing, 0) << "symbols near the differing pixels: " << names;
}

// Every symbol in every colour stays near its anchor: a fill that found a
// gap in its outline would run over the page.
TEST_F(SymbolsTest, FillsStayInsideTheirSymbols) {
  for (bool wx : {false, true}) {
    cfg.useWxSymbols = wx;
    for (int colour : {1, 6, 8, 12, 14, 15}) {
      for (int k = 33; k <= 126; ++k) {
        if (k == 'l') continue;  // the area object reaches its second point
        std::set<std::string> lit = Drawn(static_cast<char>(k), 0, colour);
        int far = 0;
        for (const std::string& p : lit) {
          int dx = std::stoi(p), dy = std::stoi(p.substr(p.find(',') + 1));
          if (std::abs(dx) > 45 || std::abs(dy) > 45) ++far;
        }
        EXPECT_EQ(far, 0) << static_cast<char>(k) << " colour " << colour << " wx " << wx;
        EXPECT_LT(lit.size(), 1200u) << static_cast<char>(k) << " colour " << colour;
      }
    }
  }
}

TEST_F(SymbolsTest, RulesThatChangeASymbol) {
  const std::set<std::string> anchorOnly = {"0,0=14"};
  // The aircraft turn clockwise by the course; outside 0..360 not at all.
  EXPECT_EQ(Drawn('\'', 370), Drawn('\'', 0));
  EXPECT_EQ(Drawn('\'', -10), Drawn('\'', 0));
  EXPECT_NE(Drawn('\'', 90), Drawn('\'', 0));
  EXPECT_NE(Drawn('^', 180), Drawn('^', 0));
  // A quarter turn clockwise: the nose (top of the unturned figure, the
  // lowest y) now points east (the highest x).
  auto extent = [](const std::set<std::string>& lit, bool wantX) {
    int best = -1000;
    for (const std::string& p : lit) {
      int dx = std::stoi(p), dy = std::stoi(p.substr(p.find(',') + 1));
      best = std::max(best, wantX ? dx : -dy);
    }
    return best;
  };
  EXPECT_NEAR(extent(Drawn('\'', 90), true), extent(Drawn('\'', 0), false), 1);
  // The turn ends with the symbol: the next macro is not turned.
  Drawn('\'', 90);
  EXPECT_EQ(screen.drawAngle, 0);

  // Without a row only the anchor pixel.
  EXPECT_EQ(Drawn('~'), anchorOnly);
  EXPECT_EQ(Drawn('|'), anchorOnly);

  // Weather pictograms replace letters only while switched on.
  std::set<std::string> letterJ = Drawn('J');
  cfg.useWxSymbols = true;
  EXPECT_NE(Drawn('J'), letterJ);
  EXPECT_EQ(Drawn('A'), anchorOnly);
  EXPECT_EQ(Drawn('C'), anchorOnly);
  cfg.useWxSymbols = false;
  EXPECT_GT(Drawn('A').size(), 20u);

  // The letters and digits are black inside their disc or box.
  EXPECT_GT(Drawn('7').size(), 40u);
  EXPECT_EQ(Point(320 - 4, 175 - 4), 14);  // the box
  EXPECT_EQ(Point(320 - 1, 175 - 2), 0);   // the top stroke of the 7, black

  // Faded (dark grey) sun and apple keep their grey.
  Drawn('p', 0, 8);
  EXPECT_EQ(CountColour(14), 0);
  Drawn('M', 0, 8);
  EXPECT_EQ(CountLit(), CountColour(8));
  Drawn('M', 0, 14);
  EXPECT_GT(CountColour(12), 0);  // the apple is red whatever its colour
  EXPECT_GT(CountColour(10), 0);

  // Quake rings: radius 1, 1.7, 2.89 ... up to the last one below 42.
  Drawn('Q');
  EXPECT_EQ(Point(320 + 41, 175), 14);
  EXPECT_EQ(Point(320 + 42, 175), 0);
}

TEST_F(SymbolsTest, MapScaledSymbolsFollowTheRange) {
  struct Case {
    char sym;
    float range;
    bool drawn;
  } cases[] = {
      {'m', 32, true},   {'m', 64, false},  {'i', 16, true},   {'i', 8, false},
      {'?', 8, true},    {'?', 4, false},   {'q', 128, true},  {'q', 64, false},
      {'c', 512, true},  {'c', 256, false},
  };
  for (const Case& c : cases) {
    view.range = c.range;
    EXPECT_EQ(Drawn(c.sym).size() > 1, c.drawn) << c.sym << " at range " << c.range;
  }
  // The locator box covers a fixed area of ground: half the size at twice
  // the range (v = 512 / range: right edge at +v).
  view.range = 8;
  Drawn('?');
  EXPECT_EQ(Point(320 + 64, 175), 14);
  view.range = 16;
  Drawn('?');
  EXPECT_EQ(Point(320 + 32, 175), 14);
  EXPECT_EQ(Point(320 + 64, 175), 0);
  // Tinted text (dark on white): the locator symbols are red.
  ResetScreen();
  screen.fg = 8;
  DrawSymbol('?', 0, 0, 320, 175, 14);
  EXPECT_EQ(Point(320 + 32, 175), 4);
}

TEST_F(SymbolsTest, AreaObjectShapes) {
  // Second point 20 right and 20 up of the anchor; colour 2.
  struct Case {
    int shape;
    bool anchorOnly;  // no outline at all
    bool filled;      // a pixel inside the figure is set
  } cases[] = {
      {2, true, false},  {7, true, false},  {1, false, false}, {3, false, false}, {8, false, true},
      {4, false, false}, {9, false, true},  {0, false, false}, {5, false, true},  {6, false, false},
  };
  for (const Case& c : cases) {
    std::set<std::string> lit = Drawn('l', 175 - 20, 20 + c.shape, 320 + 20, 0);
    if (c.anchorOnly) {
      EXPECT_EQ(lit, std::set<std::string>{"0,0=2"}) << "shape " << c.shape;
      continue;
    }
    EXPECT_GT(lit.size(), 10u) << "shape " << c.shape;
    EXPECT_EQ(CountLit(), CountColour(2)) << "shape " << c.shape;
    // Inside: for the triangle on the line from the apex down, for the box
    // and circle beside the anchor.
    int ix = c.shape == 8 ? 320 + 20 : c.shape == 5 ? 320 + 3 : 320 + 10;
    int iy = c.shape == 8 ? 175 - 5 : 175 - 3;
    EXPECT_EQ(Point(ix, iy) == 2, c.filled) << "shape " << c.shape;
  }
  // A triangle's apex is the second point; its base runs from the anchor to
  // the mirror point.
  Drawn('l', 175 - 20, 23, 320 + 20, 0);
  EXPECT_EQ(Point(320 + 20, 175 - 20), 2);
  EXPECT_EQ(Point(320 + 40, 175), 2);
  // A corridor: two dashed lines beside the line, for a slanted and a
  // vertical line (no arctangent of a division by zero).
  Drawn('l', 175 - 40, 21, 320 + 40, 0);
  int plain = CountLit();
  Drawn('l', 175 - 40, 21, 320 + 40, 6);
  EXPECT_GT(CountLit(), plain + 20);
  Drawn('l', 175 - 40, 21, 320, 6);
  EXPECT_EQ(Point(320 + 7, 175), 2);
  EXPECT_EQ(Point(320 - 7, 175), 2);
  EXPECT_LT(CountLit(), 200);
}

// Anchors and second points from damaged records: nothing is written off
// the page, nothing floods it, nothing takes long.
TEST_F(SymbolsTest, AnchorsFarOffThePage) {
  const double anchors[][2] = {{-31000, 175}, {31000, 175}, {320, -31000}, {320, 31000},
                               {-60, -60},    {700, 400},   {1e9, -1e9},   {NAN, 175}};
  for (int k = 33; k <= 126; ++k) {
    if (k == 'l') continue;  // below, with its second point
    for (const auto& a : anchors) {
      ResetScreen();
      DrawSymbol(static_cast<char>(k), 0, 0, a[0], a[1], 14, 0);
      EXPECT_EQ(CountLit(), 0) << static_cast<char>(k) << " at " << a[0] << "," << a[1];
    }
    // Half on the page at each edge: clipped, not flooded.
    for (const auto& a : std::vector<std::pair<int, int>>{{1, 175}, {638, 175}, {320, 1}, {320, 348}}) {
      ResetScreen();
      DrawSymbol(static_cast<char>(k), 0, 0, a.first, a.second, 14, 0);
      EXPECT_LT(CountLit(), 1000) << static_cast<char>(k) << " at " << a.first << "," << a.second;
    }
  }
  // The area object with a second point, a corridor and a circle of any size.
  ResetScreen();
  DrawSymbol('l', -31000, 31000, 320, 175, 20 + 3, 1e6);
  DrawSymbol('l', 1e9, -1e9, 320, 175, 20 + 5, 0);
  DrawSymbol('l', 175, 320 + 1e7, 320, 175, 20 + 0, 0);
  EXPECT_EQ(Point(320, 175), 2);
  EXPECT_EQ(recover.diagText, "Finished Draw Symbol");
}

TEST_F(SymbolsTest, PickerMenus) {
  struct Case {
    std::vector<std::string> keys;
    std::string chosen;
  } cases[] = {
      {{"D"}, "\\"},
      {{"F"}, ":"},
      {{"L"}, "L"},
      {{"b", "h"}, "h"},
      {{"B", "\x1b"}, ""},
      {{"S", "i"}, "i"},
      {{"S", "\x1b"}, "."},
      {{"O", "a"}, "l"},
      {{"O", "7"}, "7"},
      {{"M", "a"}, "'"},
      {{"M", "j"}, "^"},
      {{"M", "v", "c"}, ">"},
      {{"M", "V", "L", "e"}, "E"},
      {{"M", "V", "L", "\r"}, "."},
      {{"P", "q"}, "-"},
      {{"P", "x"}, "%"},
      {{"W", "n"}, "W"},
      {{"W", "w"}, "_"},
      {{"W", "\x1b"}, "W"},
      {{"W", "P", "r"}, "\""},
      {{"W", "P", "'"}, "I"},
      {{"W", "P", "*"}, "G"},
      {{"W", "V", "s"}, "$"},
      {{"W", "S", "h"}, "@"},
      {{"W", "S", "z"}, "W"},
      {{"Z"}, ""},
      {{"\r"}, ""},
  };
  for (const Case& c : cases) {
    backend.keysAhead = c.keys;
    EXPECT_EQ(SymbolMenu(), c.chosen) << c.keys.size() << " keys from " << c.keys[0];
    EXPECT_TRUE(backend.keysAhead.empty()) << c.keys[0];
  }
}

TEST_F(SymbolsTest, FilterClasses) {
  struct Case {
    char sym;
    const char* selection;
    bool shown;
  } cases[] = {
      {'\'', "DoM", true}, {'^', "DoM", true},  {'>', "DoM", true},  {'$', "DoM", false},
      {'$', "DoW", true},  {'W', "DoW", true},  {'_', "DoW", true},  {'"', "DoW", false},
      {'^', "DoW", false}, {'-', "DoM", false}, {'-', "DoW", false}, {'>', "DoL", false},
      {'>', ">", true},    {'>', "k", false},   {'D', "D", true},    {'D', "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SymbolFilter(c.sym, c.selection), c.shown) << c.sym << " " << c.selection;
}

}  // namespace
