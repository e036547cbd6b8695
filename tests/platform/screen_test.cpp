// Display services: modes, pages, text cells, graphics primitives and PNG.
#include "platform/screen.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/fault.h"

namespace {

std::vector<int> gFaults;
FaultAction CountFault(int number) {
  gFaults.push_back(number);
  return FaultAction::Skip;
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.refuseMain = screen.refuseReduced = screen.refuse43 = false;
    ResetScreen();
    gFaults.clear();
    SetFaultHandler(CountFault);
  }
  void TearDown() override {
    SetFaultHandler(nullptr);
    screen.refuseMain = screen.refuseReduced = screen.refuse43 = false;
    ResetScreen();
  }
};

int At(int x, int y) { return Point(x, y); }

int Count(int colour) {
  int n = 0;
  for (uint8_t v : screen.pages[screen.drawPage]) n += v == colour;
  return n;
}

using PixelSet = std::set<std::pair<long, long>>;

PixelSet SetPixels() {
  PixelSet out;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (At(x, y) != 0) out.emplace(x, y);
    }
  }
  return out;
}

// The pixels a line covers before clipping: step i along the longer axis,
// the other axis at i * minor / major rounded with halves up.
PixelSet ReferenceLine(long x1, long y1, long x2, long y2, uint16_t pattern) {
  PixelSet out;
  long dx = x2 - x1, dy = y2 - y1;
  long steps = std::max(std::labs(dx), std::labs(dy));
  for (long i = 0; i <= steps; ++i) {
    if (!((pattern >> (15 - (i % 16))) & 1)) continue;
    long x, y;
    if (std::labs(dx) >= std::labs(dy)) {
      x = x1 + (dx < 0 ? -i : i);
      long m = steps ? (2 * i * std::labs(dy) + steps) / (2 * steps) : 0;
      y = y1 + (dy < 0 ? -m : m);
    } else {
      y = y1 + (dy < 0 ? -i : i);
      long m = (2 * i * std::labs(dx) + steps) / (2 * steps);
      x = x1 + (dx < 0 ? -m : m);
    }
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < screen.height) out.emplace(x, y);
  }
  return out;
}

// ---------------------------------------------------------------- modes

TEST_F(ScreenTest, ModesRowsAndRefusals) {
  EXPECT_EQ(screen.height, 350);
  EXPECT_EQ(screen.cellHeight, 14);
  EXPECT_EQ(screen.palette[6], 20);  // brown until start-up sets it to 6

  SetMode(ScreenMode::Reduced);
  EXPECT_EQ(screen.mode, ScreenMode::Reduced);
  EXPECT_EQ(screen.height, 200);
  EXPECT_EQ(screen.cellHeight, 8);
  EXPECT_NEAR(DefaultAspect(), 200.0 / 640 * 4 / 3, 1e-12);
  SetPages(1, 0);  // one page outside the main mode
  SetRows(43);     // 43 rows only in the main mode
  EXPECT_EQ(gFaults, (std::vector<int>{5, 5}));
  EXPECT_EQ(screen.drawPage, 0);
  EXPECT_EQ(screen.textRows, 25);

  gFaults.clear();
  screen.refuseMain = true;
  SetMode(ScreenMode::Main);
  EXPECT_EQ(gFaults, std::vector<int>{5});
  EXPECT_EQ(screen.mode, ScreenMode::Reduced);
  screen.refuseReduced = true;
  SetMode(ScreenMode::Reduced);
  SetMode(ScreenMode::Mono);  // always there
  EXPECT_EQ(gFaults, (std::vector<int>{5, 5}));
  EXPECT_EQ(screen.mode, ScreenMode::Mono);
  SetPixel(3, 3, 4);  // two colours: anything but 0 shows as 15
  EXPECT_EQ(At(3, 3), 15);

  screen.refuseMain = false;
  gFaults.clear();
  SetMode(ScreenMode::Main);
  EXPECT_NEAR(DefaultAspect(), 350.0 / 640 * 4 / 3, 1e-12);
  SetPalette(6, 6);
  SetPixel(1, 1, 7);
  SetRows(43);  // clears and resets the palette, as the PC does
  EXPECT_EQ(screen.textRows, 43);
  EXPECT_EQ(screen.cellHeight, 8);
  EXPECT_EQ(screen.palette[6], 20);
  EXPECT_EQ(At(1, 1), 0);
  SetRows(25);
  EXPECT_EQ(screen.cellHeight, 14);
  screen.refuse43 = true;
  SetRows(43);
  SetRows(30);
  SetPalette(16, 1);
  SetPalette(1, 64);
  EXPECT_EQ(gFaults, (std::vector<int>{5, 5, 5, 5}));
  EXPECT_EQ(screen.textRows, 25);
  EXPECT_EQ(screen.palette[1], 1);
}

