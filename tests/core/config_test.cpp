// The configuration file: start-up switch, layout, reading damaged files,
// saving (with its extension prompt and the safe replace), the first run.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>

#include "config_fixture.h"
#include "core/channel_menu.h"
#include "core/display.h"
#include "core/keys.h"
#include "core/recover.h"
#include "core/recover_handler.h"
#include "link/feed_port.h"
#include "link/ports.h"
#include "link/tnc_driver.h"
#include "stations/backup.h"
#include "transmit/channel_modes.h"

namespace {

// Drives the configuration code from outside: it sets the shared globals (cfg, tables, view,
// display, channel and others), queues the operator's answers, calls the routine under test, then
// checks the globals, the screen rows and the bytes on disk. Answers are queued before the call
// because the prompts read them from the key queue in the order asked, so a question added or
// dropped shifts the answers after it. Round-trip tests save copies, reset the globals and read
// the file back, so what they find can only come from disk or from defaults. Table-driven tests
// take their rows from small structs.
struct SwitchCase {
  const char* startSwitch;
  const char* fileName;
  bool reload;
};

// Each row of the table runs as a test of its own, with a fresh SetUp and its own scratch
// directory, because the fixture builds the directory name from the test name and that includes
// the row's index.
class SwitchTest : public ConfigTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, ChoosesFileNameAndBackupReload) {
  InitSettings(GetParam().startSwitch);
  EXPECT_EQ(cfg.configFileName, GetParam().fileName);
  EXPECT_EQ(cfg.reloadBackupAtStart, GetParam().reload);
}

INSTANTIATE_TEST_SUITE_P(Config, SwitchTest,
                         ::testing::Values(SwitchCase{"", "\\CFIG73.QZV", false},
                                           SwitchCase{"B", "\\CFIG73.QZV", true},
                                           SwitchCase{"b", "\\CFIG73.QZV", true},
                                           SwitchCase{"GPS", "\\CFIG73.GPS", false},
                                           SwitchCase{"wx", "\\CFIG73.WX", false},
                                           SwitchCase{"BAK", "\\CFIG73.BAK", false},
                                           SwitchCase{"GPSX", "\\CFIG73.GPS", false},
                                           SwitchCase{"$~1", "\\CFIG73.$~1", false},
                                           // not a file-name extension: the default stays
                                           SwitchCase{"..\\", "\\CFIG73.QZV", false},
                                           SwitchCase{"A/B", "\\CFIG73.QZV", false}));

TEST_F(ConfigTest, InitSettingsSetsDefaultsLayoutAndBanner) {
  // These five start away from their defaults, so the checks below show that InitSettings sets
  // them itself and does not just inherit the fixture's reset.
  cfg.autoXmt = false;
  cfg.maxPeriod = 5;
  xmt.lastVia = "";
  keys.showAllSymbols = false;
  tables.hookedIndex = 3;
  // More keys than the start-up discards, so the remainder shows where it stops: 25 queued less 20
  // dropped leaves 5. A loop that drained the queue would leave 0 and would swallow commands typed
  // ahead.
  for (int i = 0; i < 25; ++i) PushKey("x");
  InitSettings("");
  EXPECT_EQ(RTrim(Row(25)),
            " **|  Packet Processing is SUSPENDED while YELLOW-boxed PROMPTS are visible |**");
  EXPECT_EQ(RTrim(Row(15)), "         LOW res 25 line mode.  Hit any TRAQ command to continue...");
  // Twenty keys are read and dropped.
  int left = 0;
  while (!ReadKey().empty()) ++left;
  EXPECT_EQ(left, 5);
  EXPECT_TRUE(cfg.autoXmt);
  EXPECT_EQ(cfg.maxPeriod, 1200);
  EXPECT_EQ(xmt.lastVia, " VIA RELAY");
  EXPECT_EQ(cfg.unprotoVia, " VIA RELAY");
  EXPECT_EQ(xmt.beaconInterval, 120);
  EXPECT_EQ(report.positInterval, 30);
  EXPECT_EQ(xmt.queryText, "?TRAQ?");
  EXPECT_TRUE(keys.showAllSymbols);
  EXPECT_EQ(tables.hookedIndex, -1);
  EXPECT_EQ(tables.trackedIndex, -1);
  EXPECT_EQ(cfg.alias, "RELAY");
  EXPECT_EQ(cfg.namedPaths[11].Trimmed(), "*");
  EXPECT_EQ(view.range, 8192);
  // The pixel row where the bottom text row starts: 24 rows of 14 pixels lie above row 25, which
  // makes 336. The fixture works out the menu frame in the same way, as rowHeight * (bottomRow -
  // 1).
  EXPECT_EQ(layout.menuTop, 14 * 24);
}

