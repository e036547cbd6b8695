/*
 * Draws the text screens over the station tables, moves their first shown lines with the paging
 * keys, and sorts the tables by time stamp. A paged screen sets keys.screenMode, paints its
 * heading, passes its stored offset through PageBounds and writes the corrected offset back to
 * lists. PageKeys may push an offset out of range, and the next drawing of the screen puts it
 * right. ListLine uses screenMode and the same offsets to find the row of a record that has just
 * come in. Sorting swaps whole rows, so the tables that run parallel to latestTable and positTable
 * must move with them.
 */
#include "core/seams.h"
#include "stations/lists.h"

#include <algorithm>
#include <utility>

#include "core/display.h"
#include "core/keys.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/messages.h"
#include "maps/view.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "symbols/symbols.h"
#include "transmit/messages.h"

ListState lists;

namespace {

constexpr std::string_view kDashLine =
    "--------  ------ ---------------------------------------------------------------";

// The indexes of a table in use, cut to what the table holds.
int LastIndex(int count, size_t tableSize) {
  // A count here is the index of the last record, with -1 for none, so loops run up to and
  // including it. An empty table makes the upper limit -1 as well, and such a loop never starts.
  return std::clamp(count, -1, static_cast<int>(tableSize) - 1);
}

// Cleared screen with the title band of the list's colour; on 43 rows the
// upper part is framed in it as well.
void TitleBand(int colour) {
  ClearScreen();
  double rh = display.rowHeight;
  FilledBox(0, 0, kScreenWidth - 1, 2.3 * rh, colour);
  if (display.bottomRow == 43) Box(0, 0, kScreenWidth - 1, 22.5 * rh, colour);
}

// Title text on the band: white on the band's colour.
void BandText(int row, int col, std::string_view text, int colour) {
  // The colours in use are put back afterwards, so the column headings and list lines that follow
  // do not take on the band's colours.
  int fg = screen.fg, bg = screen.bg;
  Colour(15, colour);
  PrintAt(row, col, text);
  Colour(fg, bg);
}

// A box around text cells of one row.
void BoxCells(int row, int col, int width, int colour) {
  double rh = display.rowHeight;
  // Cells are 8 pixels wide and columns count from 1: 24 cells from column 54 span x 424 to 615.
  double x = 8.0 * (col - 1);
  Box(x, rh * (row - 1), x + 8.0 * width - 1, rh * row - 1, colour);
}

// A box around whole rows first..last.
void BoxRows(int first, int last, int colour) {
  double rh = display.rowHeight;
  Box(0, rh * (first - 1), kScreenWidth - 1, rh * last - 1, colour);
}

// An hour or count as two characters, as its printed number ends.
std::string TwoChars(int value) { return Right(NumText(static_cast<float>(value)), 2); }

// Any slot or station outside the counts reads as 0, so callers need not know how long each hour's
// row is.
int HeardCount(int slot, int station) {
  if (slot < 0 || slot >= static_cast<int>(tables.heardCounts.size())) return 0;
  const auto& counts = tables.heardCounts[slot];
  if (station < 0 || station >= static_cast<int>(counts.size())) return 0;
  return counts[station];
}

// The hour slots shown, newest first, down to `span` slots (not below 1).
std::vector<int> ShownSlots(int span) {
  std::vector<int> slots;
  // With hourSlot 30 and a span of 10 the slots are 30 down to 21; with hourSlot 5 and a span of
  // 23 they are 5 down to 1. Slot 0 is never listed.
  int newest = std::min(tables.hourSlot, static_cast<int>(tables.heardCounts.size()) - 1);
  for (int s = newest; s >= 1 && s > newest - span; --s) slots.push_back(s);
  return slots;
}

// Each slot takes three characters, a dot standing for none heard, so that the counts stand under
// the hours printed by HeardList.
std::string HeardText(int station, const std::vector<int>& slots) {
  std::string text;
  for (int s : slots) {
    int n = HeardCount(s, station);
    text += n == 0 ? " . " : TwoChars(n) + " ";
  }
  return text;
}

// Lines taken at the bottom by the message lines (incoming and outgoing).
int MessageLinesShown() {
  return std::max(0, received.inCount) + std::max(0, PendingMessageCount());
}

// PageKeys moves a list offset for these modes; in any other mode it takes the same keys as
// changes of the map range.
bool IsListScreen(const std::string& mode) {
  return mode == screens::kLatestList || mode == screens::kHeardList || mode == screens::kDigiList || mode == screens::kDxMail || mode == screens::kAll ||
         screens::IsPosits(mode);
}

// Index of a record within a table: the record itself when it lives there,
// else the first record of the same call; -1 when none.
int IndexIn(const std::vector<Record>& table, int count, const Record& record) {
  int last = LastIndex(count, table.size());
  // A record that lives in the table is placed by its address, without a search. A copy held
  // elsewhere fails this test and is looked up by its ten key columns.
  if (!table.empty() && &record >= table.data() && &record < table.data() + table.size()) {
    int i = static_cast<int>(&record - table.data());
    // A record in the table but past the last one in use counts as not found.
    return i <= last ? i : -1;
  }
  // Position and latest records share the key columns.
  std::string call = posit::Key(record);
  for (int i = 0; i <= last; ++i)
    if (posit::Key(table[i]) == call) return i;
  return -1;
}

void PositsHeader() {
  int colour = cfg.posFilter ? 1 : 3;
  TitleBand(colour);
  if (cfg.posFilter) BandText(2, 3, " P-Filter=30 ft and all WX/DF data will be saved ", colour);
  else BandText(2, 3, " POSITIONS  (80 yard Pos filter is on)  ", colour);
  if (cfg.gridSquareMode) {
    std::string_view grid = "  POSIT VIA GRIDSQUARE  (";
    // The 25 characters overprint columns 2 to 26 of the title just drawn, whose remainder stays
    // readable to their right. The two frames lie 3 pixels apart.
    BandText(2, 2, grid, colour);
    BoxCells(2, 2, static_cast<int>(grid.size()), 12);
    double rh = display.rowHeight;
    Box(8.0 - 3, rh - 3, 8.0 * (1 + grid.size()) + 2, 2 * rh + 2, 12);
  }
  BandText(2, 54, " Hook with cursr & Enter ", colour);
  PrintAt(4, 1, "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments ");
  PrintAt(5, 1, "--------- ------ ------- ------------------$--- --- ----------------------------");
}

// Everything indexed by a station's place in latestTable has to move here, or a station would show
// another's header or heard counts.
void SwapLatest(int i, int j) {
  std::swap(tables.latestTable[i], tables.latestTable[j]);
  // In DX mode headerTable holds mail listing lines that belong to no station, so they must stay
  // where they are.
  if (!cfg.dxMode) std::swap(tables.headerTable[i], tables.headerTable[j]);
  int lastSlot = std::min(tables.hourSlot, static_cast<int>(tables.heardCounts.size()) - 1);
  for (int s = 0; s <= lastSlot; ++s) {
    auto& counts = tables.heardCounts[s];
    // An hour's row may be shorter than the table; it is swapped only when it holds both places.
    if (i < static_cast<int>(counts.size()) && j < static_cast<int>(counts.size()))
      std::swap(counts[i], counts[j]);
  }
}

// Keeps an index on the same record after a swap: with 3 and 7 exchanged, 3 becomes 7 and 7
// becomes 3. The else matters, as a second plain test would turn the index straight back.
void FollowSwap(int& index, int i, int j) {
  if (index == i) index = j;
  else if (index == j) index = i;
}

// Swaps a position record together with its plot state and transmit timing, then lets the tracked
// and alarm indexes follow, so that the T and A flags stay with their stations.
void SwapPosit(int i, int j) {
  std::swap(tables.positTable[i], tables.positTable[j]);
  std::swap(tables.plotState[i], tables.plotState[j]);
  if (i < static_cast<int>(tables.nextXmtTime.size()) && j < static_cast<int>(tables.nextXmtTime.size()))
    std::swap(tables.nextXmtTime[i], tables.nextXmtTime[j]);
  if (i < static_cast<int>(tables.xmtInterval.size()) && j < static_cast<int>(tables.xmtInterval.size()))
    std::swap(tables.xmtInterval[i], tables.xmtInterval[j]);
  FollowSwap(tables.trackedIndex, i, j);
  FollowSwap(tables.alarmIndex, i, j);
}

// Exchange sort by the receive time "ddhhmm" (compared as text).
// A table larger than the classic 79 records is ordered by a stable sort
// (the exchange sort would take hours at 100,000): the same order, equal
// times kept in the order they stood.
template <typename Swap>
void OrderByTime(const std::vector<Record>& table, int count, Swap swap) {
  // Places run from 1, so record 0, the own station or own beacon, never moves. Both tables can be
  // read through posit::kStamp because their stamps stand in the same columns. The table is a view
  // of the very vector that swap changes.
  int last = LastIndex(count, table.size());
  if (last > kPositCapacity) {
    std::vector<int> order(static_cast<size_t>(last));
    // order[i - 1] will name the record that belongs at place i. Only these numbers are sorted,
    // and no record moves yet.
    for (int i = 1; i <= last; ++i) order[static_cast<size_t>(i - 1)] = i;
    std::stable_sort(order.begin(), order.end(), [&table](int a, int b) {
      return table[static_cast<size_t>(a)].Mid(posit::kStamp) < table[static_cast<size_t>(b)].Mid(posit::kStamp);
    });
    // Place each record by swaps (the parallel tables move with it): where
    // holds the current place of each original record, at the record there.
    std::vector<int> where(static_cast<size_t>(last) + 1), at(static_cast<size_t>(last) + 1);
    // Stamps 300, 100, 200 at places 1 to 3 give the order 2, 3, 1. Step 1 swaps places 1 and 2,
    // step 2 swaps places 2 and 3, and step 3 finds record 1 already at place 3. Each step settles
    // one place for good, so there are fewer swaps than records.
    for (int i = 1; i <= last; ++i) where[static_cast<size_t>(i)] = at[static_cast<size_t>(i)] = i;
    for (int i = 1; i <= last; ++i) {
      int want = order[static_cast<size_t>(i - 1)];
      int from = where[static_cast<size_t>(want)];
      if (from == i) continue;
      swap(i, from);
      // The record pushed out of place i must be read before at[i] is overwritten below; it now
      // stands at from, and both maps have to say so.
      int moved = at[static_cast<size_t>(i)];
      at[static_cast<size_t>(from)] = moved;
      where[static_cast<size_t>(moved)] = from;
      at[static_cast<size_t>(i)] = want;
      where[static_cast<size_t>(want)] = i;
    }
    // Runs once, after the last swap, when every record has reached its final place.
    ReindexTables();
    return;
  }
  // Each comparison reads the table afresh, so place i holds the earliest stamp found so far;
  // after the inner loop it is final.
  for (int i = 1; i <= last; ++i)
    for (int j = i + 1; j <= last; ++j)
      if (table[j].Mid(posit::kStamp) < table[i].Mid(posit::kStamp)) swap(i, j);
}

}  // namespace

