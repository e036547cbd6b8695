// The timed transmit set: the beacon's decay and cap, forced sends, the XMT
// menu's rate limit, the midnight rule, SendInfo, the path switch and its
// warnings, the named paths, the path query and the beacon text.
#include <cmath>
#include <cstdio>

#include "core/display.h"
#include "core/keys.h"
#include "link/link_fixture.h"
#include "link/paths.h"
#include "transmit/channel_modes.h"

namespace {

struct TransmitTest : LinkTest {
  void SetUp() override {
    LinkTest::SetUp();
    OpenTnc();
    AttachTncSim(1, TncSimOptions{});
  }
  // Runs the transmit set every 5 s of virtual time until `until` seconds
  // have passed, and gives the times (from start) at which a beacon went out.
  std::vector<double> BeaconTimes(double start, double until) {
    std::vector<double> times;
    std::string beacon = RTrim(tables.latestTable[0].Mid(18)) + "\r";
    while (Seconds() - start < until) {
      TransmitSet();
      if (TakeSent(1).find(beacon) != std::string::npos) times.push_back(Seconds() - start);
      backend.now += 5;
    }
    return times;
  }
};

TEST_F(TransmitTest, BeaconDecaysFromTheStartUpInterval) {
  double opened = Seconds();
  xmt.nextBeaconTime = opened + 2;  // as OpenPorts leaves it
  std::vector<double> t = BeaconTimes(opened, 8200);
  ASSERT_GE(t.size(), 6u);
  EXPECT_GE(t[0], 2);
  EXPECT_LE(t[0], 2 + 5.5);
  const double gaps[] = {242, 486, 974, 1950, 2400};
  for (int i = 0; i < 5; ++i) {
    double gap = t[i + 1] - t[i];
    EXPECT_GE(gap, gaps[i]) << "beacon " << i + 1;
    EXPECT_LE(gap, gaps[i] + 5.5) << "beacon " << i + 1;
  }
  EXPECT_FLOAT_EQ(xmt.beaconInterval, 2400);
}

TEST_F(TransmitTest, BeaconSequenceInCommandMode) {
  report.beaconTextCmd = "BT /101200/3854.20N/07702.10W-";
  xmt.nextBeaconTime = Seconds() - 1;
  BeaconStep();
  EXPECT_EQ(TakeSent(1), "\x03MYCALL W3XYZ-9\rD\rBT /101200/3854.20N/07702.10W-\r"
                         "UN TRAQ VIA RELAY\rconv\r@101200/Hello from the link tests\r");
  EXPECT_TRUE(report.beaconTextCmd.empty());
  EXPECT_EQ(xmt.lastVia, " VIA RELAY");
  EXPECT_DOUBLE_EQ(report.lastXmtTime, Seconds());
  TncSim* sim = PortTncSim(1);
  ASSERT_NE(sim, nullptr);
  ASSERT_FALSE(sim->transmitted.empty());
  EXPECT_EQ(sim->transmitted.back(), "W3XYZ-9>TRAQ,RELAY:@101200/Hello from the link tests");
  EXPECT_EQ(TncSimSetting(*sim, "BTEXT"), "/101200/3854.20N/07702.10W-");
}

TEST_F(TransmitTest, ForcedBeaconKeepsItsIntervalAndTheCapIsTwiceMaxPeriod) {
  xmt.nextBeaconTime = Seconds() + 1000;
  keys.commandKey = "X";
  BeaconStep();
  EXPECT_NE(TakeSent(1).find("Hello from the link tests"), std::string::npos);
  EXPECT_FLOAT_EQ(xmt.beaconInterval, 120);
  keys.commandKey.clear();

  cfg.maxPeriod = 300;
  for (int i = 0; i < 4; ++i) {
    xmt.nextBeaconTime = Seconds() - 1;
    BeaconStep();
  }
  EXPECT_FLOAT_EQ(xmt.beaconInterval, 600);
  EXPECT_NEAR(xmt.nextBeaconTime, Seconds() + 600, 3);
}

TEST_F(TransmitTest, SlaveSpaceAndAmtorBeacons) {
  cfg.masterSlave = -1;
  xmt.nextBeaconTime = Seconds() - 1;
  BeaconStep();
  EXPECT_EQ(TakeSent(1), "");
  EXPECT_FLOAT_EQ(xmt.beaconInterval, 242);  // the decay still runs

  cfg.masterSlave = 0;
  modes.spaceMode = true;
  xmt.nextBeaconTime = Seconds() - 1;
  BeaconStep();
  EXPECT_EQ(TakeSent(1), tables.latestTable[0].Mid(26) + "\r");

  // AMTOR: the beacon text in the TRAQ DE form, byte for byte.
  modes.spaceMode = false;
  cfg.amtorMode = true;
  tables.latestTable[0].PutField(1, 9, "KB3XYZ-9");  // columns 1-6 and 8
  xmt.nextBeaconTime = Seconds() - 1;
  BeaconStep();
  EXPECT_EQ(TakeSent(1), std::string("\rTRAQ DE KB3XYZ9/101200 Hello from the link tests\r") +
                             '\x03' + 'T' + '\x03' + 'E');
}

TEST_F(TransmitTest, TransmitSetRunsEveryStepAndClearsTheCommand) {
  std::vector<int> swept;
  static std::vector<int>* sweptPtr;
  sweptPtr = &swept;
  SetObjSendObserver([](int index, char) { sweptPtr->push_back(index); });
  tables.positCount = 3;
  cfg.autoXmt = false;
  xmt.nextBeaconTime = Seconds() - 1;
  TransmitSet();
  EXPECT_TRUE(swept.empty());
  EXPECT_EQ(TakeSent(1), "");

  keys.commandKey = "X";
  TransmitSet();
  EXPECT_EQ(swept, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(keys.commandKey.empty());
  EXPECT_TRUE(objects.objPending == false);
  EXPECT_NEAR(objects.nextObjTime, Seconds() + 600, 1.5);
}

TEST_F(TransmitTest, MidnightRestartsEveryNextTime) {
  xmt.beaconInterval = 486;
  report.positInterval = 78;
  tables.xmtInterval[5] = 33;
  tables.nextXmtTime[5] = 86000;
  xmt.lastTransmitSetTime = 86390;
  cfg.autoXmt = false;
  backend.SetLocal(2026, 3, 11, 0, 0, 20);
  TransmitSet();
  EXPECT_DOUBLE_EQ(xmt.nextBeaconTime, 486);
  EXPECT_DOUBLE_EQ(report.nextPositTime, 78);
  EXPECT_FLOAT_EQ(tables.nextXmtTime[5], 33);
  EXPECT_NEAR(xmt.lastTransmitSetTime, 20, 1e-6);
}

TEST_F(TransmitTest, XmtTwiceWithinEightSecondsIsRefused) {
  struct Case {
    double after;
    bool sent;
    const char* wait;
  } cases[] = {{3, false, "5"}, {8, false, "0"}, {9, true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    xmt.lastManualXmtTime = Seconds() - c.after;
    TakeSent(1);
    Keys("B");
    XmtMenu();
    std::string sent = TakeSent(1);
    EXPECT_EQ(sent.find("Hello from the link tests") != std::string::npos, c.sent);
    if (c.wait) {
      EXPECT_EQ(RowFrom(display.bottomRow - 1, 1),
                std::string(" XMT aborted.  You are transmitting too rapidly.  (Wait ") + c.wait +
                    " secs)...");
    }
  }
  EXPECT_FLOAT_EQ(xmt.beaconInterval, 120);  // forced: no decay
}

// Records what went to the TNC port between the waits: consecutive waits
// with nothing sent between them add up (a 1-s read polls many times).
struct PacedBackend : TestBackend {
  std::string transcript;
  double pending = 0;
  void Sleep(double seconds) override {
    std::string sent = TakeSent(1);
    if (!sent.empty()) Flush();
    transcript += sent;
    pending += seconds;
    now += seconds;
  }
  void Flush() {
    if (pending <= 0) return;
    char text[32];
    std::snprintf(text, sizeof text, "<%.3g>", pending);
    transcript += text;
    pending = 0;
  }
  std::string Take() {
    std::string sent = TakeSent(1);
    if (!sent.empty()) Flush();
    transcript += sent;
    Flush();
    std::string out;
    out.swap(transcript);
    return out;
  }
};

TEST_F(TransmitTest, PacesOfTheBeaconThePathSwitchAndThePathEntry) {
  PacedBackend paced;
  paced.now = backend.now;
  SetBackend(&paced);
  // The beacon to a TNC that never answers: every read waits its second.
  ResetPorts();
  OpenTnc();
  xmt.nextBeaconTime = Seconds() - 1;
  BeaconStep();
  EXPECT_EQ(paced.Take(), "\x03<1.22>\r<1.02>MYCALL W3XYZ-9\r<1>D\r<1.02>UN TRAQ VIA RELAY\r"
                          "<0.05>conv\r<0.1>@101200/Hello from the link tests\r<0.02>");
  // The switch waits 5 s after the last packet, then pauses by the path's length.
  xmt.wantedVia = " VIA WIDE,WIDE";
  PathSwitch();
  EXPECT_EQ(paced.Take(), "<5.25>\x03<0.1>UN TRAQ VIA WIDE,WIDE\r<0.17>conv\r<0.22>");
  EXPECT_EQ(xmt.lastVia, " VIA WIDE,WIDE");
  PathSwitch();  // already there: nothing is sent, nothing waits
  EXPECT_EQ(paced.Take(), "");
  // The entry against the simulator: query, set, read back, converse.
  AttachTncSim(1, TncSimOptions{});
  Send(1, "\x03" "ECHO OFF\rconv\r");
  paced.Take();
  ReadBytes(1, 4096);
  for (char c : std::string("w1aw\r")) paced.keysAhead.push_back(std::string(1, c));
  PathEntry();
  EXPECT_EQ(paced.Take(), "\x03<0.02>UN \rUN TRAQ VIA w1aw\r<0.232>UN \r<0.02>conv\r<0.02>");
  SetBackend(&backend);
}

TEST_F(TransmitTest, SendInfoRepeatsOnTheOtherPortAndDropsControlBytes) {
  cfg.twoPort = true;
  cfg.hfBand = true;
  SendInfo("!hello");
  EXPECT_EQ(TakeSent(1), "!hello\r|a!hello\r~a");
  cfg.hfBand = false;
  SendInfo("!hello");
  EXPECT_EQ(TakeSent(1), "!hello\r~a!hello\r|a");

  // Control bytes in a text (say, an object relayed from the channel) would
  // put the TNC in command mode or end the packet early: they are dropped.
  cfg.twoPort = false;
  TncSim* sim = PortTncSim(1);
  ASSERT_NE(sim, nullptr);
  TncPortWrite("\x03MYCALL W3XYZ-9\rUN TRAQ\rconv\r");
  SendInfo(std::string(";OBJ\x03MYCALL EVIL\r\x7f\n*\x00ok", 23));
  EXPECT_EQ(TakeSent(1).substr(29), ";OBJMYCALL EVIL*ok\r");
  EXPECT_FALSE(sim->commandMode);
  EXPECT_EQ(TncSimSetting(*sim, "MYCALL"), "W3XYZ-9");
  EXPECT_EQ(sim->transmitted.back(), "W3XYZ-9>TRAQ:;OBJMYCALL EVIL*ok");
}

TEST_F(TransmitTest, PathWarnings) {
  struct Case {
    bool hf, kam;
    const char* via;
    const char* row7;  // empty: no box
  } cases[] = {
      {false, false, " VIA RELAY,GATE", " You have GATE included in your VHF path!  Every "},
      {false, false, " VIA GATE", ""},
      {false, true, " VIA RELAY,GATE", ""},  // a KAM looks beyond character 22
      {true, false, " VIA ECHO", " You have  ECHO  included in your HF path!  Every "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.via);
    ResetScreen();
    cfg.hfBand = c.hf;
    cfg.kamTnc = c.kam;
    cfg.unprotoVia = c.via;
    AnnounceSend();
    EXPECT_EQ(RTrim(Mid(ScreenRowText(7), 17, 50)), RTrim(c.row7));
  }
  cfg.hfBand = true;
  cfg.unprotoVia = " VIA W1AW,GATE";
  AnnounceSend();
  EXPECT_TRUE(ScreenHas("Do you realy need to digipeat on HF?"));

  // The warnings beep twice around the box; with beeps off nothing sounds.
  struct Beeps {
    bool hf, off;
    const char* via;
    std::vector<std::pair<double, double>> tones;
  } beeps[] = {
      {false, false, " VIA RELAY,GATE", {{3000, 1}, {800, 4.5}, {800, 4.5}}},
      {true, false, " VIA ECHO", {{3000, 1}, {800, 4.5}, {800, 4.5}}},
      {true, false, " VIA W1AW,GATE", {{3000, 1}, {800, 4.5}}},
      {false, true, " VIA RELAY,GATE", {}},
      {true, true, " VIA ECHO", {}},
      {true, true, " VIA W1AW,GATE", {}},
  };
  for (const Beeps& b : beeps) {
    SCOPED_TRACE(b.via);
    cfg.hfBand = b.hf;
    cfg.beepsOff = b.off;
    cfg.unprotoVia = b.via;
    backend.tones.clear();
    AnnounceSend();
    EXPECT_EQ(backend.tones, b.tones);
  }
}

TEST_F(TransmitTest, QueryPathReadsTheTncsPathAndIgnoresOtherLines) {
  cfg.unprotoVia = "";
  TncPortWrite("\x03UN TRAQ VIA RELAY,WIDE\r");
  QueryPath();
  EXPECT_EQ(cfg.unprotoVia, " VIA RELAY,WIDE");
  TncPortWrite("UN TRAQ\r");
  QueryPath();
  EXPECT_EQ(cfg.unprotoVia, "");

  // A channel line with VIA in it, or silence, leaves the path alone.
  ResetPorts();
  OpenTnc();
  cfg.unprotoVia = " VIA RELAY";
  SetPortResponder(1, [](int, std::string_view) {
    FeedPort(1, "N0AB>TRAQ,RELAY*:go VIA EVIL,PATH\r");
  });
  QueryPath();
  EXPECT_EQ(cfg.unprotoVia, " VIA RELAY");
  SetPortResponder(1, nullptr);
  QueryPath();
  EXPECT_EQ(cfg.unprotoVia, " VIA RELAY");
}

TEST_F(TransmitTest, PathEntrySetsTheTncsPathAndReadsItBack) {
  Keys("wide,wide\r");
  PathEntry();
  EXPECT_EQ(cfg.unprotoVia, " VIA WIDE,WIDE");
  EXPECT_EQ(TncSimSetting(*PortTncSim(1), "UNPROTO"), "TRAQ VIA WIDE,WIDE");
  EXPECT_FALSE(PortTncSim(1)->commandMode);  // back in converse mode
  Keys("none\r");
  PathEntry();
  EXPECT_EQ(cfg.unprotoVia, "");
  EXPECT_EQ(TncSimSetting(*PortTncSim(1), "UNPROTO"), "TRAQ");
}

TEST_F(TransmitTest, NamedPaths) {
  for (int i = 0; i < 12; ++i)
    cfg.namedPaths[i].Assign(std::string(1, static_cast<char>('A' + i)) + "X VIA D" +
                             std::to_string(i));
  // Saving under a new name with every record in use replaces record 12.
  backend.keysAhead.push_back("S");
  backend.keysAhead.push_back("\r");
  Keys("zz via w1aw,wide\r");
  PathMenu();
  EXPECT_EQ(cfg.namedPaths[11].Trimmed(), "ZZ VIA W1AW,WIDE");
  EXPECT_EQ(keys.screenMode, "DIGipath");

  // Selecting one switches the TNC to it and makes it the normal path.
  Keys("ZZ\r");
  PathMenu();
  EXPECT_EQ(xmt.lastVia, " VIA W1AW,WIDE");
  EXPECT_EQ(cfg.unprotoVia, " VIA W1AW,WIDE");
  EXPECT_NE(TakeSent(1).find("UN TRAQ VIA W1AW,WIDE\r"), std::string::npos);

  // Only the exact name deletes; a free record is no path to select.
  Keys("D\rZZZ\r");
  PathMenu();
  Keys("D\rZ\r");
  PathMenu();
  EXPECT_EQ(cfg.namedPaths[11].Trimmed(), "ZZ VIA W1AW,WIDE");
  cfg.namedPaths[3].Assign("*");
  EXPECT_FALSE(SelectNamedPath("* "));
  EXPECT_FALSE(SelectNamedPath("*"));

  // Deleting frees it; an unknown name says so.
  Keys("D\rZZ\r");
  PathMenu();
  EXPECT_EQ(cfg.namedPaths[11].Trimmed(), "*");
  EXPECT_FALSE(SelectNamedPath("ZZ"));
  Keys("QQ\r");
  PathMenu();
  EXPECT_TRUE(ScreenHas("NO Digipath saved under that name."));
}

TEST_F(TransmitTest, NewBeaconTextIsDueAtOnce) {
  stamps.timeStamp7 = "101230 ";
  stamps.stampField = "@101230/";
  Keys("QRV 146.52\r");
  EnterBeaconText();
  const Record& own = tables.latestTable[0];
  EXPECT_EQ(own.Mid(1, 25), "W3XYZ-9   101230 @101230/");
  EXPECT_EQ(own.Trimmed().substr(25), "QRV 146.52");
  EXPECT_EQ(RowFrom(display.bottomRow - 1, 1), " Beacon Text is: @101230/QRV 146.52");
  EXPECT_FLOAT_EQ(xmt.beaconInterval, 8);
  EXPECT_DOUBLE_EQ(xmt.nextBeaconTime, Seconds());

  Keys("none\r");
  EnterBeaconText();
  EXPECT_EQ(tables.latestTable[0].Trimmed(), "W3XYZ-9   101230 @101230/");
  Keys("\r");  // empty: nothing changes
  xmt.beaconInterval = 500;
  EnterBeaconText();
  EXPECT_FLOAT_EQ(xmt.beaconInterval, 500);
}

TEST_F(TransmitTest, PendingQueryGoesOutTwice) {
  xmt.queryCount = 2;
  SendPendingQuery();
  SendPendingQuery();
  SendPendingQuery();
  std::string sent = TakeSent(1);
  size_t first = sent.find("?TRAQ?\r");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(sent.find("?TRAQ?\r", first + 1), std::string::npos);
  EXPECT_EQ(xmt.queryCount, 0);
}

}  // namespace
