// Report decoding: the position records of each report form, objects and
// kills, the latest texts, the bookkeeping tables, queries, remote weather
// and the default symbols.
#include <gtest/gtest.h>

#include <string>

#include "decode/reports.h"
#include "decode_fixture.h"
#include "transmit/channel_modes.h"

namespace {

class Reports : public DecodeTest {};

TEST_F(Reports, EachReportForm) {
  struct Case {
    const char* name;
    std::string line;
    const char* record;  // position record of W1AW, "" when none was stored
    const char* latest;  // latest record of W1AW
    const char* lineTag;
  } cases[] = {
      {"no time", "W1AW>APRS:!3859.11N/07701.50W>Test", "W1AW      101200 !******/3859.11N/07701.50W>Test",
       "W1AW      101200 Test", "New:"},
      {"with time", "W1AW>APRS:@092345z3859.11N/07701.50W>Test",
       "W1AW      101200 @092345z3859.11N/07701.50W>Test", "W1AW      101200 @092345/Test", "New:"},
      {"local time", "W1AW>APRS:/092345/3859.11S\\07701.50E#Digi",
       "W1AW      101200 /092345/3859.11S\\07701.50E#Digi", "W1AW      101200 /092345/Digi", "New:"},
      {"course and speed", "W1AW>APRS:!3859.11N/07701.50W>090/045/comment",
       "W1AW      101200 !******/3859.11N/07701.50W>090/045/comment", "W1AW      101200 comment", "New:"},
      {"time, course and speed", "W1AW>APRS:z092345z3859.11N/07701.50W>090/045/A=001234 mobile",
       "W1AW      101200 z092345z3859.11N/07701.50W>090/045/A=001234 mobile",
       "W1AW      101200 z092345/A=001234 mobile", "New:"},
      {"inside a status", "W1AW>APRS:>On the air !3859.11N/07701.50W>comment",
       "W1AW      101200 !******/3859.11N/07701.50W>comment", "W1AW      101200 comment", "New:"},
      {"old minutes form", "W1AW>APRS:@092345z3830   N/07715   W>x",
       "W1AW      101200 @092345z3830   N/07715   W>x", "W1AW      101200 @092345/x", "New:"},
      {"! wants the point", "W1AW>APRS:!3830   N/07715   W>x", "", "W1AW      101200 !3830   N/07715   W>x",
       "New:"},
      {"no comment", "W1AW>APRS:!3859.11N/07701.50W>", "W1AW      101200 !******/3859.11N/07701.50W>",
       "W1AW      101200", "BCN:"},
      // A station that takes messages: "=" reads as "!".
      {"= is a position", "W1AW>APRS:=3859.11N/07701.50W>comment",
       "W1AW      101200 !******/3859.11N/07701.50W>comment", "W1AW      101200 comment", "New:"},
      {"status", "W1AW>APRS:>Net tonight 8pm", "", "W1AW      101200 >Net tonight 8pm", "New:"},
      {"bad hemisphere", "W1AW>APRS:!3859.11N/07701.50X>x", "", "W1AW      101200 !3859.11N/07701.50X>x",
       "New:"},
      {"cut time field", "W1AW>APRS:@0923", "", "W1AW      101200 @0923", "New:"},
      {"! at the end", "W1AW>APRS:>status!", "", "W1AW      101200 >status!", "New:"},
      {"! ending a short field", "W1AW>APRS:ab!", "", "W1AW      101200 ab!", "New:"},
  };
  for (const Case& c : cases) {
    ResetTables();
    tables.positTable[0].Put(26, "3859.11N/07701.50W-");
    Rx(c.line);
    EXPECT_EQ(Posit("W1AW"), c.record) << c.name;
    EXPECT_EQ(Latest("W1AW"), c.latest) << c.name;
    EXPECT_EQ(decode.lineTag, c.lineTag) << c.name;
  }
  // The shortest header: the "!" at column 8 puts the time field before column 1.
  Rx("W1A>AP:!3859.11N/07701.50W>x");
  EXPECT_EQ(Posit("W1A"), "W1A       101200 !******/3859.11N/07701.50W>x");
}

TEST_F(Reports, LatestTextRepeatsAndUpdates) {
  Rx("W1AW>APRS:!3859.11N/07701.50W>first comment");
  EXPECT_EQ(Latest("W1AW"), "W1AW      101200 first comment");
  EXPECT_EQ(tables.allCount, 1);
  // Later positions leave the text alone; the same comment refreshes its time.
  backend.SetLocal(2026, 3, 10, 12, 5, 0);
  MakeTimeStamp();
  Rx("W1AW>APRS:!3859.21N/07701.50W>first comment");
  EXPECT_EQ(Latest("W1AW"), "W1AW      101205 first comment");
  EXPECT_EQ(decode.lineTag, "Pos:");
  Rx("W1AW>APRS:!3859.31N/07701.50W>other comment");
  EXPECT_EQ(Latest("W1AW"), "W1AW      101205 first comment");
  EXPECT_EQ(Posit("W1AW"), "W1AW      101205 !******/3859.31N/07701.50W>other comment");
  // A status replaces the text; the same status again is a repeat.
  Rx("W1AW>APRS:>QRV on 145.50");
  EXPECT_EQ(decode.lineTag, "New:");
  EXPECT_EQ(tables.allCount, 2);
  Rx("W1AW>APRS:>QRV on 145.50");
  EXPECT_TRUE(decode.repeatedText);
  EXPECT_EQ(decode.lineTag, "BCN:");
  EXPECT_EQ(tables.allCount, 2);
  EXPECT_EQ(tables.allBeaconList[2].Trimmed(), "W1AW      101205 >QRV on 145.50");
  // With the other-beacons filter off nothing goes to the all-beacon list.
  cfg.otherBcnsFilter = false;
  Rx("W1AW>XYZ:>another status");
  EXPECT_EQ(decode.lineTag, "BCN:");
  EXPECT_EQ(tables.allCount, 2);
}

TEST_F(Reports, BookkeepingTables) {
  Rx("W1AW>APRS,RELAY*,WIDE:>digipeated");
  EXPECT_EQ(Header("W1AW"), " W1AW>APRS,RELAY*,WIDE:");
  Rx("W1AW>APRS:>direct");
  EXPECT_EQ(Header("W1AW"), "*W1AW>APRS:");
  Rx("W1AW>APRS,RELAY*,WIDE:>digipeated");
  EXPECT_EQ(Header("W1AW"), "*W1AW>APRS,RELAY*,WIDE:");  // the direct mark stays
  // An object heard direct is direct: the "*" of its information field does not count.
  Rx("K2XYZ>APRS:EVENT    *092345z3859.11N/07701.50W>Field day");
  EXPECT_EQ(Header("K2XYZ"), "*K2XYZ>APRS:");
  cfg.aeaTnc = true;
  Rx("K3AEA>RELAY*>APRS:>via a digipeater");
  EXPECT_EQ(Header("K3AEA"), " K3AEA>RELAY*>APRS:");
  cfg.aeaTnc = false;
  int li = FindLatest(PadTo("W1AW", 10));
  EXPECT_EQ(tables.heardCounts[tables.hourSlot][li], 3);
  for (int i = 0; i < 120; ++i) Rx("W1AW>APRS:>count");
  EXPECT_EQ(tables.heardCounts[tables.hourSlot][li], 99);
  // Identification packets of known stations stop here.
  Rx("W1AW>ID:W1AW/R RELAY");
  EXPECT_EQ(decode.lineTag, "ID: ");
  EXPECT_EQ(Latest("W1AW"), "W1AW      101200 >count");
  Rx("K4NEW>ID:K4NEW/R");  // a new station's identification is its first text
  EXPECT_EQ(Latest("K4NEW"), "K4NEW     101200 K4NEW/R");
}

TEST_F(Reports, SpaceStationHeard) {
  modes.spaceMode = true;
  cfg.unprotoVia = " VIA RS0ISS";
  Rx("K2XYZ>APRS:>not the space station");
  EXPECT_EQ(modes.spaceHeardTime, 0);
  Rx("RS0ISS>APRS:>from orbit");
  EXPECT_EQ(modes.spaceHeardTime, Seconds());
}

TEST_F(Reports, ObjectsAndKills) {
  Rx("W1AW>APRS:EVENT    *092345z3859.11N/07701.50W>Field day site");
  std::string rec = Posit("EVENT");
  EXPECT_EQ(rec.substr(0, 58), "EVENT     101200 *092345z3859.11N/07701.50W>Field day site");
  ASSERT_EQ(rec.size(), 80u);
  EXPECT_EQ(rec.substr(75), "<1AW>");
  // The sender keeps its own latest record and call.
  EXPECT_EQ(Latest("W1AW").substr(0, 17), "W1AW      101200 ");
  EXPECT_EQ(Posit("W1AW"), "");
  // A kill of the object marks it "-".
  Rx("W1AW>APRS:EVENT    _092345z3859.11N/07701.50W>Field day site");
  EXPECT_EQ(Posit("EVENT").substr(0, 25), "EVENT     101200 -092345z");
  // A kill of an object that is not held is dropped.
  Rx("K2XYZ>APRS:GHOST    _092345z3859.11N/07701.50W>gone");
  EXPECT_EQ(decode.lineTag, "Kld:");
  EXPECT_EQ(Posit("GHOST"), "");
  EXPECT_EQ(Latest("K2XYZ"), "");
  // Short names and fields stay within the line.
  Rx("W1AW>APRS:ABC*");
  Rx("W1AW>APRS:ABC      *");
  Rx("W1AW>APRS:ABC      _092345z3859.11N/");
  Rx("W1AW>APRS:ABC      *092345z3859.11N/07701");
  EXPECT_EQ(Posit("ABC"), "");
}

TEST_F(Reports, CompressedPositionsDecodeAsStampedReports) {
  // 38 59.11 N, 77 01.50 W, course 90, speed 45, fresh fix.
  Rx("W1AW>Q5PS71:\x1c`KrDZm");
  EXPECT_EQ(Posit("W1AW"), "W1AW      101200 @101200/3859.11N/07701.50W.090/045/TRAQc");
  // An old fix says so, with and without comment text.
  Rx("K2XYZ>Q5PS71:\x1c@KrDZm");
  EXPECT_EQ(Posit("K2XYZ"), "K2XYZ     101200 @101200/3859.11N/07701.50W.090/045/TRAQc            (old fix)");
  // The second report of a known station keeps its symbol by its SSID.
  Rx("W1AW-9>Q5PS71:\x1c`KrDZm*ok");
  EXPECT_EQ(Posit("W1AW-9").substr(43, 1), ".");
  Rx("W1AW-9>Q5PS71:\x1c`KrDZm*ok");
  EXPECT_EQ(Posit("W1AW-9"), "W1AW-9    101200 @101200/3859.11N/07701.50W>090/045/TRAQc *ok");
}

TEST_F(Reports, QueriesMoveTheReplyTimes) {
  double now = Seconds();
  report.nextPositTime = now + 500;
  tables.positCount = 2;
  tables.nextXmtTime[1] = static_cast<float>(now + 900);
  tables.nextXmtTime[2] = static_cast<float>(now + 5);
  // Radius 5 on VHF: below 8, so no random part: due at once.
  Rx("W1AW>APRS:?TRAQ?38.985,-77.025,0005");
  EXPECT_EQ(report.nextPositTime, now);
  EXPECT_EQ(xmt.nextBeaconTime, now + 8);
  EXPECT_EQ(tables.nextXmtTime[1], static_cast<float>(now + 13));
  EXPECT_EQ(tables.nextXmtTime[2], static_cast<float>(now + 5));
  // Outside the area nothing moves.
  report.nextPositTime = now + 500;
  Rx("W1AW>APRS:?TRAQ?40.000,-77.025,0005");
  EXPECT_EQ(report.nextPositTime, now + 500);
  // Radius 100: within 0 to 59 s; HF doubles the delays.
  Rx("W1AW>APRS:?traq?38.985,-77.025,0100");
  EXPECT_GE(report.nextPositTime, now);
  EXPECT_LT(report.nextPositTime, now + 60);
  loop.bandFactor = 2;
  Rx("W1AW>APRS:?TRAQ?38.985,-77.025,0050");  // 50 < 64: no random part
  EXPECT_EQ(report.nextPositTime, now + 4);
  // Without an area every station answers, at a random time.
  Rx("W1AW>APRS:?TRAQ?");
  EXPECT_GE(report.nextPositTime, now + 4);
  EXPECT_LT(report.nextPositTime, now + 124);
}

TEST_F(Reports, RemoteWeatherStoresOnlyWeatherStations) {
  Rx("W1AW>APRS:!3859.11N/07701.50W_090/010/T070");
  Rx("W1AW>APRS:#1F0A8A0000001234");
  EXPECT_EQ(decode.lineTag, "WX:");
  std::string rec = Posit("W1AW");
  EXPECT_EQ(rec.substr(10, 15), "101200 @101200/");
  EXPECT_EQ(rec.substr(68), "remote)");
  // A station that is no weather station is not touched.
  Rx("K2XYZ>APRS:!3859.11N/07701.50W>mobile");
  Rx("K2XYZ>APRS:*1F0A8A0000001");
  EXPECT_EQ(decode.lineTag, "WX:");
  EXPECT_EQ(Posit("K2XYZ"), "K2XYZ     101200 !******/3859.11N/07701.50W>mobile");
}

TEST_F(Reports, DefaultSymbol) {
  decode.ssidSymbols = kDefaultSsidSymbols;
  struct {
    const char* call;
    const char* latest;  // latest text, or null
    const char* symbol;
  } cases[] = {
      {"W1AW", nullptr, "/"},     {"W1AW-1", nullptr, "a"},   {"W1AW-9", nullptr, ">"},
      {"W1AW-15", nullptr, "v"},  {"W1AW-16", nullptr, ""},   {"W1AW-0", nullptr, "/"},
      {"W1AW-3", "{K}hello", "K"}, {"W1AW-3", "{K hello", "f"},
  };
  for (auto& c : cases) {
    ResetTables();
    int i = AddPosit(PadTo(c.call, 10));
    if (c.latest) {
      int li = AddLatest(PadTo(c.call, 10), "NEW");
      tables.latestTable[li].Put(18, c.latest);
    }
    EXPECT_EQ(DefaultSymbol(i), c.symbol) << c.call;
  }
  tables.positTable[0].PutChar(44, 'y');
  EXPECT_EQ(DefaultSymbol(0), "y");
  EXPECT_EQ(DefaultSymbol(-1), "/");
  EXPECT_EQ(DefaultSymbol(500), "/");
}

}  // namespace