void ResetListState() { lists = ListState{}; }

// Unlike ResetListState this leaves dxMailCount and allOnlyCall as they are, so the mail listing
// and a pending one-station request survive.
void ResetListOffsets() {
  lists.latestFirst = 0;
  lists.positFirst = 0;
  lists.allFirst = 0;
  lists.dxMailFirst = 0;
}

// The entries point at the members of lists itself. ResetListState assigns into that same object,
// so the addresses stay good.
constexpr VarEntry kListVars[] = {
    {"latestFirst", &lists.latestFirst},
    {"positFirst", &lists.positFirst},
    {"allFirst", &lists.allFirst},
    {"dxMailFirst", &lists.dxMailFirst},
    {"dxMailCount", &lists.dxMailCount},
};

void RegisterListVars() {
  RegisterVars(kListVars);
}

// An offset outside 0 to count goes back to 0, not to the nearer end, so paging past the last
// record starts again at the top.
PageRange PageBounds(int first, int count) {
  if (first > count || first < 0) first = 0;
  // The range includes both ends, so a full page shows 17 records, and the last line of one page
  // comes again as the first of the next. With count 50 the pages are 0 to 16, 16 to 32, 32 to 48
  // and 48 to 50.
  int last = std::min(first + kPageLines, count);
  if (count > kPageLines) {
    // With count 50, first 16 gives 30 / 16, cut to 1, plus 1: page 2. The total is 50 / 16, cut
    // to 3, plus 1: 4 pages.
    long page = IntPart((first + 14) / 16.0) + 1;
    long pages = IntPart(count / 16.0) + 1;
    PrintAt(5, 71, "Pg" + NumText(static_cast<float>(page)) + " of" +
                       NumText(static_cast<float>(pages)) + " ");
  }
  // The page number was printed elsewhere, so the cursor is set last; callers then print their
  // lines straight on from here.
  Locate(kListFirstRow, 1);
  return {first, last};
}

