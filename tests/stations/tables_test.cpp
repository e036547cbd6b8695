/*
 * Exercises the station tables through their own routines: adding, finding, storing, deleting,
 * sorting, resizing, clearing and dumping records. The position and latest tables hold the own
 * station or its text at index 0 and others from 1 up to their count, with parallel arrays and
 * saved indexes that must move along whenever records shift. The fixture swaps the drawing,
 * listing, tracking, export and save hooks for functions that log into one list, so a test can
 * check what StorePosit sets off and in which order. Settings, the screen mode and the clock are
 * shared globals that steer the same calls. Later tests use tables of 1000 records, where lookups
 * are compared with a plain search.
 */
#include "core/display.h"
#include "core/keys.h"
#include "core/reset.h"
#include "core/seams.h"
#include "sources/nmea.h"
#include "stations/tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "core/vars.h"
#include "decode/packet.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/lists.h"
#include "stations/timestamp.h"
#include "test_backend.h"

namespace {

// A position record as the decoder leaves it: "!" report, no sender stamp.
Record Posit(const std::string& call, const std::string& lat, const std::string& lon,
             char symbol = '>', const std::string& rest = "000/000/comment") {
  // Columns used below: call 1-10, stamp 11-16, report type 18, latitude 26-33, longitude 35-43,
  // symbol 44, course and speed 45-51, comment from 53.
  return Record(80, Call10(call) + "101200 !******/" + lat + "/" + lon + symbol + rest);
}

// The names stay five characters long up to n = 899, which the checks with Mid(1, 5) rely on.
std::string Station(int n) { return "ST" + std::to_string(100 + n); }

class TablesTest : public ::testing::Test {
 protected:
  TestBackend backend;
  std::vector<std::string> calls;  // what StorePosit reached, in order

  // ResetTables comes after the own call is set, since it makes record 0 from that call and pads
  // the call itself.
  void SetUp() override {
    SetBackend(&backend);
    ResetScreen();
    ResetAllState();
    tables.ownCall = "N0CALL-9";
    ResetTables();
    seams.saveTrackHistory = [this] { calls.push_back("save"); };
    // The latitude is read from the table at the moment of the call, so the log shows whether the
    // old or the new position was in place when the station was drawn.
    seams.drwUnit = [this](int i, int mode) {
      calls.push_back("drw " + std::to_string(i) + " " + std::to_string(mode) + " " +
                      tables.positTable[i].Mid(26, 8));
    };
    seams.autoTrack = [this](int i) { calls.push_back("track " + std::to_string(i)); };
    seams.listLine = [this](const Record& r, std::string_view tag) {
      calls.push_back("list" + std::string(tag) + " " + RTrim(r.Mid(1, 9)));
    };
    seams.streetsExport = [this] { calls.push_back("streets"); };
  }
  // The hooks hold a pointer to this fixture and must go before it is destroyed.
  void TearDown() override {
    ResetSeams();
    tables.ownCall = "NOCALL   ";
    ResetTables();
    SetBackend(nullptr);
  }

