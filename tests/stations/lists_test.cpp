/*
 * Draws the list screens from hand-filled station tables and compares the text rows they leave on
 * the screen, along with sorting, symbol selection and the paging keys. The screen routines take
 * their input from shared globals: the records and counts in tables, the page offsets in lists,
 * and the mode, key and symbol choice in keys. A test therefore sets these first, calls the
 * routine, and only then reads rows back. The fixture resets that state before each test, because
 * one screen's mode or offset would change what the next one shows.
 */
#include "core/reset.h"
#include "stations/lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keys.h"
#include "core/settings.h"
#include "decode/messages.h"
#include "maps/view.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "test_backend.h"

namespace {

// Screen columns and record columns count from 1 but substr counts from 0, so substr(70) starts at
// column 71.
std::string Row(int row) { return ScreenRowText(row); }

// A position record stored at its time stamp "ddhhmm".
Record Posit(const std::string& call, const std::string& stamp, char symbol = '>') {
  // The fixed columns matter to the checks below: call in 1-10, stamp in 11-16, report type in 18,
  // latitude from 26, longitude from 35, symbol in 44 and the comment from 53.
  return Record(80, Call10(call) + stamp + " !******/3859.11N/07701.50W" + symbol + "000/000/" + call);
}

class ListsTest : public ::testing::Test {
 protected:
  TestBackend backend;

  // The own call has to be set before ResetTables, which builds record 0 from it.
  void SetUp() override {
    SetBackend(&backend);
    ResetScreen();
    ResetAllState();
    tables.ownCall = "N0CALL";
    ResetTables();
  }
  // The backend is a member of the fixture, so its address is withdrawn here before the fixture is
  // destroyed.
  void TearDown() override {
    tables.ownCall = "NOCALL   ";
    ResetTables();
    ResetListState();
    SetBackend(nullptr);
  }

  // Stations 1..n in both tables, stamped in order.
  void Fill(int n) {
    // Record 0 stays the own station, so the filled ones start at 1. The stamp is day 10 plus i as
    // hours and minutes: i = 18 gives "100018", i = 60 would give "100100".
    for (int i = 1; i <= n; ++i) {
      std::string call = "ST" + std::to_string(100 + i);
      std::string stamp = "10" + TwoDigits(i / 60) + TwoDigits(i % 60);
      tables.positTable[i] = Posit(call, stamp);
      tables.latestTable[i] = Record(120, Call10(call) + stamp + " text of " + call);
      tables.headerTable[i] = Record(80, "*" + call + ">APRS,WIDE*:");
    }
    // The records were written straight into the tables, so the counts must be set by hand; the
    // lists show records only up to them.
    tables.positCount = n;
    tables.latestCount = n;
  }
};

// A page shows 17 records but the offset moves by 16, so the last record of a page is repeated as
// the first of the next. The count leaves out record 0: count 16 means records 0..16, which just
// fit one page, and count 40 gives pages 0..16, 16..32 and 32..40.
TEST_F(ListsTest, PageBoundsClampsAndNumbersPages) {
  struct Case {
    int first, count, wantFirst, wantLast;
    std::string pageText;  // row 5 from column 71, "" = no page number
  } cases[] = {
      {0, 16, 0, 16, ""},            // one page: no number
      {0, 17, 0, 16, "Pg 1 of 2 "},
      {16, 17, 16, 17, "Pg 2 of 2 "},
      {32, 17, 0, 16, "Pg 1 of 2 "},  // past the end: back to the first page
      {-16, 40, 0, 16, "Pg 1 of 3 "},
      {0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.count));
    ResetScreen();
    PageRange page = PageBounds(c.first, c.count);
    EXPECT_EQ(page.first, c.wantFirst);
    EXPECT_EQ(page.last, c.wantLast);
    std::string shown = Row(5).substr(70);
    if (c.pageText.empty()) EXPECT_EQ(shown, Spaces(10));
    else EXPECT_EQ(shown, c.pageText);
    // The cursor is left where the caller prints the first record, so a list can start printing
    // without placing it again.
    EXPECT_EQ(screen.cursorRow, 6);
    EXPECT_EQ(screen.cursorCol, 1);
  }
}