TEST_F(ScreenTest, PaletteColours) {
  const std::pair<int, uint32_t> cases[] = {
      {0, 0x000000}, {1, 0x0000AA}, {6, 0xAAAA00}, {20, 0xAA5500},
      {56, 0x555555}, {57, 0x5555FF}, {62, 0xFFFF55}, {63, 0xFFFFFF},
  };
  for (auto [colour, rgb] : cases) EXPECT_EQ(PaletteRgb(colour), rgb) << colour;
}

TEST_F(ScreenTest, PagesAreIndependentAndDirtyFollowsTheShownPage) {
  SetPages(1, 0);
  screen.dirty = false;
  FilledBox(0, 100, 9, 109, 3);
  PrintLine("hidden");
  EXPECT_FALSE(screen.dirty);  // only the hidden page changed
  EXPECT_EQ(ScreenRowText(1).substr(0, 6), "      ");
  SetPages(1, 1);
  EXPECT_TRUE(screen.dirty);
  EXPECT_EQ(ScreenRowText(1).substr(0, 6), "hidden");
  screen.dirty = false;
  SetPages(0, 1);
  ClearPage();  // page 0: the shown page 1 keeps its picture
  EXPECT_FALSE(screen.dirty);
  SetPages(1, 1);
  EXPECT_EQ(At(5, 105), 3);
  ClearPage();
  EXPECT_TRUE(screen.dirty);
  EXPECT_EQ(At(5, 105), 0);
  EXPECT_EQ(ScreenRowText(1), std::string(80, ' '));
}

// ---------------------------------------------------------------- lines and boxes

TEST_F(ScreenTest, LinePatterns) {
  struct Case {
    uint16_t pattern;
    std::vector<int> setXs;  // of x = 0..19 on the line from (0,5) to (19,5)
  };
  const Case cases[] = {
      {0xFFFF, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {0x00FF, {8, 9, 10, 11, 12, 13, 14, 15}},
      {0x1111, {3, 7, 11, 15, 19}},
      {0x8000, {0, 16}},
      {0x0000, {}},
  };
  for (const auto& c : cases) {
    ResetScreen();
    Line(0, 5, 19, 5, 9, c.pattern);
    std::vector<int> got;
    for (int x = 0; x < 30; ++x) {
      if (At(x, 5) == 9) got.push_back(x);
    }
    EXPECT_EQ(got, c.setXs) << std::hex << c.pattern;
    EXPECT_EQ(screen.lastX, 19);  // drawn or not, the line moves the position
  }
  // The pattern starts at the first point, whichever way the line runs.
  ResetScreen();
  Line(19, 5, 0, 5, 9, 0x8000);
  EXPECT_EQ(At(19, 5), 9);
  EXPECT_EQ(At(3, 5), 9);
  EXPECT_EQ(At(0, 5), 0);
}

TEST_F(ScreenTest, LineShapesAndFarClipping) {
  Line(10, 10, 20, 15, 4);
  EXPECT_EQ(At(10, 10), 4);
  EXPECT_EQ(At(20, 15), 4);
  EXPECT_EQ(Count(4), 11);  // one pixel per step of the longer axis
  Line(10.4, 30.5, 10.6, 31.5, 5);  // rounded: (10,30)-(11,32)
  EXPECT_EQ(At(10, 30), 5);
  EXPECT_EQ(At(11, 32), 5);

  ResetScreen();
  Line(-31000, -31000, 31000, 31000, 2);  // the diagonal through the screen
  EXPECT_EQ(Count(2), 350);
  for (int i = 0; i < 350; i += 7) EXPECT_EQ(At(i, i), 2) << i;
  Line(-31000, 100, 31000, 100, 3);
  EXPECT_EQ(At(0, 100), 3);
  EXPECT_EQ(At(639, 100), 3);
  ResetScreen();
  Line(-31000, -5, 31000, -5, 3);  // entirely above
  Line(700, -31000, 700, 31000, 3);  // entirely right
  EXPECT_EQ(Count(3), 0);
}

// Clipping keeps exactly the pixels (and the pattern phase) of the whole line.
TEST_F(ScreenTest, ClippedLinesMatchTheWholeLine) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<long> coord(-1500, 1500);
  const uint16_t patterns[] = {0xFFFF, 0x00FF, 0x1111, 0xA5C3};
  for (int k = 0; k < 400; ++k) {
    ResetScreen();
    long x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
    if (k % 5 == 0) x2 = x1 + (k % 3) - 1;  // steep and vertical ones too
    uint16_t pattern = patterns[k % 4];
    Line(x1, y1, x2, y2, 1, pattern);
    ASSERT_EQ(SetPixels(), ReferenceLine(x1, y1, x2, y2, pattern))
        << x1 << "," << y1 << " " << x2 << "," << y2 << " " << std::hex << pattern;
  }
}