// A state with a non-default value in every line of the file.
void SetEveryValue() {
  // The quotes here and the comma in the next record are deliberate: both records are stored as
  // whole lines, so neither character may end or split them, unlike in the lines made of
  // comma-separated fields.
  tables.positTable[0].Assign("W1ABC-9   101200 @101200/4215.50N/07130.25W>123/045 \"quoted\" text");
  tables.latestTable[0].Assign("W1ABC-9   101200 @101200/beacon, with a comma");
  cfg.mapListName = "MAPLIST.EUR";
  cfg.tncPortName = "COM2:";
  cfg.firstPortRole = "TNC";
  cfg.aeaTnc = true;
  cfg.tncOn = true;
  cfg.tncBaud = "1200";
  cfg.port2Dev600 = true;
  view.viewLat = 42.25f;
  view.viewLon = 71.5f;
  view.range = 64;
  cfg.maxPeriod = 300;
  cfg.unprotoVia = " VIA WIDE,RELAY";
  cfg.hfBand = true;
  cfg.gpsOn = true;
  cfg.port2Name = "COM3:";
  cfg.spmMode = true;
  cfg.port2Baud = "4800";
  cfg.wxOn = true;
  cfg.rainUnits = 100;
  cfg.dfOn = 99;
  cfg.dfspMode = true;
  cfg.streetsOut = true;
  cfg.otherDev = true;
  cfg.gridSquareMode = true;
  modes.spaceMode = true;
  cfg.devRefresh = 20;
  cfg.devXmt = 180;
  cfg.dgpsOpt = true;
  cfg.arnavOn = true;
  cfg.zoneOffset = -8;
  cfg.utcClock = true;
  cfg.otherBcnsFilter = false;
  cfg.beepsOff = true;
  loop.screenSaverOn = true;
  cfg.dxMode = true;
  cfg.cwSpeed = 20;
  cfg.logOn = false;
  cfg.cwDxFreq = true;
  cfg.dxSpotFilter = 2;
  cfg.amtorMode = true;
  cfg.magVar = -14;
  cfg.avgGroundFeet = 350.5f;
  cfg.wxHighTemp = 95;
  cfg.wxLowTemp = -10;
  cfg.wxRain = 2.5f;
  cfg.wxWind = 45;
  cfg.metricUnits = true;
  cfg.wxAlarmRadius = 512;
  cfg.alias = "WIDE";
  // This equals the value the defaults test writes, so it proves nothing by itself; the round trip
  // sets 43 rows before reading so that a 25 can only have come from the file.
  display.screenRows = 25;
  cfg.mouseOn = true;
  cfg.masterSlave = 1;
  backup.backupInterval = 300;
  backup.backupPath = "NET\\";
  cfg.refLat = 42.2583f;
  cfg.refLong = 71.5042f;
  // Only the first and last of the twelve paths are filled. That checks both ends of the table
  // and, between them, that unused entries come back unused.
  cfg.namedPaths[0].Assign("NY VIA WIDE2-2");
  cfg.namedPaths[11].Assign("ZZ VIA RELAY,GATE");
  // Slot 2 is skipped, so an empty view between filled ones has to keep its place, and slot 3 has
  // both coordinates negative so that a lost sign would show.
  view.savedViews[0] = SavedView{42, 71, 8};
  view.savedViews[1] = SavedView{40.5f, 74, 16};
  view.savedViews[3] = SavedView{-33.9f, -18.4f, 2048};
}

TEST_F(ConfigTest, EveryLineReadsBackAndRewritesByteForByte) {
  SetEveryValue();
  ASSERT_TRUE(WriteConfigFile("\\CFIG73.QZV"));
  std::string written = ReadFile("CFIG73.QZV");
  // The layout is 29 lines of settings, 12 named paths and 4 saved views, 45 in total. The count
  // stays the same whatever the values are, because unused paths and views still take a line each.
  ASSERT_EQ(Lines(written).size(), 45u);
  // The text is first written under the .new name and then takes the place of the real file, so a
  // .new file still there would mean the replace did not finish.
  EXPECT_FALSE(std::filesystem::exists(dir / "CFIG73.QZV.new"));

  // The copies must be taken before the resets below, which wipe the originals they are compared
  // with.
  Settings saved = cfg;
  Record own = tables.positTable[0], latest = tables.latestTable[0];
  MapView savedView = view;
  ResetSettings();
  ResetView();
  ResetTables();
  ResetLoopState();
  InstallRecoveryHandler();
  display.screenRows = 43;  // the display offers 43 rows; the file asks for 25
  ReadConfig();
  ASSERT_EQ(recover.lastError, 0);

  EXPECT_EQ(tables.positTable[0], own);
  EXPECT_EQ(tables.latestTable[0], latest);
  // The call is the first nine columns of the own record with its padding kept, so "W1ABC-9" is
  // followed by two blanks.
  EXPECT_EQ(tables.ownCall, "W1ABC-9  ");
  EXPECT_EQ(cfg.mapListName, saved.mapListName);
  EXPECT_EQ(cfg.tncPortName, saved.tncPortName);
  EXPECT_EQ(cfg.firstPortRole, saved.firstPortRole);
  EXPECT_EQ(cfg.aeaTnc, true);
  // The AEA and KAM flags are the two fields of one line. Only the first was set, so a false here
  // shows that the reader does not swap them.
  EXPECT_EQ(cfg.kamTnc, false);
  EXPECT_EQ(cfg.tncOn, true);
  EXPECT_EQ(cfg.tncBaud, "1200");
  EXPECT_EQ(cfg.port2Dev600, true);
  EXPECT_EQ(view.viewLat, savedView.viewLat);
  EXPECT_EQ(view.viewLon, savedView.viewLon);
  EXPECT_EQ(view.range, savedView.range);
  EXPECT_EQ(cfg.maxPeriod, 300);  // below 600 it is used unchanged
  EXPECT_EQ(cfg.unprotoVia, " VIA WIDE,RELAY");
  EXPECT_EQ(cfg.hfBand, true);
  EXPECT_EQ(cfg.gpsOn, true);
  EXPECT_EQ(cfg.port2Name, "COM3:");
  EXPECT_EQ(cfg.spmMode, true);
  EXPECT_EQ(cfg.hspMode, false);
  EXPECT_EQ(cfg.port2Baud, "4800");
  EXPECT_EQ(cfg.wxOn, true);
  EXPECT_EQ(cfg.rainUnits, 100);
  EXPECT_EQ(cfg.dfOn, 99);
  EXPECT_EQ(cfg.dfspMode, true);
  EXPECT_EQ(cfg.streetsOut, true);
  EXPECT_EQ(cfg.otherDev, true);
  EXPECT_EQ(cfg.gridSquareMode, true);
  EXPECT_EQ(modes.spaceMode, true);
  EXPECT_EQ(cfg.devRefresh, 20);
  EXPECT_EQ(cfg.devXmt, 180);
  EXPECT_EQ(cfg.dgpsOpt, true);
  EXPECT_EQ(cfg.arnavOn, true);
  EXPECT_EQ(cfg.zoneOffset, -8);
  EXPECT_EQ(cfg.utcClock, true);
  EXPECT_EQ(cfg.otherBcnsFilter, false);
  EXPECT_EQ(cfg.beepsOff, true);
  EXPECT_EQ(loop.screenSaverOn, true);
  EXPECT_EQ(cfg.dxMode, true);
  EXPECT_EQ(cfg.cwSpeed, 20);
  EXPECT_EQ(cfg.logOn, false);
  EXPECT_EQ(cfg.cwDxFreq, true);
  EXPECT_EQ(cfg.dxSpotFilter, 2);
  EXPECT_EQ(cfg.amtorMode, true);
  EXPECT_EQ(cfg.magVar, -14);
  EXPECT_EQ(cfg.avgGroundFeet, 350.5f);
  EXPECT_EQ(cfg.wxHighTemp, 95);
  EXPECT_EQ(cfg.wxLowTemp, -10);
  EXPECT_EQ(cfg.wxRain, 2.5f);
  EXPECT_EQ(cfg.wxWind, 45);
  EXPECT_EQ(cfg.metricUnits, true);
  EXPECT_EQ(cfg.wxAlarmRadius, 512);
  EXPECT_EQ(cfg.alias, "WIDE");
  EXPECT_EQ(display.screenRows, 25);
  EXPECT_EQ(cfg.mouseOn, true);
  EXPECT_EQ(cfg.masterSlave, 1);
  EXPECT_EQ(backup.backupInterval, 300);
  EXPECT_EQ(backup.backupPath, "NET\\");
  // The comparison is exact, so the writer has to put out enough digits for a float such as
  // 42.2583 to read back as the same value.
  EXPECT_EQ(cfg.refLat, saved.refLat);
  EXPECT_EQ(cfg.refLong, saved.refLong);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(cfg.namedPaths[i], saved.namedPaths[i]) << i;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(view.savedViews[i].lat, savedView.savedViews[i].lat) << i;
    EXPECT_EQ(view.savedViews[i].lon, savedView.savedViews[i].lon) << i;
    EXPECT_EQ(view.savedViews[i].range, savedView.savedViews[i].range) << i;
  }

  // Writing again under a second name and comparing bytes catches what the single checks can miss:
  // a field without a check of its own, or a number whose text changes a little on each save.
  ASSERT_TRUE(WriteConfigFile("\\AGAIN.QZV"));
  EXPECT_EQ(ReadFile("AGAIN.QZV"), written);
}

