// The command menus: their prompts and the actions they reach.
#include "config_fixture.h"
#include "core/key_commands.h"
#include "core/keys.h"
#include "df/df_unit.h"
#include "sources/nmea.h"
#include "stations/backup.h"
#include "symbols/plot.h"

namespace {

struct MenusTest : ConfigTest {};

// The first key goes straight to HandleKey and the rest wait in the queue, so the length of keys
// is also the number of menus that must appear: {"C", "f"} shows CONTROLS and then FILTERS.
struct MenuCase {
  std::vector<std::string> keys;  // the key, then the letters of the menus before
  const char* menu;               // the menu row of the last menu
};

// The letter becomes its scan code first and is then wrapped as an extended key, the same form as
// ExtKey(59) in the table below.
std::string AltKey(char c) { return ExtKey(AltScan(c)); }

// A prompt is compared as a whole row, leading blank and double spaces included, so changing a
// menu text means changing its row here.
TEST_F(MenusTest, EveryMenuShowsItsPrompt) {
  MenuCase cases[] = {
      {{"F"}, " FILE CMDs: Append, DOS, Export, Load, OrderLsts, Replay, Save, ZeroMem ? _"},
      {{"I"}, " INPUTS:  AddOBJ, DF, Heading, My-pos, PwrHtGain, Save-my, Up-my ? _"},
      {{"M"}, " MAPcmds:  Altmap Brdrs Chng Features Hrchry Lock Overlay Plots Save Which ? _"},
      {{"M", "p"}, " PLOTS:  CAP, DF, FadeDF, GridSq, Heard, NotHrd, PwrHtGn, RngRngs ? _"},
      {{"O"}, " OPERATIONS:  COMM, Digipath, Find, Ping, Query, ReplayTrks, UnprotoVIA ? _"},
      {{"O", "c"}, " COMMunicate with GPS, WX, DF or TNC port ? _"},
      {{"J"}, " SHOW JUST:  Latest, Mobiles, WX or Symbol ? _"},
      {{"?"}, " HELPs:  Digi, Files, Help, Logo, NEW, On-screen, Symbols ? _"},
      {{ExtKey(59)}, " HELPs:  Digi, Files, Help, Logo, NEW, On-screen, Symbols ? _"},
      {{"C"}, " CONTROLS:  Bands>,  DR,  Filters>,  K/m,  Log,  Xmt,  Uplnks,  cW ? _"},
      {{"C", "f"}, " FILTERS:  Direct, Fade-to-gray, GdSq, HFgate, Junk, PosFltr, Other/BCNS ? _"},
      {{"C", "w"}, " CW COMMANDS:  Enable,  Disable,  FREQ(dx), Setspeed, Test ? _"},
      {{"C", "b"}, " BANDS:  2PORT,  HF,  VHF ? _"},
      {{AltKey('S')}, " SETUP:  Channel..., GPS..., Modes..., Other..., POSrate, SAVE, TNC, Wide ? _"},
      {{AltKey('S'), "g"},
       " GPS OPTNS:  ARNAV, DGPS, GGA, HSP, Klynas, NMEAlog, Off-GPS, SPM, Timesync ? _"},
      {{AltKey('S'), "m"},
       " MODES:  Amtor, altNet, DX, Grid-sq, Ignore, Master, slaVe, Space, mscaT ? _"},
      {{AltKey('S'), "o"},
       " OTHER SETUP:  Avg-gnd-lvl, Beeps, DFSP, EGA, Game, MagVar, ScrnSavr,  Zone ? _"},
  };
  for (auto& c : cases) {
    // The recorded rows start empty for each case, otherwise the size check would also count menus
    // of earlier cases.
    strict.menuRows.clear();
    // The loop starts at 1 because keys[0] is pressed directly. The letters have to be queued
    // beforehand, since the menus read them while HandleKey is still running.
    for (size_t i = 1; i < c.keys.size(); ++i) strict.keysAhead.push_back(c.keys[i]);
    // Return answers the last menu without choosing anything, so the prompt can be checked without
    // triggering one of its actions.
    strict.keysAhead.push_back("\r");
    HandleKey(c.keys[0]);
    std::vector<std::string> shown = MenusShown();
    // This must be an ASSERT: with no menu shown, back() on the empty vector below would be
    // undefined behaviour.
    ASSERT_EQ(shown.size(), c.keys.size()) << c.menu;
    EXPECT_EQ(shown.back(), c.menu);
    // A key left over would be read by the first menu of the next case and shift its answers.
    EXPECT_FALSE(KeyWaiting());
  }
}

// Three rounds through the same choice, each asking for a path and then a period. The state
// carries over between rounds, so each expected period also shows that the previous one was
// replaced.
TEST_F(MenusTest, FileNetworkPathAndPeriod) {
  Answer({"n"});
  AnswerLine("NET\\");
  AnswerLine("300");
  HandleKey("F");
  EXPECT_EQ(backup.backupPath, "NET\\");
  EXPECT_EQ(backup.backupInterval, 300);
  Answer({"n"});
  AnswerLine("");
  // Text that is no number counts as 0 and does not keep the 300 of the round before.
  AnswerLine("soon");
  HandleKey("F");
  EXPECT_EQ(backup.backupInterval, 0);
  Answer({"n"});
  AnswerLine("");
  // The period is held to 32767, the largest signed 16-bit value, so 99999 is cut down instead of
  // wrapping round.
  AnswerLine("99999");
  HandleKey("F");
  EXPECT_EQ(backup.backupInterval, 32767);
}

TEST_F(MenusTest, FileZeroMemoryClearsTheTables) {
  AddPosit(Call10("K1AAA"));
  // Set to true beforehand, so that the false below can only come from the ZeroMem choice.
  mapDraw.mapPageValid = true;
  Answer({"z"});
  HandleKey("F");
  EXPECT_EQ(tables.positCount, 0);
  EXPECT_FALSE(mapDraw.mapPageValid);
}

TEST_F(MenusTest, HeadingAnswers) {
  // A plain number is taken as it is, R adds the own heading and M adds magVar, in either letter
  // case. "300r" at 100 gives 400, shown as 040; "12M" with -14 gives -2, shown as 358. 360 stays
  // 360, while 725 comes down to 005. R with an own heading of 0 gives 000 and raises noHeading.
  struct {
    const char* answer;
    float ownHeading, magVar;
    const char* text;
    bool noHeading;
  } cases[] = {{"90", 0, 0, "090", false},      {"45R", 100, 0, "145", false},
               {"300r", 100, 0, "040", false},  {"45R", 0, 0, "000", true},
               {"12M", 0, -14, "358", false},   {"10m", 0, 5, "015", false},
               {"360", 0, 0, "360", false},     {"725", 0, 0, "005", false},
               {"-90", 0, 0, "270", false},     {"east", 0, 0, "000", false}};
  for (auto& c : cases) {
    nmea.ownHeading = c.ownHeading;
    cfg.magVar = c.magVar;
    // HeadingFromAnswer reports through this reference, so a fresh flag per case keeps an earlier
    // true out of the comparison.
    bool noHeading = false;
    EXPECT_EQ(HeadingText(HeadingFromAnswer(c.answer, noHeading)), c.text) << c.answer;
    EXPECT_EQ(noHeading, c.noHeading) << c.answer;
  }
  // These answers exceed the range of a double or of a 32-bit integer. The result must still lie
  // in 0 to 360 and print as three characters, because the heading field in the own record is
  // exactly that wide.
  for (const char* huge : {"1e999", "-1e30", "99999999999"}) {
    bool noHeading = false;
    double heading = HeadingFromAnswer(huge, noHeading);
    EXPECT_TRUE(heading >= 0 && heading <= 360) << huge;
    EXPECT_EQ(HeadingText(heading).size(), 3u) << huge;
  }
}

TEST_F(MenusTest, HeadingIntoTheOwnRecord) {
  // Slot 0 is the own record. Columns count from 1: the position fills 26 to 43, the symbol sits
  // in 44, the heading in 45 to 47 and the number after the slash in 49 to 51.
  tables.positTable[0].Assign("K1AB      101200 @101200/4200.00N/07100.00W>000/000");
  // Zero counts as having no heading, so the relative answer "30R" has nothing to refer to and is
  // refused with the message on row 23.
  nmea.ownHeading = 0;
  Answer({"h"});
  AnswerLine("30R");
  HandleKey("I");
  EXPECT_EQ(tables.positTable[0].Mid(45, 3), "000");
  EXPECT_EQ(RTrim(Row(23)),
            " Current Vehicle HEADING is ZERO!  Use INPUT-HEADING command first!");
  Answer({"h"});
  AnswerLine("275");
  HandleKey("I");
  // Seven columns are compared to show that the three heading digits change while the slash and
  // the 000 behind them stay.
  EXPECT_EQ(tables.positTable[0].Mid(45, 7), "275/000");
  EXPECT_EQ(nmea.ownHeading, 275);
  // An empty answer changes nothing.
  Answer({"h"});
  AnswerLine("");
  HandleKey("I");
  EXPECT_EQ(nmea.ownHeading, 275);
}

TEST_F(MenusTest, OwnPositionAtTheCursor) {
  tables.positTable[0].Assign("K1AB      101200 @101200/0000.00N/00000.00W/NewUser");
  // The hint starts out set, so that its clearing shows the position was accepted.
  config.firstRunHint = true;
  view.cursorPosText = "4215.50N/07130.25W";
  Answer({"m"});
  AnswerLine("");  // the latitude and longitude as they are
  AnswerLine("");
  HandleKey("I");
  // Eighteen columns hold the latitude (8), the slash (1) and the longitude (9).
  EXPECT_EQ(tables.positTable[0].Mid(26, 18), "4215.50N/07130.25W");
  EXPECT_FALSE(config.firstRunHint);
  EXPECT_EQ(report.positInterval, 5);
  // The next report is due at the current time, so a new position does not wait out the interval.
  EXPECT_EQ(report.nextPositTime, Seconds());
  // The reference point is in decimal degrees: 42 + 15.50/60 = 42.2583 and 71 + 30.25/60 =
  // 71.5042, with west counted as positive.
  EXPECT_NEAR(cfg.refLat, 42.2583, 1e-3);
  EXPECT_NEAR(cfg.refLong, 71.5042, 1e-3);

  // Without a cursor position nothing changes.
  view.cursorPosText.clear();
  // The hint is raised again, otherwise the false left by the first half would hide whether the
  // refused attempt touched it.
  config.firstRunHint = true;
  Answer({"m"});
  AnswerLine("");
  AnswerLine("");
  HandleKey("I");
  EXPECT_EQ(tables.positTable[0].Mid(26, 18), "4215.50N/07130.25W");
  EXPECT_TRUE(config.firstRunHint);
}

// The name is the last three characters of the call without its "-" suffix, then the number,
// padded to 10 columns. "KA1XYZ-12" gives "XYZ" and the passed 12. A call shorter than three is
// used whole, and an empty one leaves the number alone.
TEST_F(MenusTest, OwnCopyNames) {
  EXPECT_EQ(OwnCopyName("W1ABC-9  ", 1), "ABC1      ");
  EXPECT_EQ(OwnCopyName("KA1XYZ-12", 12), "XYZ12     ");
  EXPECT_EQ(OwnCopyName("K1AB     ", 3), "1AB3      ");
  EXPECT_EQ(OwnCopyName("WA1ABCDEF", 2), "DEF2      ");
  EXPECT_EQ(OwnCopyName("AB       ", 1), "AB1       ");
  EXPECT_EQ(OwnCopyName("", 1), "1         ");
}

// Both choices add a copy after the last record, and here the number in the name matches the slot:
// ABC1 in slot 1, ABC2 in slot 2. Column 18 tells them apart, '*' for Save-my and '+' for Up-my.
TEST_F(MenusTest, SaveMyAndUpMyCopyTheOwnPosition) {
  tables.positTable[0].Assign("W1ABC-9   101200 @101200/4215.50N/07130.25W>123/045 moving");
  Answer({"s"});
  HandleKey("I");
  Answer({"u"});
  HandleKey("I");
  ASSERT_EQ(tables.positCount, 2);
  const Record& saved = tables.positTable[1];
  EXPECT_EQ(saved.Mid(1, 10), "ABC1      ");
  EXPECT_EQ(saved.At(18), '*');
  EXPECT_EQ(saved.Mid(26, 18), "4215.50N/07130.25W");
  // The 045 of the own record is replaced by "zro" in the copy, while the position in front is
  // carried over unchanged.
  EXPECT_EQ(saved.Mid(49, 3), "zro");
  EXPECT_EQ(tables.positTable[2].Mid(1, 10), "ABC2      ");
  EXPECT_EQ(tables.positTable[2].At(18), '+');
}

TEST_F(MenusTest, PlotChoices) {
  struct {
    const char* letter;
    bool dfOn;
    int dfMode, phg;
  } cases[] = {{"d", true, -1, 3}, {"h", true, 1, 3}, {"n", true, 0, 3}, {"p", false, -1, -1}};
  // The DF signal plot ends with phgPlot 3: power circles drawn after it
  // leave the signal reports out.
  for (auto& c : cases) {
    // Both states go back to their defaults, so that the flags checked below come from this letter
    // and not from the plot before.
    df = DfState{};
    plot = PlotState{};
    // A plots-only redraw keeps the picture: a pixel set before stays.
    SetPixel(300, 200, 5);
    // The "p" opens PLOTS from the MAPcmds menu, and the second letter picks the plot.
    Answer({"p", c.letter});
    HandleKey("M");
    EXPECT_EQ(df.plotOn, c.dfOn) << c.letter;
    EXPECT_EQ(df.plotMode, c.dfMode) << c.letter;
    EXPECT_EQ(plot.phgPlot, c.phg) << c.letter;
    EXPECT_EQ(Point(300, 200), 5) << c.letter;
    EXPECT_EQ(mapDraw.redrawMode, 0) << c.letter;
  }
}

TEST_F(MenusTest, ShowJustSelections) {
  struct {
    std::string answer;
    bool showAll;
    const char* selection;
  } cases[] = {{"l", false, "DoL"}, {"m", false, "DoM"}, {"w", false, "DoW"},
               {"s", true, ""},  // no symbol chosen
               {"\r", true, ""},  {"q", true, ""}};
  for (auto& c : cases) {
    // A value no choice produces, so that an empty selection afterwards proves it was cleared and
    // not merely left alone.
    keys.symbolSelection = "x";
    plot.fadeOn = false;
    keys.screenMode = "MAP";
    Answer({c.answer});
    HandleKey("J");
    EXPECT_EQ(keys.showAllSymbols, c.showAll) << c.answer;
    EXPECT_EQ(keys.symbolSelection, c.selection) << c.answer;
    // Of these answers, Latest alone also turns fading on.
    EXPECT_EQ(plot.fadeOn, c.answer == "l") << c.answer;
  }
}

TEST_F(MenusTest, OnScreenListStaysOpenFromEitherHelpsKey) {
  Answer({"o"});
  HandleKey(ExtKey(59));
  EXPECT_EQ(keys.onScreenHelp, 1);
  keys.onScreenHelp = 0;
  Answer({"o"});
  HandleKey("?");
  EXPECT_EQ(keys.onScreenHelp, 1);
  // Another choice of the menu from "?" closes the list.
  keys.onScreenHelp = 4;
  Answer({"\r"});
  HandleKey("?");
  EXPECT_EQ(keys.onScreenHelp, 0);
}

TEST_F(MenusTest, PingOnlyWithAutomaticTransmission) {
  OpenTncPort();
  cfg.tncOn = true;
  cfg.autoXmt = true;
  cfg.unprotoVia = xmt.lastVia = " VIA RELAY";
  Answer({"p"});
  HandleKey("O");
  // Taking the sent text also empties it, so the check at the end sees just what the second
  // attempt sends.
  std::string sent = TakeSent(1);
  EXPECT_NE(sent.find("Ping! (test pkt VIA RELAY)\r"), std::string::npos) << sent;
  cfg.autoXmt = false;
  // The clock moves on, so that the missing second ping is due to autoXmt being off and not to
  // following the first too closely.
  strict.now += 20;
  Answer({"p"});
  HandleKey("O");
  EXPECT_EQ(TakeSent(1), "");
}

}  // namespace
