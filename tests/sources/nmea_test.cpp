// NMEA input: sentences to position records, held fixes, clock, log, PDC.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "../decode/decode_fixture.h"
#include "decode/position.h"
#include "platform/files.h"
#include "sources/nmea.h"

namespace {

// A sentence with its checksum.
std::string S(const std::string& body) { return body + NmeaChecksum(body); }

struct NmeaTest : DecodeTest {
  Record record{80};
  // One sentence of the own receiver, as the dedicated-port reader hands it.
  void Own(const std::string& sentence) {
    std::string line = sentence;
    tables.currentStation = 0;
    nmea.storeNow = false;
    record = Record(80);
    NmeaInput(line, 0, tables.positTable[0].Mid(1, 10), record);
  }
  // The record the sentence left: the RMC's at once, the held one otherwise.
  std::string Built() const {
    if (nmea.storeNow) return record.Trimmed();
    return tables.pendingStation >= 0 ? nmea.pendingFix.Trimmed() : std::string();
  }
};

struct SentenceCase {
  std::string sentence;
  std::string record;  // the whole record, trailing blanks removed; "" = nothing built
};

TEST_F(NmeaTest, EachSentenceBuildsTheWholeRecordOrNothing) {
  const std::string own = "N0CALL    101200 ";
  const SentenceCase cases[] = {
      // GGA: quality 1, altitude in metres (120.4 m = 394 ft).
      {S("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,120.4,M,46.9,M,,"),
       own + "@101235z4807.03N/01131.00E-GGA/NUL/TRAQ/good GGA FIX/A=000394"},
      // Quality 2 (differential) is no "good" fix; altitude in feet stays.
      {S("$GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,395,f,46.9,M,,"),
       own + "@101235z4807.03N/01131.00E-GGA/NUL/TRAQ/Last gps fix/A=000395"},
      // A GGA that ends before the precision field.
      {S("$GPGGA,123519,3859.110,N,07701.500,W,1,08"),
       own + "@101235z3859.11N/07701.50W-GGA/NUL/TRAQ/PACCOMM  3.1"},
      // Another talker (a multi-system receiver) is the same sentence.
      {S("$GNGGA,000001,0512.5,S,00000.00,W,1,05,1.2,-3.0,M,,,,"),
       own + "@100000z0512.50S/00000.00W-GGA/NUL/TRAQ/good GGA FIX/A=-00009"},
      // No time: the stamp says so, the fix stands.
      {S("$GPGGA,,3859.110,N,07701.500,W,1,08,0.9,10,M,,,,"),
       own + "*******/3859.11N/07701.50W-GGA/NUL/TRAQ/good GGA FIX/A=000032"},
      // RMC: course and speed cut to their whole digits.
      {S("$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E"),
       own + "@102254z4916.45N/12311.12W-054/000/TRAQ/good RMC Fix"},
      {S("$GPRMC,225446,A,4916.45,N,12311.12,W,,054.7,191194,020.3,E"),
       own + "@102254z4916.45N/12311.12W-NUL/NUL/TRAQ/good RMC Fix"},
      {S("$GPRMC,225446,V,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E"), ""},
      // GLL carries the PC's stamp; a LORAN-C talker says so.
      {S("$GPGLL,4916.45,N,12311.12,W,225444,A"), own + "@101200/4916.45N/12311.12W-GLL/NUL/TRAQ/Last GLL fix"},
      {S("$LCGLL,4916.45,N,12311.12,W,225444,A"), own + "@101200/4916.45N/12311.12W-GLL/NUL/TRAQ/Last LOR fix"},
      {S("$GPGLL,4916.45,N,12311.12,W,225444,V"), ""},
      // Sentences without a checksum are taken (older receivers send none).
      {"$GPGLL,4916.45,N,12311.12,W", own + "@101200/4916.45N/12311.12W-GLL/NUL/TRAQ/Last GLL fix"},
      // Dropped: wrong checksum, missing or out-of-range fields, garbage.
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,120.4,M,46.9,M,,*00", ""},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,120.4,M,46.9,M,,*4", ""},
      {S("$GPGGA,123519,9107.038,N,01131.000,E,1,08,0.9,120.4,M,,,,"), ""},
      {S("$GPGGA,123519,4867.038,N,01131.000,E,1,08,0.9,120.4,M,,,,"), ""},
      {S("$GPGGA,123519,4807.038,N,18131.000,E,1,08,0.9,120.4,M,,,,"), ""},
      {S("$GPGGA,123519,4807.038,X,01131.000,E,1,08,0.9,120.4,M,,,,"), ""},
      {S("$GPGGA,123519,48a7.038,N,01131.000,E,1,08,0.9,120.4,M,,,,"), ""},
      {S("$GPGGA,123519,,N,01131.000,E,1,08"), ""},
      {S("$GPRMC,225446,A,4916.45,N"), ""},
      {S("$GPGGA"), ""},
      {"$GPGGA,123519,4807.038,N,\x01\xff,E,1", ""},
      {S("$GPXYZ,1,2,3"), ""},
  };
  for (const auto& c : cases) {
    SetUp();
    Own(c.sentence);
    EXPECT_EQ(Built(), c.record) << c.sentence;
    TearDown();
  }
}