TEST_F(ConfigTest, DefaultsAreWrittenInTheFileLayout) {
  ResetSettings();
  tables.positTable[0].Assign("N0CALL    101200 @101200/0000.00N/00000.00W/NewUser");
  tables.latestTable[0].Assign("N0CALL    101200 @101200/TRAQ 7.3a on line.");
  cfg.tncPortName = "COM1:";
  cfg.tncOn = true;
  cfg.tncBaud = "9600";
  cfg.zoneOffset = -5;
  cfg.useWxSymbols = true;  // written, but never read back
  ASSERT_TRUE(WriteConfigFile("\\CFIG73.QZV"));
  // Flags are written as 0 and -1, and the text fields of mixed lines stand in quotes. So tncOn
  // with 9600 baud gives -1,"9600",0, and the zone of -5 opens the line -5,0,-1. The records, the
  // map list and the path are bare text. The words after 1200 belong to the layout too, and the
  // reader passes over them.
  std::vector<std::string> want = {
      "N0CALL    101200 @101200/0000.00N/00000.00W/NewUser",
      "N0CALL    101200 @101200/TRAQ 7.3a on line.",
      "MAPLIST.USA",
      "\"COM1:\",\"TNC\"",
      "0,0",
      "-1,\"9600\",0",
      "0,0,8192",
      " 1200 , Maximum time period between packets",
      " VIA RELAY",
      "\"\",0",
      "0,\"NONE\"",
      "0,0,\"\"",
      "0,0,-1",
      "0,0",
      "0,0",
      "0,0",
      "30,540",
      "0,0",
      "0,0,0,0,0",
      "-5,0,-1",
      "0,0",
      "0,15,-1",
      "0,0",
      "0,0,0",
      "999,-99,99,99,0,1024",
      "\"RELAY\",25",
      " 0 ",
      "0,0,\"\"",
      "0,0",
  };
  // An unused named path is stored as a lone asterisk and an unused view as three zeros, which
  // brings the 29 lines above to 45.
  for (int i = 0; i < 12; ++i) want.push_back("*");
  for (int i = 0; i < 4; ++i) want.push_back("0,0,0");
  std::string content = ReadFile("CFIG73.QZV");
  EXPECT_EQ(Lines(content), want);
  // Lines() strips the carriage returns, so the comparison above would pass with bare line feeds
  // as well; the real line ending has to be looked for in the raw content.
  EXPECT_NE(content.find("\r\n"), std::string::npos);

  ResetSettings();
  ReadConfig();
  EXPECT_FALSE(cfg.useWxSymbols);
}

TEST_F(ConfigTest, MissingFileIsReportedWithTwoTones) {
  cfg.configFileName = "\\CFIG73.QZV";
  ReadConfig();
  // The two failures of ReadConfig are told apart by number: 53 when there is no file, which is
  // reported on the screen and with tones, and 62 when the file ends too early, which stays
  // silent.
  EXPECT_EQ(recover.lastError, 53);
  EXPECT_EQ(RowFrom(1, 52), "\\CFIG73.QZV-NotFound");
  ASSERT_EQ(strict.tones.size(), 2u);
  EXPECT_EQ(strict.tones[0].first, 800);
  EXPECT_EQ(strict.tones[1].first, 400);
}

