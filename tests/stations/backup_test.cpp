/*
 * Tests the saving and loading of station backups, along with the track history, the beacon log
 * and the replay of recorded points. The fixture gives a test its own temporary station directory,
 * a fixed clock and freshly reset global tables. A typical test fills those tables, writes a file
 * through the code under test, changes or clears the tables, then loads the file and compares.
 * Tables, messages, view and settings are globals shared with the tested code, so set-up and
 * tear-down must both reset them. Files are checked from the host side, outside the program's own
 * file layer.
 */
#include "core/reset.h"
#include "core/seams.h"
#include "stations/backup.h"
#include "stations/lists.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/recover.h"
#include "core/recover_handler.h"
#include "core/settings.h"
#include "decode/messages.h"
#include "maps/view.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"
#include "test_backend.h"
#include "transmit/messages.h"

namespace fs = std::filesystem;

namespace {

// Gives five-character calls, ST101 for 1 and ST178 for 78, so tests can recognise a record by its
// first five columns.
std::string Call(int n) { return "ST" + std::to_string(100 + n); }

// Builds an 80-column position record. The call fills columns 1 to 10 and the stamp with its blank
// 11 to 17, so the type character lands in column 18, the one the load tests look at. The latitude
// then starts in column 26.
Record Posit(const std::string& call, char type = '!', const std::string& comment = "comment") {
  return Record(80, Call10(call) + "101200 " + type + "******/3859.11N/07701.50W>" + comment);
}

class BackupTest : public ::testing::Test {
 protected:
  TestBackend backend;
  // Host path of the temporary station directory. Names passed to the tested code use backslashes
  // and are relative to it: BAKS\RT.BK is BAKS/RT.BK below this path.
  std::string dir;

  void SetUp() override {
    SetBackend(&backend);
    // Day 10 at 12:00 yields the stamp 101200, which the expected file names such as TK101200.HST
    // are built on. The clock must be set before MakeTimeStamp reads it.
    backend.SetLocal(2026, 3, 10, 12, 0, 0);
    ResetKeyboard();
    ResetScreen();
    ResetAllState();
    MakeTimeStamp();
    tables.ownCall = "N0CALL-9";
    ResetTables();
    // Slot 0 holds the own station's record. It is filled after ResetTables and carries the same
    // call as ownCall, which is how a backup written here is later recognised as this station's
    // own.
    tables.latestTable[0].Assign("N0CALL-9  101200 own beacon text");
    InstallRecoveryHandler();
    // mkdtemp writes the unique name over the X characters, so the template has to be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/traq-backup-XXXXXX";
    dir = mkdtemp(tmpl);
    // BAKS takes the backups, HSTS the track histories and LOGS the beacon logs. Several tests
    // rely on the three starting out empty.
    for (const char* d : {"BAKS", "HSTS", "LOGS"}) fs::create_directory(dir + "/" + d);
    SetStationDir(dir);
  }
  void TearDown() override {
    // Files are closed before the directory below them is removed.
    CloseAll();
    SetFaultHandler(nullptr);
    ResetSeams();
    ResetBackupState();
    tables.ownCall = "NOCALL   ";
    ResetTables();
    ResetReceivedMessages();
    SetStationDir(".");
    fs::remove_all(dir);
    ResetKeyboard();
    // The backend is a member of the fixture and is destroyed with it, so the global pointer is
    // cleared last, after the resets above.
    SetBackend(nullptr);
  }