TEST_F(NmeaTest, BadTimesGiveTheUnknownStamp) {
  for (const char* t : {"250000", "126100", "12a519", "1235", "123519.x"}) {
    Own(S(std::string("$GPRMC,") + t + ",A,4916.45,N,12311.12,W,000.5,054.7,191194,,"));
    ASSERT_TRUE(nmea.storeNow) << t;
    EXPECT_EQ(record.Mid(18, 8), "*******/") << t;
  }
}

TEST_F(NmeaTest, HeldFixIsCompletedOnlyByATimelyVtgOfItsStation) {
  const std::string gga = S("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,120.4,M,46.9,M,,");
  const std::string vtg = S("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");
  // In time.
  Own(gga);
  ASSERT_EQ(tables.pendingStation, 0);
  backend.now += 2.0;
  Own(vtg);
  EXPECT_TRUE(nmea.vtgArrived);
  EXPECT_TRUE(nmea.cycleComplete);
  EXPECT_EQ(nmea.pendingFix.Mid(45, 7), "054/005");
  EXPECT_EQ(nmea.ownHeading, 54.0f);
  // Too late: nothing changes.
  SetUp();
  Own(gga);
  backend.now += 2.3;
  Own(vtg);
  EXPECT_FALSE(nmea.vtgArrived);
  EXPECT_EQ(nmea.pendingFix.Mid(45, 7), "GGA/NUL");
  // A VTG with no fix taken in this cycle is not used.
  SetUp();
  Own(vtg);
  EXPECT_FALSE(nmea.vtgArrived);
  EXPECT_FALSE(nmea.cycleComplete);
  // Another station's VTG leaves the own held fix alone.
  SetUp();
  Own(gga);
  std::string line = "W1XYZ>GPS:" + vtg;
  NmeaInput(line, 10, PadTo("W1XYZ", 10), record);
  EXPECT_FALSE(nmea.vtgArrived);
  // A VTG with a bad field marks the course.
  SetUp();
  Own(gga);
  Own(S("$GPVTG,,T,034.4,M,005.5,N,010.2,K"));
  EXPECT_EQ(nmea.pendingFix.Mid(45, 7), "VTG/ERR");
  // Speed below 4 knots leaves the heading alone; QRT hides the speed.
  SetUp();
  cfg.qrtMode = true;
  Own(gga);
  Own(S("$GPVTG,054.7,T,034.4,M,003.5,N,010.2,K"));
  EXPECT_EQ(nmea.pendingFix.Mid(45, 7), "054/QRT");
  EXPECT_EQ(nmea.ownHeading, 0.0f);
}