TEST_F(ConfigTest, ShortFileKeepsWhatWasReadAndLeavesPastEnd) {
  // Five whole lines and then the end, so reading fails at the sixth, the line that holds tncOn.
  // Fields up to there keep the file's values and the later ones keep their defaults.
  WriteFile("CFIG73.QZV",
            "K1XYZ     000000 @000000/4100.00N/07200.00W-\r\n"
            "K1XYZ     000000 @000000/hello\r\n"
            "MAPLIST.NE\r\n"
            "\"COM2:\",\"TNC\"\r\n"
            "0,-1\r\n");
  ReadConfig();
  EXPECT_EQ(recover.lastError, 62);
  EXPECT_EQ(tables.ownCall, "K1XYZ    ");
  // The file holds 000000 in columns 11 to 16. The own record gets the current time stamp as it is
  // read, so an old stamp is not carried into the new session.
  EXPECT_EQ(tables.positTable[0].Mid(11, 6), stamps.timeStamp);
  EXPECT_EQ(cfg.mapListName, "MAPLIST.NE");
  EXPECT_EQ(cfg.tncPortName, "COM2:");
  EXPECT_TRUE(cfg.kamTnc);
  EXPECT_FALSE(cfg.tncOn);  // not read: the default
  EXPECT_EQ(cfg.maxPeriod, 1200);
  EXPECT_EQ(view.range, 8192);
  EXPECT_TRUE(strict.tones.empty());  // past the end is skipped silently

  // The first run that follows keeps what was read and leaves the file
  // alone: only a save replaces a file that is there.
  std::string before = ReadFile("CFIG73.QZV");
  // SaveConfig does nothing while an error number is pending. Clearing it makes sure that the
  // unchanged file below is due to the first run's own rule and not to the leftover 62.
  recover.lastError = 0;
  // Call, no TNC, local time, zone 0, no second port. Without a TNC the baud rate, band and TNC
  // type are not asked, so five answers are enough.
  for (const char* answer : {"K1NEW", "N", "L", "0", "N"}) TypeLine(answer);
  FirstRun("7.3a");
  EXPECT_EQ(tables.ownCall, "K1NEW    ");
  EXPECT_EQ(cfg.mapListName, "MAPLIST.NE");
  EXPECT_EQ(ReadFile("CFIG73.QZV"), before);
}

TEST_F(ConfigTest, DamagedFileIsReadAsFarAsItGoes) {
  std::string longLine(5000, 'x');
  // Each damaged line has to use up exactly one line. If one took more or less, the lines after it
  // would land in the wrong settings, so the good values near the end, such as the path and the
  // backup interval, also check the position. Lines past the 45th are ignored.
  WriteFile("CFIG73.QZV",
            longLine + "\n" +                  // own record: cut to 80
            longLine + "\n" +                  // own latest: cut to 120
            "NOTAMAPLIST\n" +                  // replaced by the default list
            "\"COM1:,TNC\n" +                  // unbalanced quote: the rest of the line
            "junk,1e999\n" +                   // garbage reads 0, huge stays finite
            "-1,\"9600\"\n" +                  // a missing last field reads as 0
            "abc,def,ghi\n" +                  // view: garbage numbers read 0
            "300, Maximum time period between packets\n" +
            " VIA " + longLine + "\n" +
            "\"\",-1\n" +
            "0,\"NONE\"\n0,0,\"\"\n0,0,-1\n0,0\n0,0\n0,0\n30,540\n0,0\n0,0,0,0,0\n" +
            "-5,0,-1\n0,0\n0,15,-1\n0,0\n0,0,0\n999,-99,99,99,0,1024\n" +
            "\"RELAY\",99\n" +                 // impossible row count: ignored
            " 0 \n0,99999999,\"\"\n0,0\n" +
            "*\n*\n*\n*\n*\n*\n*\n*\n*\n*\n*\n*\n0,0,0\n0,0,0\n0,0,0\n0,0,0\n" +
            "an extra line\nand another\n");
  // This differs from the default of 25 and from the 99 in the file, so finding 43 afterwards
  // shows that the bad count was skipped and not replaced by a default.
  display.screenRows = 43;
  ReadConfig();
  EXPECT_EQ(recover.lastError, 0);
  EXPECT_EQ(tables.positTable[0].Length(), 80);
  EXPECT_EQ(tables.ownCall, "xxxxxxxxx");
  EXPECT_EQ(tables.latestTable[0].Text(), std::string(120, 'x'));
  EXPECT_EQ(cfg.mapListName, "MAPLIST.USA");
  // With no closing quote the field runs to the end of the line and takes in the comma and TNC.
  // Nothing is left for the second field.
  EXPECT_EQ(cfg.tncPortName, "COM1:,TNC");
  EXPECT_FALSE(cfg.aeaTnc);
  // 1e999 is too large for a double, yet it must still come out as a nonzero number, and nonzero
  // reads as true.
  EXPECT_TRUE(cfg.kamTnc);
  EXPECT_TRUE(cfg.tncOn);
  EXPECT_EQ(cfg.tncBaud, "9600");
  EXPECT_EQ(view.viewLat, 0);
  // An unreadable number is stored as 0 and replaces the default range of 8192. This differs from
  // a short file, where values that were never reached keep their defaults.
  EXPECT_EQ(view.range, 0);
  EXPECT_EQ(cfg.maxPeriod, 300);
  // The path has no width limit, unlike the two records: 5 characters of " VIA " and 5000 more are
  // kept, while the records were cut to 80 and 120.
  EXPECT_EQ(cfg.unprotoVia.size(), 5005u);
  EXPECT_TRUE(cfg.hfBand);
  EXPECT_EQ(display.screenRows, 43);
  // The file says 99999999, and the value is held to 32767, the largest signed 16-bit number.
  EXPECT_EQ(backup.backupInterval, 32767);
}

