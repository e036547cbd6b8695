// The view: projection, perspective, cursor readout, saved views, centring,
// range rings, position entry and the mice.
#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "core/recover.h"
#include "link/ports.h"
#include "maps/view.h"
#include "maps_fixture.h"
#include "platform/serial.h"
#include "stations/tables.h"

namespace {

struct ViewTest : MapsTest {};

TEST_F(ViewTest, ProjectionAndItsLimits) {
  SetView(40, 75, 100);  // 100 pixels per degree
  float xs = 1.3714286f * std::cos(40 / 57.296f);
  struct {
    float lat, lon;
    float x, y;
  } cases[] = {
      {40, 75, 320, 175},
      {41, 75, 320, 75},                 // north is up
      {39, 76, 320 - 100 * xs, 275},     // west (larger longitude) is left
      {40, 74, 320 + 100 * xs, 175},
      {40, -300, 24000, 175},            // far east: held at the limit
      {40, 400, -24000, 175},
      {-400, 75, 320, 31000},
      {400, 75, 320, -31000},
  };
  for (auto& c : cases) {
    EXPECT_NEAR(Xval(c.lon), c.x, 0.01) << c.lat << " " << c.lon;
    EXPECT_NEAR(Yval(c.lat), c.y, 0.01) << c.lat << " " << c.lon;
  }
  EXPECT_EQ(recover.diagText, "in Yval");

  // The reduced mode squeezes the height only.
  display.vscale = 0.5714286f;
  display.centreY = 100;
  EXPECT_NEAR(Yval(41), 100 - 57.14286, 0.01);
  EXPECT_NEAR(Xval(74), 320 + 100 * xs, 0.01);
}

TEST_F(ViewTest, PerspectiveKeepsTheBottomAndConvergesFar) {
  struct {
    double x, y, px, py;
  } cases[] = {
      {100, 350, 100, 350},      // the bottom keeps its scale
      {320, 175, 320, 291.667},  // the centre moves down the screen
      {0, 0, 160, 262.5},
      {640, 0, 480, 262.5},
      {320, 1000, 320, 61250.0 / 340 + 175},  // y is held at 360 first
  };
  for (auto& c : cases) {
    double x = c.x, y = c.y;
    Perspective(x, y);
    EXPECT_NEAR(x, c.px, 0.01) << c.x << "," << c.y;
    EXPECT_NEAR(y, c.py, 0.01) << c.x << "," << c.y;
  }
}

TEST_F(ViewTest, ReadoutRowsAndTheQuarterSecondRule) {
  SetView(38.9f, 77, 64);
  view.cursorLat = 38.5f;
  view.cursorLon = 77.25f;
  keys.lastKeyTime = Seconds() - 1;
  PlotCur();
  EXPECT_FALSE(view.readoutPending);
  EXPECT_EQ(Row(1), " Rng  64 Nmiles");
  EXPECT_EQ(Row(2), " Lat  38 30.00N");
  EXPECT_EQ(Row(3), " Lon 077 15.00W");
  EXPECT_EQ(view.cursorPosText, "3830.00N/07715.00W");
  EXPECT_EQ(Point(123, 20), 12);  // the readout box

  struct {
    float range;
    bool metric;
    const char* row;
  } ranges[] = {{64, true, " Rng 120 Kmetrs"},   // floor(64 x 1.87505)
                {4, true, " Rng   8 Kmetrs"},
                {0.125f, false, " Rng.125 Nmiles"},
                {8192, false, " Rng8192 Nmiles"}};
  for (auto& r : ranges) {
    // The distance unit is the K/m control's; the weather's own unit flag
    // (set opposite here) does not change it.
    cfg.metric = r.metric;
    cfg.metricUnits = !r.metric;
    view.range = r.range;
    PlotCur();
    EXPECT_EQ(Row(1), r.row);
  }
  cfg.metric = false;
  cfg.metricUnits = false;

  // Keys faster than 0.15 s: the cursor moves, the readout waits.
  view.range = 64;
  ClearPage();
  keys.lastKeyTime = Seconds() - 0.12;  // a key 0.12 s ago: still too soon
  view.cursorLat = 39;
  PlotCur();
  EXPECT_TRUE(view.readoutPending);
  EXPECT_EQ(Row(2), "");
  EXPECT_EQ(view.cursorPosText, "3900.00N/07715.00W");
}

TEST_F(ViewTest, TheCursorImageComesAndGoesByExclusiveOr) {
  Circle(4, 3, 4, 14);
  view.cursorImage = Capture(0, 0, 8, 6);
  ClearPage();
  SetView(40, 75, 100);
  view.cursorLat = 40;
  view.cursorLon = 75;
  PlotCur();
  EXPECT_TRUE(view.cursorDrawn);
  EXPECT_EQ(Point(324, 175), 14);  // the ring's right edge
  view.cursorLat = 39;
  PlotCur();
  EXPECT_EQ(Point(324, 175), 0);   // taken back
  EXPECT_EQ(Point(324, 275), 14);
  // Far off screen: neither erased nor drawn, but read out.
  view.cursorLat = 10;
  keys.lastKeyTime = Seconds() - 1;
  PlotCur();
  EXPECT_FALSE(view.cursorDrawn);
  EXPECT_EQ(Point(324, 275), 0);
  EXPECT_EQ(Row(2), " Lat  10 00.00N");
}

TEST_F(ViewTest, MoveCursorUsesOneDivisorForBothAxes) {
  SetView(40, 75, 100);  // cursorStep 100
  view.cursorLat = 40;
  view.cursorLon = 75;
  MoveCursor(5, 0);
  EXPECT_FLOAT_EQ(view.cursorLon, 74.95f);
  MoveCursor(0, -5);
  EXPECT_FLOAT_EQ(view.cursorLat, 40.05f);
}

TEST_F(ViewTest, SavedViewsAndHome) {
  WriteList({"W,0,0,20000"});
  LoadMapList();
  SetView(1, 2, 64);
  view.savedViews[1] = SavedView{42, 71, 16};  // key 5
  view.savedViews[2] = SavedView{0, 71, 16};   // key 7: latitude 0, never recalled
  RecallView(5);
  EXPECT_EQ(view.viewLat, 42);
  EXPECT_EQ(view.range, 16);
  RecallView(7);
  EXPECT_EQ(view.viewLat, 42);
  RecallView(1);  // the map list's view
  EXPECT_FLOAT_EQ(view.viewLat, 38.9f);
  EXPECT_EQ(view.range, 256);

  struct {
    const char* answer;
    int index;
  } saves[] = {{"9", 3}, {"3", 0}, {"4", -1}, {"", -1}};
  for (auto& s : saves) {
    for (SavedView& v : view.savedViews) v = SavedView{};
    AnswerLine(s.answer);
    SaveView();
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(view.savedViews[i].lat != 0, i == s.index) << s.answer << " " << i;
  }

  view.homeView = SavedView{30, 90, 512};
  GoHome();
  EXPECT_EQ(view.viewLat, 30);
  EXPECT_EQ(view.range, 512);
  EXPECT_EQ(keys.screenMode, "MAP");
}

TEST_F(ViewTest, CentreOnAllStations) {
  auto add = [](const char* call, const char* pos) {
    int i = AddPosit(PadTo(call, 10));
    tables.positTable[i].Put(26, pos);
  };
  SetView(1, 1, 8);
  CentreOnAll();  // no station: the view stays
  EXPECT_EQ(view.viewLat, 1);
  EXPECT_EQ(view.range, 8);

  add("K1AAA", "3800.00N/07700.00W-");
  add("K1BBB", "3900.00N/07800.00W-");
  add("K1CCC", "0000.00N/07600.00W-");  // no latitude: skipped
  CentreOnAll();
  // h = 0.5, w = 0.5: b = 1 + 30 = 31, range 2^(4 + 1).
  EXPECT_FLOAT_EQ(view.viewLat, 38.5f);
  EXPECT_FLOAT_EQ(view.viewLon, 77.5f);
  EXPECT_EQ(view.range, 32);

  // A wide spread: b = 36 w + 1; southern and eastern stations lie there.
  add("VK2AAA", "3350.00S/15110.00E-");
  CentreOnAll();
  EXPECT_NEAR(view.viewLat, (39 - 33.8333) / 2, 0.01);
  EXPECT_NEAR(view.viewLon, (78 - 151.1667) / 2, 0.01);
  EXPECT_EQ(view.range, 8192);  // 2^13 after the limits
}

TEST_F(ViewTest, RangeRingsBearingAndDistance) {
  struct {
    float lat, lon;
    bool metric;
    const char* row;
  } cases[] = {
      {41, 75, false, " B/R 000 69 mi"},    // due north, 60 nm
      {39, 75, false, " B/R 180 69 mi"},    // due south
      {40, 76, false, " B/R 270 52 mi"},    // due west (a little north on the great circle)
      {40, 74, false, " B/R 089 52 mi"},    // east
      {40, 75, false, " B/R 000 0 mi"},     // on the centre
      {41, 75, true, " B/R 000 111 km"},
  };
  for (auto& c : cases) {
    SetView(40, 75, 64);
    cfg.metric = c.metric;
    cfg.metricUnits = !c.metric;
    view.cursorLat = c.lat;
    view.cursorLon = c.lon;
    view.cursorX = 320;
    view.cursorY = 175;
    ClearPage();
    RangeRings();
    EXPECT_EQ(Row(4), c.row) << c.lat << " " << c.lon;
  }
  cfg.metric = false;
  cfg.metricUnits = false;
  EXPECT_EQ(Point(320 + 196, 175), 15);  // the outer ring
}

TEST_F(ViewTest, EnterLatLongAcceptsOnlyLeadingZeros) {
  std::string pos = "3854.20N/07702.10W";
  AnswerLine("3900.50N");
  AnswerLine("");
  EnterLatLong(pos);
  EXPECT_EQ(pos, "3900.50N/07702.10W");

  // "77" without its leading zero is refused; the next try is taken.
  pos = "3854.20N/07702.10W";
  AnswerLine("");
  AnswerLine("77");
  AnswerLine("");
  AnswerLine("07700.00w");
  double before = Seconds();
  EnterLatLong(pos);
  EXPECT_EQ(pos, "3854.20N/07700.00W");
  EXPECT_GE(Seconds() - before, 2);
  // A short answer overwrites from the first character only.
  pos = "3854.20N/07702.10W";
  AnswerLine("41");
  AnswerLine("");
  EnterLatLong(pos);
  EXPECT_EQ(pos, "4100.00N/07702.10W");
}

struct MouseTest : ViewTest {
  void SetUp() override {
    ViewTest::SetUp();
    ResetPorts();
    UseMemoryPorts(true);
    OpenPort(kPortSecond, "COM2:1200,N,8,1,CS0,DS0,CD0", 512);
    SetView(40, 75, 64);
    view.cursorLat = 40;
    view.cursorLon = 75;
  }
  void TearDown() override {
    ResetPorts();
    ViewTest::TearDown();
  }
  // One packet of the two-button serial mouse, top bits set.
  static std::string Packet(bool left, bool right, int dx, int dy) {
    int x = dx & 0xFF, y = dy & 0xFF;
    int first = 192 + (left ? 32 : 0) + (right ? 16 : 0) + ((y >> 6) << 2) + (x >> 6);
    return {static_cast<char>(first), static_cast<char>(128 + (x & 63)), static_cast<char>(128 + (y & 63))};
  }
};

TEST_F(MouseTest, SerialMotionAndButtons) {
  float step = view.cursorStep;
  FeedPort(kPortSecond, Packet(false, false, 3, -2) + Packet(false, false, 10, 20));
  ReadMouse();
  // Only the last packet's motion counts.
  EXPECT_FLOAT_EQ(view.cursorLon, 75 - 10 / step);
  EXPECT_FLOAT_EQ(view.cursorLat, 40 - 20 / step);

  FeedPort(kPortSecond, Packet(true, false, 0, 0));
  ReadMouse();
  EXPECT_EQ(keys.keyText, "\r");
  keys.keyText.clear();
  // After a click, what waits is dropped once.
  FeedPort(kPortSecond, Packet(false, false, 50, 50));
  float lat = view.cursorLat;
  ReadMouse();
  EXPECT_EQ(view.cursorLat, lat);
  EXPECT_EQ(BytesWaiting(kPortSecond), 0);

  // The right button opens the zoom bar; the left one picks a range by the
  // cursor's place on it and re-centres (Home) on where the bar opened.
  view.cursorLat = 40;
  view.cursorLon = 75;
  FeedPort(kPortSecond, Packet(false, true, 0, 0));
  ReadMouse();
  ReadMouse();  // the click's own drop
  EXPECT_TRUE(view.zoomBarShown);
  EXPECT_EQ(Row(12), Spaces(26) + "ZOOM .1 .2 .5  1  2  4  8  16");
  struct {
    float x;
    float factor;
  } bands[] = {{200, 1 / 32.0f}, {248, 1 / 16.0f}, {272, 1 / 8.0f}, {320, 0.5f},
               {344, 1}, {345, 2}, {440, 16}, {441, 32}};
  for (auto& b : bands) {
    view.zoomBarShown = true;
    view.zoomLat = 40;
    view.zoomLon = 75;
    view.range = 64;
    view.cursorX = b.x;
    view.cursorLat = 41;
    EXPECT_EQ(MouseButton(true), std::string("\0G", 2)) << b.x;
    EXPECT_EQ(view.range, 64 * b.factor) << b.x;
    EXPECT_EQ(view.cursorLat, 40);
    EXPECT_FALSE(view.zoomBarShown);
  }
  // In the readout box the left button asks for the POSITS list.
  view.cursorX = 50;
  view.cursorY = 20;
  EXPECT_EQ(MouseButton(true), "P");
  keys.screenMode = "POSITS";
  EXPECT_EQ(MouseButton(false), std::string("\0G", 2));
}

TEST_F(MouseTest, TheWindowPointerCarriesTheCursor) {
  PushMouse(MouseEvent{420, 75, 0});
  WindowMouse();
  EXPECT_NEAR(view.cursorX, 420, 0.01);
  EXPECT_NEAR(view.cursorY, 75, 0.01);
  EXPECT_NEAR(view.cursorLat, 40 + 100 / 156.25, 1e-4);
  PushMouse(MouseEvent{420, 75, 1});
  WindowMouse();
  EXPECT_EQ(keys.keyText, "\r");
}

}  // namespace
