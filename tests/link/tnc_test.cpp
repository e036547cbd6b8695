// TNC set-up and restore: the exact bytes and pauses of InitTnc over a
// pseudo-terminal, the band and family variants, the command-file rules,
// RestoreTnc, and the command-mode exchange with a silent TNC.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "core/recover.h"
#include "link/link_fixture.h"
#include "test_links.h"
#include "transmit/channel_modes.h"

namespace {

// A stand-in TNC of the test's own on the master side of a pseudo-terminal:
// at every pause it collects what TRAQ wrote before it, so the transcript
// shows each byte and each wait in order.
struct PtyBackend : TestBackend {
  int master = -1;
  long received = 0;
  std::string transcript;

  void Collect() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (received < PortBytesSent(1) && std::chrono::steady_clock::now() < deadline) {
      pollfd pfd{master, POLLIN, 0};
      if (poll(&pfd, 1, 50) <= 0) continue;
      char buf[4096];
      ssize_t got = ::read(master, buf, sizeof buf);
      if (got <= 0) break;
      transcript.append(buf, static_cast<size_t>(got));
      received += got;
    }
  }
  void Sleep(double seconds) override {
    Collect();
    if (seconds <= 0) return;
    char text[32];
    std::snprintf(text, sizeof text, "<%g>", seconds);
    transcript += text;
    now += seconds;
  }
};

std::string Paced(const std::vector<std::string>& lines, const char* pause = "<0.02>") {
  std::string out;
  for (const std::string& line : lines) out += line + pause;
  return out;
}

struct TncTest : LinkTest {};

TEST_F(TncTest, StartUpOverAPseudoTerminalSendsExactlyTheInitialisation) {
  PtyBackend pty;
  RawPty raw;
  ASSERT_TRUE(raw.Open());
  pty.master = raw.master;
  int slave = raw.slave;
  SetBackend(&pty);
  UseMemoryPorts(false);
  cfg.tncPortName = "COM1:";
  SetComDevice(1, raw.name);
  double opened = Seconds();

  OpenPorts();
  pty.Collect();

  std::vector<std::string> lines = CommandLines("initTAPR.tnc");
  ASSERT_GE(lines.size(), 5u);
  lines.push_back("UN TRAQ VIA RELAY\r");
  lines.push_back("MYCALL W3XYZ-9\r");
  lines.push_back("MYA RELAY\r");
  lines.push_back("conv\r");
  EXPECT_EQ(pty.transcript, "\x03\x03\x03<1.2>" + Paced(lines));
  EXPECT_TRUE(faults.empty());
  EXPECT_NEAR(xmt.nextBeaconTime, opened + 1.2 + 0.02 * lines.size() + 2, 1e-6);
  EXPECT_NEAR(report.nextPositTime, xmt.nextBeaconTime, 1e-6);

  ResetPorts();
  SetComDevice(1, "/dev/ttyS0");
  SetBackend(&backend);
  ::close(slave);
  ::close(pty.master);
}

