// The weather station's data lines, the rain history, the device step and
// the manual entry.
#include <gtest/gtest.h>

#include "../decode/decode_fixture.h"
#include "weather/wx_station.h"

namespace {

struct WxTest : DecodeTest {
  void SetUp() override {
    DecodeTest::SetUp();
    cfg.wxOn = true;
    cfg.rainUnits = 100;
    ASSERT_TRUE(OpenPort(2, "COM2:2400,N,8,1,CS0,DS0,CD0", 2048));
  }
  // The own record after the station's bytes were read once.
  std::string ReadOwn(const std::string& bytes) {
    FeedPort(2, bytes);
    Record own = tables.positTable[0];
    ReadWxStation(own);
    tables.positTable[0] = own;
    return own.Mid(44);
  }
};

struct LineCase {
  std::string line;
  float rainUnits;
  std::string comment;  // trailing blanks removed
};

TEST_F(WxTest, DataLinesGiveTheWeatherComment) {
  const LineCase cases[] = {
      // Direction digit 0 is a north wind, written 360; E is 315 degrees.
      {"!040A7E00000000", 0, "_090/010/T070/U-II(auto)"},
      {"!000A7E00000000", 0, "_360/010/T070/U-II(auto)"},
      {"!0E0A7E00000000", 0, "_315/010/T070/U-II(auto)"},
      // Temperature bytes 50 and 130; the highest and lowest bytes.
      {"!04003200000000", 0, "_090/000/T-06/U-II(auto)"},
      {"!04008200000000", 0, "_090/000/T074/U-II(auto)"},
      {"!0400FF00000000", 0, "_090/000/T199/U-II(auto)"},
      {"!04000000000000", 0, "_090/000/T-56/U-II(auto)"},
      // "#": the speed byte is in kilometres per hour.
      {"!#40A7E00000000", 0, "_090/006/T070/U-II(auto)"},
      {"!#4FF7E00000000", 0, "_090/159/T070/U-II(auto)"},
      // Characters that are no upper-case hexadecimal digit count as 0.
      {"!0?0a7E00000000", 0, "_360/000/T070/U-II(auto)"},
      // Another station's data: the raw gauge count.
      {":*40A8200000123", 99, "_090/010/T074/r0291/U-II(auto)"},
      {":*40A820000FFFF", 99, "_090/010/T074/r9999/U-II(auto)"},
      // Short lines read as zeros where characters are missing.
      {"", 0, "_360/000/T-56/U-II(auto)"},
  };
  for (const LineCase& c : cases) {
    std::string comment;
    ParseUltimeter(c.line, comment, c.rainUnits);
    EXPECT_EQ(RTrim(comment), c.comment) << c.line;
    EXPECT_EQ(comment.substr(comment.size() - 8), Spaces(8)) << c.line;
  }
}

struct RainStep {
  int minutes, hour;
  int count;           // gauge count of the reading
  std::string fields;  // the rain fields of the comment
};

TEST_F(WxTest, RainHistoryCountsTheLastHourAndDay) {
  const RainStep steps[] = {
      {0, 12, 10, "/R000"},       // first reading: the history starts here
      {5, 12, 14, "/R004/P004"},  // 4 hundredths since the start
      {12, 12, 20, "/R010/P010"}, // next slot: still measured from the start
      {25, 12, 26, "/R016/P016"},
      {3, 13, 30, "/R010/P020"},  // slot 0 holds the count written on leaving it
      {4, 13, 8, ""},             // the gauge was reset: no field, a restart
      {5, 13, 9, "/R000"},        // the restart's first reading
  };
  for (const RainStep& s : steps) {
    char line[20];
    std::snprintf(line, sizeof line, "!040A7E0000%04X", s.count);
    std::string comment = UltimeterComment(line, 100, s.minutes, s.hour);
    std::string rain = comment.substr(13, comment.find("/U-II") - 13);
    EXPECT_EQ(rain, s.fields) << s.hour << ":" << s.minutes;
  }
}

TEST_F(WxTest, RainUnitsScaleTheCountToHundredths) {
  const struct {
    float units;
    int count;
    int32_t stored;
  } cases[] = {{100, 5, 5}, {10, 5, 50}, {10, 0xFFFF, 655350},
               // A units setting near zero gives an absurd count: it is held
               // at the largest the history keeps, never overflowing.
               {1e-30f, 5, 99999999}};
  for (const auto& c : cases) {
    RestartRainHistory();
    char line[20];
    std::snprintf(line, sizeof line, "!040A7E0000%04X", c.count);
    std::string comment = UltimeterComment(line, c.units, 30, 9);
    EXPECT_EQ(wx.rainSlots[3], c.stored) << c.units;
    EXPECT_EQ(wx.rainHours[9], c.stored) << c.units;
    EXPECT_NE(comment.find("/R000/U-II"), std::string::npos) << comment;
  }
  // No gauge: no rain field and no history.
  RestartRainHistory();
  EXPECT_EQ(RTrim(UltimeterComment("!040A7E00000005", 0, 0, 0)), "_090/010/T070/U-II(auto)");
  EXPECT_EQ(wx.rainSlotLast, kRainRestart);
}

TEST_F(WxTest, TheStationFillsTheOwnRecord) {
  // One line waiting is not read yet (the station sends one after another);
  // with two, the last complete line wins.
  EXPECT_EQ(ReadOwn("!040A7E00000010\r\n"), tables.positTable[0].Mid(44));
  EXPECT_EQ(Trim(ReadOwn("!0C0A3200000010\r\n")), "_270/010/T-06/R000/U-II(auto)");
  EXPECT_EQ(tables.positTable[0].Mid(19, 6), stamps.timeStamp);
  EXPECT_EQ(wx.lastWxLine, "!0C0A3200000010");
  // A line of another length is shown, not taken.
  std::string before = tables.positTable[0].Mid(44);
  ReadOwn("!0C0A32000000100\r\n!0C0A32\r\n");
  EXPECT_EQ(tables.positTable[0].Mid(44), before);
  EXPECT_EQ(wx.lastWxLine, "!0C0A32");
  // Grid-square mode keeps the sender's stamp as it is.
  cfg.gridSquareMode = true;
  tables.positTable[0].Put(19, "******");
  ReadOwn("!0C0A3200000011\r\n!0C0A3200000011\r\n");
  EXPECT_EQ(tables.positTable[0].Mid(19, 6), "******");
}

TEST_F(WxTest, LinesOfAnyLengthOrBytesStayWithinTheRecord) {
  std::string noise(1200, 'A');
  noise[17] = '\0';
  noise[300] = '\xff';
  std::string own = ReadOwn(noise + "\r\n!0C0A3200000010\r\n" + std::string(300, 'Z'));
  EXPECT_EQ(Trim(own), "_270/010/T-06/R000/U-II(auto)");
  EXPECT_LE(wx.partLine.size(), static_cast<size_t>(kWxLineLimit));
  EXPECT_EQ(tables.positTable[0].Length(), posit::kLength);
  // The unfinished line is completed by the next bytes.
  ReadOwn(std::string(30, 'Q') + "\r");
  EXPECT_EQ(wx.lastWxLine.size(), static_cast<size_t>(kWxLineLimit));
}

TEST_F(WxTest, AChangeOtherThanTheWindSendsTheReportNow) {
  cfg.devXmt = 540;
  cfg.wxWind = 20;
  struct Step {
    std::string line;
    bool dueNow;
  } steps[] = {
      {"!040A7E00000010", true},   // the first reading differs from nothing
      {"!0C0F7E00000010", false},  // only the wind changed
      {"!0C0F7F00000010", true},   // the temperature changed
      {"!0C157F00000010", true},   // 21 mph is above the threshold
  };
  for (const Step& s : steps) {
    report.nextPositTime = Seconds() + 1000;
    ReadOwn(s.line + "\r\n" + s.line + "\r\n");
    EXPECT_EQ(report.nextPositTime < Seconds(), s.dueNow) << s.line;
  }
  // A report due soon anyway keeps its time.
  report.nextPositTime = Seconds() + 100;
  ReadOwn("!0C157A00000010\r\n!0C157A00000010\r\n");
  EXPECT_GT(report.nextPositTime, Seconds());
}

TEST_F(WxTest, AnotherStationsDataLeavesTheOwnReportAlone) {
  report.nextPositTime = Seconds() + 1000;
  wx.lastWxText = "_090/010/T070/U-II(auto)";
  std::string comment;
  ParseUltimeter(":*40A8200000123", comment, 99);
  EXPECT_GT(report.nextPositTime, Seconds() + 999);
  EXPECT_EQ(wx.lastWxText, "_090/010/T070/U-II(auto)");
  EXPECT_EQ(wx.rainSlotLast, kRainRestart);
}

struct EntryCase {
  WxAnswers answers;
  bool metricBefore;
  std::string head, tail;  // tail without the tag
  bool metricAfter;
};

TEST_F(WxTest, ManualAnswersBecomeTheWeatherFields) {
  const EntryCase cases[] = {
      {{"90", "5", "72", "", "", ""}, false, "_090/005/T072", "", false},
      {{"370", "5", "72", "", "", ""}, false, "_000/005/T072", "", false},
      {{"", "", "", "", "", ""}, false, "_000/000/T000", "", false},
      {{"180", "18K", "20C", "", "", ""}, false, "_180/011/T068", "", true},
      // Once metric, a plain temperature is Celsius too.
      {{"180", "10", "20", "", "", ""}, true, "_180/010/T068", "", true},
      {{"180", "10", "-17.8C", "", "", ""}, false, "_180/010/T000", "", true},
      {{"180", "10", "-5", "", "", ""}, false, "_180/010/T -5", "", false},
      {{"180", "10", "-15", "-20", "", ""}, false, "_180/010/T-15", "/D-20", false},
      // The dew point is omitted when not below the temperature.
      {{"180", "10", "60", "60", "", ""}, false, "_180/010/T060", "", false},
      {{"180", "10", "60", "45", "3", "132"}, false, "_180/010/T060", "/D045/B132/R03", false},
      {{"180", "10", "20C", "10", "", ""}, false, "_180/010/T068", "/D050", true},
      {{"180", "10", "30", "", "4s", "10132"}, false, "_180/010/T030", "/B132/S04", false},
      // Numbers too large for their fields are kept at the largest.
      {{"180", "12345", "5000", "", "12345", ""}, false, "_180/999/T999", "/R99", false},
  };
  for (const EntryCase& c : cases) {
    bool metric = c.metricBefore;
    WxFields f = ManualWxFields(c.answers, metric);
    EXPECT_EQ(f.head, c.head) << c.answers.direction << " " << c.answers.temperature;
    EXPECT_EQ(f.tail, c.tail + "/WX rept" + Spaces(26)) << c.answers.temperature;
    EXPECT_EQ(metric, c.metricAfter) << c.answers.temperature;
  }
}

TEST_F(WxTest, TheEntryStampsTheRecordAndSendsItSoon) {
  for (const char* answer : {"270", "12", "45", "30", "2", "123", "Fog"})
    backend.keysAhead.push_back(std::string(answer) + "\r");
  // The keys of each answer, one at a time.
  std::vector<std::string> keys;
  for (const std::string& a : backend.keysAhead)
    for (char c : a) keys.emplace_back(1, c);
  backend.keysAhead = keys;
  report.positInterval = 600;
  EnterWx();
  EXPECT_EQ(RTrim(tables.positTable[0].Mid(44)), "_270/012/T045/D030/B123/R02/WX rept");
  EXPECT_EQ(RTrim(tables.latestTable[0].Mid(11)), "101200 @101200/Fog");
  EXPECT_EQ(report.positInterval, 15);
  EXPECT_EQ(xmt.beaconInterval, 15);
  EXPECT_LE(report.nextPositTime, Seconds());
}

}  // namespace