  std::string Host(const std::string& rel) { return dir + "/" + rel; }
  // Returns the lines of a file without their line ends and fails the test on a line that does not
  // end in CR LF. Binary mode keeps the CR visible on any platform. A missing file gives an empty
  // list.
  std::vector<std::string> FileLines(const std::string& rel) {
    FinishSaves();  // read past the files layer: the background saves first
    std::ifstream in(Host(rel), std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
      EXPECT_TRUE(!line.empty() && line.back() == '\r') << rel << ": " << line;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  void WriteFile(const std::string& rel, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be loaded at once.
    std::ofstream(Host(rel), std::ios::binary) << text;
  }

  // A station with something in every table.
  void FillTables() {
    StationTables& t = tables;
    for (int i = 1; i <= 5; ++i) {
      t.positTable[i] = Posit(Call(i), '!', "comment " + std::to_string(i));
      // These three values differ from what a load sets (0, 0 and 8), so a test can tell that
      // loading resets them and does not simply leave them alone.
      t.plotState[i] = 3;
      t.nextXmtTime[i] = 500;
      t.xmtInterval[i] = 99;
    }
    // Replaces ST103 with an uplinked object, type '+', to show what a load does with that type.
    t.positTable[3] = Posit("OBJECT", '+', "uplinked");
    t.positCount = 5;
    for (int i = 1; i <= 4; ++i)
      t.latestTable[i].Assign(Call10(Call(i)) + "101200 status " + std::to_string(i));
    t.latestCount = 4;
    for (int i = 1; i <= 3; ++i)
      t.allBeaconList[i].Assign(Call10(Call(i)) + "101200 beacon " + std::to_string(i));
    t.allCount = 3;
    for (int i = 1; i <= 23; ++i) t.trafficTable[i].Assign("traffic " + std::to_string(i));
    // The traffic table is a ring of 23 whose slot points at the newest entry. With the slot at 5,
    // the oldest entry is number 6.
    t.trafficSlot = 5;
    t.hourSlot = 23;
    for (int s = 1; s <= 23; ++s) {
      // Column 0 of an hour row holds the hour itself; column i counts for the station in
      // latestTable[i]. The largest count is 23 x 4 = 92, so the values stay within two digits.
      t.heardCounts[s][0] = static_cast<int16_t>(s % 24);
      for (int i = 1; i <= 4; ++i) t.heardCounts[s][i] = static_cast<int16_t>((s * i) % 100);
    }
    received.inCount = 2;
    received.inMsgs[1] = "K1ABC    :hello there{1";
    received.inMsgs[2] = "K2DEF    :second";
    view.viewLat = 38.9f;
    view.viewLon = 77.125f;
    view.range = 64;
  }
};

TEST_F(BackupTest, Names) {
  struct Case {
    std::string dir, name, want;
  } withDir[] = {
      {"BAKS", "X.BK", "BAKS\\X.BK"},
      {"BAKS", "C:X.BK", "C:X.BK"},
      {"BAKS", "\\NET\\X.BK", "\\NET\\X.BK"},
      {"HSTS", "..\\X.HST", "..\\X.HST"},
      {"HSTS", ".X", "HSTS\\.X"},
  };
  // A name that begins with a drive, a backslash or the parent directory keeps its place. A single
  // leading dot does not count as a path, so .X still goes into HSTS.
  for (const Case& c : withDir) EXPECT_EQ(WithDirectory(c.dir, c.name), c.want) << c.name;

  // An empty answer takes the default name and the others are put in upper case. A dot alone does
  // not keep .BK away: a.b becomes A.B.BK, while FREQ146.52 stays as typed.
  struct Answer {
    std::string answer, want;
  } saves[] = {
      {"", "BAKS\\BK101200.BK"},  {"n", "BAKS\\NONE.BK"},     {"test", "BAKS\\TEST.BK"},
      {"backup", "BAKS\\BACKUP.BK"}, {"a.b", "BAKS\\A.B.BK"}, {"FREQ146.52", "BAKS\\FREQ146.52"},
      {"c:\\x", "C:\\X.BK"},
  };
  for (const Answer& a : saves)
    EXPECT_EQ(SaveNameFromAnswer(a.answer, "BK" + stamps.timeStamp + ".BK"), a.want) << a.answer;

  // Loading reads answers differently from saving. An empty one gives no name, b is short for
  // BACKUP, and three digits become a FREQ name. Five digits get the HF prefix when the flag is
  // set, but seven digits do not.
  struct Load {
    std::string answer;
    bool hf;
    std::string want;
  } loads[] = {
      {"", false, ""},
      {"b", false, "BAKS\\BACKUP.BK"},
      {"146", false, "BAKS\\FREQ146.BK"},
      {"14439", false, "BAKS\\14439.BK"},
      {"14439", true, "BAKS\\HF14439.BK"},
      {"1443900", true, "BAKS\\1443900.BK"},
      {"test", false, "BAKS\\TEST.BK"},
      {"x.dat", false, "BAKS\\X.DAT"},
  };
  for (const Load& l : loads) EXPECT_EQ(LoadNameFromAnswer(l.answer, l.hf), l.want) << l.answer;

  EXPECT_EQ(TrackHistoryName(), "TK101200.HST");
  EXPECT_EQ(BeaconLogName(), "BL101200.LOG");
  // DX mode changes the prefix from BL to DX, so the two kinds of log go to different files.
  cfg.dxMode = true;
  EXPECT_EQ(BeaconLogName(), "DX101200.LOG");
  EXPECT_EQ(BackupFilePath("BACKUP.BK"), "BAKS\\BACKUP.BK");
  EXPECT_EQ(BackupFilePath("NET\\TRAQ.DAT"), "NET\\TRAQ.DAT");
}

TEST_F(BackupTest, LinesAreLaidOutByKind) {
  FillTables();
  // Two hours keep the h lines short enough to compare as whole text.
  tables.hourSlot = 2;
  RestoreOutgoingLines({"To K1ABC    :reply{3"});
  // The 45 lines fall at fixed indexes: c at 0, l at 1 to 5, s at 6, t at 7 and 8, p at 9 to 13, a
  // at 14 to 16, r at 17 to 39 and h at 40 to 44. The checks below use these numbers, so a change
  // to FillTables shifts them.
  std::vector<std::string> lines = BackupLines();
  // c, l 0..4, s, t t, p 1..5, a 1..3, r x23, h time, h x4
  ASSERT_EQ(lines.size(), 1u + 5 + 1 + 2 + 5 + 3 + 23 + 1 + 4);
  EXPECT_EQ(lines[0], "c, 38.9 , 77.125 , 64 ");
  EXPECT_EQ(lines[1], "l,N0CALL-9  101200 own beacon text");
  EXPECT_EQ(lines[6], "s,To K1ABC    :reply{3");
  EXPECT_EQ(lines[7], "t,K1ABC    :hello there{1");
  // Records are written without their trailing blanks; loading pads them to full width again.
  EXPECT_EQ(lines[9], "p," + Posit(Call(1), '!', "comment 1").Trimmed());
  EXPECT_EQ(lines[14], "a,ST101     101200 beacon 1");
  // Traffic oldest first: after slot 5 comes 6, ..., 23, 1, ..., 5.
  EXPECT_EQ(lines[17], "r,traffic 6");
  EXPECT_EQ(lines[17 + 17], "r,traffic 23");
  EXPECT_EQ(lines[17 + 18], "r,traffic 1");
  EXPECT_EQ(lines[17 + 22], "r,traffic 5");
  // The TIME row lists the hours from column 0 and 999 marks the end of the row. The rows after it
  // belong to stations 1 to 4; the own station has none.
  EXPECT_EQ(lines[40], "h,TIME      , 1  2 , 999");
  EXPECT_EQ(lines[41], "h,ST101     , 1  2 , 999");
  EXPECT_EQ(lines[44], "h,ST104     , 4  8 , 999");
}

TEST_F(BackupTest, SaveThenLoadRestoresEveryTable) {
  FillTables();
  std::vector<std::string> outgoing = {"To K1ABC    :reply{3", "To K2DEF    :more{4"};
  RestoreOutgoingLines(outgoing);
  // Copies are taken before saving and clearing, because the tested code works on the globals
  // themselves.
  StationTables before = tables;
  ReceivedMessages inBefore = received;
  SaveBackup("BAKS\\RT.BK");
  ASSERT_TRUE(fs::exists(Host("BAKS/RT.BK")));

  ClearTables();
  received.inCount = 0;
  RestoreOutgoingLines({});
  view.viewLat = view.viewLon = 0;
  // The view gets values unlike the saved ones, so the matches at the end can come from nowhere
  // but the file.
  view.range = 8192;
  lists.dxMailCount = 5;  // a DX mail listing of the tables before
  ASSERT_TRUE(LoadBackup("BAKS\\RT.BK", false));
  EXPECT_EQ(lists.dxMailCount, 0);
  const StationTables& t = tables;
  EXPECT_TRUE(backup.ownFile);
  ASSERT_EQ(t.positCount, 5);
  for (int i = 1; i <= 5; ++i) {
    Record want = before.positTable[i];
    if (want.At(18) == '+') want.PutChar(18, '*');  // no longer uplinked
    EXPECT_EQ(t.positTable[i], want) << i;
    // Plot and transmit state are not taken from the saved tables: 3, 500 and 99 come back as 0, 0
    // and 8.
    EXPECT_EQ(t.plotState[i], 0) << i;
    EXPECT_EQ(t.nextXmtTime[i], 0) << i;
    EXPECT_EQ(t.xmtInterval[i], 8) << i;
  }
  EXPECT_EQ(t.positTable[3].At(18), '*');
  ASSERT_EQ(t.latestCount, 4);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(t.latestTable[i], before.latestTable[i]) << i;
  // No line kind in the file carries a header, so the loaded stations start without one.
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(t.headerTable[i].IsEmpty()) << i;
  ASSERT_EQ(t.allCount, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(t.allBeaconList[i], before.allBeaconList[i]) << i;
  // Traffic comes back oldest first, the newest at the slot.
  EXPECT_EQ(t.trafficSlot, 23);
  // Entry k was at (5 + k - 1) % 23 + 1 before the save: k = 1 gives 6, k = 18 gives 23, k = 19
  // wraps to 1 and k = 23 gives 5.
  for (int k = 1; k <= 23; ++k)
    EXPECT_EQ(t.trafficTable[k], before.trafficTable[(5 + k - 1) % 23 + 1]) << k;
  ASSERT_EQ(t.hourSlot, 23);
  for (int s = 1; s <= 23; ++s)
    for (int i = 0; i <= 4; ++i)
      EXPECT_EQ(t.heardCounts[s][i], before.heardCounts[s][i]) << s << "," << i;
  ASSERT_EQ(received.inCount, 2);
  EXPECT_EQ(received.inMsgs[1], inBefore.inMsgs[1]);
  EXPECT_EQ(received.inMsgs[2], inBefore.inMsgs[2]);
  EXPECT_EQ(OutgoingLines(), outgoing);
  EXPECT_EQ(msgs.outCount, 2);
  EXPECT_FLOAT_EQ(view.viewLat, 38.9f);
  EXPECT_FLOAT_EQ(view.viewLon, 77.125f);
  EXPECT_FLOAT_EQ(view.range, 64);
  // A file other than BACKUP.BK switches fading off.
  EXPECT_FALSE(plot.fadeOn);
}

TEST_F(BackupTest, ForeignFileKeepsItsStationsButNotItsMessages) {
  FillTables();
  // Another call in slot 0 makes the written file look like one from a different station.
  tables.latestTable[0].Assign("W9XYZ     101200 another station");
  ASSERT_TRUE(WriteBackupFile("BAKS\\OTHER.BK"));
  ResetTables();
  tables.latestTable[0].Assign("N0CALL-9  101200 own beacon text");
  received.inCount = 0;
  RestoreOutgoingLines({"To K9OLD    :held here{5"});
  ASSERT_TRUE(LoadBackup("BAKS\\OTHER.BK", false));
  EXPECT_FALSE(backup.ownFile);
  // The other station's own record is a station here; its stations follow.
  ASSERT_EQ(tables.latestCount, 5);
  EXPECT_EQ(tables.latestTable[1].Mid(1, 9), "W9XYZ    ");
  EXPECT_EQ(tables.latestTable[2].Mid(1, 5), "ST101");
  // Heard counts stay with their stations.
  EXPECT_EQ(tables.heardCounts[2][2], 2);
  EXPECT_EQ(tables.heardCounts[2][5], 8);
  EXPECT_EQ(tables.heardCounts[2][1], 0);
  EXPECT_EQ(received.inCount, 0);
  EXPECT_TRUE(OutgoingLines().empty());  // emptied by the load, nothing restored
}

TEST_F(BackupTest, AppendAddsAfterTheTables) {
  FillTables();
  ASSERT_TRUE(WriteBackupFile("BAKS\\ADD.BK"));
  // Both slots get values a full load would not leave, since that would set them to 23.
  tables.trafficSlot = 7;
  tables.hourSlot = 4;
  ASSERT_TRUE(LoadBackup("BAKS\\ADD.BK", true));
  // Appending does not look for duplicates: ST101 now stands in slot 1 and again in slot 6.
  EXPECT_EQ(tables.positCount, 10);
  EXPECT_EQ(tables.positTable[6].Mid(1, 5), "ST101");
  EXPECT_EQ(tables.positTable[5].Mid(1, 5), "ST105");
  // The own record of the file arrives as a station after the four.
  EXPECT_EQ(tables.latestCount, 9);
  EXPECT_EQ(tables.allCount, 6);
  EXPECT_EQ(tables.trafficSlot, 7);  // traffic and heard counts not touched
  EXPECT_EQ(tables.hourSlot, 4);
  // With empty tables an Append is a load.
  ClearTables();
  ASSERT_TRUE(LoadBackup("BAKS\\ADD.BK", true));
  EXPECT_EQ(tables.positCount, 5);
  EXPECT_EQ(tables.trafficSlot, 23);
}

// Each section is longer than its table. The first records must be kept and the surplus dropped,
// without writing past the table or over its last entry.
TEST_F(BackupTest, SectionsAreCutToWhatTheTablesHold) {
  std::ostringstream f;
  f << "l,N0CALL-9  own\r\n";
  for (int i = 1; i <= 100; ++i) f << "l," << Call10(Call(i)) << "101200 x\r\n";
  for (int i = 1; i <= 100; ++i) f << "p," << Posit(Call(i)).Trimmed() << "\r\n";
  for (int i = 1; i <= 60; ++i) f << "a," << Call10(Call(i)) << "101200 b\r\n";
  for (int i = 1; i <= 30; ++i) f << "r,t" << i << "\r\n";
  for (int i = 1; i <= 30; ++i) f << "t,K1ABC    :m" << i << "\r\n";
  WriteFile("BAKS/BIG.BK", f.str());
  ASSERT_TRUE(LoadBackup("BAKS\\BIG.BK", false));
  // The own line goes to slot 0 and does not use up one of the 78 places, so the last station kept
  // is ST178.
  EXPECT_EQ(tables.latestCount, 78);
  EXPECT_EQ(tables.latestTable[78].Mid(1, 5), "ST178");
  EXPECT_EQ(tables.positCount, 78);
  EXPECT_EQ(tables.positTable[78].Mid(1, 5), "ST178");
  EXPECT_EQ(tables.allCount, 48);
  EXPECT_EQ(tables.allBeaconList[48].Mid(1, 5), "ST148");
  EXPECT_EQ(tables.trafficSlot, 23);
  // The ring does not wrap during a load: lines t24 to t30 are dropped and t23 stays the newest.
  EXPECT_EQ(tables.trafficTable[23].Trimmed(), "t23");
  EXPECT_EQ(received.inCount, 22);
}

TEST_F(BackupTest, DamagedFileIsReadAsFarAsItGoes) {
  // Mixes unusable, overlong and truncated lines in one file; the good parts must still be loaded.
  // The line of control bytes is built with an explicit length of 6 because it contains a zero
  // byte, where a plain C string would end.
  std::string garbage = "c,abc,1e99,-5\r\n"        // no usable view
                        "no comma at all\r\n"
                        "x,unknown kind\r\n"
                        "l," + std::string(500, 'L') + "\r\n"
                        "h,TIME      , 12  13 \r\n"  // no end mark: hourSlot stays
                        "h,ST\r\n"
                        "p," + std::string(300, 'P') + "\r\n"
                        "h,ROW," + std::string(200, '7') + " -3 " + "\r\n" +
                        std::string("\x01\x02\xff,\x00\x7f", 6) + "\r\n"
                        "p,+\n"                      // LF only, short record
                        "r,";                        // cut off, no line end
  WriteFile("BAKS/BAD.BK", garbage);
  // Set beforehand so that the bad c line would show if it changed the view.
  view.range = 512;
  ASSERT_TRUE(LoadBackup("BAKS\\BAD.BK", false));
  EXPECT_FLOAT_EQ(view.range, 512);
  EXPECT_EQ(tables.latestCount, 1);
  // The 500 characters are cut to the record width of 120. The line does not carry the own call,
  // so it counts as a station in slot 1.
  EXPECT_EQ(tables.latestTable[1].Length(), 120);
  EXPECT_EQ(tables.latestTable[1].Text(), std::string(120, 'L'));
  EXPECT_EQ(tables.positCount, 2);
  EXPECT_EQ(tables.positTable[1].Text(), std::string(80, 'P'));
  EXPECT_EQ(tables.positTable[2].Length(), 80);
  // The short record is padded to 80 columns, so its type column reads as a blank and not as
  // leftover data.
  EXPECT_EQ(tables.positTable[2].At(18), ' ');
  EXPECT_EQ(tables.hourSlot, 0);
  // The cut-off r line at the end still counts as one traffic entry, with empty text.
  EXPECT_EQ(tables.trafficSlot, 1);
  for (int s = 0; s < kHourSlots; ++s)
    for (int i = 0; i <= kLatestCapacity; ++i) {
      // The 200-digit number and the -3 must neither overflow nor leave the range 0 to 99,
      // wherever they land.
      EXPECT_GE(tables.heardCounts[s][i], 0);
      EXPECT_LE(tables.heardCounts[s][i], 99);
    }

  // An h line with more than 25 numbers and no end mark reads 25 at most.
  std::string many = "l,N0CALL-9\r\nl,ST1\r\nh,TIME      ,";
  for (int i = 0; i < 40; ++i) many += " 5 ";
  many += "\r\nh,ST1     ,";
  for (int i = 0; i < 40; ++i) many += " 500 ";
  WriteFile("BAKS/MANY.BK", many + ", 999\r\n");
  ASSERT_TRUE(LoadBackup("BAKS\\MANY.BK", false));
  // The end mark stands on the ST1 row alone. The TIME row decides how many hours are valid, and
  // without its own mark none are.
  EXPECT_EQ(tables.hourSlot, 0);
  // Column 25 is the last one read, and 500 is held to 99.
  EXPECT_EQ(tables.heardCounts[25][1], 99);

  // A missing file: reported, nothing changed.
  tables.positCount = 2;
  EXPECT_FALSE(LoadBackup("BAKS\\NOSUCH.BK", false));
  EXPECT_EQ(recover.lastError, kFaultFileNotFound);
  // The count of 2 survives, so the tables are not cleared before the file is known to open.
  EXPECT_EQ(tables.positCount, 2);
}

TEST_F(BackupTest, SaveNamesDecideWhatIsWritten) {
  FillTables();
  tables.trackCount = 2;
  tables.trackHistory[1] = Posit("T1");
  tables.trackHistory[2] = Posit("T2");
  // The answer N turns into NONE.BK, which the save takes as a request to write nothing.
  SaveBackup(SaveNameFromAnswer("N", "X.BK"));
  EXPECT_TRUE(fs::is_empty(Host("BAKS")));

  // BACKUP.BK is a plain backup: no history file, no log, and the two track points stay in memory
  // for the next save.
  SaveBackup(SaveNameFromAnswer("backup", "X.BK"));
  EXPECT_TRUE(fs::exists(Host("BAKS/BACKUP.BK")));
  EXPECT_TRUE(fs::is_empty(Host("HSTS")));
  EXPECT_TRUE(fs::is_empty(Host("LOGS")));
  EXPECT_EQ(FileLines("BAKS/BACKUP.BK"), BackupLines());

  // With another name the save also writes the track history and the beacon log, then restarts the
  // history.
  SaveBackup(SaveNameFromAnswer("test", "X.BK"));
  EXPECT_TRUE(fs::exists(Host("BAKS/TEST.BK")));
  EXPECT_EQ(FileLines("HSTS/TK101200.HST"),
            (std::vector<std::string>{Posit("T1").Trimmed(), Posit("T2").Trimmed()}));
  std::vector<std::string> log = FileLines("LOGS/BL101200.LOG");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "ST101     101200 beacon 1");
  // The marker is one less than the number of beacons logged: 3 lines leave it at 2.
  EXPECT_EQ(backup.lastLogged, 2);
  // The history restarts from the position records.
  EXPECT_EQ(tables.trackCount, tables.positCount);
  EXPECT_EQ(tables.trackHistory[5], tables.positTable[5]);

  // The quit's name: BAKS\BACKUP.BK again, nothing else.
  fs::remove(Host("BAKS/BACKUP.BK"));
  SaveBackup("BACKUP.BK");
  EXPECT_TRUE(fs::exists(Host("BAKS/BACKUP.BK")));
}

// The backup is written first, and a failure there ends the save before the history is restarted.
// Otherwise track points would be dropped although no file holds them.
TEST_F(BackupTest, MissingDirectoryStopsTheSave) {
  FillTables();
  tables.trackCount = 1;
  fs::remove_all(Host("BAKS"));
  SaveBackup("BAKS\\TEST.BK");
  EXPECT_EQ(recover.lastError, kFaultPathNotFound);
  EXPECT_TRUE(fs::is_empty(Host("HSTS")));
  EXPECT_TRUE(fs::is_empty(Host("LOGS")));
  EXPECT_EQ(tables.trackCount, 1);  // not re-seeded either
}

TEST_F(BackupTest, NewSaveReplacesTheOldBackupWhole) {
  // The old content is longer than the new backup, so overwriting in place without truncating
  // would leave a tail of x characters.
  WriteFile("BAKS/BACKUP.BK", std::string(5000, 'x') + "\r\n");
  FillTables();
  SaveBackup("BACKUP.BK");
  // Reading through FileLines finishes the background saves first, so the directory scan below
  // does not meet one still under way.
  EXPECT_EQ(FileLines("BAKS/BACKUP.BK"), BackupLines());
  for (const auto& e : fs::directory_iterator(Host("BAKS")))
    EXPECT_EQ(e.path().filename(), "BACKUP.BK");  // no temporary left behind
}

// A new point arriving at a full history must first save all 198 points, then restart the history,
// and only then be added.
TEST_F(BackupTest, TrackHistoryIsSavedAndReseededAt198) {
  cfg.logOn = true;
  tables.positTable[1] = Posit("MOVER");
  tables.positCount = 1;
  for (int i = 1; i <= kTrackSaveAt; ++i) tables.trackHistory[i] = Posit("P" + std::to_string(i));
  tables.trackCount = kTrackSaveAt;
  // StorePosit draws the station through this seam; an empty function keeps the test off the map.
  seams.drwUnit = [](int, int) {};
  Record moved(80, Call10("MOVER") + "101200 !******/3900.11N/07701.50W>comment");
  StorePosit(1, moved);
  std::vector<std::string> lines = FileLines("HSTS/TK101200.HST");
  ASSERT_EQ(lines.size(), 198u);
  EXPECT_EQ(lines[197], Posit("P198").Trimmed());
  // Re-seeded with the one position record (already the new one), then the
  // new point.
  EXPECT_EQ(tables.trackCount, 2);
  EXPECT_EQ(tables.trackHistory[1], moved);
  EXPECT_EQ(tables.trackHistory[2], moved);

  // Logging off: no file, but the history restarts all the same.
  fs::remove(Host("HSTS/TK101200.HST"));
  cfg.logOn = false;
  tables.trackCount = 7;
  SaveTrackHistory();
  EXPECT_FALSE(fs::exists(Host("HSTS/TK101200.HST")));
  // The count drops from 7 to the single position record, the same restart as after a written
  // file.
  EXPECT_EQ(tables.trackCount, 1);
  // An empty history: nothing at all.
  tables.trackCount = 0;
  // Even with the argument set to true, an empty history produces no file.
  SaveTrackHistory(true);
  EXPECT_FALSE(fs::exists(Host("HSTS/TK101200.HST")));
  EXPECT_EQ(tables.trackCount, 0);
}

TEST_F(BackupTest, BeaconLogAndItsAutomaticRequest) {
  cfg.logOn = false;
  SaveBeaconLog(false);  // empty list: nothing
  for (int i = 1; i <= 4; ++i) tables.allBeaconList[i].Assign(Call10(Call(i)) + "101200 b");
  tables.allCount = 4;
  WriteLogFiles();  // logging off and no force
  EXPECT_TRUE(fs::is_empty(Host("LOGS")));
  // Nothing was written, so the marker must not claim that the beacons were logged.
  EXPECT_EQ(backup.lastLogged, 0);
  // Nothing logged yet: the first drop asks for a log.
  BeaconListShifting();
  EXPECT_TRUE(backup.saveLogsRequest);
  cfg.logOn = true;
  cfg.dxMode = true;
  WriteLogFiles();
  EXPECT_EQ(FileLines("LOGS/DX101200.LOG").size(), 4u);
  EXPECT_EQ(backup.lastLogged, 3);
  // The marker follows the shifts; dropping the logged record asks again.
  backup.saveLogsRequest = false;
  // With the marker at 3, two shifts drop beacons without a request; the third one sets it.
  BeaconListShifting();
  BeaconListShifting();
  EXPECT_FALSE(backup.saveLogsRequest);
  BeaconListShifting();
  EXPECT_TRUE(backup.saveLogsRequest);
}

// WriteStationData writes the shared file and stops there, unlike SaveBackup, so repeated writes
// leave the history and log alone.
TEST_F(BackupTest, MasterWritesTheSharedFileOnly) {
  FillTables();
  tables.trackCount = 3;
  fs::create_directory(Host("NET"));
  // The path ends in a backslash because the file name is appended to it directly.
  backup.backupPath = "NET\\";
  WriteStationData(backup.backupPath + "TRAQ.DAT");
  EXPECT_EQ(FileLines("NET/TRAQ.DAT"), BackupLines());
  EXPECT_TRUE(fs::is_empty(Host("HSTS")));
  EXPECT_TRUE(fs::is_empty(Host("LOGS")));
  // A restart would have made this 5, the number of position records.
  EXPECT_EQ(tables.trackCount, 3);
  // A slave loads it from the shared path as given.
  ClearTables();
  ASSERT_TRUE(LoadBackup("NET\\TRAQ.DAT", false));
  EXPECT_EQ(tables.positCount, 5);
}

TEST_F(BackupTest, ReplayStepsThroughTheChosenPoints) {
  std::vector<std::string> drawn;
  // The call is copied while the point is being drawn, because the points pass through a borrowed
  // position record that is emptied afterwards.
  seams.drwUnit = [&](int i, int) { drawn.push_back(RTrim(tables.positTable[i].Mid(1, 9))); };
  int tracked = 0;
  seams.autoTrack = [&](int) { ++tracked; };
  tables.trackHistory[1] = Posit("K1AAA");
  tables.trackHistory[2] = Posit("K2BBB");
  tables.trackHistory[3] = Posit("K1AAA-1");
  tables.trackCount = 3;
  // The filter matches the beginning of the call, so K1AAA also selects K1AAA-1 but not K2BBB.
  ReplayRecords('M', "K1AAA");
  EXPECT_EQ(drawn, (std::vector<std::string>{"K1AAA", "K1AAA-1"}));
  EXPECT_EQ(tracked, 2);
  // The spare record the points were drawn in is given back.
  EXPECT_TRUE(tables.positTable.back().IsEmpty());

  // A backup file: only its position section.
  drawn.clear();
  WriteFile("BAKS/R.BK", "c,1,2,3\r\nl,ZZ\r\np," + Posit("P1").Trimmed() + "\r\np," +
                             Posit("P2").Trimmed() + "\r\na,P3\r\np,P4\r\n");
  // The caller opens the replay file; ReplayRecords reads from it and closes it when done.
  ASSERT_TRUE(OpenFile(kReplayFile, "BAKS\\R.BK", FileMode::Read));
  ReplayRecords('B', "");
  // Reading stops at the first line after the position section, so P4, which follows the a line,
  // is not drawn.
  EXPECT_EQ(drawn, (std::vector<std::string>{"P1", "P2"}));
  EXPECT_FALSE(FileOpen(kReplayFile));

  // Q ends the replay after the first point.
  drawn.clear();
  // The key is queued in advance and is acted on after a point has been drawn, so one of the three
  // points still appears.
  PushKey("q");
  ReplayRecords('M', "");
  EXPECT_EQ(drawn.size(), 1u);
}

}  // namespace

// FILE Save that cannot write says so on the prompt row, with the file and
// the reason, instead of only the recovery handler's short word.
TEST_F(BackupTest, AFailedSaveNamesTheFileAndTheReason) {
  fs::remove_all(dir + "/BAKS");
  EXPECT_FALSE(SaveBackup("BK101200.BK"));
  // The message shows the name with its directory added, though the caller passed a bare name.
  EXPECT_EQ(RTrim(ScreenRowText(24)), " SAVE FAILED: BAKS\\BK101200.BK: no such directory");
  fs::create_directory(dir + "/BAKS");
  // The same save works once the directory is back, so the earlier failure leaves nothing behind
  // that blocks it.
  EXPECT_TRUE(SaveBackup("BK101200.BK"));
  EXPECT_TRUE(fs::exists(dir + "/BAKS/BK101200.BK"));
}