TEST_F(ScreenTest, BoxesAndFilledBoxes) {
  Box(20, 10, 10, 30, 6);  // corners in any order
  EXPECT_EQ(Count(6), 2 * 11 + 2 * 19);
  EXPECT_EQ(At(10, 10), 6);
  EXPECT_EQ(At(20, 30), 6);
  EXPECT_EQ(At(15, 20), 0);
  EXPECT_EQ(screen.lastX, 10);
  EXPECT_EQ(screen.lastY, 30);

  FilledBox(100, 50, 90, 40, 12);
  EXPECT_EQ(Count(12), 11 * 11);
  EXPECT_EQ(At(95, 45), 12);
  EXPECT_EQ(At(89, 45), 0);

  ResetScreen();
  FilledBox(-31000, -31000, 31000, 31000, 7);
  EXPECT_EQ(Count(7), 640 * 350);
  ResetScreen();
  Box(-31000, -31000, 31000, 31000, 7);  // edges all off the screen
  EXPECT_EQ(Count(7), 0);
  Box(-10, 5, 31000, 31000, 7, 0x00FF);
  EXPECT_GT(Count(7), 0);
  EXPECT_EQ(At(0, 5) == 7 || At(7, 5) == 7 || At(8, 5) == 7, true);
}

// ---------------------------------------------------------------- circles and arcs

TEST_F(ScreenTest, CircleExtentsFollowTheAspect) {
  struct Case {
    double aspect;
    int rx, ry;
  };
  // An aspect up to 1 scales y; above 1 the radius is the y radius.
  const Case cases[] = {{1, 10, 10}, {0, 10, 7}, {0.5, 10, 5}, {2, 5, 10}};
  for (const auto& c : cases) {
    ResetScreen();
    Circle(100, 100, 10, 4, kNoAngle, kNoAngle, c.aspect);
    EXPECT_EQ(At(100 + c.rx, 100), 4) << c.aspect;
    EXPECT_EQ(At(100 - c.rx, 100), 4) << c.aspect;
    EXPECT_EQ(At(100, 100 - c.ry), 4) << c.aspect;
    EXPECT_EQ(At(100, 100 + c.ry), 4) << c.aspect;
    EXPECT_EQ(At(100 + c.rx + 1, 100), 0) << c.aspect;
    EXPECT_EQ(At(100, 100 + c.ry + 1), 0) << c.aspect;
    EXPECT_EQ(At(100, 100), 0);
    for (auto [x, y] : SetPixels()) {  // every pixel lies on the ellipse
      double u = (x - 100.0) / c.rx, v = (y - 100.0) / c.ry;
      EXPECT_NEAR(std::sqrt(u * u + v * v), 1.0, 0.13) << c.aspect << " " << x << "," << y;
    }
    EXPECT_EQ(screen.lastX, 100);
    EXPECT_EQ(screen.lastY, 100);
  }
}

TEST_F(ScreenTest, ArcsAndRadii) {
  const double pi = 3.14159265358979;
  // A quarter from east to north: only the upper right.
  Circle(200, 100, 20, 5, 0, pi / 2, 1);
  EXPECT_EQ(At(220, 100), 5);
  EXPECT_EQ(At(200, 80), 5);
  for (auto [x, y] : SetPixels()) {
    EXPECT_GE(x, 200);
    EXPECT_LE(y, 100);
  }
  // An end below the start wraps through 0: 270 to 90 degrees is the right half.
  ResetScreen();
  Circle(200, 100, 20, 5, 1.5 * pi, pi / 2, 1);
  EXPECT_EQ(At(220, 100), 5);
  EXPECT_EQ(At(200, 120), 5);
  EXPECT_EQ(At(180, 100), 0);
  for (auto [x, y] : SetPixels()) EXPECT_GE(x, 200);
  // Negative angles also draw the radius to that end.
  ResetScreen();
  Circle(200, 100, 20, 5, -pi / 2, -pi, 1);
  for (int i = 1; i < 20; ++i) {
    EXPECT_EQ(At(200, 100 - i), 5) << i;  // radius to the start (north)
    EXPECT_EQ(At(200 - i, 100), 5) << i;  // radius to the end (west)
  }
  EXPECT_EQ(At(186, 86), 5);  // the arc between them
  EXPECT_EQ(At(205, 100), 0);
  EXPECT_EQ(At(200, 105), 0);
  // Only the end angle negative: one radius.
  ResetScreen();
  Circle(200, 100, 20, 5, pi / 2, -pi, 1);
  EXPECT_EQ(At(190, 100), 5);
  EXPECT_EQ(At(200, 90), 0);
}

TEST_F(ScreenTest, CircleFarOffAndDegenerate) {
  Circle(31000, 31000, 30000, 3);
  Circle(-31000, 100, 100, 3);
  EXPECT_EQ(Count(3), 0);
  Circle(320, 175, 1e9, 3);  // huge: passes outside the screen
  EXPECT_EQ(Count(3), 0);
  Circle(320, 175, 0, 3);
  EXPECT_EQ(At(320, 175), 3);
  Circle(10, 10, -5, 3);  // no figure, but the position moves
  EXPECT_EQ(screen.lastX, 10);
  Circle(320, 175, 5, 3, NAN, INFINITY, NAN);  // nothing breaks
}