  // n stations ST101.. each with a position; plotState and intervals tell
  // them apart after the table moves.
  void Fill(int n) {
    // The numbers are written last because AddPosit gives a new record its default interval, time
    // and plot state. Each first store also leaves one track point, as the position changes from
    // zero to a real one.
    for (int k = 1; k <= n; ++k) {
      int i = AddPosit(Station(k));
      StorePosit(i, Posit(Station(k), "3854.12N", "07705.12W"));
      tables.plotState[i] = static_cast<float>(k);
      tables.xmtInterval[i] = static_cast<float>(100 + k);
      tables.nextXmtTime[i] = static_cast<float>(200 + k);
    }
  }
};

// Sizes are checked against the capacity constants because the shifting code needs spare entries
// behind the last record. The own call comes back padded to nine characters although it was set
// with eight.
TEST_F(TablesTest, ResetLeavesOnlyTheOwnRecord) {
  EXPECT_EQ(tables.positTable[0].Text(),
            PadTo("N0CALL-9  000000 @******/0000.00N/00000.00W/000/000", 80));
  EXPECT_EQ(tables.ownCall, "N0CALL-9 ");
  EXPECT_EQ(tables.positCount, 0);
  EXPECT_EQ(tables.latestCount, 0);
  EXPECT_EQ(tables.hookedIndex, -1);
  EXPECT_EQ(static_cast<int>(tables.positTable.size()), kPositCapacity + 2);
  EXPECT_EQ(static_cast<int>(tables.xmtInterval.size()), kPositCapacity + 1);
  EXPECT_EQ(static_cast<int>(tables.latestTable.size()), kLatestCapacity + 2);
  EXPECT_EQ(tables.latestTable[1].Length(), 120);
  EXPECT_EQ(static_cast<int>(tables.trackHistory.size()), 200);
  EXPECT_TRUE(tables.latestTable[0].IsEmpty());
}

// A call matches on all ten characters after padding, so "W1A" does not find W1AW and "W1AW-1" is
// a separate station.
TEST_F(TablesTest, AddAndFindByTheFirstTenCharacters) {
  stamps.timeStamp7 = "101234 ";
  int i = AddPosit("W1AW");
  EXPECT_EQ(i, 1);
  EXPECT_EQ(decode.lineTag, "Add:");
  EXPECT_EQ(tables.positTable[1].Text(),
            PadTo("W1AW      101234 @******/0000.00N/00000.00W/000/000", 80));
  // A new record starts with transmit time 0 and interval 8; later checks tell a fresh record from
  // a shifted one by these.
  EXPECT_EQ(tables.nextXmtTime[1], 0);
  EXPECT_EQ(tables.xmtInterval[1], 8);
  EXPECT_EQ(tables.currentStation, 1);
  AddPosit("W1AW-1");

  EXPECT_EQ(FindPosit("W1AW      "), 1);
  EXPECT_EQ(FindPosit("W1AW-1"), 2);
  // FindPosit also has a side effect: currentStation becomes the record found, or -1 after a miss.
  EXPECT_EQ(tables.currentStation, 2);
  EXPECT_EQ(FindPosit("W1A"), -1);
  EXPECT_EQ(tables.currentStation, -1);
  // The own call matches record 0.
  EXPECT_EQ(FindPosit("N0CALL-9  "), 0);
  // Records past the count are not searched.
  tables.positTable[3].Assign("K9XYZ     ");
  EXPECT_EQ(FindPosit("K9XYZ"), -1);

  stamps.timeStamp7 = "101235 ";
  EXPECT_EQ(AddLatest("W1AW", "NEW"), 1);
  EXPECT_EQ(AddLatest("DL1ABC", "DXcluster user"), 2);
  EXPECT_EQ(tables.latestTable[2].Text(), PadTo("DL1ABC    101235 DXcluster user", 120));
  EXPECT_EQ(FindLatest("DL1ABC    "), 2);
  EXPECT_EQ(FindLatest("W1AW"), 1);
  EXPECT_EQ(FindLatest("W1AW-1"), -1);
}

// With capacity 79 the records 1..78 are the most a small table keeps. Adding one more drops
// record 1, moves the rest down by one and puts the new station at 78.
TEST_F(TablesTest, The79thStationRemovesTheOldestAndIndexesFollow) {
  Fill(78);
  ASSERT_EQ(tables.positCount, 78);
  tables.trackedIndex = 10;  // ST110
  tables.alarmIndex = 1;     // ST101, the one that goes
  tables.hookedIndex = 40;
  tables.pendingStation = 30;  // ST130
  tables.currentStation = 20;

  int i = AddPosit("NEWCALL");
  EXPECT_EQ(i, 78);
  EXPECT_EQ(tables.currentStation, 78);
  EXPECT_EQ(tables.positCount, 78);
  EXPECT_EQ(tables.positTable[1].Mid(1, 5), "ST102");
  EXPECT_EQ(tables.positTable[77].Mid(1, 5), "ST178");
  EXPECT_EQ(tables.positTable[78].Mid(1, 10), "NEWCALL   ");
  EXPECT_TRUE(tables.positTable[79].IsEmpty());
  EXPECT_EQ(FindPosit("ST101"), -1);
  // Parallel numbers moved with their records.
  EXPECT_EQ(tables.plotState[1], 2);
  // ST102 was filled with interval 100 + 2 and now stands at 1, so 102 shows that the array moved
  // with the record. In the same way 278 is the time of ST178.
  EXPECT_EQ(tables.xmtInterval[1], 102);
  EXPECT_EQ(tables.nextXmtTime[77], 278);
  // The last entries must be set afresh; otherwise the new station would inherit the numbers of
  // the one that stood there before.
  EXPECT_EQ(tables.plotState[78], 0);
  EXPECT_EQ(tables.xmtInterval[78], 8);
  // Indexes still name their stations.
  EXPECT_EQ(tables.trackedIndex, FindPosit("ST110"));
  EXPECT_EQ(tables.trackedIndex, 9);
  EXPECT_EQ(tables.pendingStation, 29);
  // The alarm pointed at the dropped station and is cleared. The hook is cleared by any removal,
  // even though station 40 is still in the table.
  EXPECT_EQ(tables.alarmIndex, -1);
  EXPECT_EQ(tables.hookedIndex, -1);

  // And again: the table never holds more than 78.
  for (int k = 0; k < 5; ++k) AddPosit("MORE" + std::to_string(k));
  EXPECT_EQ(tables.positCount, 78);
  // Five more additions dropped ST102 to ST106.
  EXPECT_EQ(tables.positTable[1].Mid(1, 5), "ST107");
}

// After record d goes, an index equal to d becomes -1, a higher one drops by one, and a lower one,
// 0 or -1 stays. With d = 5, index 7 becomes 6 and 3 stays 3. The hook is the exception and is
// cleared each time.
TEST_F(TablesTest, DeleteFollowsEveryIndex) {
  struct Case {
    int deleted, before, after;       // trackedIndex, alarmIndex, currentStation
    int pendingBefore, pendingAfter;  // pendingStation
  };
  const Case cases[] = {
      {5, 5, -1, 5, -1},  // the station itself: gone (a held fix must not move on)
      {5, 7, 6, 7, 6},    // later stations move down
      {5, 3, 3, 3, 3},    // earlier ones stay
      {1, 2, 1, 2, 1},
      {5, -1, -1, 0, 0},  // none, and the own station's fix
  };
  // Each case starts from a new table of eight, because the deletion before has shifted the
  // stations.
  for (const Case& c : cases) {
    SCOPED_TRACE("deleted " + std::to_string(c.deleted) + " index " + std::to_string(c.before));
    ResetTables();
    Fill(8);
    tables.trackedIndex = tables.alarmIndex = tables.currentStation = c.before;
    tables.pendingStation = c.pendingBefore;
    tables.hookedIndex = 2;
    ASSERT_TRUE(DeletePosit(c.deleted));
    EXPECT_EQ(tables.positCount, 7);
    EXPECT_EQ(tables.trackedIndex, c.after);
    EXPECT_EQ(tables.alarmIndex, c.after);
    EXPECT_EQ(tables.currentStation, c.after);
    EXPECT_EQ(tables.pendingStation, c.pendingAfter);
    EXPECT_EQ(tables.hookedIndex, -1);
    EXPECT_EQ(tables.positTable[c.deleted].Mid(1, 5), Station(c.deleted + 1));
    // Fill tagged each record with its own number, so the place of the deleted one must now carry
    // the next number.
    EXPECT_EQ(tables.plotState[c.deleted], c.deleted + 1);
    // The table shrank from 8 to 7, and the vacated last record must be empty, not a second copy
    // of its neighbour.
    EXPECT_TRUE(tables.positTable[8].IsEmpty());
  }
}

// A "+" in column 18 marks an uplinked object. Deleting it is refused with a notice, a tone and a
// wait, unless it is record 1, which has to give way so that a full table can take new stations.
TEST_F(TablesTest, DeleteRefusesAnUplinkedObjectExceptRecordOne) {
  Fill(4);
  tables.positTable[1].PutChar(18, '+');
  tables.positTable[3].PutChar(18, '+');
  double before = backend.now;

  Colour(7);
  EXPECT_FALSE(DeletePosit(3));
  EXPECT_EQ(screen.fg, 7);  // the warning colour is not left behind
  EXPECT_EQ(tables.positCount, 4);
  EXPECT_EQ(tables.positTable[3].Mid(1, 5), "ST103");
  EXPECT_EQ(ScreenRowText(display.bottomRow - 1).substr(0, 78),
            "KILL vice DELETE your own OBJ so that it is killed from everyone elses screen!");
  EXPECT_EQ(backend.tones.size(), 1u);
  // The backend keeps its own clock, so the pause appears as a change in its time and can be
  // measured exactly.
  EXPECT_DOUBLE_EQ(backend.now - before, 3.0);  // the notice stays 3 s
  int y = display.bottomRow - 1;
  EXPECT_EQ(Point(10, static_cast<int>(y * display.rowHeight - 1)), 4);  // the red line

  // With beeps off the notice still comes but the tone count stays at 1.
  cfg.beepsOff = true;
  EXPECT_FALSE(DeletePosit(3));
  EXPECT_EQ(backend.tones.size(), 1u);
  before = backend.now;
  // The quiet form gives the same refusal without the wait; automatic removals could not afford 3
  // seconds each.
  EXPECT_FALSE(DeletePosit(3, true));  // quiet: refused without the notice
  EXPECT_EQ(backend.now, before);

  // Record 1 is the oldest and always gives way.
  EXPECT_TRUE(DeletePosit(1));
  EXPECT_EQ(tables.positTable[1].Mid(1, 5), "ST102");
  // The own record and records outside the table are never deleted.
  EXPECT_FALSE(DeletePosit(0));
  // After the deletion above only records 1..3 remain, so 4 is already outside.
  EXPECT_FALSE(DeletePosit(4));
  EXPECT_FALSE(DeletePosit(-1));
  EXPECT_EQ(tables.positCount, 3);
  EXPECT_EQ(tables.positTable[0].Mid(1, 8), "N0CALL-9");
}

// Headers and heard counts are indexed like the latest table and must shift with it. Each count is
// made from k, so after the shift place 1 holds the value of station 2 and place 77 that of
// station 78.
TEST_F(TablesTest, FullLatestTableDropsTheOldestWithCountsAndHeaders) {
  // Two slots are opened, for hours 10 and 11, to show that the shift runs through every slot in
  // use.
  AdvanceHourSlot(10);
  AdvanceHourSlot(11);
  for (int k = 1; k <= 78; ++k) {
    int i = AddLatest(Station(k), "NEW");
    tables.headerTable[i].Assign("*" + Station(k) + ">APRS:");
    tables.heardCounts[1][i] = static_cast<int16_t>(k);
    tables.heardCounts[2][i] = static_cast<int16_t>(k % 7);
  }
  ASSERT_EQ(tables.latestCount, 78);

  int i = AddLatest("NEWCALL", "NEW");
  EXPECT_EQ(i, 78);
  EXPECT_EQ(tables.latestCount, 78);
  EXPECT_EQ(tables.latestTable[1].Mid(1, 5), "ST102");
  EXPECT_EQ(tables.headerTable[1].Mid(1, 7), "*ST102>");
  EXPECT_EQ(tables.heardCounts[1][1], 2);
  EXPECT_EQ(tables.heardCounts[2][1], 2);
  EXPECT_EQ(tables.heardCounts[1][77], 78);
  EXPECT_EQ(FindLatest("ST101"), -1);
  // The newcomer starts blank: no header, nothing heard.
  EXPECT_EQ(tables.latestTable[78].Mid(1, 20), "NEWCALL   000000 NEW");
  EXPECT_TRUE(tables.headerTable[78].IsEmpty());
  EXPECT_EQ(tables.heardCounts[1][78], 0);
  EXPECT_EQ(tables.heardCounts[2][78], 0);
  // The hour row is not a station.
  EXPECT_EQ(tables.heardCounts[1][0], 10);
  EXPECT_EQ(tables.heardCounts[2][0], 11);
}

TEST_F(TablesTest, DxModeKeepsTheMailLinesInTheHeaderTable) {
  cfg.dxMode = true;
  for (int k = 1; k <= 78; ++k) {
    AddLatest(Station(k), "DXcluster user");
    tables.headerTable[k].Assign("MAIL " + std::to_string(k));
  }
  AddLatest("NEWCALL", "DXcluster user");
  EXPECT_EQ(tables.latestTable[1].Mid(1, 5), "ST102");
  EXPECT_EQ(tables.headerTable[1].Trimmed(), "MAIL 1");
  EXPECT_EQ(tables.headerTable[78].Trimmed(), "MAIL 78");
}

// This list keeps 79 records, one more than the position table. When the dropped record is the
// hooked one, the hook goes to 0.
TEST_F(TablesTest, AllBeaconListShiftsAndResetsTheHookWhenItsRecordGoes) {
  for (int k = 1; k <= 79; ++k) AppendAll(Record(120, Station(k) + " text"));
  ASSERT_EQ(tables.allCount, 79);
  tables.allHook = 1;
  AppendAll(Record(120, "LATEST one"));
  EXPECT_EQ(tables.allCount, 79);
  EXPECT_EQ(tables.allBeaconList[1].Mid(1, 5), "ST102");
  EXPECT_EQ(tables.allBeaconList[78].Mid(1, 5), "ST179");
  EXPECT_EQ(tables.allBeaconList[79].Trimmed(), "LATEST one");
  EXPECT_EQ(tables.allHook, 0);
  // A hook on a later place keeps its number while the records move down.
  tables.allHook = 5;
  AppendAll(Record(120, "another"));
  EXPECT_EQ(tables.allHook, 5);
}

// Without the fine filter a difference of 0.03 minutes is still no movement and 0.05 is; with it
// 0.01 is enough. A changed comment counts as movement too, but trailing blanks, course and speed
// do not. With the fine filter on, the symbols "_", "W" and "\" count as moved even at the same
// position.
TEST_F(TablesTest, PositFilterDecidesWhatIsMovement) {
  const Record stored = Posit("W1AW", "3854.12N", "07705.12W", '>', "000/000/comment");
  struct Case {
    const char* what;
    Record fresh;
    bool posFilter;
    bool moved;
  };
  const Case cases[] = {
      {"same", Posit("W1AW", "3854.12N", "07705.12W"), false, false},
      {"lat 0.03", Posit("W1AW", "3854.15N", "07705.12W"), false, false},
      {"lat 0.05", Posit("W1AW", "3854.17N", "07705.12W"), false, true},
      {"lon 0.03", Posit("W1AW", "3854.12N", "07705.09W"), false, false},
      {"lon 0.05", Posit("W1AW", "3854.12N", "07705.07W"), false, true},
      {"degrees", Posit("W1AW", "3954.12N", "07705.12W"), false, true},
      {"comment", Posit("W1AW", "3854.12N", "07705.12W", '>', "000/000/other"), false, true},
      {"trailing blanks", Posit("W1AW", "3854.12N", "07705.12W", '>', "000/000/comment  "),
       false, false},
      {"course and speed only", Posit("W1AW", "3854.12N", "07705.12W", '>', "090/045/comment"),
       false, false},
      {"fine, same", Posit("W1AW", "3854.12N", "07705.12W"), true, false},
      {"fine lat 0.01", Posit("W1AW", "3854.13N", "07705.12W"), true, true},
      {"coarse lat 0.01", Posit("W1AW", "3854.13N", "07705.12W"), false, false},
      {"fine lon 0.01", Posit("W1AW", "3854.12N", "07705.11W"), true, true},
      {"weather, fine", Posit("W1AW", "3854.12N", "07705.12W", '_'), true, true},
      {"WX, fine", Posit("W1AW", "3854.12N", "07705.12W", 'W'), true, true},
      {"DF, fine", Posit("W1AW", "3854.12N", "07705.12W", '\\'), true, true},
      {"weather, coarse", Posit("W1AW", "3854.12N", "07705.12W", '_'), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cfg.posFilter = c.posFilter;
    EXPECT_EQ(PositFilter(c.fresh, stored, 1), c.moved);
  }
}

// The alarm needs both conditions: the station is the one at alarmIndex and the filter sees
// movement. Latitude minutes going from 54.12 to 60.00 are far beyond the limit.
TEST_F(TablesTest, OnlyTheAlarmStationMovingRaisesTheAlarm) {
  Fill(3);
  tables.alarmIndex = 2;
  StorePosit(2, Posit(Station(2), "3854.12N", "07705.12W"));  // not moved
  EXPECT_FALSE(tables.alarmRaised);
  StorePosit(3, Posit(Station(3), "3860.00N", "07705.12W"));  // another station
  EXPECT_FALSE(tables.alarmRaised);
  StorePosit(2, Posit(Station(2), "3860.00N", "07705.12W"));
  EXPECT_TRUE(tables.alarmRaised);
}

TEST_F(TablesTest, RepeatedPositionIsStoredWithoutATrackPoint) {
  int i = AddPosit("W1AW");
  StorePosit(i, Posit("W1AW", "3854.12N", "07705.12W"));
  // AddPosit left a zero position, so even the first real one is a movement and makes point 1.
  EXPECT_EQ(tables.trackCount, 1);
  EXPECT_EQ(tables.trackHistory[1], tables.positTable[i]);

  // The move of 0.02 minutes is below the coarse limit. The record is replaced all the same, so
  // the table has the latest time while the track stays free of repeats.
  Record again = Posit("W1AW", "3854.14N", "07705.12W");
  again.Put(11, "101300");
  StorePosit(i, again);
  EXPECT_EQ(tables.positTable[i], again);  // time (and the small move) stored
  EXPECT_EQ(tables.trackCount, 1);

  cfg.posFilter = true;
  Record wx = Posit("W1AW", "3854.14N", "07705.12W", '_');
  StorePosit(i, wx);
  StorePosit(i, wx);
  // One point came from the first store and one from each of the two identical weather reports.
  EXPECT_EQ(tables.trackCount, 3);  // a weather station always adds a point
  EXPECT_EQ(tables.trackHistory[3], wx);
}

// StorePosit checks the report type up to the last longitude character, columns 18 to 43. The
// cases on either side, 17 and 44, show where the check ends: the symbol may be any of these
// characters.
TEST_F(TablesTest, JunkCharactersInTheHeaderOrPositionAreNotStored) {
  int i = AddPosit("W1AW");
  const Record before = tables.positTable[i];
  struct Case {
    int col;
    char c;
    bool stored;
  };
  const Case cases[] = {{26, '%', false}, {30, '%', false}, {18, '&', false},
                        {43, '&', false}, {44, '%', true},  {17, '&', true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    // Record and track count are put back, so one case cannot decide the next.
    tables.positTable[i] = before;
    tables.trackCount = 0;
    Record r = Posit("W1AW", "3854.12N", "07705.12W");
    r.PutChar(c.col, c.c);
    StorePosit(i, r);
    EXPECT_EQ(tables.positTable[i] == r, c.stored);
    // Together with the check above this rules out a record that is neither old nor new, such as
    // one stored in part.
    EXPECT_EQ(tables.positTable[i] == before, !c.stored);
    EXPECT_EQ(tables.trackCount, c.stored ? 1 : 0);
  }
}

// If masterSlave is not 0, whatever its sign, a record with "+" or "_" in column 18 is not
// overwritten by a fresh report. With 0, or with another report type, the fresh record replaces
// it.
TEST_F(TablesTest, NetworkedStationKeepsKilledAndUplinkedRecords) {
  struct Case {
    float masterSlave;
    char kind;
    bool overwritten;
  };
  const Case cases[] = {{1, '+', false}, {-1, '_', false}, {1, '*', true},
                        {0, '+', true},  {0, '_', true},   {-1, '!', true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + " " + std::to_string(c.masterSlave));
    ResetTables();
    int i = AddPosit("OBJ1");
    tables.positTable[i].PutChar(18, c.kind);
    // The copy is taken after the report type was changed, since that is the record which has to
    // survive.
    const Record kept = tables.positTable[i];
    cfg.masterSlave = c.masterSlave;
    Record fresh = Posit("OBJ1", "3854.12N", "07705.12W");
    StorePosit(i, fresh);
    EXPECT_EQ(tables.positTable[i], c.overwritten ? fresh : kept);
    // The track point is the record as it stands.
    ASSERT_EQ(tables.trackCount, 1);
    EXPECT_EQ(tables.trackHistory[1], tables.positTable[i]);
  }
}

TEST_F(TablesTest, FullTrackHistoryIsSavedFirst) {
  Fill(5);
  seams.saveTrackHistory = [this] {
    calls.push_back("save");
    for (int i = 1; i <= tables.positCount; ++i) tables.trackHistory[i] = tables.positTable[i];
    tables.trackCount = tables.positCount;
  };
  // Two stores from 197 show the limit: the first fills place 198 without a save, and the second
  // finds 198 and saves before adding its point.
  tables.trackCount = 197;
  calls.clear();
  StorePosit(2, Posit(Station(2), "3900.00N", "07705.12W"));
  EXPECT_EQ(tables.trackCount, 198);
  // The log is empty, so neither a save nor any drawing or listing took place on this screen.
  EXPECT_TRUE(calls.empty());

  StorePosit(2, Posit(Station(2), "3901.00N", "07705.12W"));
  EXPECT_EQ(calls, std::vector<std::string>{"save"});
  EXPECT_EQ(tables.trackCount, 6);  // the 5 re-seeded positions + the new point
  EXPECT_EQ(tables.trackHistory[2].Mid(26, 8), "3901.00N");  // stored before the save
  EXPECT_EQ(tables.trackHistory[6], tables.positTable[2]);
}

TEST_F(TablesTest, TrackHistoryNeverRunsPastItsEnd) {
  // Should the save not re-seed, the oldest point gives way.
  Fill(1);
  // The save hook of the fixture only logs and leaves the count alone. The history has 200 entries
  // with 0 unused here, so 199 is the last place and a further point would land outside.
  for (int k = 1; k <= 199; ++k) tables.trackHistory[k].Assign("P" + std::to_string(k));
  tables.trackCount = 199;
  StorePosit(1, Posit(Station(1), "3900.00N", "07705.12W"));
  EXPECT_EQ(tables.trackCount, 199);
  // The points moved down by one, P2 to place 1 and P199 to 198, which frees 199 for the new one.
  EXPECT_EQ(tables.trackHistory[1].Trimmed(), "P2");
  EXPECT_EQ(tables.trackHistory[198].Trimmed(), "P199");
  EXPECT_EQ(tables.trackHistory[199], tables.positTable[1]);
}

// The screen mode decides what a store sets off: drawing on the map, one reprinted line on POSITS,
// nothing on POSITS-J. The streets export depends on its own setting instead.
TEST_F(TablesTest, StoreReplotsDrawsListsAndExportsByScreen) {
  Fill(3);
  tables.trackedIndex = 2;
  // The mode is set after Fill, and the log is then cleared, so the stores made while filling do
  // not count.
  keys.screenMode = "MAP";
  calls.clear();
  StorePosit(2, Posit(Station(2), "3900.00N", "07705.12W"));
  // The old position first (in blue), then the new one.
  EXPECT_EQ(calls, (std::vector<std::string>{"drw 2 2 3854.12N", "track 2", "drw 2 1 3900.00N"}));

  calls.clear();
  StorePosit(3, Posit(Station(3), "3900.00N", "07705.12W"));
  // Station 3 is not the tracked one, so the same two drawings come without a track call.
  EXPECT_EQ(calls, (std::vector<std::string>{"drw 3 2 3854.12N", "drw 3 1 3900.00N"}));

  keys.screenMode = "POSITS";
  cfg.streetsOut = true;
  backend.SetLocal(2026, 3, 10, 12, 30, 0);
  calls.clear();
  StorePosit(1, Posit(Station(1), "3900.00N", "07705.12W"));
  EXPECT_EQ(calls, (std::vector<std::string>{"list Pos ST101", "streets"}));
  // The export notes the time as seconds since midnight: 12:30 is 43200 + 1800 = 45000.
  EXPECT_DOUBLE_EQ(nmea.lastGpsTime, 12 * 3600 + 30 * 60);
  EXPECT_EQ(tables.currentStation, 1);

  keys.screenMode = "POSITS-J";
  // The export is switched off as well; otherwise it would put an entry in the log that must be
  // empty here.
  cfg.streetsOut = false;
  calls.clear();
  StorePosit(1, Posit(Station(1), "3901.00N", "07705.12W"));
  EXPECT_TRUE(calls.empty());

  // Indexes outside the table store nothing.
  StorePosit(-1, Posit("X", "3901.00N", "07705.12W"));
  StorePosit(4, Posit("X", "3901.00N", "07705.12W"));
  // Record 4 lies just past the count of 3 and has to stay empty, because a record stored there
  // would be in the table without being counted.
  EXPECT_TRUE(tables.positTable[4].IsEmpty());
  EXPECT_TRUE(calls.empty());
}

TEST_F(TablesTest, ClearKeepsOnlyTheOwnStation) {
  Fill(5);
  AdvanceHourSlot(9);
  for (int k = 1; k <= 4; ++k) {
    AddLatest(Station(k), "NEW");
    CountHeard(k);
  }
  AppendAll(Record(120, "beacon"));
  tables.trafficSlot = 2;
  tables.trafficTable[2].Assign("W1AW>K1ABC:hello");
  tables.trafficTable[23].Assign("TIME * TICK:");
  tables.alarmIndex = 3;
  tables.trackedIndex = 4;
  tables.hookedIndex = 2;
  // A copy is taken because the comparison after the clear needs the own record as it was.
  const Record own = tables.positTable[0];

  ClearTables();
  EXPECT_EQ(tables.positTable[0], own);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(tables.positTable[i].IsEmpty());
    EXPECT_EQ(tables.plotState[i], 0);
  }
  for (int i = 1; i <= 4; ++i) {
    EXPECT_TRUE(tables.latestTable[i].IsEmpty());
    EXPECT_EQ(tables.heardCounts[1][i], 0);
  }
  EXPECT_TRUE(tables.trafficTable[2].IsEmpty());
  EXPECT_TRUE(tables.trafficTable[23].IsEmpty());
  // One sum covers five counters. None of them goes below 0 here, so it is 0 only if each of them
  // is.
  EXPECT_EQ(tables.positCount + tables.latestCount + tables.trafficSlot + tables.allCount +
                tables.hourSlot,
            0);
  EXPECT_EQ(tables.alarmIndex, -1);
  EXPECT_EQ(tables.trackedIndex, -1);
  EXPECT_EQ(tables.hookedIndex, -1);
  // The lookup must work after the clear as well: the own call is still found at 0, and the next
  // station starts again at 1.
  EXPECT_EQ(FindPosit("N0CALL-9"), 0);
  EXPECT_EQ(AddPosit("AFTER"), 1);
}

// Hours 0 to 22 fill slots 1 to 23, so slot h + 1 holds hour h. From then on a new hour moves all
// slots down by one and slot 23 is used again.
TEST_F(TablesTest, HourSlotsRollDownPast23) {
  AddLatest("W1AW", "NEW");
  AddLatest("K1ABC", "NEW");
  for (int h = 0; h < 23; ++h) {
    AdvanceHourSlot(h);
    // Hour h counts h % 3 + 1 packets for station 1, so neighbouring hours differ and a wrong
    // shift is noticed.
    for (int k = 0; k <= h % 3; ++k) CountHeard(1);
  }
  ASSERT_EQ(tables.hourSlot, 23);
  EXPECT_EQ(CurrentSlotHour(), 22);
  EXPECT_EQ(tables.heardCounts[1][0], 0);
  EXPECT_EQ(tables.heardCounts[2][1], 2);  // hour 1: 1 % 3 + 1 packets

  AdvanceHourSlot(23);
  EXPECT_EQ(tables.hourSlot, 23);
  EXPECT_EQ(CurrentSlotHour(), 23);
  // Slot 1 held hour 0 and now holds hour 1, together with its 2 packets; the hours and the counts
  // must move as one.
  EXPECT_EQ(tables.heardCounts[1][0], 1);  // hour 0 rolled off
  EXPECT_EQ(tables.heardCounts[1][1], 2);  // hour 1's counts moved with it
  EXPECT_EQ(tables.heardCounts[22][0], 22);
  EXPECT_EQ(tables.heardCounts[23][1], 0);  // the new hour starts empty
  CountHeard(2);
  EXPECT_EQ(tables.heardCounts[23][2], 1);

  AdvanceHourSlot(0);  // past midnight
  // The hour passes from 23 to 0, so a slot is found by its order and not by comparing hours.
  EXPECT_EQ(tables.hourSlot, 23);
  EXPECT_EQ(CurrentSlotHour(), 0);
  EXPECT_EQ(tables.heardCounts[22][0], 23);
  EXPECT_EQ(tables.heardCounts[22][2], 1);

  for (int k = 0; k < 150; ++k) CountHeard(1);
  // The count stops at 99, the largest number that fits two digits on the heard list.
  EXPECT_EQ(tables.heardCounts[23][1], 99);
  CountHeard(-1);  // out of the table: ignored
  CountHeard(500);
  // The own station (latest record 0) is no column of the counts: hearing
  // it must not change the slot's hour, or every step would start an hour.
  CountHeard(0);
  EXPECT_EQ(CurrentSlotHour(), 0);
}

// DumpTable adds one line per record as index, bar and text, and GetVar and SetVar reach the same
// globals by name. The registration calls come first, since they make the names known.
TEST_F(TablesTest, DumpsAndNamedState) {
  RegisterTableVars();
  RegisterTimeStampVars();
  Fill(2);
  tables.trafficTable[3].Assign("W1AW>K1ABC:hi");
  tables.viewBuffer[4] = "W1AW>APRS:raw";
  std::vector<std::string> lines;
  ASSERT_TRUE(DumpTable("posits", lines));
  // Three lines for two stations: the own record 0 is dumped as well.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "0|" + tables.positTable[0].Text());
  // Two characters for "2|" and the 80 of the record.
  EXPECT_EQ(lines[2].size(), 82u);  // trailing blanks kept
  lines.clear();
  ASSERT_TRUE(DumpTable("track", lines));
  // The track starts at index 1 and has one point from each station filled.
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 7), "1|ST101");
  lines.clear();
  ASSERT_TRUE(DumpTable("traffic", lines));
  // Empty traffic lines are left out, so the index in front is the only hint at which line it was.
  EXPECT_EQ(lines, std::vector<std::string>{"3|" + PadTo("W1AW>K1ABC:hi", 80)});
  lines.clear();
  ASSERT_TRUE(DumpTable("view", lines));
  EXPECT_EQ(lines, std::vector<std::string>{"4|W1AW>APRS:raw"});
  for (const char* name : {"latest", "headers", "all", "bulletins"}) {
    lines.clear();
    EXPECT_TRUE(DumpTable(name, lines)) << name;
  }
  lines.clear();
  DumpTable("latest", lines);
  EXPECT_EQ(lines.size(), 1u);  // record 0, the own beacon text

