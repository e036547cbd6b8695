// Station plotting: the colour rules, the display filter, dead reckoning,
// ages, course and bearing lines, labels and their limits, hurricane and
// power circles, area objects, the altitude lift, the filter notice, and
// records damaged in any column.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/keys.h"
#include "core/loop.h"
#include "core/settings.h"
#include "df/df_unit.h"
#include "df/phg.h"
#include "maps/draw.h"
#include "maps/view.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"
#include "symbols/symbols.h"
#include "test_backend.h"

namespace {

constexpr char kCentre[] = "4200.00N/07100.00W";  // the view centre: pixel (320, 175)

// Sets up a known clock and view for every test and offers helpers that build a record, draw it on
// an empty screen and read pixels back. Settings changed inside a test stay changed until the next
// SetUp, so loops over cases must set each field their cases depend on.
struct PlotTest : ::testing::Test {
  TestBackend backend;
  void SetUp() override {
    StartTestPlatform(backend);  // every module's state as at the start
    stamps.timeStamp = "101200";  // day 10, 12:00
    // With dead reckoning off a station is drawn at its reported position, so tests can look for
    // it at the centre pixel.
    cfg.deadReckoning = false;
    plot.fadeOn = true;
    View(42, 71, 64);
  }
  void TearDown() override { SetBackend(nullptr); }