// ---------------------------------------------------------------- paint

TEST_F(ScreenTest, PaintFillsInsideAndStopsAtTheBorder) {
  Circle(320, 175, 40, 4, kNoAngle, kNoAngle, 1);
  Line(290, 175, 350, 175, 2);  // fill colour inside, border elsewhere
  Paint(320, 160, 2, 4);
  EXPECT_EQ(At(320, 190), 2);  // through the line of the fill colour
  EXPECT_EQ(At(320, 175), 2);
  EXPECT_EQ(At(360, 175), 4);  // the border stays
  EXPECT_EQ(At(0, 0), 0);      // nothing outside
  EXPECT_EQ(At(320, 120), 0);
  EXPECT_EQ(screen.lastX, 320);
  EXPECT_EQ(screen.lastY, 160);
  for (auto [x, y] : SetPixels()) {
    ASSERT_LE((x - 320) * (x - 320) + (y - 175) * (y - 175), 41 * 41);
  }
  // Starting on the border fills nothing; starting off the screen neither.
  int before = Count(2);
  Paint(360, 175, 9, 4);
  Paint(-5, 10, 9);
  EXPECT_EQ(Count(9), 0);
  EXPECT_EQ(Count(2), before);
}

// Circles of every size and shape close tightly: a fill inside never leaks.
TEST_F(ScreenTest, PaintDoesNotLeakOutOfCircles) {
  const double aspects[] = {0, 1, 0.3, 0.75 / 0.5714286, 2, 0.75};
  for (double aspect : aspects) {
    for (double r = 1; r <= 45; r += 1.7) {
      ResetScreen();
      Circle(320, 175, r, 6, kNoAngle, kNoAngle, aspect);
      Paint(320, 175, 6);  // the fill colour is its own border
      EXPECT_EQ(At(0, 0), 0) << aspect << " " << r;
      EXPECT_EQ(At(639, 349), 0) << aspect << " " << r;
      for (auto [x, y] : SetPixels()) {
        ASSERT_LE(std::abs(x - 320), r + 1) << aspect << " " << r;
        ASSERT_LE(std::abs(y - 175), r + 1) << aspect << " " << r;
      }
    }
  }
}

TEST_F(ScreenTest, PaintWholeScreenAndMaze) {
  Paint(10, 10, 3);
  EXPECT_EQ(Count(3), 640 * 350);
  // A comb of walls open at alternate ends: one long winding region.
  ResetScreen();
  for (int x = 2; x < 640; x += 2) {
    if ((x / 2) % 2) Line(x, 0, x, 348, 1);
    else Line(x, 1, x, 349, 1);
  }
  Paint(0, 0, 5, 1);
  EXPECT_EQ(At(639, 200), 5);
  EXPECT_EQ(Count(0), 0);
}

// ---------------------------------------------------------------- images

TEST_F(ScreenTest, PutImageTwiceRestoresThePicture) {
  Circle(4, 3, 4, 14);
  ScreenImage cursor = Capture(0, 0, 8, 6);
  EXPECT_EQ(cursor.width, 9);
  EXPECT_EQ(cursor.height, 7);
  ResetScreen();
  for (int i = 0; i < 60; ++i) Line(0, i * 6, 639, 349 - i * 5, i % 16);
  const auto before = screen.pages[0];
  const double places[][2] = {{100, 100}, {-4, -3}, {635, 346}, {-100, -100}};
  for (auto& p : places) {
    PutImage(p[0], p[1], cursor);
    if (p[0] == 100) {
      EXPECT_NE(screen.pages[0], before);
    }
    PutImage(p[0], p[1], cursor);
    EXPECT_EQ(screen.pages[0], before) << p[0];
  }
  ScreenImage big = Capture(-31000, -31000, 31000, 31000);  // cut to the screen
  EXPECT_EQ(big.width, 640);
  EXPECT_EQ(big.height, 350);
  ScreenImage broken;
  broken.width = 100;
  broken.height = 100;  // no pixels
  PutImage(0, 0, broken);
  EXPECT_EQ(screen.pages[0], before);
}

// ---------------------------------------------------------------- drawing position

