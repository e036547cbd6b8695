// Station commands: hooking at the cursor and by stepping, the hooked
// display, the POSITS and LATEST hooked commands, the list marker,
// automatic tracking, find, the query texts, and adding and moving objects.
#include <cmath>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/keys.h"
#include "core/loop.h"
#include "core/settings.h"
#include "decode/position.h"
#include "link/link_fixture.h"
#include "maps/view.h"
#include "stations/commands.h"
#include "stations/lists.h"
#include "transmit/objects.h"
#include "transmit/own_report.h"

namespace {

// The symbol picker's answer ahead of the edit dialog's questions.
const std::string kSymbolKeys = "\r";

struct CommandsTest : LinkTest {
  void SetUp() override {
    LinkTest::SetUp();
    MakeTimeStamp();
    ResetCommandState();
    ResetListState();
    view = MapView{};
    view.viewLat = 39;
    view.viewLon = 77;
    view.range = 64;
    keys.screenMode = "MAP";
    tables.positCount = 4;
    tables.positTable[1].Assign("W1AW      101200 !******/4140.00N/07240.00W-Home station");
    tables.positTable[2].Assign("K2ABC     101200 !******/3900.00N/07700.00W>Mobile");
    tables.positTable[3].Assign("FLOOD     101200 *101155z3900.01N/07700.01W/Water       <XYZ>");
    tables.positTable[4].Assign("EVENT     101200 +101200/3907.50N/07715.00W/Field day");
    tables.latestCount = 2;
    tables.latestTable[1].Assign("W1AW      101200 Home station");
    tables.latestTable[2].Assign("N3DEF     101200 Status only");
    tables.headerTable[1].Assign("*W1AW>TRAQ:");
    tables.headerTable[2].Assign(" N3DEF>TRAQ,RELAY*:");
    tables.hourSlot = 1;
    tables.heardCounts[1][1] = 4;
    tables.heardCounts[1][2] = 7;
  }
  void Keys(const std::string& keys) {
    for (char c : keys) backend.keysAhead.push_back(std::string(1, c));
  }
  static std::string Row(int row) { return ScreenRowText(row); }
  void CursorAt(float lat, float lon) {
    view.cursorLat = lat;
    view.cursorLon = lon;
  }
  // The marker on list line `line` of the screen shown (first line 0).
  static void MarkerOn(int line) {
    commands.selectionRow = (line + 6 - 0.5f) * display.rowHeight;
  }
};

TEST_F(CommandsTest, EnterAtTheCursorHooksUnhooksOrFindsNothing) {
  struct Case {
    const char* name;
    float lat, lon;
    int hookedBefore, hookedAfter;
    const char* label;  // three rows above the bottom, from column 1
  } cases[] = {
      // K2ABC and FLOOD both lie within the find distance: the higher index wins.
      {"two near the cursor", 39.0f, 77.0f, -1, 3, " Hooked FLOOD    "},
      {"again unhooks", 39.0f, 77.0f, 3, -1, " Cursr@ FLOOD    "},
      {"another station", 41.6667f, 72.6667f, 3, 1, " Hooked*W1AW     "},
      {"nothing there", 10.0f, 10.0f, 1, -1, "Nothing found..."},
  };
  for (const Case& c : cases) {
    tables.hookedIndex = c.hookedBefore;
    tables.alarmRaised = true;
    CursorAt(c.lat, c.lon);
    FindAtCursor();
    EXPECT_EQ(tables.hookedIndex, c.hookedAfter) << c.name;
    EXPECT_EQ(Row(22).substr(0, std::string(c.label).size()), c.label) << c.name;
    if (std::string(c.name) == "again unhooks") {
      EXPECT_FALSE(tables.alarmRaised);
    }
  }
}

TEST_F(CommandsTest, HookedDisplayRows) {
  tables.hookedIndex = 1;
  ShowHooked(1);
  EXPECT_EQ(view.cursorLat, TextToPosition(tables.positTable[1]).lat);
  EXPECT_EQ(Row(22), PadTo(" Hooked*W1AW     >TRAQ:                   Heard:  4", 80));
  EXPECT_EQ(Row(23), PadTo(" Pos:!******/4140.00N/07240.00W-Home station", 80));
  EXPECT_EQ(Row(24), PadTo(" Bcn:Home station", 80));
  EXPECT_EQ(Row(25), PadTo(" HOOKED CMDS:  All-bcns,  Delete,  Kill,  Move cursr & INS,  "
                           "ENTER to unhook ",
                           80));
  EXPECT_TRUE(commands.hookCircleShown);
  // Not hooked, not in the latest table: no summary, no hooked commands.
  tables.hookedIndex = -1;
  ShowHooked(2);
  EXPECT_EQ(Row(22), PadTo(" Cursr@ K2ABC", 80));
  EXPECT_EQ(Row(24), Spaces(80));
  EXPECT_EQ(Row(25), Spaces(80));
  // A record without a position puts the cursor on the view centre.
  tables.positTable[2].Put(26, "0000.00N/00000.00W");
  CursorAt(10, 10);
  ShowHooked(2);
  EXPECT_FLOAT_EQ(view.cursorLat, 39);
  EXPECT_FLOAT_EQ(view.cursorLon, 77);
  ClearHookedDisplay();
  EXPECT_FALSE(commands.hookCircleShown);
  EXPECT_EQ(Row(22), Spaces(80));
}

TEST_F(CommandsTest, SteppingVisitsObjectsOnlyAndWraps) {
  struct Case {
    int direction, from, to;
  } cases[] = {{1, -1, 3}, {1, 3, 4}, {1, 4, 3}, {-1, 3, 4}, {-1, 4, 3}, {-1, -1, 4}};
  for (const Case& c : cases) {
    tables.hookedIndex = c.from;
    commands.stepIndex = -1;
    StepObjects(c.direction);
    EXPECT_EQ(tables.hookedIndex, c.to) << c.direction << " from " << c.from;
  }
  // EVENT stands 0.125 degrees north of the centre: off screen at range 4.
  view.range = 4;
  tables.hookedIndex = 3;
  StepObjects(1);
  EXPECT_EQ(Row(25), PadTo(" NOTE:  STATION IS OFF SCREEN.   HIT HOME KEY TO RE-CENTER and "
                           "RE-DRAW MAP     ",
                           80));
  // No objects at all.
  tables.positCount = 2;
  tables.hookedIndex = -1;
  StepObjects(1);
  EXPECT_EQ(tables.hookedIndex, -1);
}

TEST_F(CommandsTest, PositsHookedCommands) {
  struct Case {
    const char* name;
    int line;
    std::string key;
    char col18Before, col18After;
    int trackedAfter, alarmAfter;
    float plotAfter;
  } cases[] = {
      {"track", 2, "T", '!', '!', 2, -1, 0},
      {"alarm", 1, "A", '!', '!', -1, 1, 0},
      {"mark", 1, "#", '!', '!', -1, -1, -1},
      {"kill a received object changes nothing", 3, "K", '*', '*', -1, -1, 0},
      {"kill an uplinked object", 4, "K", '+', '_', -1, -1, 0},
      {"uplink a received object", 3, "U", '*', '+', -1, -1, 0},
      {"uplink again returns it", 3, "U", '+', '*', -1, -1, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    ShowPositsList();
    tables.positTable[c.line].PutChar(18, c.col18Before);
    tables.xmtInterval[c.line] = 30;
    tables.nextXmtTime[c.line] = 0;
    MarkerOn(c.line);
    Keys(c.key);
    PositsHookedMenu();
    EXPECT_EQ(tables.positTable[c.line].At(18), c.col18After) << c.name;
    EXPECT_EQ(tables.trackedIndex, c.trackedAfter) << c.name;
    EXPECT_EQ(tables.alarmIndex, c.alarmAfter) << c.name;
    EXPECT_EQ(tables.plotState[c.line], c.plotAfter) << c.name;
    if (c.col18After == '_' || (c.col18After == '+' && c.col18Before != '+')) {
      EXPECT_FLOAT_EQ(tables.xmtInterval[c.line], kKillInterval) << c.name;
      EXPECT_NEAR(tables.nextXmtTime[c.line], Seconds(), 1) << c.name;
    }
    // The line under the marker is shown again with its flag.
    EXPECT_EQ(Row(c.line + 6), PositListText(c.line)) << c.name;
    TearDown();
  }
  SetUp();
}

TEST_F(CommandsTest, TogglesAndDeletingKeepsTrackingOnItsStation) {
  ShowPositsList();
  tables.trackedIndex = 2;
  tables.alarmIndex = 2;
  tables.alarmRaised = loop.alarmShown = true;
  MarkerOn(2);
  Keys("TA");
  PositsHookedMenu();
  PositsHookedMenu();
  EXPECT_EQ(tables.trackedIndex, -1);
  EXPECT_EQ(tables.alarmIndex, -1);
  EXPECT_FALSE(tables.alarmRaised || loop.alarmShown);
  // Delete W1AW, before the tracked K2ABC: tracking moves with it.
  tables.trackedIndex = 2;
  MarkerOn(1);
  Keys("D");
  PositsHookedMenu();
  EXPECT_EQ(tables.positCount, 3);
  EXPECT_EQ(tables.trackedIndex, 1);
  EXPECT_EQ(Row(7).substr(0, 10), "K2ABC    T");
  EXPECT_EQ(SelectedLine(), 0);  // the marker moved up one row
  // Deleting the tracked station itself clears tracking.
  MarkerOn(1);
  Keys("D");
  PositsHookedMenu();
  EXPECT_EQ(tables.trackedIndex, -1);
  // The own station is never deleted, and the marker past the last record
  // offers nothing.
  MarkerOn(0);
  Keys("D");
  PositsHookedMenu();
  EXPECT_EQ(tables.positCount, 2);
  MarkerOn(5);
  Keys("D");
  PositsHookedMenu();
  EXPECT_EQ(backend.keysAhead.size(), 1u);
}

TEST_F(CommandsTest, MarkerMovesPagesAndSelects) {
  tables.positCount = 40;
  for (int i = 5; i <= 40; ++i)
    tables.positTable[i].Assign(PadTo("S" + std::to_string(i), 10) + "101200 !******/3900.00N/07700.00W>");
  ShowPositsList();
  EXPECT_EQ(SelectedLine(), 0);
  MoveSelection(1);
  EXPECT_EQ(SelectedLine(), 1);
  for (int i = 0; i < 15; ++i) MoveSelection(1);
  EXPECT_EQ(SelectedLine(), 16);  // row 22, the last of the page
  MoveSelection(1);               // off the page: the next page, marker on top
  EXPECT_EQ(lists.positFirst, 16);
  EXPECT_EQ(SelectedLine(), 16);
  MoveSelection(-1);              // on the heading row: no line
  EXPECT_EQ(SelectedLine(), -1);
  MoveSelection(-1);              // above it: the page before
  EXPECT_EQ(lists.positFirst, 0);
  EXPECT_EQ(SelectedLine(), 15);
  keys.screenMode = "MAP";
  EXPECT_EQ(SelectedLine(), -1);
}

TEST_F(CommandsTest, LatestHookedCommands) {
  LatestList();
  // Delete N3DEF: its header and heard counts go with it.
  tables.latestCount = 3;
  tables.latestTable[3].Assign("K9ZZZ     101200 Last");
  tables.headerTable[3].Assign(" K9ZZZ>TRAQ:");
  tables.heardCounts[1][3] = 9;
  MarkerOn(2);
  Keys("D");
  LatestHookedMenu();
  EXPECT_EQ(tables.latestCount, 2);
  EXPECT_EQ(tables.latestTable[2].Mid(1, 5), "K9ZZZ");
  EXPECT_EQ(tables.headerTable[2].Mid(1, 6), " K9ZZZ");
  EXPECT_EQ(tables.heardCounts[1][2], 9);
  // "C" for a station without a position record makes one, hooked.
  MarkerOn(2);
  Keys("C");
  LatestHookedMenu();
  EXPECT_EQ(tables.positCount, 5);
  EXPECT_EQ(tables.positTable[5].Mid(1, 10), "K9ZZZ     ");
  // "A": the ALL screen with only this station's beacons.
  tables.allCount = 2;
  tables.allBeaconList[1].Assign("W1AW      101200 Home station");
  tables.allBeaconList[2].Assign("N3DEF     101200 Other");
  keys.screenMode = "LSL";
  MarkerOn(1);
  Keys("A");
  LatestHookedMenu();
  EXPECT_EQ(keys.screenMode, "ALL");
  EXPECT_EQ(RTrim(Mid(Row(2), 18)), "ONLY FROM THE STATION W1AW");
  EXPECT_EQ(RTrim(Row(6)), "W1AW      101200 Home station");
  EXPECT_EQ(RTrim(Row(7)), "");
}

TEST_F(CommandsTest, AutoTrackFollowsTheTrackedStation) {
  struct Case {
    const char* name;
    int index;
    bool forced;
    const char* pos;
    float viewLat, viewLon;  // afterwards
  } cases[] = {
      // range 64 at latitude 39: t = 64 / (75 cos 39) = 1.098, v = 0.597.
      {"inside the limits", 2, false, "3900.00N/07630.00W", 39, 77},
      {"east: 80 % of the limit west of the centre", 2, false, "3900.00N/07530.00W", 39,
       75.5f - 0.8f * 1.0981f},
      {"west", 2, false, "3900.00N/07830.00W", 39, 78.5f + 0.8f * 1.0981f},
      {"north", 2, false, "3945.00N/07700.00W", 39.75f + 0.8f * 0.59733f, 77},
      {"forced: the whole limit", 2, true, "3900.00N/07530.00W", 39, 75.5f - 1.0981f},
      {"not the tracked station", 1, false, "3900.00N/07530.00W", 39, 77},
      {"no position yet", 2, false, "0000.00N/00000.00W", 39, 77},
  };
  for (const Case& c : cases) {
    view.cosLat = std::cos(39 / 57.296f);  // as a redraw at latitude 39 leaves it
    view.viewLat = 39;
    view.viewLon = 77;
    tables.trackedIndex = 2;
    tables.positTable[c.index].Put(26, c.pos);
    AutoTrack(c.index, c.forced);
    EXPECT_NEAR(view.viewLat, c.viewLat, 0.001) << c.name;
    EXPECT_NEAR(view.viewLon, c.viewLon, 0.001) << c.name;
  }
}

TEST_F(CommandsTest, FindByCallOnTheListsAndTheMap) {
  tables.positCount = 30;
  for (int i = 5; i <= 30; ++i)
    tables.positTable[i].Assign(PadTo("W1X" + std::to_string(i), 10) + "101200 !******/3900.00N/07700.00W>");
  // On POSITS: the last station whose call begins "W1", on its page with the marker.
  ShowPositsList();
  Keys("w1\r");
  FindStation();
  EXPECT_EQ(lists.positFirst, 16);
  EXPECT_EQ(SelectedLine(), 30);
  // On LATEST with a latest record: that list at its page.
  LatestList();
  Keys("N3\r");
  FindStation();
  EXPECT_EQ(keys.screenMode, "LSL");
  EXPECT_EQ(SelectedLine(), 2);
  // On the map: hooked and centred.
  keys.screenMode = "MAP";
  Keys("k2abc\r");
  FindStation();
  EXPECT_EQ(tables.hookedIndex, 2);
  EXPECT_FLOAT_EQ(view.viewLat, 39);
  EXPECT_FLOAT_EQ(view.viewLon, 77);
  // Only a latest record: its call and summary.
  Keys("N3DEF\r");
  FindStation();
  EXPECT_EQ(Row(22).substr(0, 14), " CALL:  N3DEF ");
  EXPECT_EQ(RTrim(Row(24)), " Bcn:Status only");
  // Nothing: the refusal, with a beep.
  backend.tones.clear();
  Keys("ZZ9\r");
  FindStation();
  EXPECT_EQ(RTrim(Row(24)), "STATION ZZ9 NOT FOUND!");
  EXPECT_FALSE(backend.tones.empty());
}

TEST_F(CommandsTest, QueryTexts) {
  struct Case {
    const char* answer;
    const char* text;
  } cases[] = {
      {"", "?TRAQ? 38.87,-77.125, 64"},
      {"32", "?TRAQ? 38.87,-77.125, 32"},
      {"5", "?TRAQ? 38.87,-77.125, 5"},
      {"w1aw", "W1AW     :?TRAQ?"},
      {"1X", "1X       :?TRAQ?"},  // 1 < 10 x 2 - 10: not a radius
  };
  for (const Case& c : cases) {
    CursorAt(38.875f, 77.125f);
    Keys(std::string(c.answer) + "\r");
    QueryCommand();
    EXPECT_EQ(xmt.queryText, c.text) << c.answer;
    EXPECT_EQ(xmt.queryCount, 2);
  }
  // Every number keeps its columns: latitude 7-12, longitude 14-20, radius 22 on.
  EXPECT_EQ(AreaQueryText(5, -3.5f, 4096), "?TRAQ? 5    , 3.5   , 4096");
  EXPECT_EQ(AreaQueryText(38.123456f, 77.123456f, 64).size(), 24u);
}

TEST_F(CommandsTest, AddAnObjectAtTheCursor) {
  CursorAt(39.125f, 77.25f);
  Keys("A VERY LONG NAME\r" + kSymbolKeys + "090\r10\rField day\rS\rY\r");
  AddObjectAtCursor();
  ASSERT_EQ(tables.positCount, 5);
  const Record& rec = tables.positTable[5];
  EXPECT_EQ(RTrim(rec.Text()),
            "A VERY LO " + stamps.timeStamp + " +" + Mid(stamps.stampField, 2) +
                "3907.50N/07715.00W/090/010/Field day");
  EXPECT_FLOAT_EQ(tables.xmtInterval[5], kNewObjectInterval);
  EXPECT_NEAR(tables.nextXmtTime[5], Seconds(), 1);
  EXPECT_EQ(tables.hookedIndex, -1);
  // An empty name, or a dialog not confirmed, adds nothing.
  Keys("\r");
  AddObjectAtCursor();
  Keys("X\r" + kSymbolKeys + "\r\r\rS\rN\r");
  AddObjectAtCursor();
  EXPECT_EQ(tables.positCount, 5);
  EXPECT_TRUE(backend.keysAhead.empty());
}

TEST_F(CommandsTest, MoveAStationOrTheOwnStation) {
  struct Case {
    const char* name;
    int index;
    char col18;  // afterwards
  } cases[] = {{"a received object becomes this station's", 3, '+'},
               {"a station", 1, '+'},
               {"the own station keeps its stamp field", 0, '@'}};
  for (const Case& c : cases) {
    tables.positTable[0].Assign("W3XYZ-9   101200 @101200/3854.20N/07702.10W-Home");
    report.positInterval = 600;
    tables.hookedIndex = c.index;
    CursorAt(39.25f, 77.5f);
    Keys(kSymbolKeys + "\r\r\rS\rY\r");
    MoveStation();
    const Record& rec = tables.positTable[c.index];
    EXPECT_EQ(rec.Mid(26, 18), "3915.00N/07730.00W") << c.name;
    EXPECT_EQ(rec.At(18), c.col18) << c.name;
    if (c.index == 0) {
      EXPECT_FLOAT_EQ(report.positInterval, 5);
      EXPECT_NEAR(report.nextPositTime, Seconds(), 1);
    } else {
      EXPECT_FLOAT_EQ(tables.xmtInterval[c.index], kNewObjectInterval) << c.name;
    }
  }
  // A networked station keeps uplinked records against the channel, but
  // the operator's own move lands.
  cfg.masterSlave = 1;
  tables.hookedIndex = 4;
  CursorAt(39.5f, 77.5f);
  Keys(kSymbolKeys + "\r\r\rS\rY\r");
  MoveStation();
  EXPECT_EQ(tables.positTable[4].Mid(26, 8), "3930.00N");
}

}  // namespace

// With the NMEA output on, the station the operator hooks on the map or
// follows by tracking goes out on the second port, so a street atlas
// follows it as its own GPS; unhooking sends nothing.
TEST_F(CommandsTest, HookingAndTrackingFeedTheNmeaOutput) {
  ASSERT_TRUE(OpenPort(2, "COM2:4800,N,8,1,CS0,DS0,CD0", 1024));
  cfg.otherDev = true;
  tables.hookedIndex = -1;
  CursorAt(41.6667f, 72.6667f);
  FindAtCursor();
  ASSERT_EQ(tables.hookedIndex, 1);
  EXPECT_EQ(TakeSent(2).rfind("$GPGGA,", 0), 0u) << "hooking W1AW";
  FindAtCursor();
  EXPECT_EQ(tables.hookedIndex, -1);
  EXPECT_EQ(TakeSent(2), "") << "unhooking";
  tables.trackedIndex = 1;
  AutoTrack(1);
  EXPECT_EQ(TakeSent(2).rfind("$GPGGA,", 0), 0u) << "tracking W1AW";
}