  // Sets the view together with the values derived from it, which must agree. At range 64 a degree
  // of latitude is 10000 / 64 = 156.25 pixels; 57.296 turns degrees into radians; at latitude 42
  // cosLat is 0.743 and xStretch 1.019. The range must not be 0.
  static void View(float lat, float lon, float range) {
    view.viewLat = lat;
    view.viewLon = lon;
    view.range = range;
    view.pixelsPerDegree = 10000 / range;
    view.cosLat = std::cos(lat / 57.296f);
    view.xStretch = 1.3714286f * view.cosLat;
  }
  // A position record: call, time of the last storing, the 8-character
  // report header, position text, symbol and the rest from column 45.
  static Record Rec(const std::string& header, char sym, const std::string& rest = "",
                    const std::string& stored = "101200", const std::string& pos = kCentre,
                    const std::string& call = "W1AW-9") {
    // Columns count from 1: call 1-10, storing time 11-16, blank 17, header 18-25, position 26-43,
    // symbol 44, rest from 45. The header must have 8 characters and the position 18, or
    // everything after them shifts.
    return Record(80, PadTo(call, 10) + stored + " " + header + pos + std::string(1, sym) + rest);
  }
  // Clears the screen first, so what is lit afterwards comes from this one call. Mode is the
  // second parameter here but follows the level in DrwUnit. The result is the power range in
  // miles, 0 when there is none.
  static float Plot(const Record& r, int mode = 0, float plotState = 0, std::string_view filter = "",
                    bool erase = false, int level = 0) {
    ResetScreen();
    return DrwUnit(erase, r, plotState, filter, level, mode);
  }
  static int Lit() {
    int n = 0;
    for (int y = 0; y < kMainHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) n += Point(x, y) > 0;
    return n;
  }
  // A nautical mile is a minute of latitude, so a degree holds 60: at range 64 this is 156.25 / 60
  // = 2.604 pixels.
  static double PxPerNm() { return view.pixelsPerDegree / 60.0; }
};

TEST_F(PlotTest, ColourByReportKindAgeAndComment) {
  struct Case {
    const char* name;
    std::string header;
    char sym;
    std::string rest;
    std::string stored;
    int mode;
    bool dx, fade, erase;
    // Colour expected at the anchor pixel. Fading goes by the storing time, not the header: the "3
    // h old" case keeps a header of 12:00 and still turns 8. The blue mark (mode 2) stays 1 even
    // at four hours. "WIDE-R" counts at column 45, or at 53 behind an eight-character course and
    // speed, but not at 46.
    int colour;
  } cases[] = {
      {"with time", "@101200/", '/', "", "101200", 0, false, true, false, 15},
      {"no time", "!******/", '/', "", "101200", 0, false, true, false, 15},
      {"utc", "z101200z", '/', "", "101200", 0, false, true, false, 15},
      {"object", "*101200z", '/', "", "101200", 0, false, true, false, 13},
      {"locator", "[FN42AA]", '/', "", "101200", 0, false, true, false, 7},
      {"tnc only", "/101200/", '/', "", "101200", 0, false, true, false, 7},
      {"killed by me", "_101200z", '/', "", "101200", 0, false, true, false, 8},
      {"uplinked", "+101200z", '/', "", "101200", 0, false, true, false, 14},
      {"killed", "-101200z", '/', "", "101200", 0, false, true, false, 8},
      {"other type", "Z101200z", '/', "", "101200", 0, false, true, false, 12},
      {"raw", "@101200/", '/', "000/000 raw", "101200", 0, false, true, false, 7},
      {"blue mark", "@101200/", '/', "", "101200", 2, false, true, false, 1},
      {"blue mark old", "@101200/", '/', "", "100800", 2, false, true, false, 1},
      {"stored in dx mode", "@101200/", '/', "", "101200", 1, true, true, false, 12},
      {"stored", "@101200/", '/', "", "101200", 1, false, true, false, 15},
      {"weather", "@101200/", '_', "", "101200", 0, false, true, false, 9},
      {"nws", "@101200/", 'W', "", "101200", 0, false, true, false, 9},
      {"wide-r at 45", "@101200/", '/', "WIDE-R digi", "101200", 0, false, true, false, 10},
      {"wide-r at 46", "@101200/", '/', " WIDE-R digi", "101200", 0, false, true, false, 15},
      {"wide-r at 53", "@101200/", '/', "000/000 WIDE-R", "101200", 0, false, true, false, 10},
      {"czar", "@101200/", '/', "CZAR of the net", "101200", 0, false, true, false, 12},
      {"3 h old", "@101200/", '/', "", "100900", 0, false, true, false, 8},
      {"1 h old", "@101200/", '/', "", "101100", 0, false, true, false, 15},
      {"3 h old, no fading", "@101200/", '/', "", "100900", 0, false, false, false, 15},
      {"erase", "@101200/", '/', "", "101200", 0, false, true, true, 11},
  };
  for (const Case& c : cases) {
    cfg.dxMode = c.dx;
    plot.fadeOn = c.fade;
    Plot(Rec(c.header, c.sym, c.rest, c.stored), c.mode, 0, "", c.erase);
    EXPECT_EQ(Point(320, 175), c.colour) << c.name;
  }
}

// A station shows if all symbols are on, it is marked, the command key is "*", or the filter
// accepts it; a position of all zeros is left out even with everything shown. "DoL" goes by age,
// which is why its old case is stored three hours back.
TEST_F(PlotTest, ShownOrNotByTheFilter) {
  struct Case {
    const char* name;
    bool all;
    float plotState;
    const char* filter;
    const char* commandKey;
    char sym;
    const char* stored;
    const char* pos;
    bool drawn;
  } cases[] = {
      {"all", true, 0, "", "", '>', "101200", kCentre, true},
      {"no position", true, 0, "", "", '>', "101200", "0000.00N/00000.00W", false},
      {"nothing selected", false, 0, "", "", '>', "101200", kCentre, false},
      {"marked", false, 1, "", "", '>', "101200", kCentre, true},
      {"star key", false, 0, "", "*", '>', "101200", kCentre, true},
      {"hash key", false, 0, "", "#", '>', "101200", kCentre, false},
      {"mobiles: car", false, 0, "DoM", "", '>', "101200", kCentre, true},
      {"mobiles: wx", false, 0, "DoM", "", '_', "101200", kCentre, false},
      {"weather: wx", false, 0, "DoW", "", '_', "101200", kCentre, true},
      {"latest: fresh", false, 0, "DoL", "", '>', "101200", kCentre, true},
      {"latest: old", false, 0, "DoL", "", '>', "100900", kCentre, false},
      {"one symbol", false, 0, ">", "", '>', "101200", kCentre, true},
      {"other symbol", false, 0, "k", "", '>', "101200", kCentre, false},
  };
  for (const Case& c : cases) {
    // Both are global and would carry over from the case before, so each case sets them.
    keys.showAllSymbols = c.all;
    keys.commandKey = c.commandKey;
    Plot(Rec("@101200/", c.sym, "", c.stored, c.pos), 0, c.plotState, c.filter);
    EXPECT_EQ(Lit() > 0, c.drawn) << c.name;
  }
}

// The field is framed by its first and last characters, and these tell which clock it was written
// by. At zone -5, "@101600z" is 11:00 local, one hour before a local 12:00; "@101100/" is 16:00
// UTC, one hour before a UTC clock at 17:00. A stamp between blanks is on the station's own clock
// and is not shifted under either setting.
TEST_F(PlotTest, AgeInHoursByZoneAndMonth) {
  struct Case {
    const char* now;
    const char* field;
    bool utc;
    float zone;
    // Expected age: 0 for a stamp ahead of the clock, and 48 both for one five days back and for
    // one without digits. From 312330 to 010030 counts as one hour, across the month's end.
    float hours;
  } cases[] = {
      {"101200", " 101100 ", false, -5, 1},   {"101200", "@101100/", false, -5, 1},
      {"101200", "@101600z", false, -5, 1},   {"101200", "z101600z", false, -5, 1},
      {"101700", "@101100/", true, -5, 1},    {"101700", "*101100/", true, -5, 1},
      {"101700", "@101600z", true, -5, 1},    {"101700", " 101600 ", true, -5, 1},
      {"010030", "@312330/", false, 0, 1},    {"101200", "@101300/", false, 0, 0},
      {"101200", "@050000/", false, 0, 48},   {"101200", "!******/", false, 0, 48},
      {"101230", "@101200/", false, 0, 0.5f},
  };
  for (const Case& c : cases) {
    stamps.timeStamp = c.now;
    cfg.utcClock = c.utc;
    cfg.zoneOffset = c.zone;
    EXPECT_NEAR(AgeInHours(c.field), c.hours, 1e-4) << c.now << " " << c.field << " utc " << c.utc;
  }
}

// The move is speed times the age of the report, along its course: 60 knots for half an hour is 30
// nautical miles. Twenty hours at 30 would be 600 and is held to 512. Without a time in the header
// the storing time serves: 11:54 to 12:00 at 30 knots gives 3. A course of 000, a speed of 000 or
// a faded station gives no move.
TEST_F(PlotTest, DeadReckoningOffsets) {
  struct Case {
    const char* name;
    std::string header;
    char sym;
    std::string rest;
    std::string stored;
    bool dr;
    double dxNm, dyNm;  // expected move of the anchor, east and south
  } cases[] = {
      {"east 1 h at 30", "@101100/", '>', "090/030", "101100", true, 30, 0},
      {"south half an hour at 60", "@101130/", '>', "180/060", "101130", true, 0, 30},
      {"north-west", "@101100/", '>', "315/010", "101100", true, -7.0711, -7.0711},
      {"20 h at 30: at most 512", "@091600/", '>', "090/030", "101100", true, 512, 0},
      {"no own time: from the storing", "!******/", '>', "090/030", "101154", true, 3, 0},
      {"utc stamp, local clock", "@101600z", '>', "090/030", "101100", true, 30, 0},
      {"across the month", "@312330/", '>', "090/030", "312330", true, 15, 0},
      {"switched off", "@101100/", '>', "090/030", "101100", false, 0, 0},
      {"no course", "@101100/", '>', "000/030", "101100", true, 0, 0},
      {"no speed", "@101100/", '>', "090/000", "101100", true, 0, 0},
      {"weather", "@101100/", '_', "090/030", "101100", true, 0, 0},
      {"locator", "@101100/", '?', "090/030", "101100", true, 0, 0},
      {"faded", "@100800/", '>', "090/030", "100800", true, 0, 0},
  };
  cfg.zoneOffset = -5;
  // Labels would add pixels of their own to the colour counts below.
  mapDraw.showCalls = false;
  auto count = [](int colour) {
    int n = 0;
    for (int y = 0; y < kMainHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) n += Point(x, y) == colour;
    return n;
  };
  for (const Case& c : cases) {
    // The clock is chosen by the case's name, so renaming "across the month" would also change its
    // time.
    stamps.timeStamp = std::string(c.name) == "across the month" ? "010000" : "101200";
    cfg.deadReckoning = c.dr;
    Plot(Rec(c.header, c.sym, c.rest, c.stored));
    // No cosLat is needed going east: miles become degrees of longitude by dividing by it, and
    // xStretch multiplies by it again. Thirty miles are 30 x 2.604 x 1.3714 = 107 pixels. Screen y
    // grows downwards, so south is positive.
    double ex = 320 + c.dxNm * PxPerNm() * 1.3714286, ey = 175 + c.dyNm * PxPerNm();
    EXPECT_NEAR(plot.leaderX1, ex, 0.6) << c.name;
    EXPECT_NEAR(plot.leaderY1, ey, 0.6) << c.name;
    bool moved = c.dxNm != 0 || c.dyNm != 0;
    // The reported position keeps a white ring, joined to the new one by a
    // grey line; the moved symbol is light cyan.
    if (std::hypot(ex - 320, ey - 175) > 20 || !moved) EXPECT_EQ(count(7) > 5, moved) << c.name;
    // The 512-mile case ends far off the right edge, at x of about 2149, so it has no symbol to
    // look at; its leader coordinates are still checked above.
    if (moved && ex < 630) EXPECT_EQ(Point(static_cast<int>(std::lround(ex)) - 6, static_cast<int>(std::lround(ey)) + 1), 11)
        << c.name;
  }
}

TEST_F(PlotTest, CourseAndBearingLines) {
  mapDraw.showCalls = false;  // a label would stand over the lines
  // A course line of ln(speed + 2) x 9 pixels (x stretched by 1 / cosLat).
  Plot(Rec("@101200/", '>', "090/030"));
  double length = std::log(32.0) * 9 / view.cosLat;
  EXPECT_NEAR(plot.leaderX2 - plot.leaderX1, length, 0.01);
  EXPECT_NEAR(plot.leaderY2, plot.leaderY1, 0.01);
  // At 30 knots the line is ln(32) x 9 / 0.743 = 42 pixels long, so a point 30 pixels east lies on
  // it and clear of the symbol.
  EXPECT_EQ(Point(320 + 30, 175), 15);
  Plot(Rec("@101200/", '>', "090/030"), 2);  // the blue mark's line is dark grey
  EXPECT_EQ(Point(320 + 30, 175), 8);
  mapDraw.showHeadings = false;
  Plot(Rec("@101200/", '>', "090/030"));
  EXPECT_EQ(Point(320 + 30, 175), 0);
  EXPECT_EQ(plot.leaderX2, plot.leaderX1);
  mapDraw.showHeadings = true;
  // Erasing takes the last course line away.
  Plot(Rec("@101200/", '>', "090/030"));
  // Called directly, because Plot would clear the screen and the line with it. The record given
  // has no course and lies 10 minutes, or 26 pixels, further north, so the old line can be removed
  // only from its remembered ends.
  DrwUnit(true, Rec("@101200/", '/', "", "101200", "4210.00N/07100.00W"), 0, "", 0, 0);
  EXPECT_EQ(Point(320 + 30, 175), 0);

  // DF bearing lines: solid for a quality of 8 or more in the last digit,
  // else dashed 4^q - 1 (q = 5: ten pixels on, six off).
  struct Case {
    const char* quality;
    int lit;  // of the 64 pixels east of the anchor ring
  } cases[] = {{"808", 64}, {"009", 64}, {"805", 40}, {"015", 40}, {"905", 40}, {"901", 8},
               {"000", 0},  {"010", 0}};
  for (const Case& c : cases) {
    // The rest carries course 000, speed 000 and bearing 090, so the bearing line runs east from
    // the anchor, in colour 14.
    Plot(Rec("@101200/", '\\', std::string("000/000/090/") + c.quality + "/BRG/QAL/"));
    int lit = 0;
    // The dash pattern repeats every 16 pixels, so 64 pixels hold four whole periods and the count
    // does not depend on where the pattern starts: quality 5 lights 4 x 10 = 40, quality 1 lights
    // 4 x 2 = 8. Only the last digit matters, as "905" and "805" show.
    for (int x = 330; x < 394; ++x) lit += Point(x, 175) == 14;
    EXPECT_EQ(lit, c.lit) << c.quality;
  }
  // The own DF station's course is the vehicle heading.
  nmea.ownHeading = 90;
  ResetScreen();
  // The last argument marks the own station. The record has course 000 and speed 000, yet a line
  // of ln(2) x 9 / 0.743 = 8.4 pixels to the east is expected, its direction taken from
  // ownHeading.
  DrwUnit(false, Rec("@101200/", '\\', "000/000"), 0, "", 0, 0, true);
  EXPECT_NEAR(plot.leaderX2 - plot.leaderX1, std::log(2.0) * 9 / view.cosLat, 0.01);
}

TEST_F(PlotTest, LabelsAndTheirLimits) {
  struct Case {
    const char* name;
    char sym;
    float range;
    double x, y;
    const char* commandKey;
    float plotState;
    std::string stored;
    // The upper limit goes by pixel, not by text row: y = 14 and y = 15 both round to row 1, but a
    // label is expected only at 15. At the right, x = 584 starts in column 76 and just four
    // characters survive, so column 80 stays blank.
    std::string want;  // the row's text from the label's column
  } cases[] = {
      {"call", '>', 64, 320, 175, "", 0, "101200", "W1AW-9"},
      {"q below 128", 'q', 64, 320, 175, "", 0, "101200", ""},
      {"q at 128", 'q', 128, 320, 175, "", 0, "101200", "W1AW-9"},
      {"? below 8", '?', 4, 320, 175, "", 0, "101200", ""},
      {"? at 8", '?', 8, 320, 175, "", 0, "101200", "W1AW-9"},
      {"i below 512", 'i', 256, 320, 175, "", 0, "101200", ""},
      {"c at 512", 'c', 512, 320, 175, "", 0, "101200", "W1AW-9"},
      {"blank symbol", ' ', 64, 320, 175, "", 0, "101200", ""},
      {"left edge", '>', 64, 8, 175, "", 0, "101200", ""},
      {"right edge", '>', 64, 616, 175, "", 0, "101200", ""},
      {"cut at the right", '>', 64, 584, 175, "", 0, "101200", "W1AW"},
      {"top row", '>', 64, 320, 14, "", 0, "101200", ""},
      {"second row", '>', 64, 320, 15, "", 0, "101200", "W1AW-9"},
      {"bottom rows", '>', 64, 320, 14 * 24, "", 0, "101200", ""},
      {"star: unmarked", '>', 64, 320, 175, "*", 0, "101200", ""},
      {"star: marked", '>', 64, 320, 175, "*", 1, "101200", "W1AW-9"},
      {"J: old", '>', 64, 320, 175, "J", 0, "100900", ""},
      {"J: fresh", '>', 64, 320, 175, "J", 0, "101100", "W1AW-9"},
  };
  for (const Case& c : cases) {
    ResetScreen();
    // Only the range changes here, and the scale values keep their old state. That is enough
    // because PrintLabel is given pixels; the View call after the loop makes the fields agree
    // again before DrwUnit is used.
    view.range = c.range;
    keys.commandKey = c.commandKey;
    float age = AgeInHours(" " + c.stored + " ");
    PrintLabel(c.x, c.y, c.sym, age, c.plotState, "W1AW-9   ");
    // Text cells are 8 pixels wide and 14 high, counted from 1, and a label starts about three
    // columns right of the anchor: (320, 175) gives 176 / 14 = 12.6, so row 13, and 40 + 3 =
    // column 43.
    int row = static_cast<int>(RoundInt((c.y + 1) / 14)), col = static_cast<int>(RoundInt(c.x / 8 + 3));
    std::string text = row >= 1 && row <= 25 && col <= 80 ? RTrim(Mid(ScreenRowText(row), col)) : "";
    EXPECT_EQ(text, c.want) << c.name;
  }

  // Through DrwUnit: the label at row 13, column 43 beside the anchor; none
  // with the labels switched off or for a faded station; a milepost shows
  // its number 16 pixels to the left, and none above a range of 32.
  View(42, 71, 16);
  // The last case left "J" here, which would go on filtering labels by age.
  keys.commandKey.clear();
  Plot(Rec("@101200/", '>', "000/000"));
  EXPECT_EQ(RTrim(Mid(ScreenRowText(13), 43)), "W1AW-9");
  mapDraw.showCalls = false;
  Plot(Rec("@101200/", '>', "000/000"));
  EXPECT_EQ(RTrim(ScreenRowText(13)), "");
  mapDraw.showCalls = true;
  Plot(Rec("@101200/", '>', "000/000", "100800"));
  EXPECT_EQ(RTrim(ScreenRowText(13)), "");
  Plot(Rec("@101200/", 'm', "000/000 {I-95 mile 42}"));
  EXPECT_EQ(RTrim(Mid(ScreenRowText(13), 41)), "I-95 mile 42");
  View(42, 71, 64);
  Plot(Rec("@101200/", 'm', "000/000 {I-95 mile 42}"));
  EXPECT_EQ(RTrim(ScreenRowText(13)), "");
}

// The range is sqrt(2 x height x sqrt(power / 10 x gain / 2)), with height in feet, power in watts
// and gain as a plain ratio. "PHG5132" reads as 5 squared = 25 watts, 20 feet, 3 dB and direction
// 2, or 90 degrees: sqrt(40 x sqrt(25 x 1.995 / 20)) = 7.95 miles. A power digit of 0 counts as
// 0.8 watts, so "PHG0000" still has a range of 2 miles.
TEST_F(PlotTest, PowerCircles) {
  struct Case {
    const char* name;
    // Which plot is on: -1 power circles, 0 none, 2 the DF signal plot, 3 the state after it.
    // Under 2 a strength of 3 divides the power of 10 by 3 squared and a strength of 9 by 81, so
    // stronger signals get smaller circles; under -1 it stays 10.
    int phgPlot;
    char sym;
    std::string rest;
    int level;
    double range;      // miles, the value returned
    double direction;  // degrees the centre moves along, 0 none
    int colour;        // of the circle, -1 none
    bool filled;
  } cases[] = {
      {"fixed default", -1, '-', "", 0, std::sqrt(40 * std::sqrt(9 * std::pow(10, 0.3) / 20)), 0, 15, false},
      {"mobile default", -1, '>', "090/030", 0, std::sqrt(20 * std::sqrt(9 * std::pow(10, 0.2) / 20)), 0, 15,
       false},
      {"PHG5132", -1, '-', "PHG5132/ home", 0, std::sqrt(40 * std::sqrt(25 * std::pow(10, 0.3) / 20)), 90, 15,
       false},
      {"PHG0000", -1, '-', "PHG0000/", 0, std::sqrt(20 * std::sqrt(0.8 / 20)), 0, 15, false},
      {"PHG1000 is no speed", -1, '-', "PHG1000/", 0, std::sqrt(20 * std::sqrt(1.0 / 20)), 0, 15, false},
      {"Pwr text", -1, '-', "Pwr5230 x", 0, std::sqrt(80 * std::sqrt(25 * std::pow(10, 0.3) / 20)), 0, 15,
       false},
      {"DF default", -1, '\\', "", 0, std::sqrt(80 * std::sqrt(25 * std::pow(10, 0.3) / 20)), 0, 15, false},
      {"DFS in the power plot", -1, '\\', "DFS3130/", 0, std::sqrt(40 * std::sqrt(10 * std::pow(10, 0.3) / 20)),
       0, 15, false},
      {"DFS left out after the DF plot", 3, '\\', "DFS3130/", 0,
       std::sqrt(40 * std::sqrt(10 * std::pow(10, 0.3) / 20)), 0, -1, false},
      {"DF plot level 0", 2, '>', "DFS3130/", 0, std::sqrt(40 * std::sqrt(10.0 / 9 * std::pow(10, 0.3) / 20)), 0,
       8, true},
      {"DF plot level 9", 2, '>', "DFS9130/", 9, std::sqrt(40 * std::sqrt(10.0 / 81 * std::pow(10, 0.3) / 20)),
       0, 12, true},
      {"weather default", -1, '_', "090/030", 0, std::sqrt(40 * std::sqrt(9 * std::pow(10, 0.3) / 20)), 0, 9,
       false},
      {"off", 0, '-', "PHG5132/", 0, 0, 0, -1, false},
  };
  View(42, 71, 16);
  mapDraw.showCalls = false;  // a label would stand over the circles
  for (const Case& c : cases) {
    plot.phgPlot = c.phgPlot;
    float range = Plot(Rec("@101200/", c.sym, c.rest), 0, 0, "", false, c.level);
    EXPECT_NEAR(range, c.range, 1e-3) << c.name;
    double cx = 320, cy = 175;
    // A directional antenna moves the centre by a third of the range. For "PHG5132", 7.95 / 3
    // miles at 625 pixels per degree put it 38 pixels east of the anchor.
    if (c.direction == 90) cx += c.range / 3 / 60 * view.pixelsPerDegree * 1.3714286;
    double radius = c.range * view.pixelsPerDegree / 51;
    int edge = Point(static_cast<int>(std::lround(cx + radius)), 175);
    if (c.colour < 0) {
      EXPECT_LT(Lit(), 100) << c.name;  // the symbol alone
      // With plotting off the radius is 0 and the edge pixel would be the anchor itself, under the
      // symbol, so the check needs a real radius.
      if (radius > 10) EXPECT_EQ(edge, 0) << c.name;
    } else {
      EXPECT_EQ(edge, c.colour) << c.name;
      // Half way up inside: filled only in the DF signal plot.
      int inside = Point(static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(175 - radius * DefaultAspect() / 2)));
      EXPECT_EQ(inside == c.colour, c.filled) << c.name;
    }
    (void)cy;
  }
  // In the DF plot the symbols are left out.
  plot.phgPlot = 2;
  Plot(Rec("@101200/", '>', "DFS3130/"));
  // Just below the anchor the car would show its own colour; 8 is the fill of the signal circle.
  EXPECT_EQ(Point(320, 175 + 1), 8);
}

