// DF bearings: the two units' output, the averaged bearing with its hits and
// quality, the reading into the own record, typed bearings, signal reports
// and the power-height-gain text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "df/df_unit.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/tables.h"
#include "test_backend.h"
#include "transmit/own_report.h"

namespace {

constexpr char kOwn[] = "N0CALL-9  101200 @101200/3854.00N/07702.00W>000/000/mobile DF";

struct DfTest : ::testing::Test {
  TestBackend backend;
  void SetUp() override {
    StartTestPlatform(backend);
    ASSERT_TRUE(OpenPort(2, "COM2:4800,N,8,1,CS0,DS0,CD0", 1024));
    tables.positTable[0].Assign(kOwn);
  }
  void TearDown() override {
    ResetPorts();
    UseMemoryPorts(false);
    ResetKeyboard();
    SetBackend(nullptr);
  }
  // The answers the operator types, one key text each, given as TRAQ waits.
  void Type(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      if (k.size() == 1) {
        backend.keysAhead.push_back(k);
        continue;
      }
      for (char c : k) backend.keysAhead.emplace_back(1, c);
    }
  }
  static std::string Line(const std::string& text) { return text + "\r"; }
};

TEST_F(DfTest, ResultFromReadings) {
  struct Case {
    const char* name;
    std::string letters;
    double refresh, heading;
    const char* want;
  } cases[] = {
      {"dead ahead", "@", 30, 90, "090/008"},
      {"right abeam", "D", 30, 90, "180/008"},
      {"just short of astern", "H", 30, 90, "269/008"},
      {"ahead counter-clockwise, just short of a turn", "`", 30, 90, "089/008"},
      {"four hits in a short period", "AAAA", 2, 90, "112/208"},
      {"hits stop at 8", std::string(40, 'B'), 1, 10, "055/808"},
      {"opposite readings: poor quality", "@@@D", 30, 90, "108/005"},
      {"a bearing below 1 becomes 1", "@", 30, 0.5, "001/008"},
      {"north stays 360", "@", 30, 360, "360/008"},
      {"a turn and more comes round", "D", 30, 350, "080/008"},
      {"noise only", "xyz 123\r\n", 30, 90, "none"},
      {"noise between letters", "\x01@\xff@#", 30, 90, "090/008"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DfResult(DfLetters(c.letters, c.refresh), c.heading), c.want) << c.name;
  // Readings that cancel exactly leave no direction; sums of zero cosine
  // point dead ahead or astern.
  EXPECT_EQ(DfResult(DfReadings{0, 0, 2, 0}, 90), "none");
  EXPECT_EQ(DfResult(DfReadings{2, 0, 2, 0}, 90), "090/008");
  EXPECT_EQ(DfResult(DfReadings{-2, 0, 2, 0}, 90), "270/008");
}

TEST_F(DfTest, NumberUnitFields) {
  struct Case {
    const char* name;
    std::string bytes;
    int n;
    const char* want;  // with heading 90 and a refresh of 10 s
  } cases[] = {
      {"one per line", "0\r\n0.0\r\n000\r\n", 3, "090/108"},
      {"comma and blank separated", "90,90 90", 2, "180/008"},
      {"negative is to the left", "-90\r\n", 1, "360/008"},
      {"outside a turn is refused", "361\r\n-361\r\n1e9\r\n", 0, "none"},
      {"garbled fields are refused", "12x\r\n.\r\n-\r\n4.5.6\r\n\x80\r\n", 0, "none"},
      {"an overlong field is one bad field", std::string(5000, '9') + "\r\n45\r\n", 1, "135/008"},
  };
  for (const Case& c : cases) {
    std::string tail;
    DfReadings r = DfNumbers(c.bytes, 10, tail);
    EXPECT_EQ(r.n, c.n) << c.name;
    EXPECT_EQ(DfResult(r, 90), c.want) << c.name;
    EXPECT_LE(tail.size(), 17u) << c.name;
  }
  // A field cut by the end of a burst is finished by the next one.
  std::string tail;
  EXPECT_EQ(DfNumbers("45\r\n13", 10, tail).n, 1);
  EXPECT_EQ(tail, "13");
  DfReadings r = DfNumbers("5\r\n", 10, tail);
  EXPECT_EQ(r.n, 1);
  EXPECT_EQ(DfResult(r, 0), "135/008");
  EXPECT_EQ(tail, "");
  // Hits count four to a reading: 8 numbers in a 10 s period give 3.
  EXPECT_EQ(DfNumbers("1,1,1,1,1,1,1,1,", 10, tail).hits, 3);
}

TEST_F(DfTest, UnitReadingIntoOwnRecord) {
  struct Case {
    const char* name;
    float dfOn, heading;
    std::string bytes;
    double elapsed;
    const char* rest;  // own record from column 44
    bool due;          // the own report was made due
  } cases[] = {
      {"letter unit", -1, 90, "AAAAAAAA", 11, ">000/000/112/808/Q7XZV DF", false},
      {"number unit, long gap", 99, 90, "45\r\n45\r\n", 25, ">000/000/135/808/DSInc DF", true},
      {"no heading: ignored", -1, 0, "AAAAAAAA", 25, ">000/000/mobile DF", false},
      {"nothing usable", -1, 90, "12345678", 25, ">000/000/mobile DF", false},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    cfg.dfOn = c.dfOn;
    cfg.devRefresh = 1;
    cfg.devXmt = 20;
    nmea.ownHeading = c.heading;
    report.nextPositTime = Seconds() + 100;
    FeedPort(2, c.bytes);
    Record own = tables.positTable[0];
    ReadDfUnit(own, c.elapsed, 2);
    std::string rest = RTrim(own.Mid(44));
    // The letter unit's first column is the symbol, made the DF symbol.
    if (rest != ">000/000/mobile DF") EXPECT_EQ(own.At(44), '\\') << c.name;
    EXPECT_EQ(rest.substr(1), std::string(c.rest).substr(1)) << c.name;
    EXPECT_EQ(report.nextPositTime < Seconds(), c.due) << c.name;
    // Without a heading the unit's output stays waiting, unread.
    EXPECT_EQ(BytesWaiting(2), c.heading == 0 ? 8 : 0) << c.name;
  }
  EXPECT_EQ(RTrim(Mid(ScreenRowText(1), 17, 34)), "");  // the last case showed nothing new
}

TEST_F(DfTest, ReadingShownAndStaleBacklogDropped) {
  cfg.dfOn = -1;
  cfg.devRefresh = 10;
  nmea.ownHeading = 90;
  // 300 bytes of backlog: blocks of 80 go until fewer than 254 wait.
  FeedPort(2, std::string(220, 'x') + std::string(80, 'D'));
  Record own = tables.positTable[0];
  ReadDfUnit(own, 11, 2);
  EXPECT_EQ(df.lastCount, 80);
  EXPECT_EQ(df.lastResult, "180/808");
  EXPECT_EQ(Mid(ScreenRowText(1), 17, 34), " DF Bearing/Hits-Quality = 180/808");
  EXPECT_EQ(Point(132, 0), 13);
  EXPECT_EQ(Point(402, 13), 13);
  // A short burst is given a second to finish.
  double start = Seconds();
  FeedPort(2, "DD");
  ReadDfUnit(own, 11, 2);
  EXPECT_NEAR(Seconds() - start, 1, 0.01);
}

TEST_F(DfTest, TrueBearings) {
  struct Case {
    const char* answer;
    float heading, magVar;
    const char* want;
    bool noHeading;
  } cases[] = {
      {"20R", 350, 0, "010", false}, {"20r", 0, 0, "000", true}, {"45M", 0, -10, "035", false},
      {"45", 200, 5, "045", false},  {"360", 0, 0, "360", false}, {"400", 0, 0, "040", false},
      {"-10", 0, 0, "350", false},   {"abc", 0, 0, "000", false},
  };
  for (const Case& c : cases) {
    nmea.ownHeading = c.heading;
    cfg.magVar = c.magVar;
    bool noHeading = false;
    EXPECT_EQ(TrueBearing(c.answer, noHeading), c.want) << c.answer;
    EXPECT_EQ(noHeading, c.noHeading) << c.answer;
  }
}

TEST_F(DfTest, TypedBearingDialog) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    const char* rest;  // own record from column 44
    bool beam, due;
  } cases[] = {
      {"relative, temporary, with frequency", {Line("20R"), "5", "t", Line("146.52")},
       "\\000/000/010/905/BRG/QAL/  on 146.52", true, true},
      {"magnetic, permanent, default quality", {Line("45M"), "\r", "p", Line("")},
       "\\000/000/035/908/BRG/QAL/", false, true},
      {"quality no digit", {Line("100"), "9", "P", Line("")}, "\\000/000/100/000/BRG/QAL/", false, true},
      {"empty answer", {Line("")}, ">000/000/mobile DF", false, false},
      {"no bearing", {Line("abc")}, ">000/000/mobile DF", false, false},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    nmea.ownHeading = 350;
    cfg.magVar = -10;
    report.nextPositTime = Seconds() + 100;
    report.positInterval = 600;
    Type(c.keys);
    Record own = tables.positTable[0];
    EnterDfBearing(own);
    EXPECT_EQ(RTrim(own.Mid(44)), c.rest) << c.name;
    EXPECT_EQ(df.beamActive, c.beam) << c.name;
    EXPECT_EQ(report.positInterval == 5 && report.nextPositTime == Seconds(), c.due) << c.name;
    EXPECT_TRUE(backend.keysAhead.empty()) << c.name;
  }
}

