/*
 * Checks that the date, time and seconds of the day are the machine's local clock plus an
 * adjustable offset. A test backend stands in for the machine, so each test picks the moment and
 * Sleep moves it on at once. Setting the time or date changes the offset alone, and resetting the
 * offset brings the machine's clock back.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "../test_backend.h"

namespace {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClockOffset();
    SetBackend(&backend);
  }
  // The offset outlives a test, so it is cleared here too; the backend is a member and must be
  // detached before it is destroyed.
  void TearDown() override {
    SetBackend(nullptr);
    ResetClockOffset();
  }
  TestBackend backend;
};

TEST_F(ClockTest, TextsAndSecondsFollowTheLocalClock) {
  // The texts cut fractions off and never round up: 59.75 s reads "23:59:59", while Seconds()
  // keeps the .75.
  const struct {
    int y, mo, d, h, mi;
    double s;
    const char* date;
    const char* time;
  } cases[] = {
      {2026, 3, 10, 12, 0, 0, "03-10-2026", "12:00:00"},
      {1999, 12, 31, 23, 59, 59.75, "12-31-1999", "23:59:59"},
      {2000, 1, 1, 0, 0, 0, "01-01-2000", "00:00:00"},
      {2024, 2, 29, 7, 5, 9.5, "02-29-2024", "07:05:09"},
  };
  for (const auto& c : cases) {
    backend.SetLocal(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(DateText(), c.date);
    EXPECT_EQ(TimeText(), c.time);
    EXPECT_NEAR(Seconds(), c.h * 3600.0 + c.mi * 60.0 + c.s, 1e-6) << c.time;
  }
}

TEST_F(ClockTest, SecondsWrapAtMidnight) {
  backend.SetLocal(2026, 3, 10, 23, 59, 58);
  double before = Seconds();
  EXPECT_NEAR(before, 86398, 1e-6);
  // 86398 + 3.5 = 86401.5, which less the day's 86400 leaves 1.5, and the date moves on with it.
  Sleep(3.5);
  EXPECT_NEAR(Seconds(), 1.5, 1e-6);
  EXPECT_EQ(DateText(), "03-11-2026");
  EXPECT_EQ(TimeText(), "00:00:01");
}

TEST_F(ClockTest, SetTimeAndSetDateMoveOnlyTheOffset) {
  double machine = backend.now;
  EXPECT_TRUE(SetTime("08:30:15"));
  EXPECT_EQ(backend.now, machine);  // the machine's clock is never set
  EXPECT_EQ(TimeText(), "08:30:15");
  EXPECT_EQ(DateText(), "03-10-2026");  // the date stays
  EXPECT_NEAR(Seconds(), 8 * 3600 + 30 * 60 + 15, 1e-6);
  Sleep(60);
  EXPECT_EQ(TimeText(), "08:31:15");  // and the clock runs on from there

  // Seconds left out count as zero.
  EXPECT_TRUE(SetTime("23:59"));
  EXPECT_EQ(TimeText(), "23:59:00");
  EXPECT_EQ(DateText(), "03-10-2026");

  EXPECT_TRUE(SetDate("12-31-1999"));
  EXPECT_EQ(DateText(), "12-31-1999");
  EXPECT_EQ(TimeText(), "23:59:00");
  // Slashes and two-digit years are taken as well: 24 gives 2024, 85 gives 1985.
  EXPECT_TRUE(SetDate("02/29/24"));
  EXPECT_EQ(DateText(), "02-29-2024");
  EXPECT_TRUE(SetDate("1-2-85"));
  EXPECT_EQ(DateText(), "01-02-1985");

  // Malformed texts change nothing.
  for (const char* bad : {"", "24:00", "12:60", "12:00:61", "ab", "12:00:00:00", "12-30", "-1:00"})
    EXPECT_FALSE(SetTime(bad)) << bad;
  for (const char* bad : {"", "13-01-2026", "02-30-2026", "02-29-2025", "00-10-2026", "01-00-2026",
                          "03-10", "03-10-2026x"})
    EXPECT_FALSE(SetDate(bad)) << bad;
  EXPECT_EQ(DateText(), "01-02-1985");
  EXPECT_EQ(TimeText(), "23:59:00");

  ResetClockOffset();
  EXPECT_EQ(DateText(), "03-10-2026");
  EXPECT_EQ(TimeText(), "12:01:00");  // the machine's clock, a minute on
}

}  // namespace
