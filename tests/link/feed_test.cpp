// The feed's login line and the 30-second duplicate window.
#include "link/feed.h"

#include <gtest/gtest.h>

namespace {

TEST(Feed, LoginLine) {
  EXPECT_EQ(FeedLoginLine("N0CALL-9", "", "7.3a", "", 38.9, 77.0333),
            "user N0CALL-9 pass -1 vers TRAQ 7.3a filter r/38.90/-77.03/200\r\n");
  EXPECT_EQ(FeedLoginLine("N0CALL", "12345", "7.3a", "b/W1AW*", -33.86, -151.2),
            "user N0CALL pass 12345 vers TRAQ 7.3a filter b/W1AW*\r\n");
}

TEST(Feed, RepeatsWithinThirtySecondsAreCounted) {
  DuplicateFilter f;
  // Heard on the radio, then from the feed with the network's path.
  EXPECT_FALSE(f.Repeat("W1AW>APRS,WIDE1-1:!3859.11N/07701.50W-home", 100));
  EXPECT_TRUE(f.Repeat("W1AW>APRS,TCPIP*,qAR,W1GATE:!3859.11N/07701.50W-home", 110));
  EXPECT_TRUE(f.Repeat("W1AW>APRS,WIDE1-1*:!3859.11N/07701.50W-home ", 129.5));
  EXPECT_EQ(f.repeats, 2);
  // Another text, another station, or later than 30 s: decoded.
  EXPECT_FALSE(f.Repeat("W1AW>APRS:!3859.11N/07701.50W-moved", 111));
  EXPECT_FALSE(f.Repeat("K2XYZ>APRS,WIDE1-1:!3859.11N/07701.50W-home", 112));
  EXPECT_FALSE(f.Repeat("W1AW>APRS:!3859.11N/07701.50W-home", 131));
  // The clock went back at midnight: nothing older counts.
  EXPECT_FALSE(f.Repeat("W1AW>APRS:!3859.11N/07701.50W-home", 5));
  EXPECT_FALSE(f.Repeat("no header", 6));
  EXPECT_FALSE(f.Repeat("no header", 6));
  EXPECT_EQ(DuplicateKey("W1AW*>APRS,RELAY*:x"), "W1AW>APRS:x");
}

TEST(Feed, OnlyACopyFromTheOtherSourceIsARepeat) {
  DuplicateFilter f;
  const char* radio = "W1AW>APRS,WIDE1-1:!3859.11N/07701.50W-home";
  const char* digi = "W1AW>APRS,WIDE1-1*:!3859.11N/07701.50W-home";
  const char* net = "W1AW>APRS,TCPIP*,qAR,W1GATE:!3859.11N/07701.50W-home";
  struct Step {
    const char* line;
    double at;
    int source;
    bool repeat;
  } steps[] = {
      {radio, 100, 0, false},  // heard direct
      {digi, 102, 0, false},   // and digipeated: the radio's own repeat, decoded as always
      {net, 105, 1, true},     // the feed's copy
      {net, 106, 1, true},
      {net, 140, 1, false},    // 38 s after the radio: news again
      {digi, 150, 0, true},    // now the feed brought it first
      {radio, 171, 0, false},  // 31 s after the feed
  };
  for (const Step& s : steps) EXPECT_EQ(f.Repeat(s.line, s.at, s.source), s.repeat) << s.at;
  EXPECT_EQ(f.repeats, 3);
}

}  // namespace
