// Street-file export, NMEA output of a selected station, ARNAV blocks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../decode/decode_fixture.h"
#include "core/recover.h"
#include "platform/files.h"
#include "sources/arnav.h"
#include "sources/streets.h"

namespace {

struct StreetsTest : DecodeTest {
  static std::string Slurp(const std::string& name) {
    std::ifstream in(ResolvePath(name));
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // count stations W0A1.. after the own one, each at its own position.
  static void Stations(int count) {
    for (int i = 1; i <= count; ++i) {
      int index = AddPosit(PadTo("W" + std::to_string(i), 10));
      tables.positTable[index].Put(18, "!******/4000.00N/07500.00W>");
    }
  }
};

TEST_F(StreetsTest, FileHoldsTheLastFiftyRecordsWithAPosition) {
  struct Case {
    int stations;
    int first, last;  // record indexes written (record 0 is the own station)
  } cases[] = {{78, 29, 78}, {30, 0, 30}, {49, 0, 49}, {50, 1, 50}};
  for (const auto& c : cases) {
    SetUp();
    Stations(c.stations);
    ASSERT_EQ(tables.positCount, c.stations);
    StreetsExport();
    std::string file = Slurp("STREETS.GPS");
    std::string want;
    for (int i = c.first; i <= c.last; ++i) want += StreetsLine(i) + "\r\n";
    EXPECT_EQ(file, want) << c.stations;
    EXPECT_FALSE(FileExists("temp.pos"));
  }
  EXPECT_NE(ScreenRowText(1).find(" *** outputing STREETS.GPS *** "), std::string::npos);
}

TEST_F(StreetsTest, LineFormAndStationsWithoutPosition) {
  // 38 59.11 N, 77 01.50 W; the longitude is written east positive.
  EXPECT_EQ(StreetsLine(0), " 38.98517     -77.025        Type- N0CALL   ");
  int on = AddPosit(PadTo("W1ON", 10));
  tables.positTable[on].Put(18, "!******/0000.00N/07500.00W>");
  EXPECT_EQ(StreetsLine(on), "");
  tables.positTable[on].Put(18, "!******/4000.00N/00000.00W>");
  EXPECT_EQ(StreetsLine(on), "");
}

TEST_F(StreetsTest, NmeaOutputOfTheSelectedStation) {
  ASSERT_TRUE(OpenPort(2, "COM2:4800,N,8,1,CS0,DS0,CD0", 1024));
  int i = AddPosit(PadTo("W1MOV", 10));
  tables.positTable[i].Put(18, "!******/4000.00N/07500.00W>090/045/A=001234 moving");
  int still = AddPosit(PadTo("W1STL", 10));
  tables.positTable[still].Put(18, "!******/4000.00N/07500.00W>GGA/NUL/TRAQ/good GGA FIX");
  backend.SetLocal(2026, 3, 10, 21, 14, 5);
  cfg.zoneOffset = -5;
  NmeaOut(i);
  EXPECT_EQ(TakeSent(2), "") << "off unless the option is on";
  cfg.otherDev = true;
  NmeaOut(i);
  EXPECT_EQ(TakeSent(2),
            "$GPGGA,021405,4000.00,N,07500.00,W,1,,,001234,F,,,,\r\n"
            "$GPVTG,090,T,,M,045,N,,K\r\n");
  NmeaOut(still);
  EXPECT_EQ(TakeSent(2), "$GPGGA,021405,4000.00,N,07500.00,W,1,,,,F,,,,\r\n");
  // South and east keep their hemispheres.
  tables.positTable[still].Put(26, "3351.40S/15112.91E");
  EXPECT_EQ(NmeaOutGga(still), "$GPGGA,021405,3351.40,S,15112.91,E,1,,,,F,,,,\r\n");
}

TEST_F(StreetsTest, ArnavBlocks) {
  struct Case {
    std::vector<std::string> records;  // after the "A" record of the line
    std::string longitudeBefore;
    std::string report;
  } cases[] = {
      // Only an "A" record: the template's longitude, course and speed.
      {{}, "", "@101200/3859.11N/00000.00W'/00/000/ARNAV"},
      {{}, "07701.50W", "@101200/3859.11N/07701.50W'/00/000/ARNAV"},
      {{"BW 077 0150", "C--5", "D012"}, "", "@101200/3859.11N/07701.50W'000/012/ARNAV"},
      // The altitude is cut to the 40 characters.
      {{"BW 077 0150", "C123", "D045", "@b 01234"}, "", "@101200/3859.11N/07701.50W'123/045/A=001"},
      // Malformed records change nothing.
      {{"BW 0x7 0150", "A? 99 9999", "Cabc"}, "", "@101200/3859.11N/00000.00W'/00/000/ARNAV"},
  };
  for (const auto& c : cases) {
    SetUp();
    arnav.longitude = c.longitudeBefore;
    std::string feed;
    for (const auto& r : c.records) feed += "\n" + r + "\r";
    FeedPort(1, feed);
    std::string line = "N0CALL>TRAQ:\x02" "AN 38 5911";
    int colon = 12;
    std::string waypoint;
    ArnavInput(line, colon, waypoint);
    EXPECT_EQ(line, "N0CALL>TRAQ:" + c.report + "/ARNAV data");
    EXPECT_EQ(BytesWaiting(1), 0);
  }
  // A waypoint record gives a line of its own.
  SetUp();
  FeedPort(1, "WHOME1 N 38 5911 W 077 0150 extra\r");
  std::string line = "N0CALL>TRAQ:\x02" "AN 38 5911";
  int colon = 12;
  std::string waypoint;
  ArnavInput(line, colon, waypoint);
  EXPECT_EQ(waypoint, "HOME1>TRAQ:!3859.11N/07701.50WoWayPoint");
  EXPECT_EQ(recover.diagText, "Parsing these ARNAV ID's: AW");
}

}  // namespace