TEST_F(PlotTest, HurricanesAreaObjectsAndAltitude) {
  // Class colour and the two wind circles (radius in degrees of 51 miles).
  struct Case {
    const char* rest;
    int colour;
  } cases[] = {{"000/000 TD out20 040", 9}, {"000/000 TS out20 040", 14}, {"000/000 HC out20 040", 12}};
  View(42, 71, 256);
  mapDraw.showCalls = false;
  for (const Case& c : cases) {
    Plot(Rec("*101200z", '@', c.rest));
    EXPECT_EQ(Point(320, 175 - 1), c.colour) << c.rest;
    // The text gives both radii in miles. At range 256 a degree is 39 pixels, so 20 and 40 miles
    // become 15.3 and 30.6 pixels.
    double r1 = 20 * view.pixelsPerDegree / 51, r2 = 40 * view.pixelsPerDegree / 51;
    EXPECT_EQ(Point(static_cast<int>(std::lround(320 + r1)), 175), 12) << c.rest;
    EXPECT_EQ(Point(static_cast<int>(std::lround(320 + r2)), 175), 14) << c.rest;
  }

  // Course 305, speed 210: an outlined triangle of colour 2 with its apex
  // north-west of the anchor; course 805 fills it.
  View(42, 71, 16);
  // Course and speed are codes here, not motion. In "305/210" the 3 is the shape and 05 the
  // latitude offset, the 2 is the colour and 10 the longitude offset. Offsets are squared and
  // divided by 1500 to give degrees: 25 / 1500 north is 10.4 pixels, 100 / 1500 west is 42.5.
  // Adding 5 to the shape fills it, so 8 is the filled triangle.
  Plot(Rec("*101200z", 'l', "305/210"));
  double ax = 320 - (100.0 / 1500) * view.pixelsPerDegree * view.xStretch;
  double ay = 175 - (25.0 / 1500) * view.pixelsPerDegree;
  EXPECT_EQ(Point(static_cast<int>(std::lround(ax)), static_cast<int>(std::lround(ay))), 2);
  EXPECT_EQ(Point(static_cast<int>(std::lround(ax)), static_cast<int>(std::lround(ay)) + 5), 0);
  Plot(Rec("*101200z", 'l', "805/210"));
  EXPECT_EQ(Point(static_cast<int>(std::lround(ax)), static_cast<int>(std::lround(ay)) + 5), 2);
  // Shape 6 mirrors the second point to the east; a corridor from "{".
  Plot(Rec("*101200z", 'l', "605/210"));
  EXPECT_EQ(Point(static_cast<int>(std::lround(640 - ax)), static_cast<int>(std::lround(ay))), 2);
  Plot(Rec("*101200z", 'l', "105/210"));
  int plain = Lit();
  // The same line as before with a width in braces, so the pixels beyond the plain count are the
  // corridor's.
  Plot(Rec("*101200z", 'l', "105/210 {005}"));
  EXPECT_GT(Lit(), plain + 10);

  // The perspective view lifts a station to its altitude against the scale
  // (0 ft at y = 292); one without altitude beyond the horizon is left out.
  view.tilt3D = true;
  cfg.avgGroundFeet = 1000;
  Plot(Rec("@101200/", '\'', "090/120/A=006000"));
  // Height counts above the average ground: 6000 - 1000 = 5000 feet. The scale covers 10000 x 16
  // feet, so the lift is 5000 / 160000 x 584 = 18.25 pixels, to y = 273.75.
  EXPECT_NEAR(plot.leaderY1, 292 - 5000 / (10000.0 * 16) * 292 * 2, 0.01);
  EXPECT_FLOAT_EQ(Plot(Rec("@101200/", '>', "", "101200", "4300.00N/07100.00W")), 0);
  EXPECT_EQ(Lit(), 0);
}