TEST_F(DfTest, TypedBearingSideEffects) {
  // A bearing for an object: the same dialog, but no timer on the own
  // record and no own report hurried out.
  Record object(80, "DFOBJ     101200 *101200/3854.00N/07702.00W\\");
  report.positInterval = 600;
  Type({Line("90"), "8", "T", Line("")});
  EnterDfBearing(object);
  EXPECT_EQ(RTrim(object.Mid(52)), "/090/908/BRG/QAL/");
  EXPECT_FALSE(df.beamActive);
  EXPECT_EQ(report.positInterval, 600);
  // A bearing switches the weather station off, between two beeps.
  cfg.wxOn = true;
  Type({Line("90"), "8", "T", Line("")});
  Record own = tables.positTable[0];
  EnterDfBearing(own);
  EXPECT_FALSE(cfg.wxOn);
  EXPECT_EQ(backend.tones.size(), 2u);
  EXPECT_NE(ScreenRowText(23).find("Your WX reporting is NOW OFF.  You must ReSTART TRAQ"), std::string::npos);
  // A relative bearing without a heading warns and stores nothing.
  backend.tones.clear();
  nmea.ownHeading = 0;
  Type({Line("30R")});
  own = tables.positTable[0];
  EnterDfBearing(own);
  EXPECT_EQ(own, tables.positTable[0]);
  EXPECT_EQ(backend.tones.size(), 1u);
  EXPECT_NE(ScreenRowText(23).find("Current Vehicle HEADING is ZERO!  Use INPUT-HEADING command first!"),
            std::string::npos);
}