TEST_F(ScreenTest, DrawingPositionAfterEachOperation) {
  SetPixel(10.4, 20.6, 3);
  EXPECT_EQ(screen.lastX, 10);
  EXPECT_EQ(screen.lastY, 21);
  EXPECT_EQ(At(10, 21), 3);
  SetPixel(2.5, 3.5, 3);  // halves round to even
  EXPECT_EQ(screen.lastX, 2);
  EXPECT_EQ(screen.lastY, 4);
  Line(1, 1, 50, 60, 3);
  EXPECT_EQ(screen.lastX, 50);
  EXPECT_EQ(screen.lastY, 60);
  Circle(300, 200, 10, 3);
  EXPECT_EQ(screen.lastX, 300);
  EXPECT_EQ(screen.lastY, 200);
  Paint(400, 100, 3);
  EXPECT_EQ(screen.lastX, 400);
  EXPECT_EQ(screen.lastY, 100);
  ResetScreen();
  SetPixel(100, 100, 3);
  DrawMacro("R5D5NL20BU2");
  EXPECT_EQ(screen.lastX, 105);
  EXPECT_EQ(screen.lastY, 103);
  SetPixel(-31000, 31000, 3);  // off the screen: the position still moves
  EXPECT_EQ(screen.lastX, -31000);
  DrawMacro("M5,5");
  EXPECT_EQ(At(5, 5), 3);
}

// ---------------------------------------------------------------- drawing macro

TEST_F(ScreenTest, DrawMacroCommands) {
  struct Case {
    const char* macro;
    double endX, endY;
    std::vector<std::pair<int, int>> drawn, blank;
  };
  const Case cases[] = {
      {"U5", 100, 95, {{100, 97}, {100, 95}}, {{100, 94}}},
      {"D5", 100, 105, {{100, 103}, {100, 105}}, {}},
      {"L5", 95, 100, {{97, 100}, {95, 100}}, {{94, 100}}},
      {"R5", 105, 100, {{103, 100}, {105, 100}}, {{106, 100}}},
      {"E3", 103, 97, {{102, 98}, {103, 97}}, {}},
      {"F3", 103, 103, {{102, 102}}, {}},
      {"G3", 97, 103, {{98, 102}}, {}},
      {"H3", 97, 97, {{98, 98}}, {}},
      {"r", 101, 100, {{101, 100}}, {{102, 100}}},  // default 1, either case
      {" r 5 ", 105, 100, {{104, 100}}, {}},        // blanks ignored
      {"U2R2D2L2", 100, 100, {{101, 98}, {102, 99}}, {{101, 99}}},
      {"M110,120", 110, 120, {{105, 110}, {110, 120}}, {}},
      {"m 110 , 120", 110, 120, {{110, 120}}, {}},
      {"M+10,-20", 110, 80, {{105, 90}}, {}},
      {"M-10,+20", 90, 120, {{95, 110}}, {}},
      {"BR5", 105, 100, {}, {{102, 100}, {105, 100}}},
      {"BM50,50", 50, 50, {}, {{75, 75}}},
      {"NR5", 100, 100, {{105, 100}}, {}},
      {"NR5U3", 100, 97, {{105, 100}, {100, 97}}, {}},
      {"BNR5R1", 101, 100, {{101, 100}}, {{105, 100}}},
      {"TA90R5", 100, 95, {{100, 97}}, {{103, 100}}},  // counter-clockwise
      {"TA-90R5", 100, 105, {{100, 103}}, {}},
      {"TA180M+5,+2", 95, 98, {{95, 98}}, {}},
      {"TA90M110,100", 110, 100, {{105, 100}}, {}},  // absolute: not turned
      {"TA45R10TA0R2", 109.0710678, 92.9289322, {{104, 96}, {107, 93}, {109, 93}}, {{110, 93}}},
      {"C4R5", 105, 100, {{103, 100}}, {}},
      {"xyz!R5;?", 105, 100, {{103, 100}}, {}},  // unknown characters skipped
      {"", 100, 100, {}, {}},
  };
  for (const auto& c : cases) {
    ResetScreen();
    SetPixel(100, 100, 9);
    DrawMacro(c.macro);
    EXPECT_NEAR(screen.lastX, c.endX, 1e-6) << c.macro;
    EXPECT_NEAR(screen.lastY, c.endY, 1e-6) << c.macro;
    int colour = std::string(c.macro).find("C4") != std::string::npos ? 4 : 9;
    for (auto [x, y] : c.drawn) EXPECT_EQ(At(x, y), colour) << c.macro << " at " << x << "," << y;
    for (auto [x, y] : c.blank) EXPECT_EQ(At(x, y), 0) << c.macro << " at " << x << "," << y;
    DrawMacro("TA0");
  }
}

TEST_F(ScreenTest, DrawMacroTurnHoldsUntilTheNextTurn) {
  SetPixel(100, 100, 9);
  DrawMacro("TA90");
  DrawMacro("R5");
  EXPECT_EQ(At(100, 95), 9);
  DrawMacro("TA0R5");
  EXPECT_EQ(At(105, 95), 9);
  // A turned closed figure closes exactly, so a fill inside stays inside.
  ResetScreen();
  for (int course = 0; course < 360; course += 17) {
    ResetScreen();
    SetPixel(300, 150, 12);
    DrawMacro("TA" + std::to_string(-course) + "bgd5l2dr6ul2u5r6uh2l4u3hgd3l4g2dr6");
    Paint(300, 149, 12);
    DrawMacro("TA0");
    EXPECT_EQ(At(0, 0), 0) << course;
    EXPECT_LT(Count(12), 400) << course;
  }
}