// With 20 stations the records run 0..20. On the first page record n stands on row 6 + n, so row
// 22 holds record 16.
TEST_F(ListsTest, PositsScreenPagesOverMoreRecordsThanFit) {
  Fill(20);
  ShowPositsList();
  EXPECT_EQ(keys.screenMode, "POSITS");
  EXPECT_EQ(Row(2).substr(2, 40), " POSITIONS  (80 yard Pos filter is on)  ");
  EXPECT_EQ(Row(4), PadTo("UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments ", 80));
  EXPECT_EQ(Row(5).substr(70), "Pg 1 of 2 ");
  // Records 0..16 from row 6: own station first.
  EXPECT_EQ(Row(6).substr(0, 10), "N0CALL    ");
  EXPECT_EQ(Row(7), tables.positTable[1].Text());
  EXPECT_EQ(Row(22).substr(0, 9), "ST116    ");
  EXPECT_EQ(Row(22).substr(0, 9), "ST116    ");  // ST117 is on the next page
  EXPECT_EQ(Row(25).substr(53, 25), "Track Memory is 0 % full.");
  EXPECT_EQ(Row(23), " ! fixed site,   @/z Local/Zulu time,    # Markd for spcl dsply  |  T Tracking  ");

  ASSERT_TRUE(PageKeys('Q'));
  // The key only moves the offset; the screen changes at the next ShowPositsList.
  EXPECT_EQ(lists.positFirst, 16);
  ShowPositsList();
  EXPECT_EQ(Row(5).substr(70), "Pg 2 of 2 ");
  EXPECT_EQ(Row(6).substr(0, 9), "ST116    ");
  // Record 20 is the fifth of the second page, which starts at record 16 on row 6, hence row 10.
  EXPECT_EQ(Row(10).substr(0, 9), "ST120    ");
  EXPECT_EQ(Row(11), Spaces(80));  // the blank line after the last record

  ASSERT_TRUE(PageKeys('Q'));  // past the end: the first page again
  ShowPositsList();
  // The offset had gone past record 20, and after the draw it is 0 again, so the next key counts
  // from the page really shown.
  EXPECT_EQ(lists.positFirst, 0);
  EXPECT_FALSE(PageKeys('G'));  // not a list paging key
}

// The flag replaces column 10, the last character of the call field, and leaves columns 11-80 as
// stored. The tests run in the order mark, alarm, track, and a later one overwrites an earlier
// one, so a marked and tracked record shows "T" and not "#".
TEST_F(ListsTest, PositsFlagLaterTestWins) {
  Fill(4);
  tables.plotState[1] = 1;                          // marked
  tables.plotState[2] = 1, tables.alarmIndex = 2;   // marked + alarm
  tables.plotState[3] = 1, tables.trackedIndex = 3; // marked + tracked
  tables.alarmIndex = 2;
  struct Case {
    int index;
    char flag;
  } cases[] = {{0, ' '}, {1, '#'}, {2, 'A'}, {3, 'T'}, {4, ' '}};
  for (const Case& c : cases) {
    std::string text = PositListText(c.index);
    ASSERT_EQ(text.size(), 80u);
    EXPECT_EQ(text[9], c.flag) << c.index;
    EXPECT_EQ(text.substr(10), tables.positTable[c.index].Mid(11, 70));
  }
  tables.alarmIndex = 3;  // alarm and track on one record: "T"
  EXPECT_EQ(PositListText(3)[9], 'T');
}

