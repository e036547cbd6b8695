// Fade points: their names by call, pass and number, the record at the
// cursor, and the FadeDF plot drawn from them; the fields the plotting
// reads from a record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "df/df_unit.h"
#include "df/phg.h"
#include "maps/view.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "test_backend.h"

namespace {

struct FadeTest : ::testing::Test {
  TestBackend backend;
  void SetUp() override {
    StartTestPlatform(backend);
    stamps.timeStamp = "101200";
    stamps.stampField = "@101200z";
    tables.ownCall = "N0CALL-9";
    view.cursorPosText = "4200.00N/07100.00W";
  }
  void TearDown() override {
    ResetKeyboard();
    SetBackend(nullptr);
  }
  // One fade point, answering the new-pass question.
  std::string Fade(const std::string& answer) {
    for (char c : answer) backend.keysAhead.emplace_back(1, c);
    backend.keysAhead.emplace_back("\r");
    Record r(80);
    NewFadePoint(r);
    return r.Trimmed();
  }
};

TEST_F(FadeTest, CallSuffix) {
  struct Case {
    const char *call, *want;
  } cases[] = {
      {"N0CALL-9", "ALL"}, {"K1AB-12", "1AB"}, {"WB2XYZ-15", "XYZ"}, {"N0CALL", "ALL"},
      {"AB1-5", "1-5"},    {"K1A", "K1A"},     {"", "   "},         {"ABCDEFGHIJKL", "HIJ"},
  };
  for (const Case& c : cases) EXPECT_EQ(OwnCallSuffix(c.call), c.want) << c.call;
}

TEST_F(FadeTest, LetteredByPassNumberedWithin) {
  EXPECT_EQ(Fade(""), "(ALL)A1   101200 +101200z4200.00N/07100.00WoFade point");
  EXPECT_EQ(Fade("yes"), "(ALL)B1   101200 +101200z4200.00N/07100.00WoFade point");
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.push_back(Fade("n").substr(0, 7));
  EXPECT_EQ(names.front(), "(ALL)B2");
  EXPECT_EQ(names[7], "(ALL)B9");
  EXPECT_EQ(names[8], "(ALL)B0");  // the tenth point of the pass
  EXPECT_EQ(names[9], "(ALL)B1");
  // After pass "Z" the letters begin again.
  df.passNo = 25;
  EXPECT_EQ(Fade("").substr(0, 7), "(ALL)Z2");
  EXPECT_EQ(Fade("Y").substr(0, 7), "(ALL)A1");
  // Without a cursor position there is no point, and nothing is asked.
  view.cursorPosText.clear();
  Record r(80);
  NewFadePoint(r);
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(df.fadeNo, 1);
}

TEST_F(FadeTest, PlotJoinsThePointsOfAPass) {
  view.viewLat = 42;
  view.viewLon = 71;
  view.range = 64;
  view.pixelsPerDegree = 10000 / 64.0f;
  view.cosLat = std::cos(42 / 57.296f);
  view.xStretch = 1.3714286f * view.cosLat;
  auto point = [](const char* name, const char* pos) {
    return Record(80, PadTo(name, 10) + "101200 +101200z" + pos + "oFade point");
  };
  // Two points of pass A side by side, one of pass B; a station between.
  tables.positTable[1] = point("(ALL)A1", "4200.00N/07110.00W");
  tables.positTable[2] = point("(ALL)B1", "4140.00N/07100.00W");
  tables.positTable[3] = Record(80, "K1ABC     101200 !******/4200.00N/07100.00W-");
  tables.positTable[4] = point("(ALL)A2", "4200.00N/07050.00W");
  // Without fade points the plot says so.
  tables.positCount = 0;
  ResetScreen();
  PlotFadePoints();
  EXPECT_EQ(RTrim(Mid(ScreenRowText(1), 60, 20)), "No fade points yet");
  tables.positCount = 4;
  ResetScreen();
  PlotFadePoints();
  EXPECT_EQ(RTrim(Mid(ScreenRowText(1), 60, 20)), "");
  auto at = [](float lat, float lon) {
    return Point(static_cast<int>(std::lround(Xval(lon))), static_cast<int>(std::lround(Yval(lat))));
  };
  int x1 = static_cast<int>(std::lround(Xval(71 + 10 / 60.0f)));
  int x2 = static_cast<int>(std::lround(Xval(71 - 10 / 60.0f)));
  int y = static_cast<int>(std::lround(Yval(42)));
  // Each point circled in white, the last stored too.
  EXPECT_EQ(Point(x1 - 8, y), 15);
  EXPECT_EQ(Point(x2 + 8, y), 15);
  EXPECT_EQ(Point(static_cast<int>(std::lround(Xval(71))) + 8, static_cast<int>(std::lround(Yval(41 + 40 / 60.0f)))), 15);
  // The pair of pass A joined in blue; the bisector through the midpoint
  // upright, dashed white.
  EXPECT_EQ(at(42, 71 + 5 / 60.0f), 9);
  int mx = (x1 + x2) / 2;
  std::string column;
  for (int yy = y - 40; yy < y - 4; ++yy) column += static_cast<char>('0' + Point(mx, yy) / 15);
  EXPECT_NE(column.find('1'), std::string::npos) << column;
  EXPECT_NE(column.find('0'), std::string::npos) << column;  // dashed, not solid
  // B is joined to nothing: nothing blue halfway to A1 or to A2.
  EXPECT_NE(at(41 + 50 / 60.0f, 71 + 5 / 60.0f), 9);
  EXPECT_NE(at(41 + 50 / 60.0f, 71 - 5 / 60.0f), 9);
}

TEST_F(FadeTest, FieldsForPlotting) {
  struct Case {
    const char* name;
    const char* rest;  // from column 44: symbol and what follows
    float course, speed;
    const char *courseText, *speedText, *phg;
    int commentStart;
    const char *bearing, *quality;
  } cases[] = {
      {"course and speed", ">090/045/text", 90, 45, "090", "045", "PHG3020", 53, "", ""},
      {"speed over 1000", ">0901045/text", 90, 1045, "090", "045", "PHG3020", 53, "", ""},
      {"unknown course", ">%%%/045", 0, 45, "000", "045", "PHG3020", 53, "", ""},
      {"plain comment", "-Home station", 0, 0, "000", "000", "PHG3130", 45, "", ""},
      {"PHG text", "-PHG5360/Home", 0, 0, "000", "000", "PHG5360", 53, "", ""},
      {"PHG with power digit 1", "-PHG1360/Home", 0, 0, "000", "000", "PHG1360", 53, "", ""},
      {"power text", "-Pwr5360 Home", 0, 0, "000", "000", "PHG5360", 53, "", ""},
      {"signal report", "-DFS2360/heard", 0, 0, "000", "000", "DFS2360", 53, "", ""},
      {"weather station", "_090/045g010", 90, 45, "090", "045", "PHG3130", 53, "", ""},
      {"DF bearing", "\\000/000/045/908/BRG/QAL/", 0, 0, "000", "000", "PHG5230", 53, "045", "908"},
      {"DF signal report", "\\DFS3130/       /", 0, 0, "000", "000", "DFS3130", 53, "   ", "   "},
  };
  for (const Case& c : cases) {
    Record r(80, std::string("K1ABC     101200 !******/4200.00N/07100.00W") + c.rest);
    PhgFields f = ReadPhgFields(r, c.rest[0]);
    EXPECT_EQ(f.course, c.course) << c.name;
    EXPECT_EQ(f.speed, c.speed) << c.name;
    EXPECT_EQ(f.courseText, c.courseText) << c.name;
    EXPECT_EQ(f.speedText, c.speedText) << c.name;
    EXPECT_EQ(f.phgText, c.phg) << c.name;
    EXPECT_EQ(f.commentStart, c.commentStart) << c.name;
    EXPECT_EQ(f.bearingText, c.bearing) << c.name;
    EXPECT_EQ(f.qualityText, c.quality) << c.name;
  }
}

}  // namespace
