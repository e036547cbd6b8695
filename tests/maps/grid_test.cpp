// Locators in reports, the grid-square plot, the national grid readout and
// the chart grid.
#include <cmath>

#include "core/recover.h"
#include "maps_fixture.h"
#include "stations/tables.h"

namespace {

struct GridTest : MapsTest {};

TEST_F(GridTest, LocatorsInReports) {
  struct {
    const char* text;
    int pos;
    const char* call;
    const char* posText;
    int precision;
    const char* comment;
  } cases[] = {
      // Six characters: the last minute digits blanked, "?" and the rest.
      {"[FM18lv]Hello", 0, "AAAA", "/3853.6 N/07702.8 W", 8, "?Hello"},
      // Another call in the same subsquare stands elsewhere.
      // (77.005 degrees: 77 degrees 00.30 minutes, the tenths digit 3.)
      {"[FM18lv]Hello", 0, "ZZZZ", "/3854.8 N/07700.3 W", 8, "?Hello"},
      // Four characters with a comment, and at the very end.
      {"[FM18]Rest", 0, "AAAA", "/3812.  N/07626.  W", 128, "qRest"},
      {"xx[FM18]", 2, "AAAA", "/3812.  N/07626.  W", 128, "q"},
      // Square characters that are not digits: no position.
      {"[FMAB]", 0, "AAAA", "", 128, "c"},
      // Meteor scatter: heading and power from the two characters after "^".
      {"[FM18lv]^95", 0, "AAAA", "/3853.6 N/07702.8 W", 8, "?090/250 watts Meteor Scatter!"},
  };
  for (auto& c : cases) {
    GridPosition g = parseGdSq(c.text, c.pos, c.call);
    EXPECT_EQ(g.posText, c.posText) << c.text << " " << c.call;
    EXPECT_EQ(g.precision, c.precision) << c.text;
    EXPECT_EQ(g.comment, c.comment) << c.text;
  }
  EXPECT_EQ(recover.diagText, "GS done");
}

TEST_F(GridTest, NationalGridOverGreatBritainOnly) {
  struct {
    float lat, lon;
    const char* row4;
    int box;  // colour at the right edge of row 4's box
  } cases[] = {
      {51.5f, 0.1f, " NGR TQ 319 797", 11},   // London
      {55.95f, 3.2f, " NGR NT 251 737", 11},  // Edinburgh
      {45, 0.1f, "", 0},                      // outside: blanks, the plain readout box
      {51.5f, -3, "", 0},
  };
  for (auto& c : cases) {
    ClearPage();
    NGR(c.lon, c.lat);
    EXPECT_EQ(Row(4), c.row4) << c.lat << " " << c.lon;
    EXPECT_EQ(Point(123, RoundInt(3.5 * 14)), c.box) << c.lat;
  }
  EXPECT_EQ(recover.diagText, "in NGR");
}

TEST_F(GridTest, GridSquareLinesAndTheCursorLocator) {
  struct {
    float lat, lon;
    const char* locator;
  } cases[] = {{38.9f, 77.0f, "FM18mv"}, {51.5f, 0.1f, "IO91wm"}, {-33.85f, -151.2f, "QF56od"}};
  for (auto& c : cases) {
    SetView(c.lat, c.lon, 256);
    view.cursorLat = c.lat;
    view.cursorLon = c.lon;
    ClearPage();
    EXPECT_EQ(ShowGridSquares(), c.locator);
    EXPECT_EQ(Row(4), std::string(" Grid-SQ ") + c.locator);
  }
  // Square lines every 2 degrees of longitude and 1 of latitude, in blue.
  SetView(38.5f, 77.5f, 256);  // 39.0625 pixels per degree
  ClearPage();
  ShowGridSquares();
  EXPECT_EQ(Point(300, RoundInt(175 - 0.5 * 39.0625)), 1);  // the parallel of 39 N
  double xs = 1.3714286 * std::cos(38.5 / 57.296);
  EXPECT_EQ(Point(RoundInt(320 - 0.5 * 39.0625 * xs), 300), 1);  // the meridian of 78 W
  EXPECT_EQ(Point(RoundInt(320 + 0.5 * 39.0625 * xs), 300), 0);  // 77 W is no square edge
}

TEST_F(GridTest, OwnGridSquareIntoTheOwnRecords) {
  tables.positTable[0].Assign("K1AB      101200 @101200/3854.20N/07702.10W-comment here");
  tables.latestTable[0].Assign("K1AB      101200 @101200/status text");
  SetView(38.9f, 77, 64);
  view.cursorLat = 38.9f;
  view.cursorLon = 77;
  cfg.gridSquareMode = true;
  SetOwnGridSquare();
  EXPECT_EQ(tables.positTable[0].Mid(18, 8), "@FM18mv]");
  EXPECT_EQ(tables.latestTable[0].Mid(18, 8), "@FM18mv]");
  EXPECT_EQ(RTrim(tables.positTable[0].Mid(45, 36)), "status text");
  cfg.gridSquareMode = false;
  SetOwnGridSquare();
  EXPECT_EQ(tables.positTable[0].Mid(18, 8), stamps.stampField);
  EXPECT_EQ(tables.latestTable[0].Mid(18, 8), stamps.stampField);
}

TEST_F(GridTest, ChartGridCellsFromTheNorthWest) {
  std::vector<std::string> charts = {"ALB    44.50 78.00 12 06", "WAS    40.00 79.00 16 08"};
  WriteFile("SYSTEM/CAPGRID.dat", charts);
  // The cursor just inside the north-west corner of WAS: cell 1 under it.
  SetView(39.5f, 78.5f, 64);
  view.cursorLat = 39.99f;
  view.cursorLon = 78.99f;
  ClearPage();
  ShowCapGrid();
  EXPECT_TRUE(grid.chartsLoaded);
  EXPECT_EQ(grid.cursorChart, 1);
  // Cell 1's number stands left of its lower-right corner (78.75 W, 39.75 N).
  int row = RoundInt(Yval(39.75f) / 14 - 1);
  int col = RoundInt(Xval(78.75f) / 8 - 3);
  EXPECT_EQ(Mid(ScreenRowText(row), col, 3), "  1");
  // The chart's box in yellow; quarter-degree lines in light magenta.
  EXPECT_EQ(Point(RoundInt(Xval(79)), RoundInt(Yval(39.5f))), 14);
  EXPECT_EQ(Point(10, RoundInt(Yval(39.25f))), 13);
  // Above a range of 64: the chart names, no cell numbers, no lines.
  SetView(39.5f, 78.5f, 512);
  ClearPage();
  ShowCapGrid();
  bool named = false;
  for (int r = 1; r <= 25; ++r) named |= Row(r).find("WAS") != std::string::npos;
  EXPECT_TRUE(named);
  // A missing file goes to the recovery handler and draws nothing.
  ResetGridState();
  std::filesystem::remove(dir / "SYSTEM/CAPGRID.dat");
  ShowCapGrid();
  EXPECT_FALSE(grid.chartsLoaded);
}

}  // namespace
