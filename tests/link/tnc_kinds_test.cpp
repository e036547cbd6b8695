// The KISS TNC and the network feed behind the TNC driver seam: what the
// decoder reads from each and what TRAQ sends through each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/channel_settings.h"
#include "link/kiss.h"
#include "link/backlog.h"
#include "link/tnc.h"
#include "link/tnc_driver.h"
#include "link_fixture.h"

namespace {

class TncKinds : public LinkTest {
 protected:
  void TearDown() override {
    UseTncDriver(nullptr);
    LinkTest::TearDown();
  }
};

TEST_F(TncKinds, KissFramesInAndOut) {
  OpenTnc();
  UseTncDriver(&kKissTnc);
  channel.kissTxDelay = 40;
  InitTnc();
  // The set-up sends the KISS parameters only.
  EXPECT_EQ(TakeSent(1), KissParameters(40, 63, 10));
  // Two frames in one read, split across reads, with noise between.
  std::string a, b;
  ASSERT_TRUE(MonitorLineToUiFrame("W1AW>APRS,WIDE1-1*,WIDE2-1:!3859.11N/07701.50W-home", a));
  ASSERT_TRUE(MonitorLineToUiFrame("K2XYZ-9>SX5Y1Q:`iYNn\"O>/", b));
  std::string wire = KissFrame(0, a) + KissFrame(0, b);
  FeedPort(1, wire.substr(0, 20));
  FeedPort(1, wire.substr(20));
  EXPECT_EQ(Tnc().readLine(), "W1AW>APRS,WIDE1-1*,WIDE2-1:!3859.11N/07701.50W-home");
  EXPECT_EQ(Tnc().readLine(), "K2XYZ-9>SX5Y1Q:`iYNn\"O>/");
  // Sent: one UI frame from the own call to the UNPROTO destination over the path.
  tnc.unprotoCmd = "UN TRAQ";
  Tnc().sendInfo(" VIA RELAY,WIDE2-2", "!3854.20N/07702.10W-test");
  KissDecoder decoder;
  std::vector<std::string> frames;
  decoder.Feed(TakeSent(1), frames);
  ASSERT_EQ(frames.size(), 1u);
  std::string line;
  ASSERT_TRUE(UiFrameToMonitorLine(frames[0], line));
  EXPECT_EQ(line, "W3XYZ-9>TRAQ,RELAY,WIDE2-2:!3854.20N/07702.10W-test");
  // No command mode: commands send nothing, the path is held as a TNC-2 would say it.
  Tnc().sendCommand("MYCALL W3XYZ-9");
  Tnc().setPath(" VIA WIDE1-1");
  EXPECT_EQ(TakeSent(1), "");
  EXPECT_EQ(Tnc().heldPath(), "UNPROTO TRAQ VIA WIDE1-1");
  Tnc().restore();
  EXPECT_EQ(TakeSent(1), "");
}

TEST_F(TncKinds, FeedLogsInSkipsCommentsAndSendsOnlyWithAPasscode) {
  OpenTnc();
  UseTncDriver(&kFeedTnc);
  channel.feedFilter = "r/38.9/-77.0/50";
  InitTnc();
  EXPECT_EQ(TakeSent(1), "user W3XYZ-9 pass -1 vers TRAQ " + loop.versionText + " filter r/38.9/-77.0/50\r\n");
  FeedPort(1, "# aprsc 2.1 server\r\n# logresp W3XYZ-9 unverified\r\nW1AW>APRS,TCPIP*,qAC,T2USA:>hello\r\n");
  EXPECT_EQ(Tnc().readLine(), "W1AW>APRS,TCPIP*,qAC,T2USA:>hello");
  // Receive-only: nothing of our own goes to the feed.
  tnc.unprotoCmd = "UN TRAQ";
  Tnc().sendInfo("", ">status");
  EXPECT_EQ(TakeSent(1), "");
  channel.passcode = "12345";
  Tnc().sendInfo("", ">status");
  EXPECT_EQ(TakeSent(1), "W3XYZ-9>TRAQ,TCPIP*:>status\r\n");
}

TEST_F(TncKinds, PromptsKeepTheLinesThatArrive) {
  OpenTnc();
  ResetBacklog();
  // Lines that come while a prompt waits for a key are taken in; the port's
  // own buffer would have held only 2048 bytes of them.
  for (int i = 0; i < 200; ++i) {
    FeedPort(1, "W1AW>APRS:>line " + std::to_string(i) + "\r");
    PumpBacklog();
  }
  EXPECT_EQ(backlog.heldLines, 200);
  EXPECT_EQ(std::count(tncLink.tncBuffer.begin(), tncLink.tncBuffer.end(), '\r'), 200);
  EXPECT_EQ(ReadTncLine(), "W1AW>APRS:>line 0");
  // A full queue keeps whole lines and counts the ones it dropped.
  std::string big(kBacklogBytes, 'x');
  tncLink.tncBuffer = big;
  AppendBounded(tncLink.tncBuffer, "a\rb\rc\r");
  EXPECT_EQ(backlog.droppedLines, 3);
  EXPECT_EQ(tncLink.tncBuffer.size(), kBacklogBytes);
  ReportBacklogLoss();
  EXPECT_TRUE(ScreenHas("3 lines dropped"));
}

}  // namespace
