// The status displays: countdowns, timer area, status bar, settings line,
// the row layouts and the two-page clear.
#include "config_fixture.h"
#include "core/display.h"
#include "core/key_commands.h"
#include "core/keys.h"
#include "symbols/plot.h"
#include "transmit/channel_modes.h"

namespace {

// ConfigTest::SetUp must run first, because the TNC flag is set on top of the state it prepares. A
// TNC is on by default since the countdowns depend on it and the status bar turns transmission off
// without one. Table loops that need it set it again after ResetSettings.
struct StatusTest : ConfigTest {
  void SetUp() override {
    ConfigTest::SetUp();
    cfg.tncOn = true;
  }
  // Row gives all 80 columns, so the expected text is filled with blanks. A comparison then also
  // fails on stray characters behind the text.
  static std::string Padded(const std::string& text) { return PadTo(text, 80); }
  // Each call reads the clock again, yet DigipeatCheckOncePerTransmission compares times exactly.
  // That works only while the clock stands still during a test.
  double Now() { return Seconds(); }
};

// Below 60 the seconds are shown, below 600 the whole minutes rounded down (250 / 60 gives "4m",
// 599 / 60 gives "9m"), and from 600 on just ">9". The text therefore never needs more than two
// columns here.
TEST_F(StatusTest, CountdownForms) {
  struct {
    double seconds;
    const char* text;
  } cases[] = {{45, "45"}, {7, "7"},    {9, "9"},     {0, "0"},     {59, "59"}, {60, "1m"},
               {125, "2m"}, {250, "4m"}, {599, "9m"}, {600, ">9"}, {5000, ">9"}};
  for (auto& c : cases) EXPECT_EQ(CountdownText(c.seconds), c.text) << c.seconds;
}

// Capitals mean on and small letters off. Cases with two settings fix which one wins in a shared
// field: FREQ shows over WX even with CW off, and in the beacon field *DX* beats GDSQ, GDSQ beats
// othr, and othr beats *SPCL*. The long path is cut so that the row ends at column 79: 51 columns
// of fields and 28 of path.
TEST_F(StatusTest, StatusBarTexts) {
  struct Case {
    std::function<void()> set;
    const char* row;
  } cases[] = {
      {[] {}, " XMT | LOG | UP | DR | cw |PFL| BCNS |   VHF |FADE|VIA RELAY"},
      {[] { cfg.qrtMode = true; cfg.logOn = false; },
       " XMT | QRT | UP | DR | cw |PFL| BCNS |   VHF |FADE|VIA RELAY"},
      {[] { cfg.autoXmt = false; cfg.logOn = false; cfg.uplinksOn = false; cfg.deadReckoning = false; },
       " xmt | log | up | dr | cw |PFL| BCNS |   VHF |FADE|VIA RELAY"},
      {[] { cfg.cwOn = true; }, " XMT | LOG | UP | DR | CW |PFL| BCNS |   VHF |FADE|VIA RELAY"},
      {[] { cfg.cwOn = true; cfg.useWxSymbols = true; },
       " XMT | LOG | UP | DR | WX |PFL| BCNS |   VHF |FADE|VIA RELAY"},
      {[] { cfg.useWxSymbols = true; cfg.cwDxFreq = true; },
       " XMT | LOG | UP | DR |FREQ|PFL| BCNS |   VHF |FADE|VIA RELAY"},
      {[] { cfg.posFilter = true; cfg.ignoreMode = true; },
       " XMT | LOG | UP | DR | cw |pfl|*SPCL*|   VHF |FADE|VIA RELAY"},
      {[] { cfg.otherBcnsFilter = false; cfg.ignoreMode = true; },
       " XMT | LOG | UP | DR | cw |PFL| othr |   VHF |FADE|VIA RELAY"},
      {[] { cfg.gdsqFilter = true; cfg.otherBcnsFilter = false; },
       " XMT | LOG | UP | DR | cw |PFL| GDSQ |   VHF |FADE|VIA RELAY"},
      {[] { cfg.dxMode = true; cfg.gdsqFilter = true; },
       " XMT | LOG | UP | DR | cw |PFL| *DX* |   VHF |FADE|VIA RELAY"},
      {[] { cfg.twoPort = true; cfg.hfBand = true; plot.fadeOn = false; cfg.unprotoVia = ""; },
       " XMT | LOG | UP | DR | cw |PFL| BCNS | 2*HF  |fade|"},
      {[] { cfg.unprotoVia = " VIA WIDE2-2,WIDE3-3,RELAY,GATE,ECHO"; },
       " XMT | LOG | UP | DR | cw |PFL| BCNS |   VHF |FADE|VIA WIDE2-2,WIDE3-3,RELAY,GA"},
  };
  for (auto& c : cases) {
    ResetSettings();
    cfg.tncOn = true;
    // The fade flag lives in plot, not in cfg, so it is set by hand. Otherwise the two-port case,
    // which turns it off, would leave "fade" in the row of the next case.
    plot.fadeOn = true;
    c.set();
    StatusBar();
    EXPECT_EQ(Row(24), Padded(c.row));
  }
  // The frame is light red around the prompt row.
  EXPECT_EQ(Point(0, 14 * 23), 12);
  EXPECT_EQ(Point(639, 14 * 24 - 1), 12);
}

// StatusBar does more than draw here: without a TNC it clears cfg.autoXmt itself, so the setting
// stays off after the call.
TEST_F(StatusTest, StatusBarWithoutTncTurnsTransmissionOff) {
  cfg.tncOn = false;
  cfg.autoXmt = true;
  StatusBar();
  EXPECT_FALSE(cfg.autoXmt);
  EXPECT_EQ(Left(Row(24), 5), " xmt ");
}

// The second field has room for one device, so the paired cases fix the order: OFF replaces GPS
// when both flags are set, and STRTS beats GPS. DFS has a field of its own and appears beside DF.
// In the junk field DIRECT wins over JUNK.
TEST_F(StatusTest, SettingsLineTexts) {
  struct Case {
    std::function<void()> set;
    const char* row;
  } cases[] = {
      {[] {}, "     | TNC | ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS "},
      {[] { cfg.gpsOn = true; }, "     | GPS | ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS "},
      {[] { cfg.gpsOn = true; cfg.offGps = true; },
       "     | OFF | ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS "},
      {[] { cfg.wxOn = true; }, "     | WX  | ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS "},
      {[] { cfg.mouseOn = true; }, "     | T/M | ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS "},
      {[] { cfg.dfOn = 99; cfg.dfspMode = true; },
       " DFS | DF  | ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS "},
      {[] { cfg.hspMode = true; }, "     | hsp | ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS "},
      {[] { cfg.hspMode = true; cfg.spmMode = true; },
       "     | HSP | ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS "},
      {[] { cfg.streetsOut = true; cfg.gpsOn = true; },
       "     |STRTS| ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS "},
      {[] { cfg.arnavOn = true; }, "     |ARNAV| ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS "},
      {[] { cfg.otherDev = true; }, "     |DLRME| ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS "},
      {[] {
         loop.screenSaverOn = true;
         cfg.cwSpeed = 5;
         cfg.hfGateFilter = true;
         cfg.junkFilter = true;
         cfg.dgpsOpt = true;
         cfg.alias = "ECHO/RELAY";
         // Only the part behind the point reaches the row, here "EU" filled to three columns.
         cfg.mapListName = "MAPLIST.EU";
         cfg.beepsOff = true;
       },
       "     | TNC | SCRNSVR | 5 |GFL| JUNK | 30/540|DGPS|MYA ECHO/RELAY | EU  | beeps "},
      {[] { cfg.directFilter = true; cfg.junkFilter = true; cfg.devRefresh = 5; cfg.devXmt = 1800; },
       "     | TNC | ScrnSvr | 15 |gfl|DIRECT| 5/1800|dgps|MYA RELAY      | USA | BEEPS "},
  };
  for (auto& c : cases) {
    ResetSettings();
    // The screen saver flag belongs to loop, so it is put back separately. The case that sets it
    // would otherwise leave SCRNSVR in capitals for the next one.
    loop.screenSaverOn = false;
    cfg.tncOn = true;
    c.set();
    SettingsLine();
    EXPECT_EQ(Row(23), Padded(c.row));
    // The status bar is drawn with it.
    EXPECT_EQ(Left(Row(24), 5), " XMT ");
  }
  EXPECT_EQ(Point(0, 14 * 22 - 1), 12);
}

// A shorter settings line replaces a longer one whole: nothing of the
// longer one stays at the end of the row.
TEST_F(StatusTest, AShorterSettingsLineClearsTheRestOfItsRow) {
  cfg.tncOn = true;
  cfg.devRefresh = 5;
  cfg.devXmt = 1800;
  SettingsLine();
  EXPECT_EQ(Row(23), Padded("     | TNC | ScrnSvr | 15 |gfl| junk | 5/1800|dgps|MYA RELAY      | USA | BEEPS "));
  // Numbers are not padded: 1800 to 10 saves two columns and a speed of 15 to 5 one more. The row
  // ends three columns earlier, and without clearing, the old "PS" of BEEPS would remain.
  cfg.devXmt = 10;
  cfg.cwSpeed = 5;
  SettingsLine();
  EXPECT_EQ(Row(23), Padded("     | TNC | ScrnSvr | 5 |gfl| junk | 5/10|dgps|MYA RELAY      | USA | BEEPS "));
}

TEST_F(StatusTest, TimerAreaCountdownsAndFrame) {
  // The fraction is dropped, so 45.5 seconds show as B45, and 125 seconds show as P2m.
  xmt.nextBeaconTime = Now() + 45.5;
  report.nextPositTime = Now() + 125;
  TimerArea();
  EXPECT_EQ(RowFrom(1, 52), "At 1200  ToGo:B45 P2m");
  EXPECT_EQ(Point(404, 0), 12);

  // A pending object adds a third countdown, and 700 seconds give O>9. With transmission off,
  // "OFF!" takes the place of "ToGo:" but the countdowns stay.
  objects.objPending = true;
  objects.nextObjTime = Now() + 700;
  cfg.autoXmt = false;
  cfg.utcClock = true;
  TimerArea();
  EXPECT_EQ(RowFrom(1, 52), "At 1200z OFF! B45 P2m O>9");
  EXPECT_EQ(Point(404, 0), 13);

  // The scheduled times are still set, so the missing TNC is what hides countdowns and frame. The
  // screen is blanked first because the old frame colour at the tested point would otherwise
  // remain.
  ResetScreen();
  cfg.tncOn = false;
  cfg.utcClock = false;
  TimerArea();
  EXPECT_EQ(RowFrom(1, 52), "At 1200");
  EXPECT_EQ(Point(404, 0), 0);
}

TEST_F(StatusTest, TimerAreaNotices) {
  // Index 0 already counts as a tracked station, so a check for nonzero would lose the notice.
  tables.trackedIndex = 0;
  cfg.timeSync = true;
  TimerArea();
  // The GPS-time notice comes last and covers the start of the tracking one.
  EXPECT_EQ(Mid(Row(1), 17, 30), " WAITING FOR NEXT GPS TIME... ");

  ResetScreen();
  cfg.timeSync = false;
  TimerArea();
  EXPECT_EQ(Mid(Row(1), 23, 23), " AUTO-TRACK MODE IS ON ");
  EXPECT_EQ(Point(354, 5), 14);
}

// Cases with two modes fix the order: AMTOR over DXclustr, IGNORE over the grid square mode, NMEA
// LOG over the master setting, Alt-NET over ARMED.
TEST_F(StatusTest, ModeBoxShowsTheLastModeThatApplies) {
  struct Case {
    std::function<void()> set;
    const char* text;  // row 2 from column 54, "" for no box
  } cases[] = {
      {[] {}, ""},
      {[] { cfg.dxMode = true; }, " Mode is set to  DXclustr"},
      {[] { cfg.dxMode = cfg.amtorMode = true; }, " Mode is set to  AMTOR"},
      {[] { cfg.gridSquareMode = cfg.ignoreMode = true; }, " Mode is set to  IGNORE"},
      {[] { cfg.masterSlave = -1; }, " Mode is set to  SLAVE"},
      {[] { cfg.masterSlave = 1; cfg.nmeaLogOn = true; }, " Mode is set to  NMEA LOG"},
      {[] { modes.spaceMode = true; }, " Mode is set to  ARMED !"},
      {[] { modes.spaceMode = modes.spaceSuccess = true; }, " Mode is set to  SUCCESS"},
      {[] { modes.spaceMode = cfg.altNetMode = true; }, " Mode is set to  Alt-NET"},
      {[] { modes.mscatterMode = true; modes.mscatterSector = 2; modes.mscatterDuty = 33; },
       "MScat Sectr 2 33% Secs 00"},
  };
  for (auto& c : cases) {
    // The cases change cfg as well as modes, and a drawn box stays on screen. All three resets are
    // needed, or a leftover mode could outrank the one being checked.
    ResetSettings();
    ResetLoopState();
    ResetScreen();
    c.set();
    TimerArea();
    EXPECT_EQ(RowFrom(2, 54), c.text);
    EXPECT_EQ(Point(424, 20), std::string(c.text).empty() ? 0 : 14) << c.text;
  }
}

TEST_F(StatusTest, DigipeatCheckOncePerTransmission) {
  xmt.lastVia = " VIA RELAY";
  xmt.lastAnnounceTime = Now() - 20;
  decode.lastDigiTime = 0;
  TimerArea();
  EXPECT_EQ(RTrim(Row(25)), " TRAQ did not see a DIGIpeat of your last packet...");
  // The check marks itself done by moving the announce time 900 seconds ahead, which keeps the
  // second call quiet.
  EXPECT_EQ(xmt.lastAnnounceTime, Now() + 900);

  // Not again before the next transmission.
  ResetScreen();
  TimerArea();
  EXPECT_EQ(RTrim(Row(25)), "");

  // Heard back recently, or a GATE path, or meteor scatter: no warning.
  struct Case {
    const char* via;
    double digiAgo;
    bool mscatter;
    // Tells a check that ran and found nothing wrong from one that was skipped. A digipeat 10
    // seconds ago is later than the packet sent 20 seconds ago, so the time moves without a
    // warning. With a GATE path or no path the time stays as it was.
    bool moves;
  } cases[] = {{" VIA RELAY", 10, false, true},
               {" VIA GATE,RELAY", 100, false, false},
               {"", 100, false, false},
               {" VIA WIDE", 100, true, true}};
  for (auto& c : cases) {
    ResetScreen();
    xmt.lastVia = c.via;
    xmt.lastAnnounceTime = Now() - 20;
    decode.lastDigiTime = Now() - c.digiAgo;
    modes.mscatterMode = c.mscatter;
    TimerArea();
    EXPECT_EQ(RTrim(Row(25)), "") << c.via;
    EXPECT_EQ(xmt.lastAnnounceTime == Now() + 900, c.moves) << c.via;
  }
}

TEST_F(StatusTest, RowToggleOn43RowsMovesTheFramedRows) {
  display.screenRows = 43;
  // Function key codes are consecutive, so three below F10 is F7.
  HandleKey(ExtKey(kKeyF10 - 3));  // F7
  EXPECT_EQ(display.bottomRow, 43);
  EXPECT_EQ(display.rowHeight, 8);
  EXPECT_EQ(screen.textRows, 43);
  EXPECT_FALSE(mapDraw.mapPageValid);
  EXPECT_EQ(RTrim(Row(15)),
            "         HIGH RESOLUTION 43 LINE MODE.  Hit any TRAQ command to continue...");
  EXPECT_EQ(layout.topEdge[5], 40);
  EXPECT_EQ(layout.aboveInput7, 8 * 36);
  EXPECT_EQ(layout.aboveInput6, 8 * 37);
  EXPECT_EQ(layout.aboveInput4, 8 * 39);
  // A row's top is (row - 1) times its height, so input, prompt and menu start at rows 41, 42 and
  // 43, the last three. Each frame bottom lies one pixel above the next row's top, for example 8 *
  // 42 - 1 = 335.
  EXPECT_EQ(layout.inputTop, 8 * 40);
  EXPECT_EQ(layout.promptTop, 8 * 41);
  EXPECT_EQ(layout.menuTop, 8 * 42);
  EXPECT_EQ(layout.promptFrameBottom, 8 * 42 - 1);
  EXPECT_EQ(layout.menuFrameBottom, 8 * 43 - 1);

  // Both lines follow the bottom row: they sit two and one rows above it, on 41 and 42 here as on
  // 23 and 24 with 25 rows.
  SettingsLine();
  EXPECT_EQ(Left(Row(41), 11), "     | TNC ");
  EXPECT_EQ(Left(Row(42), 5), " XMT ");
  EXPECT_EQ(Point(0, 8 * 41), 12);
  // The Enter has to be waiting before MenuPrompt asks for a key; it leaves the command key empty.
  TypeKey("\r");
  MenuPrompt("TEST");
  EXPECT_EQ(keys.commandKey, "");
  ClearInputArea();
  EXPECT_EQ(screen.cursorRow, 41);

  HandleKey(ExtKey(kKeyF10 - 3));
  EXPECT_EQ(display.bottomRow, 25);
  EXPECT_EQ(display.rowHeight, 14);
  EXPECT_EQ(screen.textRows, 25);
  EXPECT_EQ(layout.menuTop, 14 * 24);
}

TEST_F(StatusTest, RowToggleWithout43RowsChangesNothing) {
  display.screenRows = 25;
  // Set beforehand so that a toggle which wrongly dropped the map page would be noticed.
  mapDraw.mapPageValid = true;
  HandleKey(ExtKey(kKeyF10 - 3));
  EXPECT_EQ(display.bottomRow, 25);
  EXPECT_EQ(display.rowHeight, 14);
  EXPECT_TRUE(mapDraw.mapPageValid);
  EXPECT_EQ(RTrim(Row(15)), "");
}

TEST_F(StatusTest, ClearScreenShowsTheClearedFirstPage) {
  display.twoPages = 1;
  SetPages(1, 1);
  display.shownPage = 1;
  Locate(3, 1);
  Print("on page one");
  // Page zero now takes the drawing while page one stays in view. Both hold text in row 3, so
  // clearing only the visible page would leave "on page zero" to be found after the switch.
  SetPages(0, 1);
  Locate(3, 1);
  Print("on page zero");
  ClearScreen();
  EXPECT_EQ(screen.showPage, 0);
  EXPECT_EQ(screen.drawPage, 0);
  EXPECT_EQ(display.shownPage, 0);
  EXPECT_EQ(RTrim(Row(3)), "");
}

}  // namespace