TEST_F(ScreenTest, DrawMacroSurvivesMalformedText) {
  const char* bad[] = {"M10", "M,", "M+", "TA", "T", "C", "U-", "M99999999999999999999,5",
                       "U99999999999999", "TA1e308", "...---", "N", "B", "M+5,"};
  for (const char* m : bad) {
    SetPixel(300, 150, 1);
    DrawMacro(m);
    EXPECT_TRUE(std::isfinite(screen.lastX)) << m;
    EXPECT_TRUE(std::isfinite(screen.lastY)) << m;
  }
  std::mt19937 rng(3);
  for (int k = 0; k < 3000; ++k) {
    std::string m;
    int len = rng() % 24;
    for (int j = 0; j < len; ++j) {
      const char alphabet[] = "UDLREFGHMBNCTA0123456789+-,. x\xff";
      m += k % 3 ? alphabet[rng() % (sizeof alphabet - 1)] : static_cast<char>(rng());
    }
    DrawMacro(m);
  }
  EXPECT_TRUE(std::isfinite(screen.lastX));
}

TEST_F(ScreenTest, MacroDrawsInTheLastExplicitColour) {
  Colour(2);
  SetPixel(10, 10, 4);
  DrawMacro("R5");
  EXPECT_EQ(At(15, 10), 4);  // not the foreground 2
  SetPixel(10, 20);          // no colour: foreground, and not explicit
  EXPECT_EQ(At(10, 20), 2);
  DrawMacro("R5");
  EXPECT_EQ(At(15, 20), 4);
  Line(10, 30, 12, 30, 9);
  DrawMacro("R5");
  EXPECT_EQ(At(17, 30), 9);
  Circle(50, 50, 3, 11);
  Paint(50, 50, 13);  // a fill sets no explicit colour
  FilledBox(0, 100, 1, 101, -1);
  DrawMacro("BM10,40R5");
  EXPECT_EQ(At(15, 40), 11);
  DrawMacro("C12R2");
  DrawMacro("R2");  // the macro colour carries on
  EXPECT_EQ(At(19, 40), 12);
}

// ---------------------------------------------------------------- text

void ExpectGlyph(int row, int col, uint8_t code, int fg, int bg) {
  const int h = screen.cellHeight;
  const uint8_t* glyph = h == 14 ? &kFont14[code * 14] : &kFont8[code * 8];
  for (int r = 0; r < h; ++r) {
    for (int k = 0; k < 8; ++k) {
      int want = (glyph[r] & (0x80 >> k)) ? fg : bg;
      ASSERT_EQ(At((col - 1) * 8 + k, (row - 1) * h + r), want) << "code " << int(code) << " r" << r << " k" << k;
    }
  }
}

TEST_F(ScreenTest, FontsCoverTheCharacterSet) {
  auto lit = [](const uint8_t* g, int h) {
    int n = 0;
    for (int r = 0; r < h; ++r) n += __builtin_popcount(g[r]);
    return n;
  };
  for (int code = 0; code < 256; ++code) {
    bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(lit(&kFont14[code * 14], 14) == 0, blank) << code;
    EXPECT_EQ(lit(&kFont8[code * 8], 8) == 0, blank) << code;
  }
  // Every character has a glyph of its own: no stand-in (a single line for a
  // double one, an arrow for a triangle, a box piece for a Greek letter).
  for (int code = 1; code < 255; ++code) {
    for (int other = code + 1; other < 255; ++other) {
      if (code == 32 || other == 32) continue;
      EXPECT_NE(std::memcmp(&kFont14[code * 14], &kFont14[other * 14], 14), 0) << code << " " << other;
      EXPECT_NE(std::memcmp(&kFont8[code * 8], &kFont8[other * 8], 8), 0) << code << " " << other;
    }
  }
  EXPECT_EQ(kFont14[0xDB * 14 + 5], 0xFF);  // full block
  EXPECT_EQ(kFont8[0xDB * 8 + 5], 0xFF);
  EXPECT_EQ(kFont14[0xC4 * 14 + 7] | kFont14[0xC4 * 14 + 6], 0xFF);  // box line across the cell
}