TEST_F(PlotTest, FilterNoticeAndPlotAll) {
  struct Case {
    const char* filter;
    const char* text;
  } cases[] = {{"DoL", "ONLY LATEST  (within 2 hrs)"},
               {"DoM", "    ONLY Mobile Symbols    "},
               {"DoW", "    ONLY WEATHER Symbols   "},
               {">", "Displaying Just     Symbols"}};
  // Text column 18 starts at x = 136, so the pixel at 132 belongs to the notice's border. The ">"
  // case must stay last: the check after the loop looks for its symbol, drawn in the five blanks
  // of the text, x 256 to 295.
  for (const Case& c : cases) {
    ResetScreen();
    ShowFilterNotice(c.filter);
    EXPECT_EQ(Mid(ScreenRowText(1), 18, 27), c.text) << c.filter;
    EXPECT_EQ(Point(132, 5), 14) << c.filter;
  }
  EXPECT_EQ(Point(276, 8 + 2), 15);  // the car, in white

  // Every station of the table, the records and marks left as they were.
  tables.positTable[0] = Rec("@101200/", '-', "", "101200", kCentre, "N0CALL");
  tables.positTable[1] = Rec("@101200/", '>', "090/030", "101200", "4205.00N/07105.00W", "K1ABC");
  tables.positTable[2] = Rec("@101200/", '_', "", "101200", "4155.00N/07055.00W", "K1WX");
  // The count is the highest index used, not the number of records: slot 0 is the own station and
  // slots 1 and 2 are the others.
  tables.positCount = 2;
  tables.plotState[2] = 1;
  auto before = tables.positTable;
  ResetScreen();
  PlotAllStations();
  EXPECT_EQ(tables.positTable, before);
  EXPECT_EQ(tables.plotState[2], 1);
  // Longitude counts positive to the west, so 07105.00W is 71 + 5/60 and lies left of the centre.
  EXPECT_EQ(Point(static_cast<int>(std::lround(Xval(71 + 5 / 60.0f))), static_cast<int>(std::lround(Yval(42 + 5 / 60.0f)))),
            15);
  EXPECT_EQ(Point(static_cast<int>(std::lround(Xval(71 - 5 / 60.0f))), static_cast<int>(std::lround(Yval(42 - 5 / 60.0f))) - 1),
            9);
  EXPECT_EQ(Point(320, 175 - 1), 15);

  // The DF signal plot draws the signal reports by strength, without symbols.
  tables.positTable[1] = Rec("@101200/", '>', "DFS3130/", "101200", "4205.00N/07105.00W", "K1ABC");
  ResetScreen();
  // PlotDfs leaves phgPlot at 3, the state in which a later DrwUnit returns the range of a signal
  // report but draws no circle.
  PlotDfs(-1);
  EXPECT_EQ(plot.phgPlot, 3);
  EXPECT_EQ(Point(static_cast<int>(std::lround(Xval(71 + 5 / 60.0f))), static_cast<int>(std::lround(Yval(42 + 5 / 60.0f)))),
            7);
  EXPECT_EQ(Point(320, 175 - 1), 0);
}