TEST_F(ConfigTest, LineFeedEndsReadLikeCarriageReturns) {
  SetEveryValue();
  ASSERT_TRUE(WriteConfigFile("\\CFIG73.QZV"));
  std::string crlf = ReadFile("CFIG73.QZV"), lf;
  for (char c : crlf)
    if (c != '\r') lf += c;
  WriteFile("CFIG73.QZV", lf);
  Settings before = cfg;
  ResetSettings();
  ReadConfig();
  EXPECT_EQ(recover.lastError, 0);
  EXPECT_EQ(cfg.unprotoVia, before.unprotoVia);
  EXPECT_EQ(cfg.namedPaths[11], before.namedPaths[11]);
  EXPECT_EQ(view.savedViews[3].range, 2048);
}

// ---------------------------------------------------------------------------
// Saving

struct SaveCase {
  // Typed at the extension prompt; an empty answer keeps the current name.
  const char* answer;
  const char* configName;  // configFileName afterwards
  const char* diskName;    // the file written
};

class SaveTest : public ConfigTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTest, ExtensionAnswerNamesTheFile) {
  // Saving also makes the current view the home view, so the view gets values of its own here to
  // be recognised in homeView below.
  view.viewLat = 40;
  view.viewLon = 75;
  view.range = 16;
  TypeLine(GetParam().answer);
  SaveConfig();
  EXPECT_EQ(cfg.configFileName, GetParam().configName);
  EXPECT_EQ(Lines(ReadFile(GetParam().diskName)).size(), 45u);
  EXPECT_EQ(view.homeView.lat, 40);
  EXPECT_EQ(view.homeView.range, 16);
}

// A leading slash is dropped, letters are upper-cased, and the extension is cut or padded to three
// characters. So "/wx" becomes "WX " with a trailing blank in configFileName, while the file on
// disk is plain CFIG73.WX, and "MOBILE" becomes "MOB". Code that compares configFileName with a
// disk name has to allow for that blank.
INSTANTIATE_TEST_SUITE_P(Config, SaveTest,
                         ::testing::Values(SaveCase{"", "\\CFIG73.QZV", "CFIG73.QZV"},
                                           SaveCase{"GPS", "\\CFIG73.GPS", "CFIG73.GPS"},
                                           SaveCase{"/wx", "\\CFIG73.WX ", "CFIG73.WX"},
                                           SaveCase{"GP", "\\CFIG73.GP ", "CFIG73.GP"},
                                           SaveCase{"#1", "\\CFIG73.#1 ", "CFIG73.#1"},
                                           SaveCase{"MOBILE", "\\CFIG73.MOB", "CFIG73.MOB"}));

TEST_F(ConfigTest, SavePromptAndNotice) {
  TypeLine("HF");
  SaveConfig();
  // The settings line replaced the "Saving" notice; the prompt rows are blank.
  EXPECT_EQ(RTrim(Row(25)), "");
  EXPECT_EQ(Left(Row(23), 10), "     | TNC");
  EXPECT_EQ(Lines(ReadFile("CFIG73.HF")).size(), 45u);
}

TEST_F(ConfigTest, ExtensionOutsideTheFileNameIsRefused) {
  // Between them the answers try a dot, both slashes, a blank and a colon. A single leading slash
  // is accepted elsewhere, but "../" is not saved by it, because the dots come first.
  for (const char* answer : {"../", "A.B", "\\X", "G S", "a:b"}) {
    cfg.configFileName = "\\CFIG73.QZV";
    TypeLine(answer);
    SaveConfig();
    EXPECT_EQ(cfg.configFileName, "\\CFIG73.QZV") << answer;
    EXPECT_NE(Row(23).find("is no file-name extension"), std::string::npos) << answer;
  }
  // An empty directory also rules out a leftover .new file or a channel file written before the
  // answer was refused.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(ConfigTest, NothingIsSavedAfterAFault) {
  // Any pending error number blocks the save before its prompt. No answer is queued, so a prompt
  // would wait until the strict backend throws, and the test would fail instead of hanging.
  recover.lastError = 53;
  SaveConfig();
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(ConfigTest, FailedSaveKeepsThePreviousFile) {
  WriteFile("CFIG73.QZV", "the previous configuration\r\n");
  // A directory where the new file is to be written: the write fails.
  std::filesystem::create_directory(dir / "CFIG73.QZV.new");
  TypeLine("");
  SaveConfig();
  EXPECT_EQ(ReadFile("CFIG73.QZV"), "the previous configuration\r\n");
  EXPECT_NE(recover.lastError, 0);
  EXPECT_NE(Row(23).find("FAILED"), std::string::npos);

  // A directory in the place of the file itself: the replace fails.
  std::filesystem::remove(dir / "CFIG73.QZV.new");
  std::filesystem::remove(dir / "CFIG73.QZV");
  // The inner directory keeps the target from being empty, so the replace cannot succeed by
  // removing it, and it serves as proof afterwards that nothing was deleted.
  std::filesystem::create_directories(dir / "CFIG73.QZV" / "inside");
  recover.lastError = 0;
  EXPECT_FALSE(WriteConfigFile("\\CFIG73.QZV"));
  EXPECT_NE(recover.lastError, 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "CFIG73.QZV" / "inside"));
  // When the replace fails, the finished .new file is removed again, so a failed save leaves
  // nothing behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "CFIG73.QZV.new"));
}

// ---------------------------------------------------------------------------
// First run