// The flag replaces column 10, the last of the padded key, so the line stays 80 characters long: 9
// + 1 + 70. The index is not checked against positTable, so callers cut it to the table first.
std::string PositListText(int index) {
  const Record& rec = tables.positTable[index];
  char flag = ' ';
  if (index < static_cast<int>(tables.plotState.size()) && tables.plotState[index] != 0) flag = '#';
  if (index == tables.alarmIndex) flag = 'A';
  if (index == tables.trackedIndex) flag = 'T';
  return posit::Call(rec) + flag + rec.Mid(posit::kStamp.col, 70);
}

bool SymbolSelected(char symbol, std::string_view selection) {
  return SymbolFilter(symbol, selection);
}

void ShowPositsList() {
  keys.screenMode = screens::kPosits;
  PositsHeader();
  PageRange page = PageBounds(lists.positFirst, tables.positCount);
  // Stored back because ListLine subtracts this offset to find a record's row, and the next paging
  // step starts from it.
  lists.positFirst = page.first;
  int last = LastIndex(page.last, tables.positTable.size());
  for (int i = page.first; i <= last; ++i) PrintLine(PositListText(i));
  if (last == tables.positCount) PrintLine(Spaces(80));

  // The figure is half of trackCount, cut to a whole number: 75 shows as 37, and 200 as 100.
  std::string track = "Track Memory is" + NumText(static_cast<float>(IntPart(tables.trackCount / 2.0))) +
                      " % full.";
  PrintAt(display.bottomRow, 54, track);
  BoxCells(display.bottomRow, 54, static_cast<int>(track.size()), 4);

  // With bottomRow 25 the legend takes rows 23 and 24, just below a full page that ends at row 22,
  // and the track line takes row 25.
  int legend = display.bottomRow - 2;
  PrintAt(legend, 1,
          " ! fixed site,   @/z Local/Zulu time,    # Markd for spcl dsply  |  T Tracking ");
  PrintAt(legend + 1, 1,
          " * objs(violet), +   Your UPLINKs(yel),  / TNC only    - Killed  |  A Alarm set");
  BoxRows(legend, legend + 1, 11);
}

