// The SETUP and CONTROLS menu trees and the POSrate questions.
#include "config_fixture.h"
#include "core/display.h"
#include "core/recover.h"
#include "sources/nmea.h"
#include "symbols/plot.h"
#include "transmit/channel_modes.h"
#include "transmit/objects.h"

namespace {

struct SetupTest : ConfigTest {
  // The key string that opens the SETUP menu, in the form HandleKey expects.
  std::string AltS() const { return Alt('S'); }
  // Runs a key with the letters of its menus answered in turn.
  void Choose(const std::string& key, std::initializer_list<std::string> letters) {
    // The letters are queued before the key is handled, because the menus read them during that
    // call.
    for (const std::string& l : letters) strict.keysAhead.push_back(l);
    HandleKey(key);
  }
};

// The value before the first press is read and not assumed, so the cases hold whatever the
// defaults are: the first press must invert it and the second must bring it back.
TEST_F(SetupTest, TogglesGoBackAndForth) {
  cfg.tncOn = true;
  // The value is a function so that the setting is read anew after each press. A plain bool in the
  // table would freeze the state at the time the table was built.
  struct Case {
    std::string key;
    std::vector<std::string> letters;
    std::function<bool()> value;
  };
  std::string s = AltS();
  Case cases[] = {
      {"C", {"k"}, [] { return cfg.metric; }},
      {"C", {"d"}, [] { return cfg.deadReckoning; }},
      {"C", {"l"}, [] { return cfg.logOn; }},
      {"C", {"u"}, [] { return cfg.uplinksOn; }},
      {"C", {"x"}, [] { return cfg.autoXmt; }},
      {"C", {"f", "d"}, [] { return cfg.directFilter; }},
      {"C", {"f", "g"}, [] { return cfg.gdsqFilter; }},
      {"C", {"f", "p"}, [] { return cfg.posFilter; }},
      {"C", {"f", "h"}, [] { return cfg.hfGateFilter; }},
      {"C", {"f", "j"}, [] { return cfg.junkFilter; }},
      {"C", {"f", "f"}, [] { return plot.fadeOn; }},
      {"C", {"b", "2"}, [] { return cfg.twoPort; }},
      {s, {"o", "s"}, [] { return loop.screenSaverOn; }},
      {s, {"o", "b"}, [] { return cfg.beepsOff; }},
      {s, {"o", "d"}, [] { return cfg.dfspMode; }},
      {s, {"o", "g"}, [] { return cfg.gameMode; }},
      {s, {"m", "a"}, [] { return cfg.amtorMode; }},
      {s, {"m", "n"}, [] { return cfg.altNetMode; }},
      {s, {"m", "i"}, [] { return cfg.ignoreMode; }},
      {s, {"g", "d"}, [] { return cfg.dgpsOpt; }},
      {s, {"g", "g"}, [] { return cfg.ggaOpt; }},
      {s, {"g", "o"}, [] { return cfg.offGps; }},
  };
  for (auto& c : cases) {
    bool before = c.value();
    for (int round = 1; round <= 2; ++round) {
      for (const std::string& l : c.letters) strict.keysAhead.push_back(l);
      HandleKey(c.key);
      EXPECT_EQ(c.value(), round == 1 ? !before : before) << c.key << " " << c.letters.back();
    }
  }
}

// Unlike the toggles above, these choices leave their setting on when repeated: "a" is chosen at
// the start and again at the end, and arnavOn is still true.
TEST_F(SetupTest, SwitchesThatOnlySetOn) {
  std::string s = AltS();
  Choose(s, {"g", "a"});
  Choose(s, {"g", "k"});
  Choose(s, {"g", "t"});
  Choose(s, {"m", "o"});
  Choose(s, {"m", "p"});
  Choose(s, {"g", "a"});
  EXPECT_TRUE(cfg.arnavOn && cfg.streetsOut && cfg.timeSync && cfg.otherDev && cfg.pdcMode);
  // HSP turns on spmMode as well and brings the transmit period to 180.
  Choose(s, {"g", "h"});
  EXPECT_TRUE(cfg.hspMode && cfg.spmMode);
  EXPECT_EQ(cfg.devXmt, 180);
  // Both values are moved away from what HSP left, so that the SPM choice has to set them itself.
  cfg.spmMode = false;
  cfg.devXmt = 540;
  strict.keysAhead = {"s"};
  EXPECT_EQ(GpsOptionsMenu(), "");
  EXPECT_TRUE(cfg.spmMode);
  EXPECT_EQ(cfg.devXmt, 180);
}

TEST_F(SetupTest, ControlsAndSetupRedrawTheSettingsLine) {
  cfg.tncOn = true;
  // Return chooses nothing, yet the settings rows 23 and 24 are drawn all the same. The "q" below
  // does the same for SETUP.
  Choose("C", {"\r"});
  EXPECT_EQ(Left(Row(23), 11), "     | TNC ");
  EXPECT_EQ(Left(Row(24), 5), " XMT ");
  ResetScreen();
  Choose(AltS(), {"q"});
  EXPECT_EQ(Left(Row(23), 11), "     | TNC ");
  EXPECT_EQ(RTrim(Row(25)), "");
  // ControlsMenu returns the letter of its last menu.
  strict.keysAhead = {"f", "p"};
  // The letter comes back in upper case and from the innermost menu: "f" then "p" gives "P", not
  // "F".
  EXPECT_EQ(ControlsMenu(), "P");
  strict.keysAhead = {"k"};
  EXPECT_EQ(ControlsMenu(), "K");
}

// Some filter choices change more than their own flag: Other/BCNS also ends DX mode, and turning
// fading off notes the time at which it happened.
TEST_F(SetupTest, FilterSideEffects) {
  cfg.dxMode = true;
  cfg.otherBcnsFilter = true;
  Choose("C", {"f", "o"});
  EXPECT_FALSE(cfg.otherBcnsFilter);
  EXPECT_FALSE(cfg.dxMode);

  // The clock is moved first, so that a fadeOffTime left from earlier cannot equal the current
  // time by accident.
  strict.now += 100;
  plot.fadeOn = true;
  Choose("C", {"f", "f"});
  EXPECT_FALSE(plot.fadeOn);
  EXPECT_EQ(plot.fadeOffTime, Seconds());
}

TEST_F(SetupTest, JunkFilterWarning) {
  // FiltersMenu is called directly, so the "f" that leads to it from CONTROLS is not needed.
  strict.keysAhead = {"j"};
  FiltersMenu();
  EXPECT_EQ(RTrim(Row(23)),
            " The JUNK filter will slow packet processing.  May be a problem on slow PC's...");
}

// Turning DX mode on also turns CW on, takes the Other/BCNS filter off, shows the world view and
// empties the headers of the latest stations. Turning it off undoes the switches and the view, but
// brings no headers back.
TEST_F(SetupTest, DxModeWorldViewAndBack) {
  // The home view differs from the view set below it, so the end of the test can tell which of the
  // two is restored.
  view.homeView = SavedView{42, 71, 64};
  view.viewLat = 30;
  view.viewLon = 90;
  view.range = 4;
  // The count limits the clearing: slots 1 and 2 are emptied, and slot 3 lies beyond it and keeps
  // its text.
  tables.latestCount = 2;
  tables.headerTable[1].Assign("K1AAA>APRS,RELAY*:");
  tables.headerTable[2].Assign("K1BBB>APRS:");
  tables.headerTable[3].Assign("kept");
  std::string s = AltS();
  Choose(s, {"m", "d"});
  EXPECT_TRUE(cfg.dxMode && cfg.cwOn);
  EXPECT_FALSE(cfg.otherBcnsFilter);
  EXPECT_EQ(view.viewLat, 15);
  EXPECT_EQ(view.viewLon, 0);
  EXPECT_EQ(view.range, 8192);
  EXPECT_TRUE(tables.headerTable[1].IsEmpty());
  EXPECT_TRUE(tables.headerTable[2].IsEmpty());
  EXPECT_EQ(tables.headerTable[3].Trimmed(), "kept");
  Choose(s, {"m", "d"});
  EXPECT_FALSE(cfg.dxMode || cfg.cwOn);
  EXPECT_TRUE(cfg.otherBcnsFilter);
  // The configured view, not the one before.
  EXPECT_EQ(view.viewLat, 42);
  EXPECT_EQ(view.viewLon, 71);
  EXPECT_EQ(view.range, 64);
}

// Grid square and space mode put the GdSq filter on and Other/BCNS off, and leaving them reverses
// both. ModesMenu is called directly where its return value matters.
TEST_F(SetupTest, ModesAndTheirFilters) {
  std::string s = AltS();
  // Grid squares: the POSITS list is to be shown.
  strict.keysAhead = {"g"};
  EXPECT_EQ(ModesMenu(), "DoPos");
  EXPECT_TRUE(cfg.gridSquareMode && cfg.gdsqFilter);
  EXPECT_FALSE(cfg.otherBcnsFilter);
  strict.keysAhead = {"g"};
  ModesMenu();
  EXPECT_FALSE(cfg.gridSquareMode || cfg.gdsqFilter);
  EXPECT_TRUE(cfg.otherBcnsFilter);

  // This is the state DX mode leaves behind, set by hand, so that Ignore has to end DX mode and
  // bring the Other/BCNS filter back.
  cfg.dxMode = true;
  cfg.otherBcnsFilter = false;
  Choose(s, {"m", "i"});
  EXPECT_TRUE(cfg.ignoreMode);
  EXPECT_FALSE(cfg.dxMode);
  EXPECT_TRUE(cfg.otherBcnsFilter);

  // A success left from an earlier run must not survive the start of space mode.
  modes.spaceSuccess = true;
  Choose(s, {"m", "s"});
  EXPECT_TRUE(modes.spaceMode && cfg.gdsqFilter);
  EXPECT_FALSE(cfg.otherBcnsFilter || modes.spaceSuccess);
  Choose(s, {"m", "s"});
  EXPECT_FALSE(modes.spaceMode || cfg.gdsqFilter);
  EXPECT_TRUE(cfg.otherBcnsFilter);
}

// The two letters are not mirror images. "v" moves 0 to -1 and brings both -1 and 1 back to 0,
// while "m" switches between 0 and 1 but leaves -1 alone. From -1 it therefore takes "v" and then
// "m" to reach 1.
TEST_F(SetupTest, MasterAndSlave) {
  struct {
    float before;
    const char* letter;
    float after;
  } cases[] = {{0, "v", -1}, {-1, "v", 0}, {1, "v", 0},
               {0, "m", 1},  {1, "m", 0},  {-1, "m", -1}};
  for (auto& c : cases) {
    cfg.masterSlave = c.before;
    strict.keysAhead = {c.letter};
    ModesMenu();
    EXPECT_EQ(cfg.masterSlave, c.after) << c.before << c.letter;
  }
}

TEST_F(SetupTest, GameModeOffResetsTheMoves) {
  objects.moveNo = 4;
  objects.hisMove = 3;
  strict.keysAhead = {"g"};
  OtherSetupMenu();
  // The first "g" turns the game on and keeps the moves. The second turns it off and clears them.
  EXPECT_EQ(objects.moveNo, 4);
  strict.keysAhead = {"g"};
  OtherSetupMenu();
  EXPECT_EQ(objects.moveNo, 0);
  EXPECT_EQ(objects.hisMove, 0);
}

// Headings up to 90 become '0' to '9', one step per ten degrees. Above that the expected values
// fit 55 + heading/10 rounded to a character code, a half going down: 100 gives 65, 'A'; 275 gives
// 82.5, so 82, 'R'; 359 gives 90.9, so 91, '['. -90 is treated as 270 and 720 as 0.
TEST_F(SetupTest, MeteorScatterCharacters) {
  struct {
    double heading;
    char c;
  } headings[] = {{0, '0'}, {90, '9'}, {95, '@'}, {100, 'A'}, {275, 'R'}, {359, '['},
                  {-90, 'R'}, {720, '0'}};
  for (auto& h : headings) EXPECT_EQ(HeadingCharacter(h.heading), h.c) << h.heading;
  // The power always has to fit one digit, so the result is held between '1' and '9': zero and
  // negative watts give '1', and 1e30 gives '9'.
  struct {
    double watts;
    char c;
  } powers[] = {{10, '1'}, {0, '1'}, {-5, '1'}, {250, '5'}, {2000, '9'}, {1e30, '9'}};
  for (auto& p : powers) EXPECT_EQ(PowerCharacter(p.watts), p.c) << p.watts;
}

// Sectors run NE=1, SE=2, SW=3 and NW=4, as the question in the dialog below lists them. The last
// case lies near the middle and shows that 38 degrees north still counts as south and 95 degrees
// west as east.
TEST_F(SetupTest, SectorFromTheOwnPosition) {
  struct {
    const char* position;
    int sector;
  } cases[] = {{"4200.00N/07100.00W", 1}, {"3000.00N/08000.00W", 2},
               {"3000.00N/11800.00W", 3}, {"4500.00N/12000.00W", 4},
               {"3800.00N/09500.00W", 2}};
  for (auto& c : cases) {
    // Just the position from column 26 is overwritten, which is the part that changes between the
    // cases.
    tables.positTable[0].Put(26, c.position);
    EXPECT_EQ(SectorFromOwnRecord(), c.sector) << c.position;
  }
}

// Entering the mode asks four questions in this order: heading, power, duty and sector. The first
// two become the characters of the new beacon text, 275 giving 'R' and 10 giving '1', hence "^R1"
// in place of the old text.
TEST_F(SetupTest, MeteorScatterDialog) {
  tables.ownCall = "W1ABC    ";
  tables.latestTable[0].Assign("W1ABC     101200 @101200/normal beacon text that goes away");
  tables.positTable[0].Put(26, "3000.00N/08000.00W");
  cfg.unprotoVia = " VIA RELAY";
  plot.fadeOn = true;
  // Taken before the dialog, to compare with the time noted when the mode turns fading off.
  double start = Seconds();
  strict.keysAhead = {"t"};
  AnswerLine("275");
  AnswerLine("10");
  AnswerLine("");
  AnswerLine("");
  ModesMenu();
  EXPECT_TRUE(modes.mscatterMode);
  EXPECT_TRUE(cfg.gdsqFilter && cfg.directFilter);
  EXPECT_FALSE(cfg.otherBcnsFilter || plot.fadeOn);
  EXPECT_EQ(plot.fadeOffTime, start);
  EXPECT_EQ(tables.latestTable[0].Trimmed(), "W1ABC     101200 @101200/^R1");
  // An empty duty answer gives 33 percent.
  EXPECT_EQ(modes.mscatterDuty, 33);
  EXPECT_EQ(modes.mscatterSector, 0);  // an empty answer
  // The digipeater path is dropped when the mode is entered.
  EXPECT_EQ(cfg.unprotoVia, "");
  // The sector question offers the one of the own position (SE).
  EXPECT_NE(std::find(strict.inputRows.begin(), strict.inputRows.end(),
                      " NE=1, SE=2, SW=3 & NW=4.  Select transmit sector ( 2)"),
            strict.inputRows.end());

  // The second "t" leaves the mode without any question, so no answers are queued for it.
  strict.keysAhead = {"t"};
  ModesMenu();
  EXPECT_FALSE(modes.mscatterMode);
  EXPECT_TRUE(cfg.otherBcnsFilter);
  EXPECT_FALSE(cfg.directFilter);
}

TEST_F(SetupTest, MeteorScatterDutyAndSectorAnswers) {
  strict.keysAhead = {"t"};
  AnswerLine("0");
  AnswerLine("0");
  // A negative duty falls back to 33, just as an empty answer does.
  AnswerLine("-5");
  AnswerLine("3");
  ModesMenu();
  EXPECT_EQ(modes.mscatterDuty, 33);
  EXPECT_EQ(modes.mscatterSector, 3);
  // The mode is still on from the first half: the first "t" switches it off and the second enters
  // it again and asks the questions.
  strict.keysAhead = {"t", "t"};
  AnswerLine("0");
  AnswerLine("0");
  // A duty above 100 is cut down to 100 and does not fall back to 33.
  AnswerLine("500");
  AnswerLine("2");
  ModesMenu();
  ModesMenu();
  EXPECT_EQ(modes.mscatterDuty, 100);
}

// "w" chooses WIDE, or ECHO while on the HF band. Return leaves the alias that was set.
TEST_F(SetupTest, WideAliasChoice) {
  tables.positTable[0].Assign("K1AB      101200 @101200/4200.00N/07100.00W#");
  struct {
    bool hf;
    const char* answer;
    const char* alias;
  } cases[] = {{false, "w", "WIDE"}, {false, "r", "RELAY"}, {true, "w", "ECHO"},
               {false, "\r", "RELAY"}};
  for (auto& c : cases) {
    cfg.hfBand = c.hf;
    cfg.alias = "RELAY";
    Choose(AltS(), {"w", c.answer});
    EXPECT_EQ(cfg.alias, c.alias) << c.answer;
  }
  cfg.hfBand = false;
  Choose(AltS(), {"w", "w"});
  // The choice is also written into the own record behind the symbol in column 44. Fourteen
  // columns are compared, the trailing blank included.
  EXPECT_EQ(tables.positTable[0].Mid(45, 14), "WIDE (manual) ");
}

// HF drops the path " VIA RELAY" and VHF fills an empty one with it, while " VIA WIDE" is left
// alone by both. The TNC is set up again when the path changed, and on HF with a KAM even when it
// did not.
TEST_F(SetupTest, BandsChangeThePathAndReinitialiseTheTnc) {
  OpenTncPort();
  struct {
    const char* letter;
    const char* before;
    bool kam;
    const char* after;
    bool init;
  } cases[] = {{"h", " VIA RELAY", false, "", true},
               {"h", " VIA WIDE", false, " VIA WIDE", false},
               {"h", " VIA WIDE", true, " VIA WIDE", true},
               {"v", "", false, " VIA RELAY", true},
               {"v", " VIA WIDE", false, " VIA WIDE", false}};
  for (auto& c : cases) {
    cfg.unprotoVia = c.before;
    cfg.kamTnc = c.kam;
    // Discards what the previous case sent, so that the check below sees this case alone.
    TakeSent(1);
    strict.keysAhead = {c.letter};
    BandsMenu();
    EXPECT_EQ(cfg.hfBand, std::string(c.letter) == "h");
    EXPECT_EQ(cfg.unprotoVia, c.after) << c.letter << c.before;
    // The setup is recognised by the TNC being sent anything at all; the commands themselves are
    // not compared.
    EXPECT_EQ(!TakeSent(1).empty(), c.init) << c.letter << c.before;
  }
}

TEST_F(SetupTest, OtherSetupNumbers) {
  strict.keysAhead = {"m"};
  AnswerLine("-14.7");
  OtherSetupMenu();
  // The variation is kept in whole degrees, rounded to the nearest: -14.7 becomes -15 and is not
  // cut to -14.
  EXPECT_EQ(cfg.magVar, -15);
  EXPECT_EQ(RTrim(Row(23)),
            " MagVar only corrects Magnetic DF BEAM HEADINGS to TRUE.  All TRAQ is TRUE!");
  strict.keysAhead = {"z"};
  AnswerLine("-8");
  OtherSetupMenu();
  EXPECT_EQ(cfg.zoneOffset, -8);
  strict.keysAhead = {"a"};
  // The number at the start counts and the unit behind it is ignored.
  AnswerLine("1200 ft");
  OtherSetupMenu();
  EXPECT_EQ(cfg.avgGroundFeet, 1200);
  strict.keysAhead = {"w", "s"};
  AnswerLine("abc");
  CwMenu();
  EXPECT_EQ(cfg.cwSpeed, 15);  // "w" is no CW letter: nothing happened
  // Assigning the list, instead of adding to it, drops the keys that the previous menu left
  // unread.
  strict.keysAhead = {"s"};
  AnswerLine("25");
  CwMenu();
  EXPECT_EQ(cfg.cwSpeed, 25);
}

TEST_F(SetupTest, CwChoices) {
  strict.keysAhead = {"e"};
  CwMenu();
  EXPECT_TRUE(cfg.cwOn);
  strict.keysAhead = {"d"};
  CwMenu();
  EXPECT_FALSE(cfg.cwOn);
  // The frequency read-out only in DX mode.
  strict.keysAhead = {"f"};
  CwMenu();
  EXPECT_FALSE(cfg.cwDxFreq);
  // The same letter now takes effect, which shows that the refusal before came from DX mode being
  // off.
  cfg.dxMode = true;
  strict.keysAhead = {"f"};
  CwMenu();
  EXPECT_TRUE(cfg.cwDxFreq);
}

TEST_F(SetupTest, DisplayModeTest) {
  // Two pages are claimed first, so that the drop to 0 in the reduced mode can be seen.
  display.twoPages = 1;
  strict.keysAhead = {"e"};
  AnswerLine("8");
  OtherSetupMenu();
  EXPECT_EQ(screen.mode, ScreenMode::Reduced);
  EXPECT_EQ(display.twoPages, 0);
  EXPECT_EQ(display.bottomRow, 25);
  strict.keysAhead = {"e"};
  AnswerLine("9");
  OtherSetupMenu();
  EXPECT_EQ(screen.mode, ScreenMode::Main);
  EXPECT_EQ(display.twoPages, 1);
  EXPECT_EQ(RTrim(Row(15)), "         LOW res 25 line mode.  Hit any TRAQ command to continue...");
  // A mode the display refuses is not tried; an empty answer aborts.
  screen.refuseReduced = true;
  strict.keysAhead = {"e"};
  AnswerLine("8");
  OtherSetupMenu();
  EXPECT_EQ(screen.mode, ScreenMode::Main);
  // A mode that was tried and refused would leave a fault number here.
  EXPECT_EQ(recover.lastError, 0);
  screen.refuseReduced = false;
  strict.keysAhead = {"e"};
  AnswerLine("");
  OtherSetupMenu();
  EXPECT_EQ(screen.mode, ScreenMode::Main);
}

TEST_F(SetupTest, NmeaLogOpensAndCloses) {
  // The log goes into this directory, which has to exist: the test below shows that without it the
  // log stays off. The name is written "logs\" and the file still arrives in LOGS.
  std::filesystem::create_directory(dir / "LOGS");
  strict.keysAhead = {"n"};
  GpsOptionsMenu();
  EXPECT_TRUE(cfg.nmeaLogOn);
  EXPECT_EQ(setup.nmeaLogName, "logs\\NMEA1200.10");
  EXPECT_EQ(RowFrom(1, 17), "OPENING NMEA FILE: logs\\NMEA1200.10");
  EXPECT_TRUE(FileOpen(kNmeaLogFile));
  // Column 17 starts at pixel 16 x 8 = 128, and 13 is the last pixel row of text row 1 when rows
  // are 14 pixels high.
  EXPECT_EQ(Point(128, 13), 14);
  strict.keysAhead = {"n"};
  GpsOptionsMenu();
  EXPECT_FALSE(cfg.nmeaLogOn);
  EXPECT_FALSE(FileOpen(kNmeaLogFile));
  EXPECT_EQ(RowFrom(1, 17), " CLOSING FILE logs\\NMEA1200.10");
  // The opening message is 35 characters long and the closing one 30, so the closing one has to be
  // padded, or the end of the old file name would stay on the screen.
  EXPECT_EQ(Mid(Row(1), 17, 36), PadTo(" CLOSING FILE logs\\NMEA1200.10", 36));
  EXPECT_TRUE(std::filesystem::exists(dir / "LOGS" / "NMEA1200.10"));
  EXPECT_EQ(strict.tones.size(), 2u);
}

TEST_F(SetupTest, NmeaLogThatCannotOpenStaysOff) {
  std::filesystem::remove_all(dir / "LOGS");
  strict.keysAhead = {"n"};
  GpsOptionsMenu();
  // The flag must stay off when the open fails, since it says whether there is a log to write to.
  EXPECT_FALSE(cfg.nmeaLogOn);
}

TEST_F(SetupTest, PeriodsPromptAnswersAndBounds) {
  // Both questions, answered at their columns.
  AnswerLine("15");
  AnswerLine("5");
  PeriodsPrompt();
  EXPECT_EQ(cfg.devRefresh, 15);
  // The answer 5 is raised to the minimum of 10 seconds.
  EXPECT_EQ(cfg.devXmt, 10);
  // The report interval fits half the transmit period: 10 gives 5 here, and 60 gives 30 in the
  // test below.
  EXPECT_EQ(report.positInterval, 5);
  EXPECT_EQ(report.nextPositTime, Seconds());
  EXPECT_EQ(strict.inputRows.front(),
            " Enter desired GPS/LORAN/WX/DF screen refresh period in secs ( 30)");

  // Empty answers keep the values; the report timer stays.
  report.nextPositTime = 0;
  AnswerLine("");
  AnswerLine("");
  PeriodsPrompt();
  EXPECT_EQ(cfg.devRefresh, 15);
  EXPECT_EQ(report.nextPositTime, 0);

  // The lowest refresh period depends on the source in use: 1 with DF, 5 with WX, GPS or
  // streetsOut, and 0 with none of them.
  struct {
    std::function<void()> set;
    const char* answer;
    float refresh;
  } bounds[] = {{[] { cfg.dfOn = -1; }, "0", 1},
                {[] { cfg.wxOn = true; }, "2", 5},
                {[] { cfg.gpsOn = true; }, "3", 5},
                {[] { cfg.streetsOut = true; }, "1", 5},
                {[] {}, "0", 0}};
  for (auto& b : bounds) {
    // Without the reset the limits of earlier sources would still apply, and the last case could
    // not reach 0.
    ResetSettings();
    b.set();
    AnswerLine(b.answer);
    AnswerLine("");
    PeriodsPrompt();
    EXPECT_EQ(cfg.devRefresh, b.refresh) << b.answer;
  }

  // Only SPM: the refresh question is not asked.
  ResetSettings();
  cfg.spmMode = true;
  strict.inputRows.clear();
  // With one question asked, this answer goes to the transmit period, and the refresh period keeps
  // its default of 30.
  AnswerLine("200");
  PeriodsPrompt();
  EXPECT_EQ(cfg.devRefresh, 30);
  EXPECT_EQ(cfg.devXmt, 200);
  EXPECT_EQ(strict.inputRows.front(),
            " Enter transmit period for your GPS/WX/DF packet in secs ( 540)");
}

TEST_F(SetupTest, PosrateFromTheSetupMenu) {
  strict.keysAhead = {"p"};
  // The empty answer passes over the refresh question, so that 60 reaches the transmit period.
  AnswerLine("");
  AnswerLine("60");
  HandleKey(AltS());
  EXPECT_EQ(cfg.devXmt, 60);
  EXPECT_EQ(report.positInterval, 30);
}

}  // namespace