TEST_F(ConfigTest, FirstRunWithTncAndNoSecondPortWritesTheFile) {
  InitSettings("");
  ReadConfig();
  ASSERT_EQ(recover.lastError, 53);
  // The missing file left 53 pending, which would block saving, so it is cleared before the
  // questions start.
  recover.lastError = 0;
  // The answers in order are the call, TNC port number, baud rate, band, TNC type, local or UTC
  // clock, zone, and second port.
  for (const char* answer : {"n0call", "1", "9600", "VHF", "TAPR", "L", "-5", "N"})
    TypeLine(answer);
  FirstRun("7.3a");
  // The first step blanks the notice box (columns 60-79), which holds the
  // end of the missing-file report.
  EXPECT_EQ(Mid(Row(1), 52, 28), "\\CFIG73." + std::string(20, ' '));
  EXPECT_EQ(tables.ownCall, "N0CALL   ");
  EXPECT_TRUE(cfg.tncOn);
  EXPECT_EQ(cfg.tncPortName, "COM1:");
  EXPECT_EQ(cfg.tncBaud, "9600");
  EXPECT_FALSE(cfg.hfBand);
  EXPECT_FALSE(cfg.aeaTnc || cfg.kamTnc);
  EXPECT_FALSE(cfg.utcClock);
  EXPECT_EQ(cfg.zoneOffset, -5);
  EXPECT_EQ(cfg.port2Name, "NONE");
  EXPECT_EQ(cfg.unprotoVia, " VIA RELAY");
  // 101200 is day 10 at 12:00, from the clock the fixture sets. The call is padded to nine columns
  // and a blank, so the stamp starts at column 11.
  EXPECT_EQ(tables.positTable[0].Trimmed(), "N0CALL    101200 @101200/0000.00N/00000.00W/NewUser");
  EXPECT_EQ(tables.latestTable[0].Trimmed(), "N0CALL    101200 @101200/TRAQ 7.3a on line.");
  EXPECT_TRUE(config.firstRunHint);
  EXPECT_FALSE(cfg.logOn);
  EXPECT_EQ(xmt.queryCount, 2);
  EXPECT_EQ(keys.screenMode, "MAP");
  std::vector<std::string> lines = Lines(ReadFile("CFIG73.QZV"));
  ASSERT_EQ(lines.size(), 45u);
  EXPECT_EQ(lines[3], "\"COM1:\",\"TNC\"");
  EXPECT_EQ(lines[19], "-5,0,-1");
  // A key left over would mean that a question was skipped and that a later one had taken the
  // wrong answer.
  EXPECT_FALSE(KeyWaiting());

  // The next start reads it back and needs no questions.
  ResetSettings();
  ResetTables();
  ReadConfig();
  EXPECT_EQ(recover.lastError, 0);
  EXPECT_EQ(tables.ownCall, "N0CALL   ");
  EXPECT_EQ(cfg.zoneOffset, -5);
}

TEST_F(ConfigTest, FirstRunAnswerRules) {
  InitSettings("");
  // A two-letter call, a port answer that names no port (asked again), HF
  // with a KAM, UTC, a zone out of range, a second port 2 with a GPS.
  for (const char* answer : {"ab", "COM1", "7", "2", "", "hf", "kam", "z", "13", "4", "gps",
                             "", "10", "60"})
    TypeLine(answer);
  FirstRun("7.3a");
  // A call of two letters is too short and is replaced by NOCALL; the question is not asked again,
  // unlike the port question.
  EXPECT_EQ(tables.ownCall, "NOCALL   ");
  EXPECT_EQ(cfg.tncPortName, "COM2:");
  EXPECT_EQ(cfg.tncBaud, "9600");
  EXPECT_TRUE(cfg.hfBand);
  // The band decides the default path: HF leaves it empty, while VHF gives " VIA RELAY".
  EXPECT_EQ(cfg.unprotoVia, "");
  EXPECT_TRUE(cfg.kamTnc);
  EXPECT_TRUE(cfg.utcClock);
  // 13 is out of range, so the zone falls back to -5. An answer that is no number is treated
  // differently and counts as 0.
  EXPECT_EQ(cfg.zoneOffset, -5);
  // Port 4 shares the interrupt of the TNC's port 2: a conflict, then the
  // COM3/4 warning, each with two beeps and 4 s.
  EXPECT_EQ(cfg.port2Name, "COM4:");
  EXPECT_FALSE(cfg.gpsOn);
  EXPECT_EQ(strict.tones.size(), 4u);
  EXPECT_EQ(RTrim(Row(23)),
            " WARNING!  COM3/4 MUST use the same interrupts as 1/2 for this to work!!!!!!");
  EXPECT_TRUE(KeyWaiting());  // the device questions were not asked
}

TEST_F(ConfigTest, FirstRunTakesAPortTextCheckedByOpeningIt) {
  // A KISS TNC program listening on this machine; a port nobody listens on.
  auto listen = [](int& fd) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port number in addr is still 0, which lets the system choose a free one. getsockname
    // then puts the chosen number into addr, in network byte order, hence ntohs.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::listen(fd, 4);
    return std::to_string(ntohs(addr.sin_port));
  };
  int tnc = -1, gone = -1;
  // Both sockets are open at the same time, so their ports must differ. Closing the second one
  // afterwards leaves a number at which a connection is refused.
  std::string port = listen(tnc), refused = listen(gone);
  ::close(gone);
  // From here on, ports are really opened instead of being simulated in memory. This has to be
  // switched back after the run, or the setting would carry over into later tests.
  UseMemoryPorts(false);
  InitSettings("");
  std::string kiss = "kiss-tcp:127.0.0.1:" + port;
  // A device that is not there and a server that refuses are told and asked
  // again; a KISS TNC over TCP asks neither baud rate nor TNC type.
  for (std::string answer : {std::string("n0call"), std::string("/dev/traq-no-such-port"),
                             "tcp:127.0.0.1:" + refused, std::string("feed:host name,x"), kiss,
                             std::string("VHF"), std::string("L"), std::string("-5"), std::string("N")}) {
    // Typed while TRAQ waits, so the prompt line is seen after each answer.
    for (char c : answer) strict.keysAhead.emplace_back(1, c);
    strict.keysAhead.emplace_back("\r");
  }
  FirstRun("7.3a");
  UseMemoryPorts(true);
  ::close(tnc);
  EXPECT_TRUE(cfg.tncOn);
  EXPECT_EQ(cfg.tncPortName, kiss);
  EXPECT_EQ(cfg.tncBaud, "9600");
  EXPECT_FALSE(cfg.aeaTnc || cfg.kamTnc);
  EXPECT_EQ(cfg.zoneOffset, -5);
  // Looks through the prompt rows recorded at each wait, because a message is overwritten by the
  // next prompt and is gone from the screen by the end. A match must start at the first column.
  auto told = [&](const std::string& what) {
    for (const std::string& row : strict.promptRows)
      if (row.find(" Cannot open " + what + ": ") == 0) return true;
    return false;
  };
  EXPECT_TRUE(told("/dev/traq-no-such-port"));
  EXPECT_TRUE(told("tcp:127.0.0.1:" + refused));
  EXPECT_FALSE(told("feed:host name,x"));  // no port text at all: just asked again
  // The file keeps the port's text and reads it back.
  std::vector<std::string> lines = Lines(ReadFile("CFIG73.QZV"));
  ASSERT_EQ(lines.size(), 45u);
  EXPECT_EQ(lines[3], "\"" + kiss + "\",\"TNC\"");
  ResetSettings();
  ReadConfig();
  EXPECT_EQ(recover.lastError, 0);
  EXPECT_EQ(cfg.tncPortName, kiss);
  EXPECT_TRUE(cfg.tncOn);
}