void FilteredPositsList() {
  const std::string& selection = keys.symbolSelection;
  // Returns before the mode is set or the screen cleared, so the current screen stays in force
  // under the prompt.
  if (selection == "DoL") {
    ShowPrompt("Feature not yet implemented", 12);
    return;
  }
  keys.screenMode = screens::kPositsSelected;
  PositsHeader();
  Locate(kListFirstRow, 1);
  int notice = display.bottomRow - 1;
  int row = kListFirstRow;
  int last = LastIndex(tables.positCount, tables.positTable.size());
  // Lines stop above the notice so that the heading never scrolls away.
  for (int i = 0; i <= last && row < notice; ++i) {
    if (!SymbolSelected(posit::Symbol(tables.positTable[i]), selection)) continue;
    // The row advances only for a record that matches, so the shown lines close up. This view has
    // no offset and starts from record 0 each time.
    PrintAt(row++, 1, PositListText(i));
  }
  PrintAt(notice, 1, PadTo(" Just the selected station or object types are shown...", 80));
  FrameRow(notice, 14);
}

void AllList() {
  keys.screenMode = screens::kAll;
  const int colour = 12;
  TitleBand(colour);
  bool hooked = tables.hookedIndex >= 0 && tables.hookedIndex <= tables.positCount &&
                tables.hookedIndex < static_cast<int>(tables.positTable.size());
  std::string only;
  // The swap empties the request as it is read, so it holds for a single showing. A hooked station
  // takes precedence, but the request is used up even then.
  only.swap(lists.allOnlyCall);
  if (hooked) only = posit::Call(tables.positTable[tables.hookedIndex]);
  if (!only.empty()) {
    // latest::Call returns nine padded columns, so a shorter name would never compare equal
    // without this padding.
    only = PadTo(only, 9);
    // The title names the station summed up last; the lines are those of
    // the hooked station.
    int li = tables.currentLatest;
    bool inLatest = li >= 0 && li <= LastIndex(tables.latestCount, tables.latestTable.size());
    std::string title =
        "ONLY FROM THE STATION " + (inLatest ? latest::Call(tables.latestTable[li]) : only);
    BandText(2, 18, title, colour);
    BoxCells(2, 18, static_cast<int>(title.size()), 10);
    Locate(kListFirstRow, 1);
    int last = LastIndex(tables.allCount, tables.allBeaconList.size());
    // This view is not paged: every matching beacon after record 0 is printed, at its full length
    // without the padding.
    for (int i = 1; i <= last; ++i) {
      const Record& rec = tables.allBeaconList[i];
      if (latest::Call(rec) == only) PrintLine(RTrim(rec.Text()));
    }
    PrintLine("");
    return;
  }
  if (cfg.dxMode) {
    BandText(2, 3, " ALL DX SPOTS, ANNOUNCEMENTS & WEATHER  ", colour);
    if (cfg.dxSpotFilter == 1) BandText(2, 60, std::string(" HF ") + " spots only! ", colour);
    else if (cfg.dxSpotFilter == 2) BandText(2, 60, std::string(" VHF") + " spots only! ", colour);
    PrintAt(4, 1, "DX de SPOTTER    FREQ     DX STATION   COMMENTS                       TIME       ");
    PrintAt(5, 1, "---------------  -------  ------------ ------------------------------ -----      ");
  } else {
    BandText(2, 4, " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ", colour);
    if (!cfg.otherBcnsFilter)
      BandText(3, 30, "[*** While OTHERpkts is on, LOG is not updated ***]", colour);
    PrintAt(4, 1, "STATION   RECVED BEACON TEXT                      ");
    PrintAt(5, 1, kDashLine);
  }
  PageRange page = PageBounds(lists.allFirst, tables.allCount);
  lists.allFirst = page.first;
  int last = LastIndex(page.last, tables.allBeaconList.size());
  for (int i = page.first; i <= last; ++i) PrintLine(tables.allBeaconList[i].Mid(1, 80));
  PrintLine(Spaces(80));
}

