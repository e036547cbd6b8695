// The dedicated GPS port, HSP switching by the modem lines, terminal mode.
#include <gtest/gtest.h>

#include "../decode/decode_fixture.h"
#include "link/ports.h"
#include "link/shared_port.h"
#include "sources/nmea.h"

namespace {

// S0 leaves off the line end for sentences handed straight to Rx. S adds CR LF for bytes fed to a
// port.
std::string S0(const std::string& body) { return body + NmeaChecksum(body); }
std::string S(const std::string& body) { return S0(body) + "\r\n"; }

struct SharedPortTest : DecodeTest {
  void SetUp() override {
    DecodeTest::SetUp();
    ASSERT_TRUE(OpenPort(2, "COM2:4800,N,8,1,CS0,DS0,CD0", 1024));
    cfg.gpsOn = true;
    cfg.devRefresh = 30;
    // The last fix is 100 s old against a device period of 30 s, so the first GpsPortReader call
    // in a test is already due.
    nmea.lastGpsTime = Seconds() - 100;
  }
  // Columns 60 to 79 of the top row, where the notices appear. Expected texts are padded to 20 to
  // match.
  static std::string Notice() { return ScreenRowText(1).substr(59, 20); }
};

TEST_F(SharedPortTest, ReaderDropsOldSentencesAndStoresTheFix) {
  // 600 bytes: 250 of old chatter go, then the sentences are read.
  std::string old;
  while (old.size() < 250) old += S("$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00");
  // The loop above adds whole sentences and overshoots, and the cut to exactly 250 bytes may fall
  // inside one, so the reader must find the next sentence start itself.
  old.resize(250);
  std::string fresh = S("$GPGGA,120000,4000.000,N,07500.000,W,1,08,0.9,100,M,,,,") +
                      S("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K") +
                      S("$GPRMC,120001,A,4001.000,N,07501.000,W,010.0,090.0,,,");
  // The padding goes before the fresh sentences, so they are the newest bytes in the port and are
  // not among those dropped as old.
  std::string pad;
  while (old.size() + pad.size() + fresh.size() < 600) pad += S("$GPGSA,A,3,04,05,,,,,,,,,,,2.1,1.3,1.6");
  FeedPort(2, old + pad + fresh);
  ASSERT_GE(BytesWaiting(2), 600);
  GpsPortReader();
  // The VTG completed the cycle: the held GGA waits for the line loop.
  EXPECT_TRUE(nmea.cycleComplete);
  EXPECT_EQ(tables.pendingStation, 0);
  EXPECT_EQ(nmea.pendingFix.Mid(26, 18), "4000.00N/07500.00W");
  // The VTG gives course 054.7 and 005.5 knots, and the fraction is cut off, not rounded: 054/005.
  EXPECT_EQ(nmea.pendingFix.Mid(45, 7), "054/005");
  // An RMC was fed behind the VTG, yet the VTG is the last line read: the reader stops at the
  // sentence that completes the cycle.
  EXPECT_EQ(sharedPort.lastGpsLine.substr(0, 6), "$GPVTG");
  // The next cycle waits for the device period.
  int read = sharedPort.gpsLinesRead;
  GpsPortReader();
  EXPECT_EQ(sharedPort.gpsLinesRead, read);
}

TEST_F(SharedPortTest, ReaderWaitsForEnoughBytesAndItsPeriod) {
  FeedPort(2, "$GPGSA,A,3,04,05,,,,,,,,,\r\n");  // 28 bytes: not yet
  GpsPortReader();
  EXPECT_EQ(sharedPort.gpsLinesRead, 0);
  FeedPort(2, S("$GPRMC,120001,A,4001.000,N,07501.000,W,010.0,090.0,,,"));
  GpsPortReader();
  // Unlike the GGA and VTG pair, an RMC is stored in the own row at once. It carries speed before
  // course, so 010.0 and 090.0 become 090/010.
  EXPECT_EQ(tables.positTable[0].Mid(26, 18), "4001.00N/07501.00W");
  EXPECT_EQ(tables.positTable[0].Mid(45, 7), "090/010");
  // Within the period nothing is read, but the buffer never overflows.
  int read = sharedPort.gpsLinesRead;
  // Each sentence has at least 55 bytes, so 20 of them bring over 1100, far above the 500 that may
  // be left after the call.
  for (int i = 0; i < 20; ++i) FeedPort(2, S("$GPRMC,120002,A,4002.000,N,07501.000,W,010.0,090.0,,,"));
  GpsPortReader();
  EXPECT_EQ(sharedPort.gpsLinesRead, read);
  EXPECT_LE(BytesWaiting(2), 500);
}

TEST_F(SharedPortTest, HspTogglesEveryPeriodAndTimesOut) {
  // Without a dedicated GPS port, the GPS shares the TNC line. DTR on selects the TNC, and DTR off
  // with RTS on selects the GPS.
  cfg.gpsOn = false;
  cfg.hspMode = cfg.spmMode = true;
  SetTncModemLines(true, true);
  nmea.lastGpsTime = Seconds();
  SharedPortSwitch();
  EXPECT_TRUE(TncDtr()) << "not before the device period";
  // The second round shows that a time-out starts a new period: it sets lastGpsTime to the current
  // time, so another 31 s is again past the 30 s of devRefresh.
  for (int round = 0; round < 2; ++round) {
    backend.now += 31;
    SharedPortSwitch();
    EXPECT_FALSE(TncDtr());
    EXPECT_TRUE(TncRts());
    EXPECT_EQ(Notice(), PadTo(" Toggling for NMEA...", 20));
    backend.now += 2.0;
    SharedPortSwitch();
    EXPECT_FALSE(TncDtr()) << "2.2 s for the GPS";
    // 2.0 s and 0.3 s make 2.3 s, just past the 2.2 s limit.
    backend.now += 0.3;
    SharedPortSwitch();
    EXPECT_TRUE(TncDtr());
    EXPECT_EQ(Notice(), PadTo(" HSP PORT TIME OUT...", 20));
    EXPECT_DOUBLE_EQ(nmea.lastGpsTime, Seconds());
  }
  // A complete fix through the TNC line hands the port back at once.
  backend.now += 31;
  SharedPortSwitch();
  ASSERT_FALSE(TncDtr());
  Rx(S0("$GPGGA,120000,4000.000,N,07500.000,W,1,08,0.9,100,M,,,,"));
  EXPECT_FALSE(TncDtr());
  Rx(S0("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
  EXPECT_TRUE(TncDtr());
  EXPECT_EQ(Notice(), PadTo(" Got complete VTG fix...", 20));
}

// Echoes every text sent to the TNC as a line of its own.
void Echo(int port, std::string_view sent) {
  // Longer texts and control characters get no answer. A typed "a" comes back as "echo a" with a
  // carriage return.
  if (sent.size() == 1 && sent[0] >= ' ') FeedPort(port, std::string("echo ") + std::string(sent) + "\r");
}

TEST_F(SharedPortTest, TerminalPassesKeysAndShowsLines) {
  SetPortResponder(1, Echo);
  // The last key is Esc, which ends the terminal and is not sent to the TNC.
  backend.keysAhead = {"a", "b", "\x1b"};
  TerminalMode("T", "Entering CMD: mode...");
  std::string sent = TakeSent(1);
  // First come the set-up commands, then the two keys, then the commands that put the TNC back
  // into converse mode. The literal is split after \x03 because the E of Echo would otherwise be
  // read as another hex digit.
  EXPECT_EQ(sent, std::string("\x03") + "FLOW on\rBK off\rEcho ON\r" + "ab" +
                      "\x03" "Echo OFF\rFLOW off\rMCON off\rD\rCONV\r");
  EXPECT_TRUE(sharedPort.terminalState.empty());
  SetPortResponder(1, nullptr);
}

TEST_F(SharedPortTest, TerminalAltXKeepsTheTncAsItIs) {
  // Alt-X arrives as two bytes starting with NUL, so the string needs its explicit length. Nothing
  // follows the "k" in the sent text, because this exit skips the closing commands.
  backend.keysAhead = {"k", std::string("\0\x2d", 2)};
  TerminalMode("T", "Entering CMD: mode...");
  EXPECT_EQ(TakeSent(1), std::string("\x03") + "FLOW on\rBK off\rEcho ON\rk");
}

TEST_F(SharedPortTest, TerminalEndsWhenLeftIdle) {
  struct Case {
    float bandFactor;
    // Doubling the band factor adds 120 s to the idle limit; it does not double it.
    double seconds;
  } cases[] = {{1, 240}, {2, 360}};
  for (const auto& c : cases) {
    loop.bandFactor = c.bandFactor;
    double start = Seconds();
    // No keys are queued, so only the idle limit can end this call.
    TerminalMode("T", "Entering CMD: mode...");
    EXPECT_NEAR(Seconds() - start, c.seconds, 1.0);
    TakeSent(1);
  }
}

TEST_F(SharedPortTest, HspTerminalSwitchesTheLineToTheGpsAndBack) {
  cfg.hspMode = cfg.spmMode = true;
  SetTncModemLines(true, true);
  // F8 hands the line to the GPS. Esc then leaves while it is still there, so the DTR check below
  // proves that leaving switches it back.
  backend.keysAhead = {std::string("\0\x42", 2), "\x1b"};  // F8, then Esc
  SetPortResponder(1, [](int, std::string_view) {});
  TerminalMode("G", "Entering HSP: mode...");
  EXPECT_TRUE(TncDtr()) << "back to the TNC on leaving";
  EXPECT_NE(TakeSent(1).find(std::string("\0\x42", 2)), std::string::npos) << "F8 goes to the port too";
}

TEST_F(SharedPortTest, DeviceTerminalTalksToTheSecondPort) {
  backend.keysAhead = {"P", "I", "\r", "\x1b"};
  FeedPort(2, "ULTIMETER 2000\r\n");
  DeviceTerminal();
  // Enter goes out as CR LF on this port, and Esc is not sent.
  EXPECT_EQ(TakeSent(2), "PI\r\n");
  EXPECT_NE(ScreenRowText(1).find("Enter next TRAQ command..."), std::string::npos);
  // Without a device on the second port there is nothing to talk to.
  cfg.gpsOn = false;
  DeviceTerminal();
  EXPECT_EQ(TakeSent(2), "");
}

}  // namespace