// The short form cuts a record at column 80. The full form continues it on the next row, so text
// at column 100 lands in column 20 there, behind 19 blanks, and the records after it move down one
// row.
TEST_F(ListsTest, LatestScreenShortAndFullLines) {
  Fill(3);
  tables.latestTable[2].Put(100, "END");
  keys.keyText = "L";
  LatestList();
  EXPECT_EQ(keys.screenMode, "LSL");
  EXPECT_EQ(Row(2).substr(4, 36), " LATEST BCNS time of latest receipt ");
  EXPECT_EQ(Row(2).substr(53, 25), " Hook with cursr & Enter ");
  EXPECT_EQ(Row(4), "UNIT      RECVED BEACON  TEXT               (Use > key to see full length lines)");
  EXPECT_EQ(Row(5).substr(70), "----------");  // no page number for one page
  EXPECT_EQ(Row(8), tables.latestTable[2].Mid(1, 80));
  EXPECT_EQ(Row(9), tables.latestTable[3].Mid(1, 80));
  EXPECT_EQ(Row(10), Spaces(80));  // after the last record
  keys.keyText = ">";
  LatestList();
  EXPECT_EQ(Row(8), tables.latestTable[2].Mid(1, 80));
  EXPECT_EQ(Row(9), PadTo(Spaces(19) + "END", 80));  // the rest wraps on
  EXPECT_EQ(Row(10), tables.latestTable[3].Mid(1, 80));
}

// Row 0 of each slot holds the slot's hour and row i the packets heard from latest record i. Slot
// 3 is the newest and comes first, so ST101 reads 5, nothing, 12 for hours 9, 8 and 7; a zero
// count prints as a dot.
TEST_F(ListsTest, HeardLogShowsTheSlotsNewestFirst) {
  Fill(2);
  tables.hourSlot = 3;
  tables.heardCounts[1][0] = 7;
  tables.heardCounts[2][0] = 8;
  tables.heardCounts[3][0] = 9;
  tables.heardCounts[3][1] = 5;
  tables.heardCounts[1][1] = 12;
  tables.heardCounts[2][2] = 99;
  HeardList();
  EXPECT_EQ(keys.screenMode, "LSH");
  EXPECT_EQ(Row(4), PadTo("Time(Hrs)  9  8  7 ", 80));
  EXPECT_EQ(Row(6), Spaces(80));  // first 0: the list starts at record 1 on row 7
  EXPECT_EQ(Row(7), PadTo("ST101      5  . 12 ", 80));
  EXPECT_EQ(Row(8), PadTo("ST102      . 99  . ", 80));
}

// Each header is printed on the row of its latest record. An empty header leaves its row blank
// instead of pulling the next one up.
TEST_F(ListsTest, DigipeatersShowTheSourceAndPath) {
  Fill(2);
  tables.headerTable[2].Clear();
  DigiList();
  EXPECT_EQ(keys.screenMode, "LSD");
  EXPECT_EQ(Row(4), PadTo("*FROM     >TO..,DIGI-1,DIGI-2*,DIGI-3....:   (* shows last digi heard by you)", 80));
  EXPECT_EQ(Row(7), PadTo("*ST101    >APRS,WIDE*:", 80));
  EXPECT_EQ(Row(8), Spaces(80));
  EXPECT_EQ(lists.dxMailCount, 2);
}

TEST_F(ListsTest, AllListPagesAndFollowsTheHook) {
  for (int i = 1; i <= 3; ++i) {
    // Records 1 and 3 come from one call and record 2 from another, so the filter has something to
    // leave out between them.
    std::string call = i == 2 ? "K2ABC" : "W1AW";
    AppendAll(Record(120, Call10(call) + "10120" + std::to_string(i) + " beacon " + std::to_string(i)));
  }
  cfg.otherBcnsFilter = false;
  AllList();
  EXPECT_EQ(keys.screenMode, "ALL");
  EXPECT_EQ(Row(3).substr(29, 51), "[*** While OTHERpkts is on, LOG is not updated ***]");
  EXPECT_EQ(Row(7).substr(0, 25), "W1AW      101201 beacon 1");
  EXPECT_EQ(Row(9).substr(0, 25), "W1AW      101203 beacon 3");

  tables.positTable[1] = Posit("W1AW", "101203");
  tables.positCount = 1;
  // The hook is an index into positTable. Its call selects the beacons, and the chosen ones close
  // up from row 6, without a gap for the record left out.
  tables.hookedIndex = 1;
  AllList();
  EXPECT_EQ(Row(2).substr(17, 31), "ONLY FROM THE STATION W1AW     ");
  EXPECT_EQ(Row(6).substr(0, 25), "W1AW      101201 beacon 1");
  EXPECT_EQ(Row(7).substr(0, 25), "W1AW      101203 beacon 3");
  EXPECT_EQ(Row(8), Spaces(80));
}