namespace {

struct ShowCase {
  std::string weather;  // record from column 44
  bool metric;
  std::string shown;    // row 1 from column 17, trailing blanks removed
};

TEST_F(WxTest, TheWeatherLineShowsWindTemperatureAndDewPointOrRain) {
  const std::string deg(1, static_cast<char>(248));
  const ShowCase cases[] = {
      {"_270/010/T-06/R004/P004/U-II(auto)", false,
       " W1AW     270:10 MPH -06" + deg + "F 0.04 in"},
      {"_180/011/T068/D050/B132/S05/WX rept", false,
       " W1AW     180:11 MPH 068" + deg + "F Dp 050" + deg},
      {"_180/011/T068/D050/B132/S05/WX rept", true,
       " W1AW     180:18 KPH 20" + deg + "C Dp 10" + deg},
      {"_090/005/T072/R03/WX rept", false, " W1AW     090:05 MPH 072" + deg + "F 0.3 in"},
      {"_090/005/T072/WX rept", false, " W1AW     090:05 MPH 072" + deg + "F"},
      // A weather-service station not yet observed shows its name.
      {"W NWS in Washington DC", false, " W1AW      Washington DC"},
  };
  for (const ShowCase& c : cases) {
    cfg.metricUnits = c.metric;
    tables.positTable[1] = Record(posit::kLength, "W1AW      101200 @101200z3856.00N/07705.00W");
    tables.positTable[1].Put(44, c.weather);
    Locate(1, 17);
    Print(Spaces(64));
    ShowWxLine(1);
    EXPECT_EQ(RTrim(ScreenRowText(1).substr(16)), c.shown) << c.weather;
  }
}

}  // namespace