void LatestList() {
  keys.screenMode = screens::kLatestList;
  const int colour = 2;
  TitleBand(colour);
  BandText(2, 5, cfg.dxMode ? " LATEST  packet  from  each  station  " : " LATEST BCNS time of latest receipt ",
           colour);
  BandText(2, 54, " Hook with cursr & Enter ", colour);
  PrintAt(4, 1, "UNIT      RECVED BEACON  TEXT               (Use > key to see full length lines)");
  PrintAt(5, 1, kDashLine);
  PageRange page = PageBounds(lists.latestFirst, tables.latestCount);
  lists.latestFirst = page.first;
  // Normally a record is cut to 80 of its 120 columns to fill one row, which is what ListLine's
  // row reckoning assumes.
  bool full = keys.keyText == ">";
  int last = LastIndex(page.last, tables.latestTable.size());
  for (int i = page.first; i <= last; ++i) {
    const Record& rec = tables.latestTable[i];
    PrintLine(full ? RTrim(rec.Text()) : rec.Mid(1, 80));
  }
  if (last == tables.latestCount) PrintLine(Spaces(80));
}

void HeardList() {
  keys.screenMode = screens::kHeardList;
  const int colour = 4;
  TitleBand(colour);
  BandText(2, 5, " HEARD LOG (per hour for last 24 hrs) ", colour);
  BandText(2, 60, " Use F1 for HELP ", colour);
  PrintAt(5, 1, "--------- ----------------------------------------------------------------------");
  PageRange page = PageBounds(lists.latestFirst, tables.latestCount);
  lists.latestFirst = page.first;
  // The ten-column label and 23 slots of three characters make 79, which fits an 80-column row.
  std::vector<int> slots = ShownSlots(23);
  std::string hours = "Time(Hrs) ";
  // Entry 0 of each slot holds the hour for the heading and not a station's count. The sort leaves
  // place 0 alone, so this entry stays put.
  for (int s : slots) hours += TwoChars(HeardCount(s, 0)) + " ";
  PrintAt(4, 1, hours);
  PrintLine("");
  PrintLine("");
  int first = page.first;
  // Record 0 has no counts of its own to show, so a blank line takes its row and record 1 keeps
  // the row it has on the other lists.
  if (first == 0) {
    PrintLine("");
    first = 1;
  }
  int last = LastIndex(page.last, tables.latestTable.size());
  for (int i = first; i <= last; ++i)
    PrintLine(latest::Key(tables.latestTable[i]) + HeardText(i, slots));
}

