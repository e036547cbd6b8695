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

}  // namespace