TEST_F(NmeaTest, SecondFixDisplacesTheFirstAndGgaOptionTakesEvery) {
  const std::string a = S("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,1,M,,,,");
  const std::string b = S("$GPGGA,123520,4807.100,N,01131.000,E,1,08,0.9,1,M,,,,");
  Own(a);
  nmea.fixTaken = false;  // a new reading cycle
  Own(b);
  EXPECT_EQ(nmea.displacedStation, 0);
  EXPECT_EQ(nmea.displacedFix.Mid(26, 8), "4807.03N");
  EXPECT_EQ(nmea.pendingFix.Mid(26, 8), "4807.10N");
  // Within one cycle a second GGA is ignored, unless every GGA is wanted.
  SetUp();
  Own(a);
  Own(b);
  EXPECT_EQ(nmea.displacedStation, -1);
  cfg.ggaOpt = true;
  Own(b);
  EXPECT_EQ(nmea.displacedStation, 0);
  // With the GGA option, RMC and GLL are ignored.
  SetUp();
  cfg.ggaOpt = true;
  Own(S("$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E"));
  Own(S("$GPGLL,4916.45,N,12311.12,W,225444,A"));
  EXPECT_FALSE(nmea.storeNow);
  EXPECT_EQ(tables.pendingStation, -1);
}

TEST_F(NmeaTest, UtcDayAndClockLock) {
  struct Case {
    int month, day, hour;
    float zone;
    std::string gpsTime, day2;
  } cases[] = {
      {3, 10, 21, -5, "021000", "11"},  // UTC is past midnight: a day on
      {4, 30, 21, -5, "021000", "01"},  // ... out of a 30-day month
      {3, 31, 21, -5, "021000", "01"},
      {2, 28, 21, -5, "021000", "01"},  // 2026 is no leap year
      {3, 10, 12, -5, "170000", "10"},
      {3, 1, 3, 10, "170000", "28"},    // east: UTC is still yesterday
  };
  for (const auto& c : cases) {
    SetUp();
    backend.SetLocal(2026, c.month, c.day, c.hour, 0, 0);
    MakeTimeStamp();
    cfg.zoneOffset = c.zone;
    Own(S("$GPRMC," + c.gpsTime + ",A,4916.45,N,12311.12,W,000.5,054.7,,,"));
    EXPECT_EQ(record.Mid(18, 8), "@" + c.day2 + c.gpsTime.substr(0, 4) + "z") << c.month << "-" << c.day;
  }
  // Clock lock: the hour stays, minutes and seconds come from the GPS, once.
  SetUp();
  cfg.timeSync = true;
  Own(S("$GPRMC,174213,A,4916.45,N,12311.12,W,000.5,054.7,,,"));
  EXPECT_EQ(TimeText(), "12:42:13");
  EXPECT_FALSE(cfg.timeSync);
  EXPECT_NE(ScreenRowText(1).find("PC now locked to GPS mins"), std::string::npos);
  backend.now += 10;
  Own(S("$GPRMC,170000,A,4916.45,N,12311.12,W,000.5,054.7,,,"));
  EXPECT_EQ(TimeText(), "12:42:23");
}

TEST_F(NmeaTest, AltitudeSentencesWriteTheCurrentRecord) {
  Own(S("$PGRMZ,120.4,m,3"));
  EXPECT_EQ(tables.positTable[0].Mid(70, 9), "/A=000394");
  Own(S("$PGRMZ,1500,f,3"));
  EXPECT_EQ(tables.positTable[0].Mid(70, 9), "/A=001500");
  Own(S("$PGRMZ,abc,f,3"));
  EXPECT_EQ(tables.positTable[0].Mid(70, 9), "/A=001500");
}

TEST_F(NmeaTest, LogWritesCallAndSentence) {
  ASSERT_TRUE(OpenFile(kNmeaLogFile, "nmea_test.log", FileMode::Write));
  cfg.nmeaLogOn = true;
  const std::string gga = S("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,1,M,,,,");
  const std::string rmc = S("$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,,,");
  Own(gga);
  Own(S("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
  Own(rmc);
  Close(kNmeaLogFile);
  std::ifstream in(ResolvePath("nmea_test.log"));
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), "N0CALL    " + gga + "\r\nN0CALL    " + rmc + "\r\n");
  std::remove(ResolvePath("nmea_test.log").c_str());
}