  std::string v;
  ASSERT_TRUE(GetVar("positCount", v));
  EXPECT_EQ(v, "2");
  ASSERT_TRUE(GetVar("positCapacity", v));
  EXPECT_EQ(v, "79");
  // The capacity can be read but not set, because the tables would not grow along with the number.
  EXPECT_FALSE(SetVar("positCapacity", "5"));
  EXPECT_TRUE(SetVar("ownCall", "W1AW"));
  // A call set by name is padded to nine characters just as ResetTables does it.
  EXPECT_EQ(tables.ownCall, "W1AW     ");
  EXPECT_TRUE(SetVar("trackedIndex", "2"));
  EXPECT_EQ(tables.trackedIndex, 2);
  EXPECT_FALSE(SetVar("positCount", "many"));

  // A count set out of range never takes a routine outside the tables.
  EXPECT_TRUE(SetVar("positCount", "5000"));
  lines.clear();
  DumpTable("posits", lines);
  // The dump stops at record 79 although the count says 5000.
  EXPECT_EQ(lines.size(), 80u);
  EXPECT_EQ(FindPosit("NOBODY"), -1);
  AddPosit("AGAIN");
  // The next addition brings the false count back to what the table can hold.
  EXPECT_EQ(tables.positCount, 78);
  EXPECT_TRUE(SetVar("hourSlot", "-3"));
  // With slot -3 this must not reach into heardCounts; the next new hour then starts again at slot
  // 1.
  CountHeard(1);
  AdvanceHourSlot(5);
  EXPECT_EQ(tables.hourSlot, 1);
}

}  // namespace

