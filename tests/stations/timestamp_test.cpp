/*
 * Checks how the clock settings turn a local time into the day-hour-minute stamp, how that stamp
 * gets into the own station's record, and how scripts may overwrite it. The tests work on global
 * state (cfg, stamps, tables), so the fixture resets it before each one and feeds the time through
 * a test backend. Stamping takes two calls in order: MakeTimeStamp fills the strings in stamps,
 * then StampOwnRecord writes them into slot 0 of the position table.
 */
#include "core/reset.h"
#include "stations/timestamp.h"

#include <gtest/gtest.h>

#include <string>

#include "core/settings.h"
#include "core/vars.h"
#include "stations/tables.h"
#include "test_backend.h"

namespace {

class TimeStampTest : public ::testing::Test {
 protected:
  TestBackend backend;
  void SetUp() override {
    SetBackend(&backend);
    ResetAllState();
  }
  void TearDown() override {
    ResetSettings();
    ResetTimeStamps();
    // The backend is a member of the fixture and dies with it, so the global pointer must be
    // cleared here or it would dangle.
    SetBackend(nullptr);
  }
};

TEST_F(TimeStampTest, StampsFollowTheClockSettings) {
  struct Case {
    const char* what;
    bool utcClock, hfBand;
    float zone;
    int year, month, day, hour, minute;
    const char* timeStamp;
    char zoneChar;
  };
  // The zone is hours ahead of UTC, so UTC is local time minus zone: at -5, 21:10 on the 9th gives
  // 02:10 on the 10th; at 5.5, 03:10 on the 10th gives 21:40 on the 9th. A clock already on UTC is
  // not shifted and just gains the 'z'.
  const Case cases[] = {
      {"local VHF", false, false, -5, 2026, 1, 31, 23, 59, "312359", '/'},
      {"local VHF, early", false, false, -5, 2026, 3, 2, 4, 7, "020407", '/'},
      {"HF past midnight", false, true, -5, 2026, 3, 9, 21, 10, "100210", 'z'},
      {"HF same day", false, true, -5, 2026, 3, 9, 12, 0, "091700", 'z'},
      {"HF zone 0", false, true, 0, 2026, 3, 9, 21, 10, "092110", 'z'},
      {"HF zone +5 same day", false, true, 5, 2026, 3, 1, 21, 10, "011610", 'z'},
      {"UTC clock, HF", true, true, -5, 2026, 1, 31, 23, 59, "312359", 'z'},
      {"UTC clock, VHF", true, false, -5, 2026, 1, 31, 20, 0, "312000", 'z'},
      // The day is carried by the calendar, never "32" or "00".
      {"end of a 31-day month", false, true, -5, 2026, 1, 31, 20, 0, "010100", 'z'},
      {"end of a 30-day month", false, true, -5, 2026, 4, 30, 20, 0, "010100", 'z'},
      {"30th of a 31-day month", false, true, -5, 2026, 1, 30, 20, 0, "310100", 'z'},
      {"end of the year", false, true, -5, 2025, 12, 31, 21, 30, "010230", 'z'},
      {"leap February 28th", false, true, -5, 2024, 2, 28, 20, 0, "290100", 'z'},
      {"leap February 29th", false, true, -5, 2024, 2, 29, 20, 0, "010100", 'z'},
      {"common February", false, true, -5, 2026, 2, 28, 20, 0, "010100", 'z'},
      {"century, not leap", false, true, -5, 2100, 2, 28, 20, 0, "010100", 'z'},
      {"zone +5 back over the 1st", false, true, 5, 2026, 3, 1, 3, 10, "282210", 'z'},
      {"zone +5 back, leap year", false, true, 5, 2024, 3, 1, 3, 10, "292210", 'z'},
      {"zone +5 back, 30-day month", false, true, 5, 2026, 5, 1, 0, 0, "301900", 'z'},
      {"zone +5 back over new year", false, true, 5, 2026, 1, 1, 2, 0, "312100", 'z'},
      {"half-hour zone", false, true, 5.5f, 2026, 3, 10, 3, 10, "092140", 'z'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cfg.utcClock = c.utcClock;
    cfg.hfBand = c.hfBand;
    cfg.zoneOffset = c.zone;
    backend.SetLocal(c.year, c.month, c.day, c.hour, c.minute, 42);
    MakeTimeStamp();
    EXPECT_EQ(stamps.timeStamp, c.timeStamp);
    EXPECT_EQ(stamps.timeStamp7, std::string(c.timeStamp) + " ");
    EXPECT_EQ(stamps.stampField, "@" + std::string(c.timeStamp) + c.zoneChar);
  }
}

TEST_F(TimeStampTest, OwnRecordTakesTheStampInItsColumns) {
  tables.ownCall = "N0CALL";
  ResetTables();
  tables.positTable[0].Assign(
      "N0CALL    000000 !******/3854.12N/07705.12W>000/000/home station");
  // A copy, because the slot is changed in place. Columns count from 1: call 1-10, time 11-16,
  // blank 17, report header 18-25, position from 26.
  const Record before = tables.positTable[0];
  backend.SetLocal(2026, 3, 9, 21, 10, 0);
  MakeTimeStamp();
  StampOwnRecord();
  const Record& own = tables.positTable[0];
  EXPECT_EQ(own.Mid(1, 10), before.Mid(1, 10));
  EXPECT_EQ(own.Mid(11, 6), "092110");
  EXPECT_EQ(own.At(17), ' ');
  EXPECT_EQ(own.Mid(18, 8), "@092110/");
  EXPECT_EQ(own.Mid(26), before.Mid(26));
  tables.ownCall = "NOCALL   ";
  ResetTables();
}

TEST_F(TimeStampTest, ScriptSetsKeepTheTextLengths) {
  RegisterTimeStampVars();
  // Short text is padded with blanks to six characters, and timeStamp7 follows along; a stampField
  // that is too long is cut to eight.
  EXPECT_TRUE(SetVar("timeStamp", "1234"));
  EXPECT_EQ(stamps.timeStamp, "1234  ");
  EXPECT_EQ(stamps.timeStamp7, "1234   ");
  EXPECT_TRUE(SetVar("stampField", "@123456z-extra"));
  std::string v;
  ASSERT_TRUE(GetVar("stampField", v));
  EXPECT_EQ(v, "@123456z");
}

}  // namespace
