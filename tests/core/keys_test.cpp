// The screen areas, the key step and its tables, the after-key notices,
// NETCON and the bulletin screen.
#include "config_fixture.h"
#include "core/display.h"
#include "core/key_commands.h"
#include "core/keys.h"
#include "core/recover.h"
#include "sources/nmea.h"
#include "transmit/channel_modes.h"

namespace {

// Fixture for key tests on the configuration fixture: cases queue answers or call the key
// handlers, then read screen rows, pixels and global state. ScreenBlank trims each of the 25 rows,
// so rows holding just blanks count as empty.
struct KeysTest : ConfigTest {
  static std::string Ext(unsigned char scan) { return ExtKey(scan); }
  static bool ScreenBlank() {
    for (int row = 1; row <= 25; ++row)
      if (!RTrim(ScreenRowText(row)).empty()) return false;
    return true;
  }
};

TEST_F(KeysTest, MenuPromptShowsFramesAndTakesOneKey) {
  Answer({"f"});
  // The typed "f" comes back in upper case, both as the return value and in keys.commandKey.
  EXPECT_EQ(MenuPrompt("FILE CMDs: Append"), "F");
  EXPECT_EQ(keys.commandKey, "F");
  ASSERT_EQ(strict.menuRows.size(), 1u);
  EXPECT_EQ(strict.menuRows[0], " FILE CMDs: Append ? _");
  EXPECT_EQ(strict.menuFrames[0], 14);  // yellow while waiting
  EXPECT_EQ(RTrim(Row(25)), "");
  EXPECT_EQ(Point(0, 14 * 24), 0);

  Answer({"\r"});
  EXPECT_EQ(MenuPrompt("X"), "");
  // Enter counts as an empty answer and must also wipe the "F" left by the prompt before.
  EXPECT_EQ(keys.commandKey, "");

  Answer({Alt('S')});
  EXPECT_EQ(MenuPrompt("X"), Alt('S'));

  // Nothing typed for 20 s: the empty answer.
  double start = Seconds();
  EXPECT_EQ(MenuPrompt(std::string(100, 'm')), "");
  EXPECT_NEAR(Seconds() - start, 20, 1e-6);
  // The row holds 80 columns: one leading blank and 79 of the 100 letters, so the " ? _" tail is
  // cut off as well.
  EXPECT_EQ(strict.menuRows.back(), " " + std::string(79, 'm'));
}

TEST_F(KeysTest, ScreenAreas) {
  ShowNotice(" Sending to TNC and more than twenty", 14);
  // The notice field starts at column 60. The text is cut after 20 characters and column 80 stays
  // blank.
  EXPECT_EQ(Mid(Row(1), 60, 21), " Sending to TNC and  ");
  EXPECT_EQ(Point(639, 13), 14);
  ShowNotice("x", 12);
  // A shorter notice has to blank the rest of the longer one, or its tail would stay readable.
  EXPECT_EQ(Mid(Row(1), 60, 21), "x                    ");

  ShowPrompt(std::string(90, 'p'), 13);
  EXPECT_EQ(Row(24), std::string(80, 'p'));
  EXPECT_EQ(Point(0, 14 * 23), 13);
  ShowPrompt("short", 14);
  EXPECT_EQ(RTrim(Row(24)), "short");

  Locate(23, 1);
  Print(std::string(80, 'z'));
  ClearInputArea();
  EXPECT_EQ(Left(Row(23), 79), std::string(79, ' '));
  EXPECT_EQ(screen.cursorRow, 23);
  // The cursor ends in column 2, where typed input starts, inside the frame drawn anew in colour
  // 14.
  EXPECT_EQ(screen.cursorCol, 2);
  EXPECT_EQ(Point(0, 14 * 22), 14);

  Locate(25, 1);
  Print("menu left over");
  ResumedNotice();
  EXPECT_EQ(RTrim(Row(25)), "");
  EXPECT_EQ(RTrim(Left(Row(23), 79)), " TRAQ HAS RESUMED PROCESSING... Enter next TRAQ command...");
}

TEST_F(KeysTest, PendingKeyGoesFirstAndTheKeyReadIsLost) {
  loop.pendingKey = "\t";
  // F6 switches QRT mode, as CursorAndViewKeys shows, so qrtMode staying false proves that this
  // key was taken from the queue but not carried out.
  TypeKey(Ext(64));  // F6, read in the same step and lost
  strict.now += 5;
  KeyStep();
  EXPECT_EQ(Left(Row(23), 11), "     | TNC ");  // Tab: the settings line
  EXPECT_FALSE(cfg.qrtMode);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(loop.pendingKey, "");
  EXPECT_EQ(keys.keyText, "");
  EXPECT_EQ(keys.commandKey, "");
  EXPECT_EQ(keys.lastKeyTime, Seconds());
}

TEST_F(KeysTest, NoKeyNoCommand) {
  // The value 5 is a marker. A step without a key must leave it alone, because the screen saver
  // measures its quiet time from lastKeyTime.
  keys.lastKeyTime = 5;
  KeyStep();
  EXPECT_EQ(keys.lastKeyTime, 5);
  EXPECT_TRUE(ScreenBlank());
}

TEST_F(KeysTest, KeysOfNoCommandDoNothing) {
  keys.screenMode = "MAP";
  for (std::string key : {std::string("Z"), std::string("!"), std::string("z"), Ext(0x99),
                          Ext(0), std::string("abc"), std::string(1, '\x01')}) {
    TypeKey(key);
    KeyStep();
  }
  EXPECT_TRUE(ScreenBlank());
  EXPECT_EQ(keys.screenMode, "MAP");
}

TEST_F(KeysTest, CursorAndViewKeys) {
  // With a step of 10 one press moves the cursor by 2. Longitude counts positive to the west, so
  // "6" (right) takes 75 to 73 and two presses of "4" bring it to 77.
  view.cursorStep = 10;
  view.cursorLat = 40;
  view.cursorLon = 75;
  HandleKey("6");
  EXPECT_FLOAT_EQ(view.cursorLon, 73);
  HandleKey("4");
  HandleKey("4");
  EXPECT_FLOAT_EQ(view.cursorLon, 77);
  HandleKey("8");
  EXPECT_FLOAT_EQ(view.cursorLat, 42);
  HandleKey("2");
  HandleKey("2");
  EXPECT_FLOAT_EQ(view.cursorLat, 38);
  view.viewLat = 10;
  view.viewLon = 20;
  // Escape puts the cursor back on the centre of the view.
  HandleKey("\x1b");
  EXPECT_EQ(view.cursorLat, 10);
  EXPECT_EQ(view.cursorLon, 20);

  HandleKey("y");
  EXPECT_TRUE(view.tilt3D);
  HandleKey("Y");
  EXPECT_FALSE(view.tilt3D);

  nmea.lastGpsTime = 99;
  HandleKey(Ext(66));  // F8
  EXPECT_EQ(nmea.lastGpsTime, 0);

  // The redraws of "Y" raised the borders range to half the range.
  EXPECT_EQ(mapDraw.bordersRange, view.range / 2);
  // A known start value is needed after the redraws: F3 halves 256 to 128, then F4 twice doubles
  // it to 512.
  mapDraw.bordersRange = 256;
  HandleKey(Ext(61));  // F3
  EXPECT_EQ(mapDraw.bordersRange, 128);
  HandleKey(Ext(62));  // F4
  HandleKey(Ext(62));
  EXPECT_EQ(mapDraw.bordersRange, 512);

  cfg.tncOn = true;
  HandleKey(Ext(64));  // F6
  EXPECT_TRUE(cfg.qrtMode);
  EXPECT_EQ(Mid(Row(24), 6, 6), "| QRT ");
}

TEST_F(KeysTest, SymbolKeysAndTheMap) {
  keys.screenMode = "MAP";
  HandleKey("#");
  EXPECT_FALSE(keys.showAllSymbols);
  // "*" draws the map, where the selection holds; off the map every key
  // shows all symbols again.
  HandleKey("*");
  EXPECT_FALSE(keys.showAllSymbols);
  EXPECT_EQ(keys.screenMode, "MAP");
  keys.screenMode = "POSITS";
  // "Z" has no command of its own, so the change comes from the handling that follows each key off
  // the map.
  HandleKey("Z");
  EXPECT_TRUE(keys.showAllSymbols);

  // Space on a valid map page with two pages: page 1 comes back at once.
  keys.symbolSelection = "DoW";
  // These plot modes are switched on beforehand so that the checks below can see Space switch each
  // of them off.
  mapDraw.bordersMode = true;
  plot.phgPlot = -1;
  df.plotOn = true;
  mapDraw.mapPageValid = true;
  display.twoPages = 1;
  display.shownPage = 0;
  HandleKey(" ");
  EXPECT_EQ(keys.screenMode, "MAP");
  EXPECT_EQ(display.shownPage, 1);
  EXPECT_EQ(screen.showPage, 1);
  EXPECT_EQ(keys.symbolSelection, "");
  EXPECT_FALSE(mapDraw.bordersMode);
  EXPECT_EQ(plot.phgPlot, 0);
  EXPECT_FALSE(df.plotOn);
}

TEST_F(KeysTest, GotoCutsTheRangeOffTheMap) {
  tables.trackedIndex = -1;
  // Off the map "G" cuts the range of 8192 to 32. On the map, in the second half, a range of 512
  // is kept.
  view.range = 8192;
  keys.screenMode = "LSL";
  HandleKey("g");
  EXPECT_EQ(tables.currentStation, 0);
  EXPECT_EQ(view.range, 32);

  view.range = 512;
  keys.screenMode = "MAP";
  tables.trackedIndex = 0;
  HandleKey("G");
  EXPECT_EQ(view.range, 512);
}

TEST_F(KeysTest, DeleteOnlyAHookedStationOtherThanTheOwn) {
  for (const char* call : {"K1AAA", "K1BBB"}) {
    int i = AddPosit(Call10(call));
    tables.positTable[i].Put(26, "4200.00N/07100.00W-");
  }
  ASSERT_EQ(tables.positCount, 2);
  // Index 0 is the own station, which "D" must not delete. The hook on 2 then removes one of the
  // two added stations.
  tables.hookedIndex = 0;
  HandleKey("D");
  EXPECT_EQ(tables.positCount, 2);
  tables.hookedIndex = 2;
  keys.screenMode = "MAP";
  HandleKey("d");
  EXPECT_EQ(tables.positCount, 1);
}

TEST_F(KeysTest, AfterKeyNotices) {
  loop.connectedWarning = true;
  modes.netconOn = 3;
  tables.hookedIndex = 5;
  mapDraw.bordersMode = mapDraw.hierarchy = true;
  keys.onScreenHelp = 4;
  // The help position goes from 4 back to 1 here. Down and F1 bring it to 4 again, and Left closes
  // the list with 0.
  HandleKey(Ext(72));  // Up keeps the on-screen list and scrolls it back
  EXPECT_EQ(Mid(Row(1), 17, 30), " YOU MAY BE STILL CONNECTED...");
  EXPECT_EQ(RTrim(Row(24)),
            " ***  CAUTION!  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  ***");
  EXPECT_EQ(tables.hookedIndex, -1);
  EXPECT_FALSE(mapDraw.bordersMode || mapDraw.hierarchy);
  EXPECT_EQ(keys.onScreenHelp, 1);
  HandleKey(Ext(80));
  HandleKey(Ext(59));  // F1 opens the HELPs menu (timing out here)
  EXPECT_EQ(keys.onScreenHelp, 4);
  HandleKey(Ext(75));
  EXPECT_EQ(keys.onScreenHelp, 0);

  // On the map the hook stays.
  keys.screenMode = "MAP";
  tables.hookedIndex = 2;
  // The same kind of key that dropped the hook to -1 off the map leaves it at 2 here.
  HandleKey("z");
  EXPECT_EQ(tables.hookedIndex, 2);
}

TEST_F(KeysTest, NewBulletinAlertEveryTenSeconds) {
  keys.newBulletinFlag = true;
  HandleKey("z");
  EXPECT_EQ(Mid(Row(1), 18, 25), " NEW BULLETIN! CK B-PAGE ");
  ASSERT_EQ(strict.tones.size(), 3u);
  EXPECT_EQ(strict.tones[0], std::make_pair(200.0, 3.0));
  EXPECT_EQ(strict.tones[1], std::make_pair(700.0, 3.0));
  EXPECT_EQ(strict.tones[2], std::make_pair(1500.0, 3.0));
  EXPECT_EQ(keys.lastBulletinAlertTime, Seconds());
  // Exactly ten seconds after the alert is still too early. The eleventh second brings it back, as
  // the flag stays set until the bulletins are opened.
  strict.now += 10;
  HandleKey("z");
  EXPECT_EQ(strict.tones.size(), 3u);
  strict.now += 1;
  cfg.beepsOff = true;
  // The old text is wiped first, so finding it again proves a new alert although beeps are off and
  // the tone count stays at 3.
  ResetScreen();
  HandleKey("z");
  EXPECT_EQ(strict.tones.size(), 3u);
  EXPECT_EQ(Mid(Row(1), 18, 25), " NEW BULLETIN! CK B-PAGE ");
}

TEST_F(KeysTest, NetconSwitch) {
  // The digits "3" and "0" and Enter answer the question for the cycle period, giving 30.
  // Switching off asks nothing.
  Answer({"3", "0", "\r"});
  HandleKey("\x0e");
  EXPECT_EQ(modes.netconOn, 1);
  EXPECT_EQ(modes.netconPeriod, 30);
  EXPECT_EQ(strict.inputRows.front(), " Enter cycle period");
  EXPECT_NE(Row(24).find("NETCON is enabled"), std::string::npos);
  HandleKey("\x0e");
  EXPECT_EQ(modes.netconOn, 0);
  EXPECT_EQ(RTrim(Row(24)), "");
}

TEST_F(KeysTest, BulletinScreenSpacesSendersAndErases) {
  tables.bulletinTable[1].Assign("BLN1 W1AAA first");
  tables.bulletinTable[2].Assign("BLN1 W1AAA second");
  tables.bulletinTable[3].Assign("BLN2 K2BB  other");
  tables.bulletinCount = 3;
  keys.newBulletinFlag = true;
  display.bottomRow = 25;
  HandleKey("B");
  EXPECT_EQ(keys.screenMode, "BLTNS");
  EXPECT_FALSE(keys.newBulletinFlag);
  EXPECT_EQ(Mid(Row(2), 3, 32), " BULLETINS OF GENERAL INTEREST  ");
  EXPECT_EQ(RowFrom(2, 52), " alt-E to ERASE Bltns");
  EXPECT_EQ(RTrim(Row(4)), "");
  EXPECT_EQ(RTrim(Row(5)), "BLN1 W1AAA first");
  EXPECT_EQ(RTrim(Row(6)), "BLN1 W1AAA second");
  EXPECT_EQ(RTrim(Row(7)), "");
  EXPECT_EQ(RTrim(Row(8)), "BLN2 K2BB  other");
  // One blank line stands before the first group (row 4) and one where BLN1 W1AAA changes to BLN2
  // K2BB (row 7), which makes 2.
  EXPECT_EQ(keys.bulletinSpacingLines, 2);
  EXPECT_EQ(Point(0, 0), 5);
  EXPECT_EQ(Point(5, 5), 2);

  // Alt-E works on the bulletin screen only.
  keys.screenMode = "MAP";
  HandleKey(Alt('E'));
  EXPECT_EQ(tables.bulletinCount, 3);
  keys.screenMode = "BLTNS";
  HandleKey(Alt('E'));
  EXPECT_EQ(tables.bulletinCount, 0);
  EXPECT_EQ(RTrim(Row(5)), "");
}

TEST_F(KeysTest, BulletinSpacingOffWhenItDidNotFit) {
  tables.bulletinCount = 20;
  // The count of blank lines left by an earlier drawing is preset to 3. With 20 bulletins the
  // spacing is given up, and the taller 43-row screen turns it on again.
  keys.bulletinSpacingLines = 3;
  BulletinScreen();
  EXPECT_FALSE(keys.bulletinSpacing);
  display.bottomRow = 43;
  display.rowHeight = 8;
  BulletinScreen();
  EXPECT_TRUE(keys.bulletinSpacing);
  EXPECT_EQ(keys.bulletinSpacingLines, 0);
}

TEST_F(KeysTest, AltSSaveWritesTheChosenConfigurationFile) {
  recover.lastError = 57;  // a fault before the menu does not stop the save
  Answer({"s"});
  // The line typed after "s" becomes the file extension, so "GPS" gives CFIG73.GPS.
  AnswerLine("GPS");
  HandleKey(Alt('S'));
  EXPECT_EQ(cfg.configFileName, "\\CFIG73.GPS");
  EXPECT_EQ(Lines(ReadFile("CFIG73.GPS")).size(), 45u);
  EXPECT_EQ(MenusShown().front(), " SETUP:  Channel..., GPS..., Modes..., Other..., POSrate, SAVE, TNC, Wide ? _");
}

}  // namespace

// Typing into a framed prompt leaves its frame whole: the box runs outside
// the row's cells, which the echo repaints.
TEST(FrameRowTest, EchoedTextLeavesTheFrameWhole) {
  ResetScreen();
  display.rowHeight = 14;
  FrameRow(23, 14);
  Locate(23, 2);
  Print("W1AYZ");
  for (int x : {0, 8, 16, 40, 639}) {
    EXPECT_EQ(Point(x, 22 * 14 - 1), 14) << x;  // top line, above row 23
    EXPECT_EQ(Point(x, 23 * 14), 14) << x;      // bottom line, below it
  }
  FrameRow(25, 12);  // the bottom row keeps its bottom line on the screen
  // The usual place would be 25 x 14 = 350, so the line is pulled up by one pixel to 349.
  EXPECT_EQ(Point(100, 349), 12);
}