namespace {

// The first record 0..count holding the call, found record by record: what
// the index of a large table must always agree with.
int LinearFind(const std::vector<Record>& table, int count, const std::string& call) {
  // The loop includes both 0 and count, because record 0 is the own station and count is the last
  // index in use. The lowest index wins when a call stands twice.
  for (int i = 0; i <= count; ++i)
    if (table[static_cast<size_t>(i)].Mid(1, 10) == Call10(call)) return i;
  return -1;
}

// Runs thousands of changes on a large table and compares FindPosit and FindLatest with the plain
// search along the way, so an index entry left stale by one kind of change is caught soon after
// it.
TEST_F(TablesTest, LargeTablesFindEveryCallThroughTheirIndex) {
  ResizeTables(1000);
  EXPECT_EQ(tables.positCapacity, 1000);
  EXPECT_EQ(tables.positTable.size(), 1002u);
  EXPECT_EQ(tables.heardCounts[3].size(), 1001u);
  // Churn: 3000 stations through a 1000-record table (the oldest goes),
  // operator deletions in the middle, records renamed in place, and a
  // whole reorder; every call checked against the record-by-record search.
  uint32_t seed = 12345;
  // A small generator with a fixed seed, so each run makes the same choices and a failure can be
  // repeated. The low 8 bits are dropped since they repeat after a short cycle.
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int n = 0; n < 3000; ++n) {
    std::string call = Station(n);
    // A station is added only if it is not found, because AddPosit would otherwise give the same
    // call a second record.
    if (FindPosit(Call10(call)) < 0) AddPosit(Call10(call));
    if (FindLatest(Call10(call)) < 0) AddLatest(Call10(call), "NEW");
    // The 1 + keeps the own record out, and the quiet form avoids the notice and its pause.
    if (n % 97 == 0 && tables.positCount > 10) DeletePosit(1 + static_cast<int>(rnd(tables.positCount)), true);
    // A record renamed in place says so (as the backup loader does); a
    // record stored under another call is seen by StorePosit.
    if (n % 331 == 0 && tables.positCount > 5) {
      tables.positTable[3].Put(1, Call10("RENAMED" + std::to_string(n)));
      // The call was written straight into the record, which no table routine sees, so the index
      // has to be rebuilt before the next lookup.
      ReindexTables();
    }
    // Here there is no rebuild: StorePosit itself has to notice that record 4 now carries another
    // call.
    if (n % 503 == 0 && tables.positCount > 5)
      StorePosit(4, Posit("STORED" + std::to_string(n), "3859.11N", "07701.50W"));
    // The latest table is turned round without a rebuild, and FindLatest must cope with it. The
    // step falls on a multiple of 50, so the comparison follows at once.
    if (n == 2500) std::reverse(tables.latestTable.begin() + 1, tables.latestTable.begin() + tables.latestCount + 1);
    if (n % 50 == 0) {
      // The integer division gives the last n at which a record was renamed or stored: at n = 1000
      // these are 993 and 503. The random probes reach up to n + 9, so calls not yet added are
      // looked for too and must give -1.
      for (int k = 0; k < 60; ++k) {
        std::string probe = k == 0   ? "N0CALL-9"
                            : k == 1 ? "RENAMED" + std::to_string(n / 331 * 331)
                            : k == 2 ? "STORED" + std::to_string(n / 503 * 503)
                                     : Station(static_cast<int>(rnd(n + 10)));
        ASSERT_EQ(FindPosit(Call10(probe)), LinearFind(tables.positTable, tables.positCount, probe)) << probe;
        ASSERT_EQ(FindLatest(Call10(probe)), LinearFind(tables.latestTable, tables.latestCount, probe)) << probe;
      }
    }
  }
  // A full large table drops its oldest hundredth at once.
  EXPECT_GE(tables.latestCount, 990);
  // Capacity 1000 leaves room for 999 records. The tenth part of a hundred goes at a time, so a
  // full table moves between 990 and 999.
  EXPECT_LE(tables.latestCount, 999);
  // A call standing twice (a loaded backup can do that): the first wins,
  // and still after the oldest record goes.
  tables.positTable[tables.positCount].Put(1, tables.positTable[2].Mid(1, 10));
  ReindexTables();
  // The call is copied out first, as record 2 is about to move and then disappear.
  std::string twice = tables.positTable[2].Mid(1, 10);
  EXPECT_EQ(FindPosit(twice), 2);
  DeletePosit(1, true);
  DeletePosit(1, true);
  // Two deletions at place 1 remove the first of the two records with this call, so the lookup
  // must now reach the second, which is the last in the table.
  EXPECT_EQ(FindPosit(twice), LinearFind(tables.positTable, tables.positCount, twice));
  EXPECT_EQ(FindPosit(twice), tables.positCount);
  // Back to a small table: the oldest records that fit stay.
  std::string first = tables.positTable[1].Mid(1, 10);
  ResizeTables(79);
  // A capacity of 79 keeps 78 records, and the table itself has two entries more than its
  // capacity, 81.
  EXPECT_EQ(tables.positCount, 78);
  EXPECT_EQ(FindPosit(first), 1);
  EXPECT_EQ(tables.positTable.size(), 81u);
}

}  // namespace