void DigiList() {
  const int colour = 6;
  if (cfg.dxMode) {
    keys.screenMode = screens::kDxMail;
    TitleBand(colour);
    BandText(2, 5, " DX Active MAIL MESSAGES accumulated  ", colour);
    PrintAt(4, 1, "MSG     SIZE      TO        FROM  DATE   TIME  SUBJECT    ");
    PrintAt(5, 1, std::string(80, '-'));
    PageRange page = PageBounds(lists.dxMailFirst, lists.dxMailCount);
    lists.dxMailFirst = page.first;
    // The mail lines live in headerTable and are counted by dxMailCount, not by latestCount.
    int last = LastIndex(page.last, tables.headerTable.size());
    for (int i = page.first; i <= last; ++i) PrintLine(RTrim(tables.headerTable[i].Text()));
    return;
  }
  keys.screenMode = screens::kDigiList;
  TitleBand(colour);
  BandText(2, 5, " DIGIPEATERS USED (raw packet headers) ", colour);
  PrintAt(4, 1, "*FROM     >TO..,DIGI-1,DIGI-2*,DIGI-3....:   (* shows last digi heard by you)");
  PrintAt(5, 1, std::string(80, '-'));
  PageRange page = PageBounds(lists.latestFirst, tables.latestCount);
  lists.latestFirst = page.first;
  // Outside DX mode headerTable runs parallel to latestTable, so its offset and count are taken
  // from that list.
  lists.dxMailFirst = lists.latestFirst;
  lists.dxMailCount = tables.latestCount;
  int last = LastIndex(page.last, tables.headerTable.size());
  for (int i = page.first; i <= last; ++i) {
    const std::string& header = tables.headerTable[i].Text();
    // "*N0CALL>APRS:" gives g = 8: the seven characters before ">" are padded to ten, and the rest
    // follows from column 11, under the heading's ">". A header without ">" prints a blank line,
    // so later records keep their rows.
    int g = InStr(header, ">");
    if (g == 0) PrintLine("");
    else PrintLine(RTrim(PadTo(Left(header, g - 1), 10) + Mid(header, g, 70)));
  }
  if (seams.statusBar) seams.statusBar();
}

void MailList() {
  keys.screenMode = screens::kMail;
  ClearScreen();
  Locate(1, 1);
  int last = static_cast<int>(tables.trafficTable.size()) - 1;
  // The traffic slots form a ring from 1 to kTrafficLast. Printing starts after trafficSlot and
  // ends with it: if the ring had 5 slots, trafficSlot 3 would give 4, 5, 1, 2, 3. A value of 0
  // starts at slot 1.
  int slot = std::clamp(tables.trafficSlot, 0, kTrafficLast);
  for (int n = 0; n < kTrafficLast; ++n) {
    slot = slot >= kTrafficLast ? 1 : slot + 1;
    if (slot <= last) PrintLine(RTrim(tables.trafficTable[slot].Text()));
  }
}