TEST_F(ListsTest, ListLinePrintsOnTheVisibleRowOnly) {
  Fill(20);
  ShowPositsList();
  Record fresh = Posit("ST105", "111111");
  tables.positTable[5] = fresh;
  // Record 5 belongs on row 6 + 5 = 11 of the first page. Only that row is reprinted, which is why
  // the full list had to be drawn before.
  ListLine(tables.positTable[5], " Pos");
  EXPECT_EQ(Row(11), fresh.Text());

  // Off the page (row 26): not printed, a mark at the bottom left instead.
  tables.positTable[20] = Posit("ST120", "111111");
  ListLine(tables.positTable[20], " Pos");
  EXPECT_NE(Point(2, static_cast<int>(14 * 25 - 3)), 0);

  // Rows below the message lines stay theirs.
  received.inCount = 10;  // rows 14.. are taken
  tables.positTable[9] = Posit("ST109", "222222");
  // Record 9 would go to row 15, which the incoming messages now occupy, so its new stamp must not
  // show up there.
  ListLine(tables.positTable[9], " Pos");
  EXPECT_NE(Row(15).substr(10, 6), "222222");
  received.inCount = 0;

  // A " Bcn" line does not apply to POSITS; in VIEW it goes to the bottom row.
  keys.screenMode = "VIEW";
  ListLine(tables.latestTable[3], " Bcn");
  // The tag takes 5 columns and the text 74, so one blank column remains at the end of the row.
  EXPECT_EQ(Row(24), PadTo(" Bcn:" + tables.latestTable[3].Mid(1, 74), 80));
}

TEST_F(ListsTest, LatestListLineFollowsTheLatestPage) {
  Fill(20);
  ShowPositsList();
  lists.latestFirst = 16;
  LatestList();
  // The record handed over is a copy, so its place on the page can only come from its call. Record
  // 18 is the third of a page starting at 16, which puts it on row 8.
  Record copy = tables.latestTable[18];  // not in the table: found by call
  copy.Put(18, "changed text");
  tables.latestTable[18] = copy;
  ListLine(copy, " Bcn");
  EXPECT_EQ(Row(8).substr(0, 29), "ST118     100018 changed text");
}

// Each parallel value is derived from the record number, so a value left behind by the sort shows
// at once. As text "01" < "15" < "31", which gives the order S2, S3, S1. The headers and heard
// counts follow the latest table, the plot state and transmit times the position table.
TEST_F(ListsTest, OrderListsSortsByTimeAndKeepsTheParallelTables) {
  // Day 01 of the new month sorts before day 31 of the old one (text order).
  const char* stamps[] = {"", "311200", "011200", "151200"};
  for (int i = 1; i <= 3; ++i) {
    std::string call = "S" + std::to_string(i);
    tables.positTable[i] = Posit(call, stamps[i]);
    tables.plotState[i] = static_cast<float>(i);
    tables.xmtInterval[i] = 10.0f * i;
    tables.nextXmtTime[i] = 100.0f * i;
    tables.latestTable[i] = Record(120, Call10(call) + stamps[i] + " t" + call);
    tables.headerTable[i] = Record(80, "*" + call + ">APRS:");
    tables.heardCounts[1][i] = static_cast<int16_t>(i);
  }
  tables.positCount = tables.latestCount = 3;
  tables.hourSlot = 1;
  tables.trackedIndex = 1;  // S1 (day 31) ends last
  tables.alarmIndex = 2;    // S2 (day 01) ends first
  OrderLists();
  std::vector<std::string> positOrder, latestOrder, headerOrder;
  for (int i = 1; i <= 3; ++i) {
    positOrder.push_back(RTrim(tables.positTable[i].Mid(1, 10)));
    latestOrder.push_back(RTrim(tables.latestTable[i].Mid(1, 10)));
    headerOrder.push_back(tables.headerTable[i].Mid(2, 2));
  }
  std::vector<std::string> want = {"S2", "S3", "S1"};
  EXPECT_EQ(positOrder, want);
  EXPECT_EQ(latestOrder, want);
  EXPECT_EQ(headerOrder, want);
  EXPECT_EQ(tables.plotState[1], 2.0f);
  EXPECT_EQ(tables.xmtInterval[3], 10.0f);
  EXPECT_EQ(tables.nextXmtTime[2], 300.0f);
  EXPECT_EQ(tables.heardCounts[1][1], 2);
  EXPECT_EQ(tables.heardCounts[1][3], 1);
  // The indexes must follow their stations: S1 moved from 1 to 3 and S2 from 2 to 1.
  EXPECT_EQ(tables.trackedIndex, 3);
  EXPECT_EQ(tables.alarmIndex, 1);
}