TEST_F(ConfigTest, FirstRunConflictAndWarningTakeEightSeconds) {
  InitSettings("");
  // A time zone that is no number reads as 0.
  for (const char* answer : {"K1AB", "1", "", "", "", "", "east", "3"}) TypeLine(answer);
  double start = Seconds();
  FirstRun("7.3a");
  EXPECT_EQ(cfg.zoneOffset, 0);
  // Port 3 conflicts with a TNC on port 1 just as port 4 does with port 2. The conflict notice and
  // the COM3/4 warning each hold for 4 seconds, which makes 8.
  EXPECT_NEAR(Seconds() - start, 8, 0.01);
  EXPECT_EQ(strict.tones.size(), 4u);
  EXPECT_EQ(cfg.port2Name, "COM3:");
}

struct DeviceCase {
  std::vector<const char*> answers;  // after "Type of device"
  // Names the setting that the device must switch on. It is null for the direction-finding rows,
  // whose result shows in dfOn instead of in a flag.
  bool Settings::*flag;
  float dfOn;
  const char* baud;
  // The rows are filled by position, so these three must stay in this order: refresh period,
  // transmit period, rain gauge units.
  float devRefresh, devXmt, rainUnits;
};

class DeviceTest : public ConfigTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceTest, SecondPortDeviceSettings) {
  InitSettings("");
  // The common answers lead up to second port 2. With the TNC on port 1 there is no conflict, so
  // the device questions follow and take the row's own answers.
  for (const char* answer : {"K1AB", "1", "", "", "", "", "-5", "2"}) TypeLine(answer);
  for (const char* answer : GetParam().answers) TypeLine(answer);
  FirstRun("7.3a");
  // Reading through a null member pointer is undefined, so rows without a flag have to skip this
  // check.
  if (GetParam().flag) {
    EXPECT_TRUE(cfg.*GetParam().flag);
  }
  EXPECT_EQ(cfg.dfOn, GetParam().dfOn);
  EXPECT_EQ(cfg.port2Baud, GetParam().baud);
  EXPECT_EQ(cfg.devRefresh, GetParam().devRefresh);
  EXPECT_EQ(cfg.devXmt, GetParam().devXmt);
  EXPECT_EQ(cfg.rainUnits, GetParam().rainUnits);
  // Also checks how many questions each device asks: the mouse row gives one answer and the second
  // direction-finding row five, and none may be left over.
  EXPECT_FALSE(KeyWaiting());
}

// A rain gauge answer other than 10 or 100 gives 0, as 25 does. Empty periods keep the device's
// defaults, and periods that are too short are raised to a lower bound that depends on the device.
// For direction finding a refresh of 3 stands and a transmit period of 5 becomes 10, while for a
// GPS a refresh of 2 becomes 5. "d" selects 99 in dfOn and "q" gives -1.
INSTANTIATE_TEST_SUITE_P(
    Config, DeviceTest,
    ::testing::Values(
        // weather station: rain gauge, then the two periods (empty keeps them)
        DeviceCase{{"Wx", "100", "", ""}, &Settings::wxOn, 0, "2400", 20, 540, 100},
        DeviceCase{{"wX", " 10", "", ""}, &Settings::wxOn, 0, "2400", 20, 540, 10},
        DeviceCase{{"w", "25", "", ""}, &Settings::wxOn, 0, "2400", 20, 540, 0},
        // mouse: no periods asked
        DeviceCase{{"Mouse"}, &Settings::mouseOn, 0, "1200", 30, 540, 0},
        // DF units: Doppler Systems, baud question defaulting to 4800
        DeviceCase{{"Df", "d", "", "", ""}, nullptr, 99, "4800", 10, 20, 0},
        DeviceCase{{"df", "q", "2400", "3", "5"}, nullptr, -1, "2400", 3, 10, 0},
        // GPS with a refresh period below its bound (5)
        DeviceCase{{"g", "4800", "2", "60"}, &Settings::gpsOn, 0, "4800", 5, 60, 0},
        // a baud answer that is no number is asked again
        DeviceCase{{"L", "fast", "9600", "", ""}, &Settings::gpsOn, 0, "9600", 30, 180, 0},
        DeviceCase{{"O", "", "", ""}, &Settings::otherDev, 0, "4800", 30, 20, 0}));

