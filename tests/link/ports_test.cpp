// TNC line input and command pacing: the carriage-return split, the 1-s
// limit, the leading-control rule, bad bytes from the TNC, the baud-rate
// stretch of short pauses, waits across midnight, and opening the ports.
#include "core/display.h"
#include "link/link_fixture.h"

namespace {

struct PortsTest : LinkTest {
  void SetUp() override {
    LinkTest::SetUp();
    OpenTnc();
  }
};

TEST_F(PortsTest, ReadTncLineSplitsAtCarriageReturnsAndDropsLeadingControls) {
  struct Case {
    std::string bytes, line, left;
  } cases[] = {
      {"abc\rde", "abc", "de"},
      {"\n\nN0CALL>TRAQ:x\r", "N0CALL>TRAQ:x", ""},
      {std::string("\x02" "ARN data\r"), "\x02" "ARN data", ""},
      {std::string("\n\x02" "ARN\r", 6), "\x02" "ARN", ""},
      {"\r\rnext", "", "\rnext"},
      {"cmd:", "cmd:", ""},                    // no line end: the whole buffer after 1 s
      {"", "", ""},
      {std::string("a\0b\rc", 5), std::string("a\0b", 3), "c"},
      {std::string("\0\0x\r", 4), "x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    tncLink.tncBuffer.clear();
    FeedPort(1, c.bytes);
    EXPECT_EQ(ReadTncLine(), c.line);
    EXPECT_EQ(tncLink.tncBuffer, c.left);
    ReadBytes(1, 4096);
  }
}

TEST_F(PortsTest, ReadTncLineGivesUpAfterOneSecond) {
  double start = Seconds();
  EXPECT_EQ(ReadTncLine(), "");
  EXPECT_GE(Seconds() - start, 1.0);
  EXPECT_LT(Seconds() - start, 1.05);
}

TEST_F(PortsTest, GarbageAndEndlessLinesNeitherCrashNorHang) {
  // Binary garbage with NULs and high bytes; then 10,000 bytes without a CR
  // (more than the 2048-byte port buffer holds: fault 69).
  std::string garbage;
  for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
  FeedPort(1, garbage);
  double start = Seconds();
  for (int i = 0; i < 50 && (BytesWaiting(1) > 0 || !tncLink.tncBuffer.empty()); ++i)
    ReadTncLine();
  EXPECT_EQ(BytesWaiting(1), 0);
  EXPECT_LT(Seconds() - start, 60);
  EXPECT_NE(std::find(faults.begin(), faults.end(), kFaultBufferOverflow), faults.end());

  faults.clear();
  FeedPort(1, std::string(10000, 'x'));
  std::string line = ReadTncLine();
  EXPECT_EQ(line.size(), 2048u);
  EXPECT_EQ(faults, std::vector<int>{kFaultBufferOverflow});
}

TEST_F(PortsTest, ShortPausesStretchWithTheBaudRate) {
  struct Case {
    const char* baud;
    double asked, waited;
  } cases[] = {
      {"9600", 0.02, 0.02}, {"4800", 0.02, 0.04}, {"2400", 0.02, 0.08},
      {"1200", 0.02, 0.16}, {"300", 0.05, 0.4},   {"1200", 1, 1},
      {"1200", 0.1, 0.1},   {"19200", 0.05, 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    cfg.tncBaud = c.baud;
    double start = backend.now;
    TncPause(c.asked);
    EXPECT_NEAR(backend.now - start, c.waited, 1e-6);
  }
}

TEST_F(PortsTest, WaitAcrossMidnightStartsAgain) {
  backend.SetLocal(2026, 3, 10, 23, 59, 59.5);
  double start = backend.now;
  Wait(1);
  // At 00:00:00.5 the clock ran backwards: the second starts anew there.
  EXPECT_NEAR(backend.now - start, 2, 1e-6);
}

TEST_F(PortsTest, OpenPortsOpensWhatIsConfigured) {
  ResetPorts();
  struct Case {
    bool gps, dev600;
    std::string name, baud;
    bool open;
    int rate;
  } cases[] = {
      {false, false, "COM2:", "4800", false, 0},
      {true, false, "COM2:", "4800", true, 4800},
      {false, true, "COM2:", "4800", true, 600},
      {true, false, "NONE", "4800", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + c.baud);
    ResetPorts();
    cfg.gpsOn = c.gps;
    cfg.port2Dev600 = c.dev600;
    cfg.port2Name = c.name;
    cfg.port2Baud = c.baud;
    double now = Seconds();
    OpenPorts();
    EXPECT_TRUE(PortOpen(1));
    EXPECT_EQ(PortName(1), "COM1");
    EXPECT_EQ(PortOpen(2), c.open);
    if (c.open) {
      EXPECT_EQ(PortRate(2), c.rate);
    }
    EXPECT_GT(xmt.nextBeaconTime, now + 2);
  }
  EXPECT_EQ(PortOpenText("tcp:localhost:8001", "9600"), "tcp:localhost:8001:9600,N,8,1,CS0,DS0,CD0");
  EXPECT_EQ(PortOpenText("COM3:", "1200"), "COM3:1200,N,8,1,CS0,DS0,CD0");
}

TEST_F(PortsTest, APortThatFailsIsNamedOnTheScreenAndStartUpGoesOn) {
  // The notice box keeps 20 characters and the timer area overwrites it, so
  // the port's name must stand on a row of its own.
  ResetPorts();
  UseMemoryPorts(false);
  SetComDevice(1, "/dev/no-such-traq-tnc");
  OpenPorts();
  EXPECT_FALSE(PortOpen(1));
  EXPECT_EQ(faults, std::vector<int>{kFaultDeviceIo});
  EXPECT_EQ(faultNames[0], "COM1=/dev/no-such-traq-tnc");
  EXPECT_EQ(RowFrom(display.bottomRow - 4, 1),
            "  Cannot open port COM1=/dev/no-such-traq-tnc: No such file or directory");
  EXPECT_GT(xmt.nextBeaconTime, 0);  // the rest of the opening still ran

  // A port failing in the middle of other output leaves the cursor alone.
  Locate(5, 7);
  EXPECT_FALSE(OpenPort(1, "COM1:9600,N,8,1,CS0,DS0,CD0", 2048));
  EXPECT_EQ(RowFrom(1, 60), " Port failed");
  EXPECT_EQ(screen.cursorRow, 5);
  EXPECT_EQ(screen.cursorCol, 7);
  SetComDevice(1, "/dev/ttyS0");
}

TEST_F(PortsTest, TncSimOptionAnswersOnTheMemoryPort) {
  ResetPorts();
  options.tncSim = true;
  OpenPorts();
  TncSim* sim = PortTncSim(1);
  ASSERT_NE(sim, nullptr);
  EXPECT_EQ(TncSimSetting(*sim, "MYCALL"), "W3XYZ-9");
  EXPECT_EQ(TncSimSetting(*sim, "UNPROTO"), "TRAQ VIA RELAY");
  EXPECT_EQ(TncSimSetting(*sim, "ECHO"), "OFF");
  EXPECT_FALSE(sim->commandMode);
}

TEST_F(PortsTest, ModemLinesOfTheTncPort) {
  SetTncModemLines(false, true);
  EXPECT_FALSE(TncDtr());
  EXPECT_TRUE(TncRts());
  SetPortDsr(1, false);
  EXPECT_FALSE(TncDsr());
}

}  // namespace
