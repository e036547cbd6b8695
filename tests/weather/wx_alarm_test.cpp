// Weather alarms, and the weather-service stations and observations.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../decode/decode_fixture.h"
#include "core/keys.h"
#include "decode/position.h"
#include "platform/files.h"
#include "weather/wx_alarm.h"
#include "weather/wx_station.h"

namespace fs = std::filesystem;

namespace {

// Exercises the weather-alarm limits, the alarm menu, and the loading of weather-service stations
// and observations. The fixture centres view and cursor on one point and gives each test an empty
// station directory, where the tests write their input files. Menu choices and file names are
// queued as keystrokes before the call that reads them, and results are then read back from the
// shared settings and tables. Observations only fill records that exist already, so stations must
// be added before an observation file is loaded.
struct AlarmCase {
  std::string report;  // record from column 26
  int colour;          // 9 when no limit is passed
};

struct WxAlarmTest : DecodeTest {
  fs::path dir;
  void SetUp() override {
    DecodeTest::SetUp();
    view.viewLat = 38.9f;
    view.viewLon = 77.0f;
    view.cursorLat = 38.9f;
    view.cursorLon = 77.0f;
    view.range = 64;
    // The process id keeps test programs running at the same time out of each other's directory;
    // the removal that follows clears leftovers from an earlier process with the same id.
    dir = fs::temp_directory_path() / ("traq_wx_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "SYSTEM");
    SetStationDir(dir.string());
  }
  void TearDown() override {
    CloseAll();
    fs::remove_all(dir);
    DecodeTest::TearDown();
  }
  static int Colour(const std::string& report) {
    Record rec(posit::kLength, "W1AW      101200 @101200z" + report);
    // The check reports through this argument and leaves it alone when no limit is passed, so
    // getting 9 back means no alarm.
    int colour = 9;
    WxAlarmCheck(rec, colour);
    return colour;
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
};

TEST_F(WxAlarmTest, LimitsWithinTheRangeRaiseTheAlarm) {
  cfg.wxHighTemp = 100;
  cfg.wxLowTemp = 10;
  cfg.wxRain = 15;
  cfg.wxWind = 40;
  // With the centre at 38.9 N 77.0 W, latitude 4100.00N is 2.1 degrees off and longitude 07910.00W
  // about 2.17, so both far cases fall just outside.
  cfg.wxAlarmRadius = 120;  // two degrees each way
  // The prefix added by Colour is 25 characters long, so in "/D055/R15" the "R" lands on column 63
  // and still counts, while "/D055/B123/R99" pushes it to column 68.
  const AlarmCase cases[] = {
      {"3856.00N/07705.00W_180/005/T060/R00/WX rept", 9},
      {"3856.00N/07705.00W_180/005/T100/R00/WX rept", 12},  // at the high limit
      {"3856.00N/07705.00W_180/005/T099/R00/WX rept", 9},
      {"3856.00N/07705.00W_180/005/T009/R00/WX rept", 12},  // below the low limit
      {"3856.00N/07705.00W_180/005/T010/R00/WX rept", 9},
      {"3856.00N/07705.00W_180/005/T-05/R00/WX rept", 12},
      {"3856.00N/07705.00W_180/040/T060/R00/WX rept", 12},  // wind at the limit
      {"3856.00N/07705.00W_180/039/T060/D055/R15", 12},     // rain in tenths
      {"3856.00N/07705.00W_180/039/T060/R149/P190", 9},     // hundredths: 14 tenths
      {"3856.00N/07705.00W_180/039/T060/R150/P190", 12},
      {"3856.00N/07705.00W_180/039/T060/D055/B123/R99", 9},  // "R" past column 63
      {"3856.00N/07705.00W_180/039/X060", 9},               // no temperature field
      // Outside the range, however extreme.
      {"4100.00N/07705.00W_180/099/T150/R99/WX rept", 9},
      {"3856.00N/07910.00W_180/099/T150/R99/WX rept", 9},
  };
  for (const AlarmCase& c : cases) EXPECT_EQ(Colour(c.report), c.colour) << c.report;
  // A wind limit of 0 checks no wind.
  cfg.wxWind = 0;
  // Temperature and rain are within their limits and the position is in range, so only the wind of
  // 99 could raise an alarm here.
  EXPECT_EQ(Colour("3856.00N/07705.00W_180/099/T060/R00/WX rept"), 9);
}

TEST_F(WxAlarmTest, TheMenuChangesOnlyTheLimitTyped) {
  auto type = [&](const std::string& keys) {
    // One queue entry per character, as each entry stands for a single key press.
    for (char c : keys) backend.keysAhead.emplace_back(1, c);
  };
  type("H105\r");
  WxAlarmMenu();
  type("Lcold\r");  // not a number: the limit stays
  WxAlarmMenu();
  type("W\r");      // empty: the limit stays
  WxAlarmMenu();
  type("A64\r");
  WxAlarmMenu();
  EXPECT_EQ(cfg.wxHighTemp, 105);
  // This test never sets the low limit, so -99 is the starting value; reading "cold" as a number
  // would have left 0.
  EXPECT_EQ(cfg.wxLowTemp, -99);
  EXPECT_EQ(cfg.wxWind, 99);
  EXPECT_EQ(cfg.wxAlarmRadius, 64);
  EXPECT_EQ(WxAlarmSettingsText(),
            " WEATHER ALARMS:  HighT 105  LowT -99  Rain 99  Wind 99  Range 64");
  // ZeroRn restarts the rain history; CLEAR-alarm forgets the alarm station.
  wx.rainSlotLast = 2;
  tables.alarmIndex = 3;
  // Z and C act on the single key, with no Enter. Both values were first set to something other
  // than the expected result, so the checks cannot pass by accident.
  type("Z");
  WxAlarmMenu();
  type("C");
  WxAlarmMenu();
  EXPECT_EQ(wx.rainSlotLast, kRainRestart);
  EXPECT_EQ(tables.alarmIndex, -1);
}

// The slash groups supply temperature, dew point, wind and the B field in turn: 45/30/2705/012
// gives T045, D030, 270/005 and B012. The cases sit on the edges: 130 degrees and direction 36 are
// accepted, 131 and 37 make the whole line garbled.
TEST_F(WxAlarmTest, ObservationsBecomeWeatherComments) {
  const struct {
    std::string line, text;
  } cases[] = {
      {"DCA SA 1150 250 SCT 15 132/45/30/2705/012", "270/005/T045/D030/B012/NWS data"},
      {"DCA SA 1150 CLR 15 132/130/30/3605/012", "360/005/T130/D030/B012/NWS data"},
      {"DCA SA 1150 CLR 15 132/131/30/2705/012", "NWS Wx garbled..."},
      {"DCA SA 1150 CLR 15 132/45/131/2705/012", "NWS Wx garbled..."},
      {"DCA SA 1150 CLR 15 132/45/30/3705/012", "NWS Wx garbled..."},
      {"DCA SA 1150 CLR 15 132/5/-2/0000/012", "000/000/T005/D0-2/B012/NWS data"},
      {"DCA SA 1150 no report", "NWS Wx garbled..."},
      {"DCA", "NWS Wx garbled..."},
  };
  for (const auto& c : cases) EXPECT_EQ(RTrim(NwsWeatherText(c.line)), c.text) << c.line;
}

// Three stations lie near the cursor; ORD is almost eleven degrees west of it, and the last two
// lines are too short to hold a station.
constexpr const char* kPositions =
    "DCA    3851 07702  Washington DC\r\n"
    "IAD    3857 07727  Dulles VA\r\n"
    "BWI    3911 07640  Baltimore MD\r\n"
    "ORD    4159 08754  Chicago IL\r\n"
    "bad\r\n"
    "\r\n";

TEST_F(WxAlarmTest, StationsNearTheCursorAreAddedOrShown) {
  Write("SYSTEM/NWSposns.dat", kPositions);
  // Shown only: the slots after the last records, twice the same.
  for (int pass = 0; pass < 2; ++pass) {
    LoadNwsStations(false);
    EXPECT_EQ(tables.positCount, 0);
    EXPECT_EQ(tables.latestCount, 0);
    // The count stays 0, so each station found overwrites slot 1 and the last one near the cursor
    // remains.
    EXPECT_EQ(tables.positTable[1].Mid(1, 5), "BWI  ");  // the last one found
  }
  LoadNwsStations(true);
  // Stops the test here on a wrong count, since the lines below read slots 1 to 3.
  ASSERT_EQ(tables.positCount, 3);
  EXPECT_EQ(tables.latestCount, 3);
  EXPECT_EQ(tables.positTable[1].Trimmed(),
            "DCA       101200 *101200/3851.  N/07702.  WW NWS in Washington DC");
  EXPECT_EQ(tables.latestTable[1].Trimmed(), "DCA       101200 *101200/Washington DC");
  Position p = TextToPosition(tables.positTable[3]);
  // 3911 is 39 + 11/60 = 39.18 degrees. The tolerance is less than one minute (0.017), so an error
  // of a minute would show.
  EXPECT_NEAR(p.lat, 39.18, 0.01);
  EXPECT_NEAR(p.lon, 76.67, 0.01);
  // Adding again refreshes them instead of doubling them.
  LoadNwsStations(true);
  EXPECT_EQ(tables.positCount, 3);
  EXPECT_EQ(tables.latestCount, 3);
}

TEST_F(WxAlarmTest, ObservationsFillTheStationsRecords) {
  Write("SYSTEM/NWSposns.dat", kPositions);
  // IAD comes before DCA, the reverse of the station file, so records must be matched by
  // identifier and not by order. XXX has no record and must not create one, and the DCA line is
  // longer than a record can hold.
  Write("OBS.TXT",
        "IAD SA 1150 CLR 10 141/41/28/3210/015\r\n"
        "XXX SA 1150 CLR 10 141/41/28/3210/015\r\n"
        "DCA SA 1152 250 SCT 15 132/45/30/2705/012 " + std::string(300, '*') + "\r\n");
  LoadNwsStations(true);
  for (char c : std::string("OBS.TXT\r")) backend.keysAhead.emplace_back(1, c);
  LoadNwsData();
  // The observation's 1152 replaces the hour and minute of the second stamp, keeping day 10, and
  // the weather fields replace the station's name.
  EXPECT_EQ(tables.positTable[1].Trimmed(),
            "DCA       101200 *101152/3851.  N/07702.  WW270/005/T045/D030/B012/NWS data");
  EXPECT_EQ(tables.positTable[2].Trimmed(),
            "IAD       101200 *101150/3857.  N/07727.  WW320/010/T041/D028/B015/NWS data");
  EXPECT_EQ(RTrim(tables.latestTable[2].Mid(1, 60)),
            "IAD       101200 *101150/SA CLR 10 141/41/28/3210/015");
  EXPECT_EQ(tables.latestTable[1].Length(), latest::kLength);
  EXPECT_EQ(tables.positCount, 3);
  // A missing file is a fault for the recovery handler, not a crash.
  EXPECT_FALSE(LoadNwsFile("NONE.TXT"));
}

}  // namespace