TEST_F(DfTest, PhgDigits) {
  struct Case {
    int mode;
    const char *first, *height, *gain, *direction, *want;
  } cases[] = {
      {1, "", "", "", "", "3130"},       {1, "50", "160", "", "90", "7432"},
      {1, "0", "0", "0", "0", "0000"},   {1, "200", "99999", "15", "360", "9998"},
      {1, "-5", "-20", "-3", "-90", "0006"}, {1, "10", "1", "0.5", "22", "3000"},
      {1, "abc", "x", "y", "z", "0000"}, {1, "1e300", "1e300", "1e300", "1e300", "9998"},
      {0, "5", "", "", "", "5130"},      {0, "-2", "20", "3", "0", "0130"},
      {0, "12", "", "", "", "9130"},     {0, "", "", "", "", "0130"},
      {1, "", "", "", "720", "3138"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PhgCode(c.mode, c.first, c.height, c.gain, c.direction), c.want)
        << c.mode << " " << c.first << " " << c.height << " " << c.gain << " " << c.direction;
}

TEST_F(DfTest, PhgTextInRecord) {
  struct Case {
    const char* name;
    const char* rest;  // columns 44 on before
    const char* kind;
    const char* want;  // columns 44 on after
  } cases[] = {
      {"free text moves behind", "-Fixed station here", "PHG", "-PHG3130/Fixed station here"},
      {"course and speed give way", ">090/045/comment", "PHG", ">PHG3130/comment"},
      {"a PHG text is replaced", "-PHG5360/comment", "PHG", "-PHG3130/comment"},
      {"a signal report replaces PHG", "-PHG5360/comment", "DFS", "-DFS3130/comment"},
      {"an area object keeps its shape", "l1234567/area", "PHG", "l1234567/area"},
      {"a long comment is cut at the end",
       "-0123456789012345678901234567890123456", "PHG", "-PHG3130/0123456789012345678901234567"},
  };
  for (const Case& c : cases) {
    Record r(80, std::string("K1ABC     101200 !******/4200.00N/07100.00W") + c.rest);
    PutPhgText(r, c.kind, "3130");
    EXPECT_EQ(RTrim(r.Mid(44)), c.want) << c.name;
  }
  // The dialog asks its four questions and writes into the record.
  Type({Line("50"), Line("160"), Line(""), Line("90")});
  Record own = tables.positTable[0];
  EnterPhg(1, own);
  EXPECT_EQ(RTrim(own.Mid(44)), ">PHG7432/mobile DF");
  // The omni report of the bearing dialog: "0", then the four answers.
  Type({Line("0"), Line("6"), Line(""), Line(""), Line("")});
  own.Assign(std::string("N0CALL-9  101200 @101200/3854.00N/07702.00W-Home"));
  EnterDfBearing(own);
  EXPECT_EQ(RTrim(own.Mid(44)), "-DFS6130/       /");
}

}  // namespace
