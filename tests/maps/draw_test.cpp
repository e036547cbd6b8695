// Map drawing: vectors under the feature switches, labels, borders, the
// bottom row, the map commands and the interrupting key.
#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "maps_fixture.h"
#include "platform/keyboard.h"
#include "stations/tables.h"

namespace {

// One horizontal segment per colour, 25 pixels apart from y = 75.
const int kColours[] = {3, 4, 6, 9, 12, 8};

struct DrawTest : MapsTest {
  void SetUp() override {
    MapsTest::SetUp();
    std::vector<std::string> records;
    for (int i = 0; i < 6; ++i) {
      records.push_back("0,0");
      records.push_back(std::to_string(kColours[i]));
      records.push_back("-50," + std::to_string(-64 + 16 * i));
      records.push_back("50," + std::to_string(-64 + 16 * i));
    }
    records.push_back("0,-1");
    records.push_back("15");
    records.push_back("NEAR,40.1,75,64");    // drawn up to range 64
    records.push_back("FAR,39.9,75,8");      // only at range 8 and below
    WriteMap("TEST.MAP", 40, 75, 100, records);
    WriteList({"BIG.MAP,40,75,400", "TEST.MAP,40,75,100", "SMALL.MAP,40.2,75.2,10"});
    LoadMapList();
    view.viewLat = 40;
    view.viewLon = 75;
    view.range = 64;
  }
  int SegmentPixel(int i) {
    int y = 75 + 25 * i;
    for (int x = 340; x < 380; ++x)  // clear of the centre marks and the labels
      if (Point(x, y) != 0) return Point(x, y);
    return 0;
  }
  bool RowHas(int row, const std::string& text) { return Row(row).find(text) != std::string::npos; }
};

TEST_F(DrawTest, FeatureSwitchesAndColours) {
  struct {
    const char* name;
    void (*set)();
    int colours[6];  // as drawn: colours 3, 4, 6, 9, 12, 8
  } cases[] = {
      {"all on", [] {}, {3, 4, 6, 9, 12, 8}},
      {"water off", [] { mapDraw.showWater = false; }, {0, 4, 6, 9, 12, 8}},
      {"roads off", [] { mapDraw.showRoads = false; }, {3, 0, 6, 9, 0, 8}},
      {"borders off", [] { mapDraw.showBorders = false; }, {3, 4, 0, 9, 12, 8}},
      {"dim", [] { mapDraw.dimColours = true; }, {3, 4, 6, 1, 12, 8}},
      {"borders mode dims too", [] { mapDraw.bordersMode = true; }, {3, 4, 6, 1, 12, 8}},
      {"no vectors", [] { mapDraw.showAll = false; }, {0, 0, 0, 0, 0, 0}},
  };
  for (auto& c : cases) {
    ResetMapDraw();
    c.set();
    RedrawMap();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(SegmentPixel(i), c.colours[i]) << c.name << " colour " << kColours[i];
    // Labels and the scale bar are drawn whatever the vectors (the
    // borders prompt takes the bottom rows in the borders mode).
    if (!mapDraw.bordersMode) {
      EXPECT_TRUE(RowHas(display.bottomRow, "|<-- 64 Statute Mi -->")) << c.name;
      EXPECT_TRUE(RowHas(display.bottomRow, "Track Memory is 0 % full.")) << c.name;
    }
    EXPECT_TRUE(RowHas(RoundInt(Yval(40.1f) / 14), "NEAR")) << c.name;
  }
  ResetMapDraw();
}

TEST_F(DrawTest, CoarseMapsAreNotDrawnZoomedIn) {
  struct {
    float extent, range;
    bool drawn;
  } cases[] = {{10, 16, false}, {10, 32, true}, {640, 0.5f, true}, {640, 0.25f, false}, {100, 4, true}};
  for (auto& c : cases) {
    MapSlot& s = maps.slots[0];
    s = MapSlot{};
    s.mapFileName = "BIG.MAP     ";
    s.lat = 40;
    s.lon = 75;
    s.mapExtent = c.extent;
    s.pointCount = 3;
    s.points[1] = {0, 15};
    s.points[2] = {-1, 0};
    s.points[3] = {1, 0};
    maps.currentSlot = 0;
    mapDraw.lockedSlot = 0;  // draw this slot whatever the view
    view.range = c.range;
    ClearPage();
    RedrawMap();
    int lit = 0;
    for (int x = 0; x < 640; ++x) lit += Point(x, 175) == 15;
    EXPECT_EQ(lit > 2, c.drawn) << c.extent << " " << c.range;
  }
  mapDraw.lockedSlot = -1;
}

TEST_F(DrawTest, LabelsByRangeAndPlace) {
  RedrawMap();
  EXPECT_TRUE(RowHas(RoundInt(Yval(40.1f) / 14), "NEAR"));
  EXPECT_FALSE(RowHas(RoundInt(Yval(39.9f) / 14), "FAR"));
  view.range = 8;
  RedrawMap();
  EXPECT_TRUE(RowHas(RoundInt(Yval(39.9f) / 14), "FAR"));
  // The text ends just left of the point.
  int row = RoundInt(Yval(39.9f) / 14);
  int col = RoundInt(Xval(75) / 8 - 3);
  EXPECT_EQ(Mid(ScreenRowText(row), col, 3), "FAR");

  struct {
    double x, y;
    const char* text;
    bool printed;
  } cases[] = {
      {320, 175, "ABC", true},
      {31, 175, "ABC", false},    // 8 x 3 + 8 = 32: no room left of the point
      {33, 175, "ABC", true},
      {632, 175, "ABC", false},
      {320, 28, "ABC", false},    // the top two rows
      {320, 29, "ABC", true},
      {320, 336, "ABC", false},   // the bottom row
      {320, 175, "$/5CAMP", true},
  };
  for (auto& c : cases) {
    ClearPage();
    DrawLabel(c.x, c.y, c.text, 0);
    std::string shown = c.text[0] == '$' ? "CAMP" : c.text;
    bool found = false;
    for (int r = 1; r <= 25; ++r) found |= RowHas(r, shown);
    EXPECT_EQ(found, c.printed) << c.x << "," << c.y << " " << c.text;
  }
  // Labels off: none; the menu's L brings them back without a redraw.
  mapDraw.showLabels = false;
  view.range = 64;
  RedrawMap();
  EXPECT_FALSE(RowHas(RoundInt(Yval(40.1f) / 14), "NEAR"));
  mapDraw.showLabels = true;
  DrawMapLabels();
  EXPECT_TRUE(RowHas(RoundInt(Yval(40.1f) / 14), "NEAR"));
}

TEST_F(DrawTest, FeaturesMenuLevelsAndTheOffList) {
  struct {
    const char* letter;
    int level;
    const char* off;  // the features-off text after it, "" for none
  } cases[] = {
      {"", 0, ""},
      {"w", 1, " Features OFF = W"},
      {"w", 1, ""},
      {"c", 1, " Features OFF = C"},
      {"c", 2, ""},   // calls on: re-plot the stations only
      {"l", 1, " Features OFF = L"},
      {"l", 3, ""},   // labels on: the labels only
      {"a", 1, " Features OFF = A L R W"},
      {"a", 1, ""},   // all on again
      {"d", 1, ""},
      {"z", 1, ""},
  };
  for (auto& c : cases) {
    Answer({c.letter[0] ? c.letter : "\r"});
    EXPECT_EQ(FeaturesMenu(), c.level) << c.letter;
    ClearPage();
    ShowFeaturesOff();
    EXPECT_EQ(Mid(Row(1), 18), c.off) << c.letter;
  }
  EXPECT_TRUE(mapDraw.dimColours);
  Answer({"a"});
  FeaturesMenu();
  Answer({"a"});
  FeaturesMenu();
  EXPECT_FALSE(mapDraw.dimColours);  // all on turns dimming off
  Answer({"t"});
  FeaturesMenu();
  EXPECT_TRUE(mapDraw.tint);
  EXPECT_EQ(screen.fg, 8);
  display.displayKind = "CGA";
  Answer({"t"});
  FeaturesMenu();
  EXPECT_TRUE(mapDraw.tint);
}

TEST_F(DrawTest, BordersMarkersAndHierarchy) {
  view.range = 256;
  view.cosLat = std::cos(40 / 57.296f);
  ViewScales();
  ClearPage();
  // A centre cross for maps between half and twice the range.
  struct {
    int entry;
    bool cross;
    int colour;
  } markers[] = {{1, true, 14}, {2, false, 0}};
  for (auto& m : markers) {
    ClearPage();
    MapBrdrs(m.entry, false);
    const MapListEntry& e = maps.entries[m.entry];
    EXPECT_EQ(Point(RoundInt(Xval(e.lon)) + 3, RoundInt(Yval(e.lat))), m.colour) << m.entry;
  }
  // Borders: a map exactly bordersRange in size is not drawn.
  mapDraw.bordersMode = true;
  mapDraw.bordersRange = 100;
  ClearPage();
  MapBrdrs(2, false);  // extent 100
  double dy = 100 * view.pixelsPerDegree / 60;
  EXPECT_EQ(Point(320, RoundInt(175 - dy)), 0);
  mapDraw.bordersRange = 50;
  MapBrdrs(2, false);
  // floor(log2 100) + 8 = 14; not above 4 x bordersRange: its own colour.
  EXPECT_EQ(Point(320, RoundInt(175 - dy)), 14);
  ClearPage();
  mapDraw.bordersRange = 20;
  MapBrdrs(2, true);  // filled pass: a filled box
  EXPECT_EQ(Point(320, 170), 14);
  ClearPage();
  MapBrdrs(2, false);  // larger than 4 x bordersRange: a black outline only
  EXPECT_EQ(Point(320, RoundInt(175 - dy)), 0);

  // Brdrs and the prompt; F3 halves the range of borders shown.
  mapDraw.bordersRange = 64;
  ShowBorders(false);
  EXPECT_EQ(Row(24), " Showing BORDERS of all MAPS in  MAPLIST.USA  file with ranges of about 64 mi.");
  EXPECT_EQ(Row(25), " Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.");
  // The range of borders stays within 1 and half the range.
  mapDraw.bordersRange = 1000;
  ShowAllBorders();
  EXPECT_EQ(mapDraw.bordersRange, 128);
  mapDraw.bordersRange = 0.25f;
  ShowAllBorders();
  EXPECT_EQ(mapDraw.bordersRange, 1);
  ResetMapDraw();
}

TEST_F(DrawTest, LockWhichAltmapAndOverlay) {
  view.viewLat = 40.2f;
  view.viewLon = 75.2f;
  view.range = 2;
  WriteMap("SMALL.MAP", 40.2f, 75.2f, 10, {"0,0", "5", "-5,0", "5,0"});
  RedrawMap();
  EXPECT_EQ(maps.currentMap, 3);
  EXPECT_EQ(maps.alternateMap, 2);  // the fitting map listed before it
  WhichMap();
  EXPECT_EQ(Mid(Row(1), 54), "  Drawing  SMALL.MAP");
  ToggleLock();
  EXPECT_EQ(mapDraw.lockedSlot, maps.currentSlot);
  EXPECT_EQ(Point(1, 100), 15);
  // Locked, a view elsewhere still draws the locked map.
  int locked = mapDraw.lockedSlot;
  view.viewLat = 10;
  RedrawMap();
  EXPECT_EQ(Mid(Row(1), 54), "  Drawing  SMALL.MAP");
  EXPECT_EQ(maps.currentSlot, locked);
  ToggleLock();
  EXPECT_EQ(mapDraw.lockedSlot, -1);

  // Altmap exchanges the two choices; Overlay keeps the picture.
  view.viewLat = 40.2f;
  RedrawMap();
  int current = maps.currentMap, alternate = maps.alternateMap;
  AltMap();
  EXPECT_EQ(maps.currentMap, alternate);
  EXPECT_EQ(maps.alternateMap, current);
  SetPixel(5, 200, 13);
  Overlay();
  EXPECT_EQ(Point(5, 200), 13);
  EXPECT_EQ(mapDraw.redrawMode, 0);
}

TEST_F(DrawTest, AKeyStopsTheVectorsAndSkipsTheStations) {
  PushKey("Z");
  RedrawMap();
  EXPECT_EQ(loop.pendingKey, "Z");
  EXPECT_FALSE(KeyWaiting());
  // Only the first segment's start point was set before the key was seen.
  EXPECT_EQ(SegmentPixel(1), 0);
  loop.pendingKey.clear();
}

TEST_F(DrawTest, TwoPagesTheMapOnPageOne) {
  display.twoPages = 1;
  display.shownPage = 0;
  RedrawMap();
  EXPECT_EQ(screen.drawPage, 1);
  EXPECT_EQ(screen.showPage, 1);
  EXPECT_EQ(display.shownPage, 1);
  EXPECT_TRUE(mapDraw.mapPageValid);
  EXPECT_EQ(keys.screenMode, "MAP");
}

TEST_F(DrawTest, TrackMemoryAndThePerspectiveScale) {
  tables.trackCount = 101;
  view.tilt3D = true;
  RedrawMap();
  EXPECT_TRUE(RowHas(25, "Track Memory is 50 % full."));
  EXPECT_EQ(Mid(Row(3), 74), "ALT(ft)");
  EXPECT_EQ(Mid(Row(21), 74), "      0");
  EXPECT_EQ(Mid(Row(17), 74), " 64,000");
  EXPECT_EQ(Mid(Row(5), 74), "256,000");
  view.tilt3D = false;
  tables.trackCount = 0;
}

}  // namespace

namespace {

TEST_F(DrawTest, AHookedStationIsShownAgainAfterTheRedraw) {
  tables.positTable[0].Assign("K1AB      101200 @101200/3854.00N/07700.00W-own station");
  tables.hookedIndex = 0;
  RedrawMap();
  EXPECT_EQ(Mid(ScreenRowText(display.bottomRow - 3), 1, 8), " Hooked ");
  EXPECT_FLOAT_EQ(view.cursorLat, 38.9f);  // the cursor went to the station
  tables.hookedIndex = -1;
}

}  // namespace