// A group selection takes several symbols, while a selection of one character takes just that
// symbol.
TEST_F(ListsTest, FilteredViewAndSymbolClasses) {
  struct Case {
    char symbol;
    const char* selection;
    bool shown;
  } cases[] = {{'\'', "DoM", true}, {'^', "DoM", true}, {'$', "DoM", false},
               {'$', "DoW", true},  {'W', "DoW", true}, {'"', "DoW", false},
               {'>', ">", true},    {'>', "W", false},  {'>', "DoL", false}};
  for (const Case& c : cases)
    EXPECT_EQ(SymbolSelected(c.symbol, c.selection), c.shown) << c.symbol << c.selection;

  Fill(3);
  // The other stations carry ">" and fall out, and so does the own record. The one match is
  // printed on the first list row, not on the row of its index.
  tables.positTable[2] = Posit("WX2", "101010", '_');
  keys.symbolSelection = "DoW";
  FilteredPositsList();
  EXPECT_EQ(keys.screenMode, "POSITS-J");
  EXPECT_EQ(Row(6).substr(0, 9), "WX2      ");
  EXPECT_EQ(Row(7), Spaces(80));
  EXPECT_EQ(Row(24), PadTo(" Just the selected station or object types are shown...", 80));
}

TEST_F(ListsTest, PagingKeysZoomOnTheMap) {
  keys.screenMode = "MAP";
  struct Case {
    unsigned char key;
    float range;
  } cases[] = {{'I', 200}, {'Q', 50}, {132, 800}, {'V', 12.5f}, {'G', 100}};
  for (const Case& c : cases) {
    // The range is set back for each key because the factors would otherwise build on each other.
    view.range = 100;
    EXPECT_TRUE(PageKeys(static_cast<char>(c.key)));
    EXPECT_FLOAT_EQ(view.range, c.range);
  }
  EXPECT_FALSE(PageKeys('X'));
  keys.screenMode = "LSH";
  lists.latestFirst = 16;
  EXPECT_TRUE(PageKeys('I'));
  EXPECT_EQ(lists.latestFirst, 0);
  ResetListOffsets();
  EXPECT_EQ(lists.positFirst, 0);
}

// The header is shown in parts: its star in column 8 and its path, from the ">" on, in 24 columns
// from column 18. The heard counts follow, newest slot first, with a dot for none.
TEST_F(ListsTest, StationSummaryOnTheBottomRows) {
  Fill(2);
  tables.hourSlot = 2;
  tables.heardCounts[2][1] = 3;
  tables.currentLatest = 1;
  StationSummary(13);
  EXPECT_EQ(Row(24), PadTo(" Bcn:text of ST101", 80));
  EXPECT_EQ(Row(22).substr(7, 1), "*");
  EXPECT_EQ(Row(22).substr(17, 24), PadTo(">APRS,WIDE*:", 24));
  EXPECT_EQ(Row(22).substr(41, 14), " Heard:  3  . ");
  // Index 9 lies past the two records filled, so the beacon row and the heard columns must be
  // blanked, not left with the text of ST101.
  tables.currentLatest = 9;  // not in the latest table
  StationSummary(13);
  EXPECT_EQ(Row(24), Spaces(80));
  EXPECT_EQ(Row(22).substr(41), Spaces(38) + " ");
}

}  // namespace
