// The own position report: when it is due (first report after the ports
// open, the decay, the cap, forced sends, a change, midnight, slave mode),
// how its text is taken from the own record and stamped, the AMTOR and
// grid-square forms, two-port sending and the beacon-text command.
#include <vector>

#include "core/keys.h"
#include "core/seams.h"
#include "link/link_fixture.h"
#include "symbols/plot.h"

namespace {

struct OwnReportTest : LinkTest {
  void SetUp() override {
    LinkTest::SetUp();
    OpenTnc();
    report.nextPositTime = Seconds() + 100000;  // nothing due unless a case says so
    SetOwn("@101200/3854.20N/07702.10W-");
  }
  void TearDown() override {
    ResetSeams();
    LinkTest::TearDown();
  }
  // Own record from column 18 on.
  static void SetOwn(const std::string& from18) {
    tables.positTable[0].PutField(18, 63, from18);
  }
  static std::string Own18() { return RTrim(tables.positTable[0].Mid(18)); }
  static bool SentReport() {
    for (const std::string& line : SentLines())
      if (line.find("3854.20N/07702.10W") != std::string::npos && line[0] == '@') return true;
    return false;
  }
  // Calls OwnPosit every `step` seconds until `until` seconds have passed
  // and gives the times (from start) at which the report went out.
  std::vector<double> ReportTimes(double until, double step = 0.5) {
    std::vector<double> times;
    double start = Seconds();
    while (Seconds() - start < until) {
      OwnPosit();
      if (SentReport()) times.push_back(Seconds() - start);
      backend.now += step;
    }
    return times;
  }
  static void Due() { report.nextPositTime = Seconds() - 1; }
};

TEST_F(OwnReportTest, FirstReportTwoSecondsAfterTheTncPortOpensThenTheDecay) {
  CloseAll();
  options.tncSim = true;
  OpenPorts();
  double opened = Seconds();
  EXPECT_DOUBLE_EQ(report.nextPositTime, opened + 2);
  TakeSent(1);
  // The periodic step runs the transmit set about every 5 s; the beacon
  // goes out too, but only the own report starts with "@" and the position.
  std::vector<double> times;
  while (Seconds() - opened < 700) {
    TransmitSet();
    if (SentReport()) times.push_back(Seconds() - opened);
    backend.now += 5;
  }
  ASSERT_GE(times.size(), 7u);
  EXPECT_GE(times[0], 2);
  EXPECT_LE(times[0], 2 + 5.5);
  // The report is sent when the step finds it overdue: each gap is the
  // interval plus up to one step (and the pauses of the sending).
  const double gaps[] = {8, 18, 38, 78, 158, 318};
  for (int i = 0; i < 6; ++i) {
    double gap = times[i + 1] - times[i];
    EXPECT_GE(gap, gaps[i]) << "repeat " << i + 1;
    EXPECT_LE(gap, gaps[i] + 6) << "repeat " << i + 1;
  }
}

TEST_F(OwnReportTest, DecayIsCappedByMaxPeriod) {
  struct Case {
    float maxPeriod;
    std::vector<double> gaps;
  };
  const std::vector<Case> cases = {
      {1200, {8, 18, 38, 78, 158, 318, 638, 1200, 1200}},
      {300, {8, 18, 38, 78, 158, 300, 300}},
      {10, {8, 10, 10}},
  };
  for (const Case& c : cases) {
    cfg.maxPeriod = c.maxPeriod;
    report = ReportState{};
    Due();
    double total = 1;
    for (double g : c.gaps) total += g + 1;
    std::vector<double> t = ReportTimes(total);
    ASSERT_EQ(t.size(), c.gaps.size() + 1) << "maxPeriod " << c.maxPeriod;
    for (size_t i = 0; i < c.gaps.size(); ++i) {
      double gap = t[i + 1] - t[i];
      EXPECT_GE(gap, c.gaps[i]) << "maxPeriod " << c.maxPeriod << " repeat " << i + 1;
      EXPECT_LE(gap, c.gaps[i] + 0.8) << "maxPeriod " << c.maxPeriod << " repeat " << i + 1;
    }
    EXPECT_FLOAT_EQ(report.positInterval,
                    std::min<float>(c.maxPeriod, static_cast<float>(c.gaps.back())));
  }
}

TEST_F(OwnReportTest, ReportStepSequenceAndState) {
  AttachTncSim(1, TncSimOptions{});
  TncSim* sim = PortTncSim(1);
  ASSERT_NE(sim, nullptr);
  stamps.stampField = "@101205/";
  stamps.timeStamp = "101205";
  Due();
  OwnPosit();
  // Fixed station: stamped now; the path already is the normal one, so
  // the text goes straight out in converse mode.
  EXPECT_EQ(TakeSent(1), "@101205/3854.20N/07702.10W-\r");
  EXPECT_EQ(tables.positTable[0].Mid(11, 6), "101205");
  ASSERT_FALSE(sim->transmitted.empty());
  EXPECT_TRUE(sim->transmitted.back().ends_with(":@101205/3854.20N/07702.10W-"));
  EXPECT_EQ(report.lastPositText, "@101205/3854.20N/07702.10W-");
  EXPECT_EQ(report.beaconTextCmd, "BT /101205/3854.20N/07702.10W-");
  EXPECT_FLOAT_EQ(report.positInterval, 8);
  EXPECT_DOUBLE_EQ(report.nextPositTime, Seconds() + 8);
  EXPECT_DOUBLE_EQ(report.lastXmtTime, Seconds());
  EXPECT_NEAR(xmt.lastAnnounceTime, Seconds() - 0.2 - 0.02, 1e-6);  // the notice, then the text
  EXPECT_TRUE(ScreenHas(" Sending to TNC "));

  // Not due, not forced: nothing at all.
  OwnPosit();
  EXPECT_EQ(TakeSent(1), "");
  EXPECT_FLOAT_EQ(report.positInterval, 8);

  // Another normal path: the switch comes first (after the pause that lets
  // the last packet go out).
  cfg.unprotoVia = " VIA WIDE2-2";
  Due();
  OwnPosit();
  EXPECT_EQ(TakeSent(1), "\x03UN TRAQ VIA WIDE2-2\rconv\r@101205/3854.20N/07702.10W-\r");
  EXPECT_EQ(xmt.lastVia, " VIA WIDE2-2");
  EXPECT_NE(sim->transmitted.back().find(">TRAQ,WIDE2-2:@101205/3854.20N/07702.10W-"),
            std::string::npos);
  EXPECT_FLOAT_EQ(report.positInterval, 18);
}

TEST_F(OwnReportTest, ForcedReportKeepsItsIntervalButIsCut) {
  Due();
  OwnPosit();
  Due();
  OwnPosit();
  EXPECT_FLOAT_EQ(report.positInterval, 18);
  TakeSent(1);
  // Forced while not due: sent, the interval stays, the next time restarts.
  report.nextPositTime = Seconds() + 500;
  keys.commandKey = "X";
  OwnPosit();
  EXPECT_TRUE(SentReport());
  EXPECT_FLOAT_EQ(report.positInterval, 18);
  EXPECT_DOUBLE_EQ(report.nextPositTime, Seconds() + 18);
  // Forced with an interval above the ceiling: cut, not doubled.
  report.positInterval = 2000;
  OwnPosit();
  EXPECT_FLOAT_EQ(report.positInterval, 1200);
  // The XMT menu's "Posit" forces it the same way.
  keys.commandKey.clear();
  backend.now += 20;
  report.nextPositTime = Seconds() + 500;
  Keys("P");
  XmtMenu();
  EXPECT_TRUE(SentReport());
  EXPECT_FLOAT_EQ(report.positInterval, 1200);
  // A forced changed report restarts at 8 like any change.
  SetOwn("@101200/3854.20N/07702.10W-Forced");
  keys.commandKey = "X";
  OwnPosit();
  EXPECT_FLOAT_EQ(report.positInterval, 8);
}

TEST_F(OwnReportTest, ChangeRestartsAtEightOrTheDevicePeriod) {
  struct Case {
    const char* name;
    void (*device)();
    float interval;
  };
  const std::vector<Case> cases = {
      {"no device", [] {}, 8},
      {"gpsOn", [] { cfg.gpsOn = true; }, 540},
      {"spmMode", [] { cfg.spmMode = true; }, 540},
      {"port2Dev600", [] { cfg.port2Dev600 = true; }, 540},
      {"dfOn", [] { cfg.dfOn = -1; }, 540},
      {"wxOn", [] { cfg.wxOn = true; }, 540},
  };
  for (const Case& c : cases) {
    ResetSettings();
    cfg.maxPeriod = 300;  // the device period is not cut by the ceiling
    report = ReportState{};
    SetOwn("@101200/3854.20N/07702.10W-");
    c.device();
    for (int i = 0; i < 5; ++i) {
      Due();
      OwnPosit();
    }
    EXPECT_FLOAT_EQ(report.positInterval, c.interval == 8 ? 158 : 300) << c.name;
    SetOwn("@101200/3854.20N/07702.10W-Now on the air   ");
    Due();
    OwnPosit();
    EXPECT_FLOAT_EQ(report.positInterval, c.interval) << c.name;
    EXPECT_DOUBLE_EQ(report.nextPositTime, Seconds() + c.interval) << c.name;
    EXPECT_EQ(report.beaconTextCmd, "BT /" + Own18().substr(1)) << c.name;
    EXPECT_EQ(report.lastPositText, Own18()) << c.name;
  }
}

TEST_F(OwnReportTest, WhichDifferencesCountAsAChange) {
  // 63 characters as the report of a full record: stamp 1-7, zone 8,
  // position and symbol 9-27, comment 28-63.
  const std::string base =
      "@101200/3854.20N/07702.10W_090/005g010t072r000p000P000h50b10132";
  ASSERT_EQ(base.size(), 63u);
  auto with = [&](int pos, char c) {
    std::string s = base;
    s[static_cast<size_t>(pos - 1)] = c;
    return s;
  };
  struct Case {
    std::string text;
    bool changed;
  };
  const std::vector<Case> cases = {
      {base, false},
      {with(2, '2'), false},        // day
      {with(7, '9'), false},        // minute
      {with(8, 'z'), true},         // zone character
      {with(20, '3'), true},        // longitude
      {with(41, '9'), true},        // last compared character before the gap
      {with(42, '9'), false},       // 42-52 are not compared
      {with(52, '9'), false},
      {with(53, '9'), true},        // compared again from 53
      {base + "x", true},           // longer
      {base.substr(0, 60), true},   // shorter
      {"", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReportChanged(c.text, base), c.changed) << "'" << c.text << "'";

  // Through the report step: only the stamp moved, so the interval grows.
  SetOwn(base);
  Due();
  OwnPosit();
  EXPECT_FLOAT_EQ(report.positInterval, 8);
  std::string next = with(45, '7');  // and a digit in the uncompared gap
  next.replace(1, 6, "101300");
  SetOwn(next);
  Due();
  OwnPosit();
  EXPECT_FLOAT_EQ(report.positInterval, 18);
}

TEST_F(OwnReportTest, NoPositionYetSendsNothingButTheTimerRuns) {
  tables.positTable[0].PutField(18, 63, "@101200/0000.00N/00000.00W/000/000");
  TakeSent(1);
  Due();
  OwnPosit();
  EXPECT_EQ(TakeSent(1), "");
  EXPECT_DOUBLE_EQ(report.lastXmtTime, 0);
  EXPECT_EQ(report.lastPositText, "@000000/0000.00N/00000.00W/000/000");
  EXPECT_FLOAT_EQ(report.positInterval, 8);
  EXPECT_EQ(report.beaconTextCmd, "BT /000000/0000.00N/00000.00W/000/000");
  Due();
  OwnPosit();
  EXPECT_EQ(TakeSent(1), "");
  EXPECT_FLOAT_EQ(report.positInterval, 18);
}

TEST_F(OwnReportTest, SlaveModeNeverReports) {
  cfg.masterSlave = -1;
  Due();
  ReportState before = report;
  OwnPosit();
  keys.commandKey = "X";
  OwnPosit();
  EXPECT_EQ(TakeSent(1), "");
  EXPECT_EQ(report.nextPositTime, before.nextPositTime);
  EXPECT_EQ(report.positInterval, before.positInterval);
  EXPECT_TRUE(report.lastPositText.empty());
  cfg.masterSlave = 1;  // master reports
  OwnPosit();
  EXPECT_TRUE(SentReport());
}

TEST_F(OwnReportTest, WhenTheTimeStampIsRefreshed) {
  struct Case {
    const char* name;
    std::string from44;  // symbol and comment
    void (*setup)();
    bool stamped;
  };
  const std::vector<Case> cases = {
      {"fixed, no comment", "-", [] {}, true},
      {"fixed with text", "-Home station", [] {}, true},
      {"moving", ">090/035", [] {}, false},
      {"course, speed 000", ">090/000", [] {}, true},
      {"speed with %", ">090/%%%", [] {}, true},
      {"PHG with a speed-like slash", "-PHG/123", [] {}, true},
      {"manual weather, symbol _", "_090/005g010t072", [] {}, false},
      {"weather symbol W", "W", [] {}, false},
      {"automatic weather", "_090/005g010t072(auto)   ", [] {}, true},
      {"moving automatic", ">090/035 (auto)", [] {}, true},
      {"GPS feeds the record", "-", [] { cfg.gpsOn = true; }, false},
      {"SPM feeds the record", "-", [] { cfg.spmMode = true; }, false},
  };
  for (const Case& c : cases) {
    ResetSettings();
    c.setup();
    tables.positTable[0].PutField(11, 6, "090807");
    SetOwn("@090807/3854.20N/07702.10W" + c.from44);
    stamps.timeStamp = "101205";
    stamps.stampField = "@101205/";
    Due();
    OwnPosit();
    EXPECT_EQ(tables.positTable[0].Mid(18, 8), c.stamped ? "@101205/" : "@090807/") << c.name;
    EXPECT_EQ(tables.positTable[0].Mid(11, 6), c.stamped ? "101205" : "090807") << c.name;
    EXPECT_EQ(report.lastPositText, Own18()) << c.name;
  }
}

TEST_F(OwnReportTest, MovingStationIsReplottedOnTheMap) {
  static std::vector<int> drawn;
  drawn.clear();
  seams.drwUnit = [](int index, int mode) {
    drawn.push_back(index * 10 + mode);
    tables.plotState[0] = 99;  // the plot may change it; the step puts it back
  };
  tables.plotState[0] = -1;
  SetOwn("@101200/3854.20N/07702.10W>090/035");
  Due();
  OwnPosit();
  EXPECT_TRUE(drawn.empty());  // not on the map screen
  keys.screenMode = "MAP";
  Due();
  OwnPosit();
  EXPECT_EQ(drawn, std::vector<int>{0});
  EXPECT_FLOAT_EQ(tables.plotState[0], -1);
  SetOwn("@101200/3854.20N/07702.10W-");  // a fixed station is stamped instead
  Due();
  OwnPosit();
  EXPECT_EQ(drawn.size(), 1u);
}

TEST_F(OwnReportTest, TheForms) {
  struct Case {
    const char* name;
    const char* call;
    const char* from18;
    void (*setup)();
    std::string sent;
    const char* btext;
  };
  const std::vector<Case> cases = {
      {"plain", "W3XYZ-9", "@101200/3854.20N/07702.10W>090/035 Mobile   ", [] {},
       "@101200/3854.20N/07702.10W>090/035 Mobile\r", "BT /101200/3854.20N/07702.10W>090/035 Mobile"},
      {"AMTOR north-west", "KB3XYZ-9", "@101200/3854.20N/07702.10W>090/035 Mobile   ",
       [] { cfg.amtorMode = true; },
       std::string("\rTRAQ DE KB3XYZ9/101200/3854.20'07702.10(>090/035 Mobile") + '\x03' + 'T' +
           '\x03' + 'E',
       "BT /101200/3854.20N/07702.10W>090/035 Mobile"},
      {"AMTOR south-east", "VK2ABC", "@101200/3351.00S/15112.00E-", [] { cfg.amtorMode = true; },
       std::string("\rTRAQ DE VK2ABC /101200/3351.00,15112.00)-") + '\x03' + 'T' + '\x03' + 'E',
       "BT /101200/3351.00S/15112.00E-"},
      {"grid square", "W3XYZ-9", "@FM18lv]3854.20N/07702.10W-Grid text   ",
       [] { cfg.gridSquareMode = true; }, "@FM18lv]Grid text\r", "BT /FM18lv]Grid text"},
      {"two ports on HF", "W3XYZ-9", "@101200z3854.20N/07702.10W-",
       [] { cfg.twoPort = true; cfg.hfBand = true; },
       "@101200z3854.20N/07702.10W-\r|a@101200z3854.20N/07702.10W-\r~a",
       "BT /101200z3854.20N/07702.10W-"},
      {"two ports on VHF", "W3XYZ-9", "@101200/3854.20N/07702.10W-", [] { cfg.twoPort = true; },
       "@101200/3854.20N/07702.10W-\r~a@101200/3854.20N/07702.10W-\r|a",
       "BT /101200/3854.20N/07702.10W-"},
  };
  for (const Case& c : cases) {
    ResetSettings();
    cfg.unprotoVia = xmt.lastVia;  // no path switch in the way
    c.setup();
    report = ReportState{};
    tables.positTable[0].PutField(1, 9, c.call);
    SetOwn(c.from18);
    tables.positTable[0].PutField(11, 6, "101200");
    stamps.stampField = Mid(c.from18, 1, 8);  // the stamp the record already holds
    TakeSent(1);
    Due();
    OwnPosit();
    EXPECT_EQ(TakeSent(1), c.sent) << c.name;
    EXPECT_EQ(report.beaconTextCmd, c.btext) << c.name;
    EXPECT_DOUBLE_EQ(report.lastXmtTime, Seconds()) << c.name;
  }
}

TEST_F(OwnReportTest, ControlBytesInTheRecordDoNotReachTheTncInAmtorForm) {
  cfg.amtorMode = true;
  tables.positTable[0].PutField(1, 9, "KB3XYZ-9");
  SetOwn("@101200/3854.20N/07702.10W-Hi\x03there");
  Due();
  OwnPosit();
  EXPECT_EQ(TakeSent(1), std::string("\rTRAQ DE KB3XYZ9/000000/3854.20'07702.10(-Hithere") +
                             '\x03' + 'T' + '\x03' + 'E');
}

TEST_F(OwnReportTest, BeaconStepSendsThePendingBeaconTextCommand) {
  AttachTncSim(1, TncSimOptions{});
  Due();
  OwnPosit();
  TakeSent(1);
  xmt.nextBeaconTime = Seconds() - 1;
  BeaconStep();
  EXPECT_NE(TakeSent(1).find("D\rBT /000000/3854.20N/07702.10W-\r"), std::string::npos);
  EXPECT_TRUE(report.beaconTextCmd.empty());
  // An unchanged report leaves no new command.
  Due();
  OwnPosit();
  EXPECT_TRUE(report.beaconTextCmd.empty());
}

TEST_F(OwnReportTest, MidnightRestartsTheReportTimer) {
  Due();
  OwnPosit();
  report.positInterval = 78;
  backend.SetLocal(2026, 3, 10, 23, 59, 50);
  report.nextPositTime = Seconds() + 78;  // 86468: a time of day never reached
  xmt.nextBeaconTime = 1e9;
  TransmitSet();
  backend.SetLocal(2026, 3, 11, 0, 0, 5);
  TakeSent(1);
  TransmitSet();
  EXPECT_DOUBLE_EQ(report.nextPositTime, 78);
  EXPECT_FALSE(SentReport());
  backend.SetLocal(2026, 3, 11, 0, 1, 20);
  TransmitSet();
  EXPECT_TRUE(SentReport());
  EXPECT_FLOAT_EQ(report.positInterval, 158);
}

TEST_F(OwnReportTest, UtcStampOnHf) {
  struct Case {
    int day, hour, minute;
    const char* field;
  };
  const std::vector<Case> cases = {
      {10, 23, 30, "@110430z"},  // hour 28 -> 04 of the next day
      {10, 19, 15, "@110015z"},  // hour 24 -> 00 of the next day
      {10, 12, 0, "@101700z"},
  };
  cfg.hfBand = true;
  cfg.zoneOffset = -5;
  for (const Case& c : cases) {
    backend.SetLocal(2026, 3, c.day, c.hour, c.minute, 0);
    MakeTimeStamp();
    Due();
    OwnPosit();
    EXPECT_EQ(TakeSent(1), std::string(c.field) + "3854.20N/07702.10W-\r") << c.field;
  }
}

}  // namespace