TEST_F(ScreenTest, PrintDrawsGlyphsOnTheBackground) {
  Colour(14, 1);
  Locate(3, 10);
  Print("A\xC9");
  ExpectGlyph(3, 10, 'A', 14, 1);
  ExpectGlyph(3, 11, 0xC9, 14, 1);
  EXPECT_EQ(ScreenRowText(3).substr(8, 4), " A\xC9 ");
  EXPECT_EQ(ScreenRowUtf8(3).substr(9, 4), "A\xE2\x95\x94");  // U+2554
  EXPECT_EQ(screen.cursorCol, 12);
  Print(std::string("\0x", 2));  // code 0 is a blank cell
  EXPECT_EQ(ScreenRowUtf8(3).substr(9, 6), "A\xE2\x95\x94 x");
  EXPECT_EQ(ScreenRowText(3).substr(9, 4), "A\xC9 x");
  EXPECT_EQ(Cp437ToUtf8(0xE0), "\xCE\xB1");  // alpha
  EXPECT_EQ(Cp437ToUtf8('~'), "~");
  Locate(99, -4);  // clamped to the screen
  EXPECT_EQ(screen.cursorRow, 25);
  EXPECT_EQ(screen.cursorCol, 1);
}

TEST_F(ScreenTest, WrapScrollAndTab) {
  Locate(1, 79);
  Print("XYZ");
  EXPECT_EQ(ScreenRowText(1).substr(78), "XY");
  EXPECT_EQ(ScreenRowText(2).substr(0, 2), "Z ");
  // A full last row does not scroll; the line end after it does.
  Locate(1, 1);
  Print("top");
  Locate(25, 1);
  Print(std::string(80, 'q'));
  EXPECT_EQ(ScreenRowText(1).substr(0, 3), "top");
  EXPECT_EQ(ScreenRowText(25), std::string(80, 'q'));
  PrintLine("");
  EXPECT_EQ(ScreenRowText(24), std::string(80, 'q'));
  EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
  EXPECT_EQ(ScreenRowText(1).substr(0, 2), "Z ");
  EXPECT_EQ(screen.cursorRow, 25);
  ExpectGlyph(24, 1, 'q', 15, 0);  // the pixels moved with the text
  ExpectGlyph(25, 1, ' ', 0, 0);
  PrintLine("last");
  EXPECT_EQ(ScreenRowText(24).substr(0, 5), "last ");

  ResetScreen();
  Print("ab");
  Tab(10);
  Print("c");
  EXPECT_EQ(ScreenRowText(1).substr(0, 11), "ab       c ");
  Tab(5);  // behind the cursor: next row
  Print("d");
  EXPECT_EQ(ScreenRowText(2).substr(0, 5), "    d");
  PrintLine("x");
  Colour(15, 4);
  Tab(3);  // Tab prints blanks in the background colour
  EXPECT_EQ(At(0, 2 * 14 + 3), 4);
}

// A filled box blanks the text of the cells it covers whole (their glyphs
// are gone); cells it covers in part, and text printed on it, stay.
TEST_F(ScreenTest, FilledBoxOverTextBlanksTheCoveredCells) {
  for (int row = 1; row <= 4; ++row) {
    Locate(row, 1);
    Print(std::string(80, 'x'));
  }
  // Rows 2 whole, row 3 in part (y 28..34 of 28..41); columns 3..5 whole,
  // columns 2 and 6 in part (x 13..44).
  FilledBox(13, 14, 44, 34, 0);
  EXPECT_EQ(ScreenRowText(1), std::string(80, 'x'));
  EXPECT_EQ(ScreenRowText(2).substr(0, 7), "xx   xx");
  EXPECT_EQ(ScreenRowText(3), std::string(80, 'x'));
  FilledBox(-31000, 3 * 14, 31000, 4 * 14 - 1, 4);  // row 4, every column
  EXPECT_EQ(ScreenRowText(4), std::string(80, ' '));
  Locate(4, 10);
  Print("on the box");
  EXPECT_EQ(ScreenRowText(4).substr(9, 10), "on the box");
  SetPages(1, 1);  // another page's text is not touched
  Locate(1, 1);
  PrintLine("keep");
  SetPages(0, 1);
  FilledBox(0, 0, 639, 349, 0);
  EXPECT_EQ(ScreenRowText(1).substr(0, 4), "keep");
}

TEST_F(ScreenTest, PrintUsingField) {
  const std::pair<double, const char*> cases[] = {
      {1234, "  1,234"}, {5, "      5"}, {0, "      0"}, {999999, "999,999"},
      {-1234, " -1,234"}, {1234567, "%1,234,567"}, {12.5, "     13"},
  };
  for (auto [value, text] : cases) {
    ResetScreen();
    PrintUsing("###,###", value);
    std::string row = ScreenRowText(1);
    EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), text) << value;
  }
}

TEST_F(ScreenTest, CellsOf43RowsAndOf200LineModes) {
  SetRows(43);
  Locate(43, 80);
  Print("Q");
  ExpectGlyph(43, 80, 'Q', 15, 0);  // 8x8 cell at y 336..343
  EXPECT_EQ(ScreenRowText(43).back(), 'Q');
  PrintLine("");
  EXPECT_EQ(ScreenRowText(42).back(), 'Q');

  SetMode(ScreenMode::Reduced);
  Locate(25, 1);
  Print("R");
  ExpectGlyph(25, 1, 'R', 15, 0);  // y 192..199
  EXPECT_EQ(ScreenRowText(26), std::string(80, ' '));
}