TEST_F(ConfigTest, FirstRunWithoutTncSwitchesTransmissionOff) {
  InitSettings("");
  for (const char* answer : {"K1AB", "none", "L", "-6", ""}) TypeLine(answer);
  FirstRun("7.3a");
  EXPECT_FALSE(cfg.tncOn);
  EXPECT_EQ(cfg.tncPortName, "NONE");
  // With no TNC there is nothing to transmit through, so automatic transmission, which is on by
  // default, is switched off as well.
  EXPECT_FALSE(cfg.autoXmt);
  EXPECT_EQ(cfg.zoneOffset, -6);
  EXPECT_EQ(cfg.port2Name, "NONE");
}

TEST_F(ConfigTest, QthPromptHints) {
  QthPrompt(true);
  EXPECT_EQ(RowFrom(3, 52), "Move cursor to your QTH with");
  EXPECT_EQ(RowFrom(4, 52), "(shft)arrows, NumLok off and");
  EXPECT_EQ(RowFrom(5, 52), "(ctrl) PgDn.  Then press I M");
  EXPECT_EQ(RowFrom(19, 65), "Use F1 for HELP");
  EXPECT_EQ(RowFrom(20, 3), "Using MAPLIST.USA");
  EXPECT_EQ(RowFrom(21, 3), "use F C to change");
}

}  // namespace

// Today's channel settings go beside the configuration: the 45 lines stay
// as they are, the channel file reads back, and a damaged one keeps the
// defaults and bounds.
TEST_F(ConfigTest, ChannelSettingsFileBesideTheConfiguration) {
  channel.todaysForms = 1;
  channel.passcode = "12345";
  channel.feedFilter = "r/38.98/-77.02/50";
  channel.feedPort = "127.0.0.1:14580";
  channel.kissTxDelay = 40;
  channel.tableSize = 5000;
  // One call writes both files. The channel file takes its name from the configuration's, with
  // CHAN in place of CFIG and the same extension, so each configuration has its own channel
  // settings.
  ASSERT_TRUE(WriteConfigFile("\\CFIG73.GPS"));
  EXPECT_EQ(Lines(ReadFile("CFIG73.GPS")).size(), 45u);
  EXPECT_EQ(ChannelFileName("\\CFIG73.GPS"), "\\CHAN73.GPS");
  ASSERT_TRUE(std::filesystem::exists(dir / "CHAN73.GPS"));
  EXPECT_FALSE(std::filesystem::exists(dir / "CHAN73.GPS.new"));
  // It holds the passcode: nobody but the owner reads it.
  EXPECT_EQ(std::filesystem::status(dir / "CHAN73.GPS").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ResetSettings();
  // ResetSettings clears the channel settings too, so the values checked below must have come back
  // through ReadConfig, which reads both files.
  EXPECT_EQ(channel.passcode, "");
  cfg.configFileName = "\\CFIG73.GPS";
  ReadConfig();
  EXPECT_EQ(channel.todaysForms, 1);
  EXPECT_EQ(channel.passcode, "12345");
  EXPECT_EQ(channel.feedFilter, "r/38.98/-77.02/50");
  EXPECT_EQ(channel.feedPort, "127.0.0.1:14580");
  EXPECT_EQ(channel.kissTxDelay, 40);
  EXPECT_EQ(channel.tableSize, 5000);
  // Out-of-range and unknown lines.
  std::ofstream(dir / "CHAN73.GPS") << "tableSize=9999999\nkissPersist=-4\nnonsense\nother=1\n";
  // Without this reset, todaysForms would still be 1 from the first read. The rewritten file has
  // no line for it, so it must show the default of -1.
  ResetChannelSettings();
  ReadChannelFile("\\CFIG73.GPS");
  // Numbers out of range are moved to the nearest bound and not refused: 9999999 becomes 100000,
  // and a kissPersist of -4 becomes 0.
  EXPECT_EQ(channel.tableSize, 100000);
  EXPECT_EQ(channel.kissPersist, 0);
  EXPECT_EQ(channel.todaysForms, -1);
}

// SETUP Channel names the TNC port by its text (the kind follows it) and
// the feed port beside it, which logs in at once and closes with NONE.
TEST_F(ConfigTest, ChannelMenuNamesTheTncPortAndTheFeedPort) {
  cfg.tncOn = false;
  cfg.tncPortName = "NONE";
  TypeKey("O");
  TypeLine("kiss-tcp:127.0.0.1:8100");
  ChannelMenu();
  EXPECT_TRUE(cfg.tncOn);
  EXPECT_EQ(cfg.tncPortName, "kiss-tcp:127.0.0.1:8100");
  // The driver is chosen from the start of the port text, so "kiss-tcp:" selects the KISS driver
  // without a separate question.
  EXPECT_STREQ(Tnc().name, "kiss");
  EXPECT_TRUE(PortOpen(kPortTnc));
  TypeKey("O");
  TypeLine("");  // keeps the port
  ChannelMenu();
  EXPECT_EQ(cfg.tncPortName, "kiss-tcp:127.0.0.1:8100");

  // Must be set before the feed port is named, because the login line is sent as soon as the port
  // opens.
  channel.passcode = "13579";
  TypeKey("E");
  TypeLine("feed.example.net:14580");
  ChannelMenu();
  EXPECT_EQ(channel.feedPort, "feed.example.net:14580");
  EXPECT_TRUE(feedPort.open);
  std::string login = TakeSent(kPortFeed);
  // No filter was set, so the login supplies one itself, here around position 0.00/0.00 with 200
  // as the last number. The call is still the default NOCALL.
  EXPECT_EQ(login, "user NOCALL pass 13579 vers TRAQ 7.3a filter r/0.00/0.00/200\r\n");
  TypeKey("E");
  TypeLine("none");
  ChannelMenu();
  // NONE is accepted in lower case and is stored as an empty text, unlike the TNC port, which
  // keeps the word NONE as its name.
  EXPECT_EQ(channel.feedPort, "");
  EXPECT_FALSE(feedPort.open);
  EXPECT_FALSE(PortOpen(kPortFeed));
}