// The lines after MYCALL for each band and TNC family (memory port).
TEST_F(TncTest, BandAndFamilyCommands) {
  struct Case {
    bool hf, kam, aea, mscatter;
    std::string alias;
    std::string after;    // what follows "MYCALL W3XYZ-9\r"
    std::string aliasAfter;
  } cases[] = {
      {false, false, false, false, "RELAY", "MYA RELAY\rconv\r", "RELAY"},
      {false, true, false, false, "RELAY", "|a\rMYA RELAY\rconv\r", "RELAY"},
      {false, false, true, false, "RELAY", "HBAUD 1200\rVHF on\rMYA RELAY\rconv\r", "RELAY"},
      {true, true, false, false, "RELAY", "~a\rMAX 1\rAX25 off\rTXD 50\rMYA ECHO/RELAY\rconv\r",
       "ECHO/RELAY"},
      {true, false, true, false, "RELAY",
       "HBAUD 300\rVHF off\rMAX 1\rAX25 off\rTXD 50\rMYA ECHO\rconv\r", "ECHO"},
      {true, false, false, false, "ECHO/WIDE", "MAX 1\rAX25 off\rTXD 50\rMYA ECHO/WIDE\rconv\r",
       "ECHO/WIDE"},
      {false, false, false, true, "RELAY", "FULL ON\r\r\nMYA RELAY\rconv\r", "RELAY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    cfg.hfBand = c.hf;
    cfg.kamTnc = c.kam;
    cfg.aeaTnc = c.aea;
    cfg.alias = c.alias;
    modes.mscatterMode = c.mscatter;
    ResetPorts();
    OpenTnc();
    InitTnc();
    std::string sent = TakeSent(1);
    size_t at = sent.find("MYCALL W3XYZ-9\r");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(sent.substr(at + 15), c.after);
    EXPECT_EQ(cfg.alias, c.aliasAfter);
  }
}

TEST_F(TncTest, CommentLinesAreNotSentAndAMissingFileIsReported) {
  WriteStationFile("SYSTEM/initTAPR.tnc", "*comment\r\n *not a comment\r\nMONITOR ON\r\n");
  OpenTnc();
  InitTnc();
  EXPECT_EQ(TakeSent(1), "\x03\x03\x03 *not a comment\rMONITOR ON\rUN TRAQ VIA RELAY\r"
                         "MYCALL W3XYZ-9\rMYA RELAY\rconv\r");

  std::filesystem::remove(home / "SYSTEM" / "initAEA.tnc");
  cfg.aeaTnc = true;
  InitTnc();
  ASSERT_FALSE(faults.empty());
  EXPECT_EQ(faults.back(), kFaultFileNotFound);
  EXPECT_EQ(recover.fileName, "initAEA.tnc");
  EXPECT_EQ(TakeSent(1), "\x03\x03\x03UN TRAQ VIA RELAY\rMYCALL W3XYZ-9\r"
                         "HBAUD 1200\rVHF on\rMYA RELAY\rconv\r");
}

TEST_F(TncTest, RelayAliasTurnsWideIntoDots) {
  tables.positTable[0].PutField(45, 12, "WIDE/RR.wide");
  cfg.alias = "RELAY";
  OpenTnc();
  InitTnc();
  EXPECT_EQ(tables.positTable[0].Mid(45, 12), "..../RR.....");
  cfg.alias = "WIDE";
  tables.positTable[0].PutField(45, 4, "WIDE");
  InitTnc();
  EXPECT_EQ(tables.positTable[0].Mid(45, 4), "WIDE");
}

TEST_F(TncTest, UnprotoDestinationRules) {
  struct Case {
    bool ignore, altNet, gridSq, space, mscatter, game;
    const char* want;
  } cases[] = {
      {false, false, false, false, false, false, "UN TRAQ"},
      {true, false, false, false, false, false, "UN SPCL"},
      {true, true, false, false, false, false, "UN ALTNET"},
      {false, true, true, false, false, false, "UN QTH"},
      {true, false, false, true, false, false, "UN FM18lv"},  // the grid square wins
      {false, false, false, false, true, false, "UN FM18lv"},
      {false, false, true, true, false, true, "UN GAME"},
  };
  for (const Case& c : cases) {
    cfg.ignoreMode = c.ignore;
    cfg.altNetMode = c.altNet;
    cfg.gridSquareMode = c.gridSq;
    modes.spaceMode = c.space;
    modes.mscatterMode = c.mscatter;
    cfg.gameMode = c.game;
    EXPECT_EQ(UnprotoDestination(), c.want);
  }
}

TEST_F(TncTest, RestoreSendsTheBeaconTheRestoreFileAndAutoLf) {
  struct Case {
    bool kam, aea;
    std::string via, answer, beacon, extra, last;
  } cases[] = {
      {false, false, " VIA RELAY", "", "B E 120\r", "", "AUTOLF ON\r\r\n"},
      {true, false, " VIA RELAY", "", "B E 20\r", "", "AUTOLF ON\r\r\n"},
      {false, false, " VIA RELAY", "0", "B E 0\r", "", "AUTOLF ON\r\r\n"},
      {false, true, " VIA RELAY,GATE", "30", "B E 30\r", "UN TRAQ VIA RELAY\r", "ALFD ON\r\r\n"},
  };
  std::string restore;
  for (const std::string& line : CommandLines("RESTORE.TNC", true)) restore += line;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beacon);
    cfg.kamTnc = c.kam;
    cfg.aeaTnc = c.aea;
    cfg.unprotoVia = c.via;
    ResetKeyboard();
    OpenTnc();
    ASSERT_TRUE(OpenFile(kRestoreTncFile, "SYSTEM\\RESTORE.TNC", FileMode::Read));
    for (char ch : c.answer) backend.keysAhead.push_back(std::string(1, ch));
    backend.keysAhead.push_back("\r");
    backend.tones.clear();
    RestoreTnc();
    Close(kRestoreTncFile);
    EXPECT_EQ(TakeSent(1), "\x03" + c.beacon + c.extra + restore + c.last);
    EXPECT_EQ(backend.tones.size(), 1u);  // the beep after Ctrl-C
  }
  EXPECT_TRUE(ScreenHas(" TRAQ  has modified these TNC parameters:  ECHO, MCOM, BK, MSTAMP, FLOW, AUTOLF "));
  cfg.beepsOff = true;
  backend.tones.clear();
  backend.keysAhead.push_back("\r");
  RestoreTnc();
  EXPECT_TRUE(backend.tones.empty());
}