// ---------------------------------------------------------------- PNG

bool ReadPng(const std::string& path, png_image& image, std::vector<uint8_t>& rgb) {
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  bool ok = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
  png_image_free(&image);
  return ok;
}

TEST_F(ScreenTest, PngOfTheShownPage) {
  const std::string path = ::testing::TempDir() + "/screen_test.png";
  SetPalette(6, 6);
  SetPixel(1, 2, 6);
  SetPixel(639, 349, 15);
  SetPages(1, 0);
  SetPixel(3, 3, 12);  // hidden page: not in the picture
  ASSERT_TRUE(WritePng(path));
  png_image image;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(ReadPng(path, image, rgb));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 350u);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &rgb[(y * 640 + x) * 3];
    return uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
  };
  EXPECT_EQ(pixel(1, 2), 0xAAAA00u);
  EXPECT_EQ(pixel(639, 349), 0xFFFFFFu);
  EXPECT_EQ(pixel(3, 3), 0u);

  SetMode(ScreenMode::Reduced);
  ASSERT_TRUE(WritePng(path));
  ASSERT_TRUE(ReadPng(path, image, rgb));
  EXPECT_EQ(image.height, 200u);
  std::remove(path.c_str());

  EXPECT_FALSE(WritePng("/nonexistent-directory/x.png"));
  EXPECT_FALSE(WritePng(""));
}

}  // namespace

namespace {

// The written file is an 8-bit palette picture of the 16 colours.
TEST_F(ScreenTest, PngIsAnEightBitPaletteImage) {
  const std::string path = ::testing::TempDir() + "/screen_palette.png";
  SetPixel(5, 5, 9);
  ASSERT_TRUE(WritePng(path));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  uint8_t head[33] = {};
  ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
  std::fclose(f);
  EXPECT_EQ(std::memcmp(head + 12, "IHDR", 4), 0);
  EXPECT_EQ(head[24], 8);  // bit depth
  EXPECT_EQ(head[25], 3);  // colour type: palette
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.colormap_entries, 16u);
  png_image_free(&image);
  std::remove(path.c_str());
}

struct Picture {
  std::vector<uint8_t> pixels[2], text[2];
  int row, col;
  bool operator==(const Picture&) const = default;
};

Picture Take() {
  SettleScreen();
  return {{screen.pages[0], screen.pages[1]}, {screen.text[0], screen.text[1]}, screen.cursorRow,
          screen.cursorCol};
}

// Deferred printing leaves every page, cell and cursor as printing at once
// does, whatever comes after it: the next monitor line, another row, a
// colour change, graphics over the row, reads, a page switch, a scroll.
TEST_F(ScreenTest, DeferredPrintLooksLikePrint) {
  struct Case {
    const char* name;
    void (*after)();
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"tag over the line", [] { Locate(25, 2); Print("Hrd:"); }},
      {"other colour", [] { Colour(12, 1); Locate(25, 10); Print("red"); }},
      {"another row", [] { Locate(3, 1); Print("elsewhere"); }},
      {"far run on the row", [] { Locate(25, 70); Print("x"); }},
      {"line across", [] { Line(0, 340, 639, 345, 14); }},
      {"filled box", [] { FilledBox(0, 336, 100, 349, 3); }},
      {"point read", [] { SetPixel(Point(10, 340) + 1, 1, 2); }},
      {"capture and put", [] { PutImage(0, 0, Capture(0, 336, 50, 349)); }},
      {"draw page 1", [] { SetPages(1, 1); Locate(25, 1); Print("page one"); }},
      {"scroll", [] { Locate(25, 1); PrintLine("scrolls up"); }},
      {"clear", [] { ClearPage(); }},
      {"43 rows", [] { SetRows(43); }},
  };
  for (const Case& c : cases) {
    Picture want, got;
    for (int deferred = 0; deferred < 2; ++deferred) {
      ResetScreen();
      Print("top row");
      auto print = deferred ? PrintDeferred : Print;
      Colour(14, 0);
      Locate(25, 1);
      print(std::string(5, ' ') + "K1ABC>APRS:!3859.11N/07701.50W>first line" + std::string(30, ' '));
      Colour(11, 0);
      Locate(25, 2);
      print("Hrd:");
      Colour(15, 0);
      Locate(25, 1);
      print("     W2XYZ>APRS:>second line, the last one");
      Colour(10, 4);
      Locate(25, 2);
      print("Wx :");
      c.after();
      (deferred ? got : want) = Take();
    }
    EXPECT_TRUE(got == want) << c.name;
  }
}

}  // namespace