namespace {

// A large table does not shift for each new station but drops a hundredth of its capacity at once.
// Of 999 records 10 go, 989 remain and the new one gets place 990.
TEST_F(TablesTest, FullLargeTableDropsItsOldestHundredthWithTheIndexes) {
  ResizeTables(1000);
  for (int n = 1; n < 1000; ++n) AddPosit(Call10(Station(n)));
  ASSERT_EQ(tables.positCount, 999);
  tables.trackedIndex = 500;
  tables.alarmIndex = 5;
  tables.plotState[500] = 7;
  std::string tracked = tables.positTable[500].Mid(1, 10);
  int i = AddPosit(Call10("NEWCALL"));
  EXPECT_EQ(i, 990);
  EXPECT_EQ(tables.positCount, 990);
  EXPECT_EQ(tables.positTable[1].Mid(1, 10), Call10(Station(11)));
  // All indexes behind the dropped block fall by 10, so 500 becomes 490. The alarm at 5 was inside
  // the block and is cleared.
  EXPECT_EQ(tables.trackedIndex, 490);
  EXPECT_EQ(tables.positTable[490].Mid(1, 10), tracked);
  EXPECT_EQ(tables.plotState[490], 7);
  EXPECT_EQ(tables.alarmIndex, -1);
  EXPECT_EQ(FindPosit(Call10(Station(5))), -1);
  // The lookup has to give the shifted place, not the 11 at which the station was added.
  EXPECT_EQ(FindPosit(Call10(Station(11))), 1);
  EXPECT_EQ(FindPosit(Call10("NEWCALL")), 990);
  EXPECT_TRUE(tables.positTable[991].IsEmpty());
  // The all-beacon list and the latest table do the same.
  for (int n = 1; n <= 1000; ++n) AppendAll(Record(120, Call10(Station(n)) + "101200 text"));
  AppendAll(Record(120, Call10("NEWCALL") + "101200 text"));
  // The beacon list takes all 1000 records before it is full, so dropping 10 and adding one leaves
  // 991.
  EXPECT_EQ(tables.allCount, 991);
  EXPECT_EQ(tables.allBeaconList[1].Mid(1, 10), Call10(Station(11)));
}

TEST_F(TablesTest, LargeTablesOrderByTimeWithTheirParallelValues) {
  ResizeTables(1000);
  // The hours repeat after 24 stations and the minutes after 60, so a time returns after 120:
  // stations 1, 121 and 241 share 100713. The sort therefore has to deal with equal keys.
  for (int n = 0; n < 300; ++n) {
    int i = AddPosit(Call10(Station(n)));
    // Times that repeat, out of order; plotState tags each record.
    tables.positTable[i].Put(11, "10" + TwoDigits((n * 7) % 24) + TwoDigits((n * 13) % 60));
    tables.plotState[i] = static_cast<float>(n);
    AddLatest(Call10(Station(n)), "NEW");
  }
  OrderLists();
  for (int i = 2; i <= tables.positCount; ++i)
    ASSERT_LE(tables.positTable[i - 1].Mid(11, 6), tables.positTable[i].Mid(11, 6)) << i;
  for (int i = 1; i <= tables.positCount; ++i) {
    // The tag stored with the record tells which station should stand here. It is a small whole
    // number, which a float holds exactly.
    int n = static_cast<int>(tables.plotState[i]);
    ASSERT_EQ(tables.positTable[i].Mid(1, 10), Call10(Station(n)));
    // The sort moved nearly every record, so this also checks that the lookup knows the new
    // places.
    ASSERT_EQ(FindPosit(Call10(Station(n))), i);
  }
}

}  // namespace