// Records from the channel, damaged in any column, and views at the
// extremes: every step stays on the page and ends quickly (the sanitizer
// build checks every write).
TEST_F(PlotTest, DamagedRecordsStayOnThePage) {
  // A fixed seed gives the same 3000 records in every run, so a failure can be repeated. The
  // alphabet mixes digits and blanks with the marks and letters the report texts use, and adds
  // bytes outside printable ASCII.
  std::mt19937 rng(7);
  const std::string alphabet = "0123456789./@!*_+-z \\lm?qci{}AoutPHGDFSWIDE-R/A=%\x7f\xff";
  const char* positions[] = {"9000.00N/18000.00W", "0000.01S/00000.01E", "8959.99N/17959.99E",
                             "4200.00N/07100.00W", "4%00.00N/07100.00W", "ZZZZZZZZ/ZZZZZZZZZ"};
  for (int i = 0; i < 3000; ++i) {
    // At latitude 89.9 cosLat is about 0.0017, so lengths divided by it run to tens of thousands
    // of pixels and must be clipped. Ranges from 1/32 to 8192 take the scale from 320000 down to
    // 1.2 pixels per degree.
    View(i % 2 ? 89.9f : 42, i % 3 ? 179 : 71, i % 5 == 0 ? 1 / 32.0f : i % 5 == 1 ? 8192 : 16);
    view.tilt3D = i % 7 == 0;
    plot.phgPlot = std::array<int, 4>{0, -1, 2, 3}[i % 4];
    cfg.deadReckoning = i % 2 == 0;
    std::string text(80, ' ');
    for (char& ch : text) ch = alphabet[rng() % alphabet.size()];
    Record r(80, text);
    r.Put(26, positions[i % 6]);
    // Random text seldom forms a valid report, so every third record gets one with large values at
    // column 45, to reach the circle and course code.
    if (i % 3 == 0) r.Put(45, std::array<const char*, 4>{"PHG9999/", "359/999", "DFS9999/", "999198"}[i % 4]);
    ResetScreen();
    DrwUnit(i % 11 == 0, r, static_cast<float>(i % 2), i % 4 ? "" : "DoL", i % 12, i % 3);
  }
  // Nothing is compared: the test passes by getting through every record.
  SUCCEED();
}

}  // namespace