TEST_F(TncTest, QuitLeavesTheTncBeaconOffWhileTheOwnPositionIsUnset) {
  struct Case {
    const char* position;  // own record from column 26
    bool beacon;
  } cases[] = {
      {"0000.00N/00000.00W", false},  // as the first run leaves it
      {"                  ", false},
      {"3854.20N/07702.10W", true},
      {"0000.00N/07702.10W", true},   // on the equator
      {"3854.20N/00000.00W", true},   // on the zero meridian
  };
  std::string restore;
  for (const std::string& line : CommandLines("RESTORE.TNC", true)) restore += line;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    tables.positTable[0].Put(26, c.position);
    ResetScreen();
    backend.keysAhead.clear();
    backend.keysAhead.push_back("\r");
    OpenTnc();
    ASSERT_TRUE(OpenFile(kRestoreTncFile, "SYSTEM\\RESTORE.TNC", FileMode::Read));
    RestoreTnc();
    Close(kRestoreTncFile);
    EXPECT_EQ(TakeSent(1), "\x03" + std::string(c.beacon ? "B E 120\r" : "") + restore +
                               "AUTOLF ON\r\r\n");
    EXPECT_EQ(ScreenHas("TRAQ has enabled your TNC BEACON (with your position)"), c.beacon);
    EXPECT_EQ(ScreenHas("TRAQ has NOT enabled your TNC BEACON: your own position is not set yet"),
              !c.beacon);
    // Without a beacon to set the operator is not asked for its interval.
    EXPECT_EQ(backend.keysAhead.empty(), c.beacon);
  }
}

TEST_F(TncTest, CommandModeExchangeWithSilentAndAnsweringTnc) {
  OpenTnc();
  double start = Seconds();
  EXPECT_FALSE(CommandModeExchange());
  EXPECT_EQ(TakeSent(1), "\r");  // the first read was empty: one CR to wake it
  EXPECT_LT(Seconds() - start, 2.5);  // two 1-s reads and a pause, no more
  EXPECT_EQ(RowFrom(1, 60), " TNC not responding");

  AttachTncSim(1, TncSimOptions{});
  Tnc().enterCommands();
  EXPECT_TRUE(CommandModeExchange());
}

TEST_F(TncTest, MonitorLinesReadDuringACommandExchangeAreKeptForTheDecoder) {
  // A busy channel goes on while TRAQ talks to the TNC in command mode: the
  // packets read while waiting for the prompt or an echo are decoded later,
  // in their order, instead of being taken for the TNC's answer.
  OpenTnc();
  AttachTncSim(1, TncSimOptions{});
  FeedPort(1, "N0CALL>APRS:one\r\nN1CALL>APRS,RELAY*:two\r\n");
  Tnc().enterCommands();
  EXPECT_TRUE(CommandModeExchange());
  FeedPort(1, "N2CALL>APRS:three\r\n");
  CommandAndDiscard("MYCALL W3XYZ-9");
  std::vector<std::string> lines;
  std::string line;
  for (int i = 0; i < 10 && TakeTncLine(line); ++i) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"N0CALL>APRS:one", "N1CALL>APRS,RELAY*:two",
                                             "N2CALL>APRS:three"}));
  EXPECT_EQ(RowFrom(1, 60), "");  // the prompt was found: no " TNC not responding "
}

TEST_F(TncTest, SlowTncStillGivesThePrompt) {
  // The prompt arrives in pieces, half a second apart.
  OpenTnc();
  SetPortResponder(1, [](int, std::string_view) {});
  FeedPort(1, "cm");
  struct Slow : TestBackend {
    double fedAt = 0;
    bool fed = false;
    void Sleep(double s) override {
      now += s;
      if (!fed && now - fedAt > 0.5) {
        FeedPort(1, "d:");
        fed = true;
      }
    }
  } slow;
  slow.now = backend.now;
  slow.fedAt = slow.now;
  SetBackend(&slow);
  EXPECT_TRUE(CommandModeExchange());
  SetBackend(&backend);
}

}  // namespace

namespace {

TEST_F(TncTest, QThenQAtTheQuitScreenSendsTheRestoreSequence) {
  OpenTnc();
  backend.keysAhead = {"Q", "\r"};
  EXPECT_THROW(QuitDialog(), ProgramExit);
  std::string restore;
  for (const std::string& line : CommandLines("RESTORE.TNC", true)) restore += line;
  EXPECT_EQ(TakeSent(1), "\x03" "B E 120\r" + restore + "AUTOLF ON\r\r\n");

  // Any other key goes back to the program and sends nothing.
  backend.keysAhead = {"x"};
  QuitDialog();
  EXPECT_EQ(TakeSent(1), "");
}

}  // namespace
