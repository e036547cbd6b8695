// KISS framing and AX.25 UI frames: every address form round-trips between
// the monitor line and the frame; framing survives escapes, split reads and
// noise; frames that are no UI frames are ignored.
#include "link/kiss.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Kiss, EveryAddressFormRoundTrips) {
  // SSIDs 0-15 on source, destination and digipeaters; 0 to 8 digipeaters;
  // the "*" after each possible last-used digipeater (and none).
  int checked = 0;
  for (int ssid = 0; ssid <= 15; ++ssid) {
    for (int digis = 0; digis <= kMaxDigipeaters; ++digis) {
      for (int used = -1; used < digis; ++used) {
        std::string s = ssid ? "-" + std::to_string(ssid) : "";
        std::string line = "W1AW" + s + ">APRS" + (ssid % 2 ? s : "");
        for (int d = 0; d < digis; ++d) {
          line += ",DIGI" + std::to_string(d) + ((d + ssid) % 16 ? "-" + std::to_string((d + ssid) % 16) : "");
          if (d == used) line += "*";
        }
        line += ":!3859.11N/07701.50W>test " + std::to_string(checked);
        std::string frame, back;
        ASSERT_TRUE(MonitorLineToUiFrame(line, frame)) << line;
        ASSERT_TRUE(UiFrameToMonitorLine(frame, back)) << line;
        EXPECT_EQ(back, line);
        // The H bits: set on every digipeater up to the last used one.
        for (int d = 0; d < digis; ++d) {
          unsigned char ssidByte = static_cast<unsigned char>(frame[static_cast<size_t>(14 + 7 * d + 6)]);
          EXPECT_EQ((ssidByte & 0x80) != 0, d <= used) << line;
          EXPECT_EQ((ssidByte & 1) != 0, d == digis - 1) << line;
        }
        // Through KISS framing and back.
        KissDecoder decoder;
        std::vector<std::string> frames;
        decoder.Feed(KissFrame(0, frame), frames);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0], frame);
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 16 * 45);
}

TEST(Kiss, FramingEscapesSplitReadsAndNoise) {
  std::string data = std::string("a\xC0" "b\xDB" "c\xDC\xDD", 7);
  std::string wire = KissFrame(0, data);
  EXPECT_EQ(wire, std::string("\xC0\x00" "a\xDB\xDC" "b\xDB\xDD" "c\xDC\xDD\xC0", 12));
  KissDecoder decoder;
  std::vector<std::string> frames;
  // Noise before the first FEND, the frame one byte at a time, doubled FENDs.
  decoder.Feed("noise", frames);
  for (char c : wire) decoder.Feed(std::string(1, c), frames);
  decoder.Feed(std::string("\xC0\xC0", 2), frames);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], data);
  // Another port's data frame is taken; command frames (TXDELAY ...) are not.
  frames.clear();
  decoder.Feed(KissFrame(0, "port1", 1) + KissParameters(30, 63, 10), frames);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], "port1");
  EXPECT_EQ(KissParameters(30, 63, 10), std::string("\xC0\x01\x1E\xC0\xC0\x02\x3F\xC0\xC0\x03\x0A\xC0", 12));
  // A broken escape drops that frame only.
  frames.clear();
  decoder.Feed(std::string("\xC0\x00" "bad\xDB" "x\xC0\xC0\x00" "good\xC0", 15), frames);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], "good");
}

TEST(Kiss, OnlyUiFramesWithoutLayerThreeBecomeLines) {
  std::string frame;
  ASSERT_TRUE(MonitorLineToUiFrame("W1AW>APRS:hello", frame));
  std::string line;
  ASSERT_TRUE(UiFrameToMonitorLine(frame, line));
  EXPECT_EQ(line, "W1AW>APRS:hello");
  std::string other = frame;
  other[14] = '\x3F';  // SABM: connected mode
  EXPECT_FALSE(UiFrameToMonitorLine(other, line));
  other = frame;
  other[15] = '\xCF';  // another protocol
  EXPECT_FALSE(UiFrameToMonitorLine(other, line));
  EXPECT_FALSE(UiFrameToMonitorLine(frame.substr(0, 10), line));
  EXPECT_FALSE(UiFrameToMonitorLine("", line));
  // A carriage return ends the information as the text-mode TNC ends it.
  ASSERT_TRUE(MonitorLineToUiFrame("W1AW>APRS:one\rtwo", frame));
  ASSERT_TRUE(UiFrameToMonitorLine(frame, line));
  EXPECT_EQ(line, "W1AW>APRS:one");
  // Addresses AX.25 cannot carry.
  for (const char* bad : {"TOOLONG1>APRS:x", "W1AW-16>APRS:x", "W1AW>AP RS:x", "W1AW*>APRS:x",
                          "W1AW>APRS,A,B,C,D,E,F,G,H,I:x", "W1AW-:x", "noheader"})
    EXPECT_FALSE(MonitorLineToUiFrame(bad, frame)) << bad;
}

}  // namespace