// Prints over the record's own row when its list is showing and the row is free. Otherwise the map
// view gets the line near the bottom, and other screens only a small mark whose colour tells
// beacons from the rest.
void ListLine(const Record& record, std::string_view tag) {
  int index = -1, first = 0;
  bool applies = false;
  if (tag == " Bcn" && keys.screenMode == screens::kLatestList) {
    applies = true;
    index = IndexIn(tables.latestTable, tables.latestCount, record);
    first = lists.latestFirst;
  } else if (tag == " Pos" && keys.screenMode == screens::kPosits) {
    applies = true;
    index = IndexIn(tables.positTable, tables.positCount, record);
    first = lists.positFirst;
  }
  int colour = tag == " Bcn" ? 10 : 11;
  if (applies && index >= 0) {
    // Index 20 with first 16 gives row 10. The test below also keeps clear of the message lines:
    // with three of them shown, the row must be under 21.
    int row = index - first + kListFirstRow;
    if (row > 0 && row < 23 && row < 24 - MessageLinesShown()) {
      PrintAt(row, 1, record.Mid(1, 80));
      return;
    }
  }
  int row = display.bottomRow - 1;
  if (keys.screenMode == screens::kView) {
    PrintAt(row, 1, std::string(tag) + ":" + record.Mid(1, 74));
    FrameRow(row, colour);
  } else {
    // A short mark at the bottom left tells that a line came in off the page.
    double rh = display.rowHeight;
    FilledBox(0, rh * display.bottomRow - 4, 7, rh * display.bottomRow - 2, colour);
  }
}

bool PageKeys(char scan) {
  // Where char is signed, character 132 would be negative and never match its case below; the cast
  // prevents that.
  const unsigned char key = static_cast<unsigned char>(scan);
  const std::string& mode = keys.screenMode;
  if (IsListScreen(mode)) {
    // The step is added without a range check, since PageBounds corrects the offset when the list
    // is drawn again.
    int step = 0;
    if (key == 'I') step = -kPageLines;
    else if (key == 'Q') step = kPageLines;
    else return false;
    if (mode == screens::kLatestList || mode == screens::kHeardList || mode == screens::kDigiList) lists.latestFirst += step;
    else if (mode == screens::kDxMail) lists.dxMailFirst += step;
    else if (mode == screens::kAll) lists.allFirst += step;
    else lists.positFirst += step;
    return true;
  }
  float factor = 0;
  switch (key) {
    case 'I': factor = 2; break;
    case 'Q': factor = 0.5f; break;
    case 132: factor = 8; break;
    case 'V': factor = 0.125f; break;
    // Home leaves the range as it is but still counts as taken, so the caller goes on to its
    // redraw.
    case 'G': factor = 1; break;
    default: return false;
  }
  view.range *= factor;
  return true;
}

// Each table is sorted by its own stamps, so a station's place in one tells nothing about its
// place in the other.
void OrderLists() {
  ShowPrompt("Ordering LATEST list with latest last.", 11);
  OrderByTime(tables.latestTable, tables.latestCount, SwapLatest);
  ShowPrompt("Now ordering POSITS list with latest last...", 11);
  OrderByTime(tables.positTable, tables.positCount, SwapPosit);
}

// Fields without data are written as blanks, so nothing of the station summed up before remains on
// these rows.
void StationSummary(int colour) {
  int station = tables.currentLatest;
  bool inLatest = station >= 0 && station <= LastIndex(tables.latestCount, tables.latestTable.size());
  int bottom = display.bottomRow;
  if (inLatest) PrintAt(bottom - 1, 1, PadTo(" Bcn:" + tables.latestTable[station].Mid(latest::kText.col, 74), 80));
  else PrintAt(bottom - 1, 1, Spaces(80));
  int above = bottom - 3;
  if (!cfg.dxMode) {
    std::string header = inLatest && station < static_cast<int>(tables.headerTable.size())
                             ? tables.headerTable[station].Text()
                             : std::string();
    int g = InStr(header, ">");
    // The path takes columns 18 to 41, just short of the heard counts at column 42. Column 8 shows
    // the header's first character, the mark for a station heard direct.
    PrintAt(above, 18, g == 0 ? Spaces(24) : PadTo(Mid(header, g, 24), 24));
    PrintAt(above, 8, header.empty() ? " " : Left(header, 1));
  } else {
    PrintAt(above, 18, Spaces(24));
  }
  FrameRow(bottom - 1, colour);
  // The label's 8 characters and ten slots of three make 38, the same width as the blanks used
  // when there is no station.
  PrintAt(above, 42, inLatest ? " Heard: " + HeardText(station, ShownSlots(10)) : Spaces(38));
  FrameRow(above, colour);
}