TEST_F(NmeaTest, PdcTrainsOnTheOwnFixAndCorrectsOthers) {
  cfg.pdcMode = true;
  cfg.refLat = 38.985f;   // 3859.10N
  cfg.refLong = 77.025f;  // 07701.50W
  // Own receiver 0.0005 degree north of the surveyed spot.
  Own(S("$GPRMC,120000,A,3859.130,N,07701.500,W,000.0,000.0,,,"));
  EXPECT_NEAR(nmea.pdcLatErr, -0.00025, 2e-5);
  EXPECT_NEAR(nmea.pdcLongErr, 0, 2e-5);
  Own(S("$GPRMC,120001,A,3859.130,N,07701.500,W,000.0,000.0,,,"));
  EXPECT_NEAR(nmea.pdcLatErr, -0.000375, 2e-5);
  // Another station's fix moves by the estimate (0.000375 degree = 0.0225').
  std::string line = "W1XYZ>GPS:" + S("$GPRMC,120002,A,3900.000,N,07700.000,W,000.0,000.0,,,");
  NmeaInput(line, 10, PadTo("W1XYZ", 10), record);
  ASSERT_TRUE(nmea.storeNow);
  EXPECT_EQ(record.Mid(26, 18), "3859.97N/07700.00W");
  EXPECT_EQ(record.Mid(52, 5), "/raw*");
  // A fix far off warns, and an estimate past 0.002 degree starts again.
  backend.tones.clear();
  Own(S("$GPRMC,120003,A,3858.000,N,07701.500,W,000.0,000.0,,,"));
  EXPECT_NE(ScreenRowText(1).find("WARNING!  GPS err > 100 YDS"), std::string::npos);
  EXPECT_EQ(backend.tones.size(), 3u);
  Own(S("$GPRMC,120004,A,3850.000,N,07701.500,W,000.0,000.0,,,"));
  EXPECT_EQ(nmea.pdcLatErr, 0.0f);
}

TEST_F(NmeaTest, ReplayLinesBecomeTrackPoints) {
  struct Case {
    std::string line, point;
  } cases[] = {
      {S("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), ""},
      {S("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,1,M,,,,"),
       "          101200 @101235z4807.03N/01131.00E/054/005"},
      {"W1XYZ     " + S("$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,,,"),
       "W1XYZ     101200 @102254z4916.45N/12311.12W/054/000"},
      {S("$GPRMC,225446,V,4916.45,N,12311.12,W,000.5,054.7,,,"), ""},
      {"no sentence here", ""},
  };
  cfg.timeSync = true;  // a replay never sets the clock
  for (const auto& c : cases) {
    std::string line = c.line;
    bool point = NmeaReplayLine(line);
    EXPECT_EQ(point, !c.point.empty()) << c.line;
    if (point) EXPECT_EQ(line, c.point);
  }
  EXPECT_TRUE(cfg.timeSync);
}

TEST_F(NmeaTest, NextFieldFindsCommasAndEmptyFields) {
  struct Case {
    int cursor;
    int after;
    bool error;
  } cases[] = {{1, 8, false}, {8, 10, true}, {10, 11, false}, {12, 12, true}, {0, 1, true}, {100, 1, true}};
  const std::string text = "$GPGGA,1,,2";
  for (const auto& c : cases) {
    int cursor = c.cursor;
    bool error = false;
    NextField(text, cursor, error);
    EXPECT_EQ(cursor, c.after) << c.cursor;
    EXPECT_EQ(error, c.error) << c.cursor;
  }
}

// Logs recorded in the style of real receivers, each line with the position
// it states in its comment: "# lat lon" (degrees, north and west positive).
TEST_F(NmeaTest, ReceiverLogsDecodeToThePositionsTheyState) {
  for (const char* name : {"handheld.nmea", "mobile.nmea", "multi_gnss.nmea"}) {
    std::ifstream in(std::string(TRAQ_TEST_DIR "/sources/fixtures/") + name);
    ASSERT_TRUE(in) << name;
    std::string line;
    float lat = 0, lon = 0;
    int checked = 0;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("# ", 0) == 0) {
        std::istringstream(line.substr(2)) >> lat >> lon;
        continue;
      }
      nmea.fixTaken = false;
      Own(line);
      std::string built = Built();
      if (built.empty()) continue;
      Position p = TextToPosition(nmea.storeNow ? record : nmea.pendingFix);
      EXPECT_NEAR(p.lat, lat, 2e-4) << name << ": " << line;
      EXPECT_NEAR(p.lon, lon, 2e-4) << name << ": " << line;
      ++checked;
      tables.pendingStation = -1;
      nmea.pendingTime = 0;
    }
    EXPECT_GE(checked, 3) << name;
  }
}

}  // namespace
