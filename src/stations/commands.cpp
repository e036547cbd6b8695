// Commands on single stations, from the map, the lists and the keys.
#include "stations/commands.h"

#include <algorithm>
#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "core/loop_state.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/position.h"
#include "link/transmit_set.h"
#include "maps/draw.h"
#include "maps/grid.h"
#include "maps/view.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "sources/streets.h"
#include "stations/lists.h"
#include "stations/latest_record.h"
#include "stations/posit_record.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "transmit/objects.h"
#include "transmit/own_report.h"
#include "weather/wx_station.h"

// Kept between key presses: the place of the hook circle, so that it can be erased later, the
// height of the list marker, and the points from which the next object and weather searches go on.
CommandState commands;

namespace {

constexpr std::string_view kHookedCmds =
    " HOOKED CMDS:  All-bcns,  Delete,  Kill,  Move cursr & INS,  ENTER to unhook ";
constexpr std::string_view kOffScreen =
    " NOTE:  STATION IS OFF SCREEN.   HIT HOME KEY TO RE-CENTER and RE-DRAW MAP     ";
// Columns of the list screens' first line and the rows that hold lines.
constexpr int kFirstListRow = 6;
constexpr int kLastListRow = 22;
constexpr float kMarkerX = 4;

// The foreground colour is put back afterwards, so that callers can go on printing in their own.
void PrintColoured(int row, int col, std::string_view text, int colour) {
  int fg = screen.fg;
  Colour(colour);
  PrintAt(row, col, text);
  Colour(fg);
}

// Index 0, the own station, passes even while positCount is 0. The count alone is not enough, as
// it could exceed the records that exist.
bool ValidPosit(int index) {
  return index >= 0 && index <= tables.positCount &&
         index < static_cast<int>(tables.positTable.size());
}

// The upper bound is size - 1, so the table must hold at least its record 0: std::clamp needs a
// high bound that is not below the low one.
int LastPosit() {
  return std::clamp(tables.positCount, 0, static_cast<int>(tables.positTable.size()) - 1);
}
int LastLatest() {
  return std::clamp(tables.latestCount, 0, static_cast<int>(tables.latestTable.size()) - 1);
}

bool IsObject(char type) { return type == '*' || type == '+' || type == '_' || type == '-'; }

// The Home key as a menu answer or the last key (character 0 and "G").
bool HomeKey(const std::string& key) {
  return key.size() == 2 && key[0] == '\0' && key[1] == static_cast<char>(kKeyHome);
}

// The height of 14 stands in while the display has none set; MarkerTextRow divides by this value,
// so it must not be 0.
float RowHeight() { return display.rowHeight > 0 ? display.rowHeight : 14; }

void DrawHookCircle(int colour) {
  // The old circle is erased by drawing it in colour 0 at the remembered place. This has to come
  // before hookX and hookY take their new values, or the old one would stay on the map.
  if (commands.hookCircleShown) Circle(commands.hookX, commands.hookY, kHookRadius, 0);
  commands.hookCircleShown = false;
  // Only the map has a place for the circle; on the lists it would stand
  // over the text.
  if (keys.screenMode != screens::kMap) return;
  // Around the cursor image where it stands (the perspective view moves it).
  commands.hookX = view.cursorDrawn ? static_cast<float>(view.drawnX) : view.cursorX;
  commands.hookY = view.cursorDrawn ? static_cast<float>(view.drawnY) : view.cursorY;
  Circle(commands.hookX, commands.hookY, kHookRadius, colour);
  commands.hookCircleShown = true;
}

void EraseHookCircle() {
  if (commands.hookCircleShown) Circle(commands.hookX, commands.hookY, kHookRadius, 0);
  commands.hookCircleShown = false;
}

void NothingFound() {
  // The third row from the bottom carries the notice, and the bottom row loses the hooked
  // commands, which no longer apply.
  int row = display.bottomRow - 3;
  EraseHookCircle();
  PrintAt(row, 1, PadTo("Nothing found...", 80));
  FrameRow(row, 10);
  PrintAt(display.bottomRow, 1, Spaces(80));
  FrameRow(display.bottomRow, 0);
}

// The view centre takes the record's position unless the key was Home,
// which only moves the cursor.
void CentreOn(int index) {
  // A record with either coordinate at 0 does not move the cursor. The hook state is the caller's
  // business: ShowHooked at the end labels the station as hooked only if hookedIndex was set
  // before this call.
  if (!ValidPosit(index)) return;
  Position p = TextToPosition(tables.positTable[index]);
  if (p.lat != 0 && p.lon != 0) {
    view.cursorLat = p.lat;
    view.cursorLon = p.lon;
  }
  if (!HomeKey(keys.commandKey)) {
    view.viewLat = view.cursorLat;
    view.viewLon = view.cursorLon;
    RedrawMap();
  }
  ShowHooked(index);
}

// The list screen shown again after its first line changed.
void ShowSelectionList() {
  const std::string& mode = keys.screenMode;
  if (mode == screens::kPosits) ShowPositsList();
  else if (mode == screens::kLatestList) LatestList();
  else if (mode == screens::kHeardList) HeardList();
  else if (mode == screens::kDigiList) DigiList();
}

// Returns a reference to the first line shown. The positions screen has its own; the latest, heard
// and digi lists share one, so they scroll together.
int& SelectionFirst() { return keys.screenMode == screens::kPosits ? lists.positFirst : lists.latestFirst; }

// Colour 0 erases the marker, so a move is an erase, a change of selectionRow and a draw, in that
// order.
void DrawMarker(int colour) {
  Circle(kMarkerX, commands.selectionRow, kMarkerRadius, colour);
}

void PlaceMarker() {
  // A height of 0 or less means the marker was not placed yet. It then goes to the middle of row
  // 6: 5.5 * 14 = 77 with rows 14 high.
  if (commands.selectionRow <= 0) commands.selectionRow = (kFirstListRow - 0.5f) * RowHeight();
}

// The marker on text row `row`, limited to rows 4..24 (4 when outside).
void MarkerToRow(int row) {
  if (row < 4 || row > 24) row = 4;
  commands.selectionRow = (row - 0.5f) * RowHeight();
}

int MarkerTextRow() {
  // Turns the marker's height back into a text row. With rows 14 high, 77 gives (77 - 63 + 2) / 14
  // = 1.14, cut to 1, and 5 + 1 = row 6. The 2 added pixels keep a slightly low value from falling
  // into the row above.
  return kFirstListRow - 1 +
         static_cast<int>(IntPart((commands.selectionRow - 4.5 * RowHeight() + 2) / RowHeight()));
}

// The object's own timer after an add or a move: sent at once, and for the
// own station its report too.
void ScheduleStored(int index) {
  // Setting the next time to now makes the record due at once, and the interval starts again from
  // its value for new objects.
  if (index < static_cast<int>(tables.xmtInterval.size())) {
    tables.xmtInterval[index] = kNewObjectInterval;
    tables.nextXmtTime[index] = static_cast<float>(Seconds());
  }
  if (index == 0) {
    report.positInterval = kNewObjectInterval;
    report.nextPositTime = Seconds();
  }
}

// Stores what the operator placed. A networked station keeps uplinked and
// killed records against the channel's reports, but the operator's own edit
// must land all the same.
void StoreOwn(int index, const Record& record) {
  StorePosit(index, record);
  // The wanted text goes through a record of the same length before it is compared, so that a
  // difference in length alone does not count. Only when StorePosit kept something else is the
  // text written over it.
  if (ValidPosit(index) && tables.positTable[index].Text() != Record(kPositLength, record.Text()).Text())
    tables.positTable[index].Assign(record.Text());
}

std::string CursorPositionText() {
  PositionText t = PositionToText(view.cursorLat, view.cursorLon);
  return t.lat + "/" + t.lon;
}

bool OnListScreen() {
  const std::string& m = keys.screenMode;
  return m != screens::kMap;
}

}  // namespace

void ResetCommandState() { commands = CommandState{}; }

constexpr VarEntry kCommandVars[] = {
    {"selectionRow", &commands.selectionRow},
    {"stepIndex", &commands.stepIndex},
    {"wxIndex", &commands.wxIndex},
    // Where the hook circle stands ("x,y"), empty when none is drawn.
    {"hookCircle",
     []() -> std::string {
       if (!commands.hookCircleShown) return {};
       return NumField(commands.hookX) + "," + NumField(commands.hookY);
     }},
    // The list line under the selection marker, -1 when none.
    {"selectedLine", []() -> std::string { return NumField(static_cast<float>(SelectedLine())); }},
};

void RegisterCommandVars() { RegisterVars(kCommandVars); }

// The latitude fills columns 7 to 12 after the six characters of "?TRAQ?", and the longitude
// starts in column 14. The longitude goes out with the opposite sign to the one the view uses.
std::string AreaQueryText(float lat, float lon, float radius) {
  // Fixed widths, so that the receiving station finds each number in its
  // columns whatever the number text's length.
  return "?TRAQ?" + PadTo(Left(NumText(lat), 6), 6) + "," + PadTo(NumText(-lon), 7) + "," +
         NumText(radius);
}

std::string CallQueryText(const std::string& call) {
  // The call is filled up to nine columns, so the colon stands in column 10: "n0call" becomes
  // "N0CALL", three blanks and ":?TRAQ?".
  return PadTo(Upper(Trim(call)), 9) + ":?TRAQ?";
}

// Shows one station on the bottom rows and puts the cursor on it, without changing which station
// is hooked. Callers set hookedIndex before the call to get the " Hooked " label and the command
// line, or set it to -1 to get " Cursr@ " and an empty line.
void ShowHooked(int index) {
  if (!ValidPosit(index)) return;
  const Record& rec = tables.positTable[index];
  Position p = TextToPosition(rec);
  if (p.lat != 0 || p.lon != 0) {
    view.cursorLat = p.lat;
    view.cursorLon = p.lon;
  } else {
    // A station without a position gets the cursor at the centre of the view, so the cursor does
    // not jump to latitude and longitude 0.
    view.cursorLat = view.viewLat;
    view.cursorLon = view.viewLon;
  }
  // The cursor is plotted before the circle, because DrawHookCircle takes its centre from where
  // the cursor image stands.
  PlotCur();
  bool hooked = index == tables.hookedIndex;
  int colour = hooked ? 14 : 10;
  char symbol = posit::Symbol(rec);
  // Weather stations keep their own colour whether hooked or not; the label still tells the two
  // apart.
  if (symbol == '_' || symbol == 'W') colour = 9;
  int bottom = display.bottomRow;
  PrintColoured(bottom - 3, 1, hooked ? " Hooked " : " Cursr@ ", colour);
  DrawHookCircle(colour);
  PrintAt(bottom - 3, 9, posit::Call(rec) + Spaces(24));
  PrintAt(bottom - 2, 1, " Pos:" + PadTo(rec.Mid(18), 75));
  // Chosen before StationSummary, which is given only a colour and no station.
  tables.currentLatest = FindLatest(posit::Key(rec));
  StationSummary(colour);
  if (hooked) {
    PrintAt(bottom, 1, PadTo(kHookedCmds, 80));
    FrameRow(bottom, 14);
  } else {
    PrintAt(bottom, 1, Spaces(80));
    FrameRow(bottom, 0);
  }
}

void ShowStation(int index) { CentreOn(index); }

// Keeps a station inside the map by shifting the view only when it has left a window around the
// centre. The atlas output at the end runs on each call that gets that far, even if the map stayed
// where it was.
void AutoTrack(int index, bool forced) {
  if (!forced && index != tables.trackedIndex) return;
  if (!ValidPosit(index)) return;
  Position p = TextToPosition(tables.positTable[index]);
  // A station without a position yet has nowhere to be followed to.
  if (p.lat == 0 && p.lon == 0) return;
  // The map's scale at the view latitude, as the last redraw left it.
  double cosLat = view.cosLat;
  // Near the poles the cosine goes to 0 and the longitude limit would grow without bound. The
  // negated test also catches a NaN.
  if (!(std::fabs(cosLat) >= 0.01)) cosLat = 0.01;
  // With a range of 75 and a cosine of 0.5, the window reaches 2 degrees of longitude and 0.7
  // degrees of latitude to each side of the centre.
  float t = static_cast<float>(view.range / (75 * std::fabs(cosLat)));
  float v = 0.7f * view.range / 75;
  float o = forced ? 1.0f : 0.8f;
  auto sign = [](float x) { return x > 0 ? 1.0f : x < 0 ? -1.0f : 0.0f; };
  bool moved = false;
  if (std::fabs(view.viewLon - p.lon) > t) {
    float s = sign(view.viewLon - p.lon);
    view.viewLat = p.lat;
    // The new centre lies beyond the station in the direction it left, leaving map ahead of it.
    // With t = 2, a view at 100 and a station at 97.5, the sign is 1 and the centre goes to 97.5 -
    // 0.8 * 2 = 95.9.
    view.viewLon = p.lon - o * t * s;
    moved = true;
  } else if (std::fabs(view.viewLat - p.lat) > v) {
    float s = sign(view.viewLat - p.lat);
    view.viewLat = p.lat - o * v * s;
    view.viewLon = p.lon;
    moved = true;
  }
  if (moved) RedrawMap();
  // The street atlas follows the station too, by file or by NMEA.
  if (cfg.streetsOut) StreetsExport();
  NmeaOut(index);
}

void FindAtCursor() {
  // The catch distance grows with the range, so it stays about the same size on the screen: at
  // range 64 it is 0.0512 degrees in each direction.
  float d = view.range * 0.0008f;
  int found = -1;
  // Searched from the end, so among stations standing on the same spot the one with the highest
  // index is taken.
  for (int i = LastPosit(); i >= 0; --i) {
    Position p = TextToPosition(tables.positTable[i]);
    if (std::fabs(p.lat - view.cursorLat) < d && std::fabs(p.lon - view.cursorLon) < d) {
      found = i;
      break;
    }
  }
  if (found < 0) {
    tables.hookedIndex = -1;
    NothingFound();
    return;
  }
  if (found != tables.hookedIndex) {
    tables.hookedIndex = found;
    // A street atlas fed with NMEA follows the station just hooked.
    NmeaOut(found);
  } else {
    // Picking the station that is already hooked unhooks it and quiets a raised alarm. ShowHooked
    // then still shows it, but as the one at the cursor.
    tables.hookedIndex = -1;
    tables.alarmRaised = false;
    loop.alarmShown = false;
  }
  ShowHooked(found);
}

void StepObjects(int direction) {
  int last = LastPosit();
  int i = tables.hookedIndex >= 0 ? tables.hookedIndex : commands.stepIndex;
  // Going backwards with no start yet, the first step down from last + 1 lands on the last record.
  if (i < 0 && direction < 0) i = last + 1;
  int found = -1;
  // The loop makes one step more than there are records, so it comes round to its starting point.
  // A single object is therefore found again from itself, and a table without objects ends the
  // search.
  for (int n = 0; n <= last + 1; ++n) {
    i += direction > 0 ? 1 : -1;
    if (i > last) i = 0;
    if (i < 0) i = last;
    if (IsObject(posit::Type(tables.positTable[i]))) {
      found = i;
      break;
    }
  }
  if (found < 0) {
    NothingFound();
    return;
  }
  commands.stepIndex = found;
  tables.hookedIndex = found;
  ShowHooked(found);
  Position p = TextToPosition(tables.positTable[found]);
  // The map is not moved here. At a range of 110, more than 2 degrees of latitude or about 2.9 of
  // longitude from the centre brings the note that the Home key will re-centre it.
  if (std::fabs(p.lat - view.viewLat) > view.range / 55 ||
      std::fabs(p.lon - view.viewLon) > view.range / 38) {
    PrintAt(display.bottomRow, 1, PadTo(kOffScreen, 80));
    FrameRow(display.bottomRow, 14);
  }
}

bool SelectionScreen() {
  const std::string& m = keys.screenMode;
  return m == screens::kLatestList || m == screens::kHeardList || m == screens::kDigiList || m == screens::kPosits;
}

// Moves the marker by whole rows and turns the page when it runs off the list. With rows 14 high
// the lower limit is 308, so row 22 at 301 still stands and row 23 at 315 goes to the next page,
// with the marker back on row 6.
void MoveSelection(int rows) {
  PlaceMarker();
  float rh = RowHeight();
  DrawMarker(0);
  commands.selectionRow += rows * rh;
  if (commands.selectionRow > 22 * rh) {
    PageKeys('Q');
    ShowSelectionList();
    commands.selectionRow = (kFirstListRow - 0.5f) * rh;
  } else if (commands.selectionRow < 4.5f * rh) {
    // Read before the page is turned, since paging changes the first line. On the first page the
    // marker stays on the top row; otherwise it goes to row 21, the last of a page of 16 lines.
    bool top = SelectionFirst() <= 0;
    PageKeys('I');
    ShowSelectionList();
    commands.selectionRow = (top ? kFirstListRow - 0.5f : kLastListRow - 1.5f) * rh;
  }
  DrawMarker(14);
}

int SelectedLine() {
  if (!SelectionScreen()) return -1;
  PlaceMarker();
  int row = MarkerTextRow();
  if (row < kFirstListRow || row > kLastListRow) return -1;
  return SelectionFirst() + row - kFirstListRow;
}

// Hooks the line under the marker first and then asks what to do with it, so the station stays
// hooked even if the answer matches no command. Change and Move only go back to the map with the
// station hooked; the move itself is done by MoveStation.
void PositsHookedMenu() {
  int line = SelectedLine();
  if (line < 0 || line > LastPosit()) return;
  tables.hookedIndex = line;
  ShowHooked(line);
  NmeaOut(line);
  std::string answer =
      MenuPrompt("CMDS: Alarm, Change, Delete, HOME, Kill, Move, Track, UPlink, #Mark");
  Record& rec = tables.positTable[line];
  if (answer == "C" || answer == "M") {
    RedrawMap();
    tables.hookedIndex = line;
    ShowHooked(line);
  } else if (answer == "H" || HomeKey(answer)) {
    CentreOn(line);
  } else if (answer == "K") {
    KillObject(line);
  } else if (answer == "#") {
    // Switches the mark on or off: any value other than 0 becomes 0, and 0 becomes -1.
    tables.plotState[line] = tables.plotState[line] != 0 ? 0.0f : -1.0f;
  } else if (answer == "U") {
    if (posit::Type(rec) != '+') {
      rec.PutChar(posit::kType.col, '+');
      if (cfg.uplinksOn && line < static_cast<int>(tables.xmtInterval.size())) {
        // The timer is set only with uplinks on, but the type changes to '+' either way.
        tables.xmtInterval[line] = kKillInterval;
        tables.nextXmtTime[line] = static_cast<float>(Seconds());
      }
    } else {
      rec.PutChar(posit::kType.col, '*');
    }
  } else if (answer == "T") {
    tables.trackedIndex = tables.trackedIndex == line ? -1 : line;
  } else if (answer == "A") {
    if (tables.alarmIndex == line) {
      tables.alarmIndex = -1;
      tables.alarmRaised = false;
      loop.alarmShown = false;
    } else {
      tables.alarmIndex = line;
    }
  } else if (answer == "D" && line > 0) {
    if (DeletePosit(line)) {
      int row = MarkerTextRow();
      for (int r = row, i = line; r <= kLastListRow; ++r, ++i)
        PrintAt(r, 1, i <= LastPosit() ? PositListText(i) : Spaces(80));
      DrawMarker(0);
      commands.selectionRow -= RowHeight();
      DrawMarker(14);
    }
  }
  // Some commands leave for the map, so the screen is tested again before the line is printed with
  // its new type or mark.
  if (keys.screenMode == screens::kPosits) {
    int row = MarkerTextRow();
    int now = SelectedLine();
    if (row >= kFirstListRow && row <= kLastListRow)
      PrintAt(row, 1, now >= 0 && now <= LastPosit() ? PositListText(now) : Spaces(80));
  }
}

// Closes the gap in the latest table, the headers and the heard counts together, as the three are
// tied by index alone. Deleting record 3 of 5 moves 4 to 3 and 5 to 4, clears 5 and leaves a count
// of 4. Record 0 is refused, and currentLatest moves along with its station or becomes -1 if that
// was the one deleted.
bool DeleteLatest(int index) {
  StationTables& t = tables;
  int last = LastLatest();
  if (index < 1 || index > last) return false;
  int lastSlot = std::min(t.hourSlot, static_cast<int>(t.heardCounts.size()) - 1);
  for (int i = index; i < last; ++i) {
    t.latestTable[i] = t.latestTable[i + 1];
    if (!cfg.dxMode) t.headerTable[i] = t.headerTable[i + 1];
    for (int s = 1; s <= lastSlot; ++s) t.heardCounts[s][i] = t.heardCounts[s][i + 1];
  }
  t.latestTable[last].Clear();
  if (!cfg.dxMode) t.headerTable[last].Clear();
  for (int s = 1; s <= lastSlot; ++s) t.heardCounts[s][last] = 0;
  t.latestCount = last - 1;
  if (t.currentLatest == index) t.currentLatest = -1;
  else if (t.currentLatest > index) --t.currentLatest;
  return true;
}

void LatestHookedMenu() {
  int line = SelectedLine();
  if (line < 0 || line > LastLatest()) return;
  tables.currentLatest = line;
  // The key is copied before the menu is shown, and the commands after it work with this copy.
  std::string call10 = latest::Key(tables.latestTable[line]);
  int positAt = FindPosit(call10);
  if (positAt >= 0) {
    tables.hookedIndex = positAt;
    ShowHooked(positAt);
  }
  std::string answer =
      MenuPrompt("L-LIST HOOKED COMMANDS:   All beacons,  Create posit,  Delete,  HOMEmap");
  if (answer == "D" && line > 0) {
    if (DeleteLatest(line)) {
      ShowSelectionList();
      PlaceMarker();
      commands.selectionRow -= RowHeight();
      DrawMarker(14);
    }
  } else if (answer == "H" || HomeKey(answer)) {
    if (positAt >= 0) CentreOn(positAt);
  } else if (answer == "A") {
    lists.allOnlyCall = call10.substr(0, 9);
    tables.currentLatest = line;
    AllList();
  } else if (answer == "C") {
    // A station that has a position is only shown; a new record is made just for one without, so a
    // call does not get two.
    if (positAt >= 0) {
      CentreOn(positAt);
    } else {
      int added = AddPosit(call10);
      RedrawMap();
      tables.hookedIndex = added;
      ShowHooked(added);
    }
  }
}

void MoveStation() {
  int index = tables.hookedIndex;
  if (!ValidPosit(index)) return;
  // Works on a copy, so leaving the edit with false changes neither the record nor its timer.
  Record rec = tables.positTable[index];
  rec.Put(posit::kPosition.col, CursorPositionText());
  if (!EditPosit(rec)) return;
  if (index > 0) {
    // A moved station becomes an uplinked object of this station, whatever its type was before.
    rec.PutChar(posit::kType.col, '+');
  } else if (cfg.gpsOn || cfg.spmMode) {
    // The operator placed the own station: the GPS no longer moves it.
    cfg.offGps = true;
  }
  StoreOwn(index, rec);
  ScheduleStored(index);
  tables.hookedIndex = -1;
  ShowHooked(index);
}

// Changes an uplinked object to the killed type and makes it due at once, so that the other
// stations hear of it. Records of another type are left alone. The record stays in the table, as
// it is needed for those transmissions.
void KillObject(int index) {
  if (!ValidPosit(index)) return;
  Record& rec = tables.positTable[index];
  if (posit::Type(rec) != '+') return;
  rec.PutChar(posit::kType.col, '_');
  if (index < static_cast<int>(tables.xmtInterval.size())) {
    tables.xmtInterval[index] = kKillInterval;
    tables.nextXmtTime[index] = static_cast<float>(Seconds());
  }
}

void AddObjectAtCursor() {
  std::string pos = CursorPositionText();
  std::string name = Trim(AskLine("Enter callsign or object name to add"));
  if (name.empty()) return;
  // Columns 1-9 hold the name; column 10 stays blank.
  name = RTrim(Left(name, 9));
  Record rec(kPositLength, PadTo(name, 10) + stamps.timeStamp + " " + stamps.stampField + pos +
                               "/object");
  rec.PutChar(posit::kType.col, '+');
  if (!EditPosit(rec)) return;
  // A name that is already in the table reuses its record, so adding an object twice moves it
  // instead of doubling it.
  int index = FindPosit(PadTo(name, 10));
  if (index < 0) index = AddPosit(PadTo(name, 10));
  // The own station's record keeps its time-stamp field; every other
  // record is an uplinked object of this station.
  rec.PutChar(posit::kType.col, index == 0 ? '@' : '+');
  StoreOwn(index, rec);
  ScheduleStored(index);
  tables.hookedIndex = -1;
  ShowHooked(index);
}

// Each call shows the next weather station after the last one shown. When none is left, the line
// is blanked and the index goes to 0, so the following call starts again at record 1.
void NextWxStation() {
  int last = LastPosit();
  int from = commands.wxIndex + 1;
  for (int i = std::max(from, 0); i <= last; ++i) {
    char symbol = posit::Symbol(tables.positTable[i]);
    if (symbol == '_' || symbol == 'W') {
      commands.wxIndex = i;
      ShowWxLine(i);
      return;
    }
  }
  commands.wxIndex = 0;
  PrintAt(1, 17, Spaces(64));
}

void FindStation() {
  std::string answer = Trim(AskLine("Enter CALLSIGN or [GridSquare"));
  if (answer.empty()) return;
  if (answer[0] == '[') {
    GridPosition grid = parseGdSq(answer, 0, Left(tables.ownCall, 9));
    if (!grid.posText.empty()) {
      Record at(kPositLength);
      at.Put(25, grid.posText);  // "/" + latitude + "/" + longitude from column 25
      Position p = TextToPosition(at);
      view.viewLat = p.lat;
      view.viewLon = p.lon;
      view.cursorLat = p.lat;
      view.cursorLon = p.lon;
      // A range below 128 becomes 64 and one above 512 becomes 512; between the two it stays.
      if (view.range < 128) view.range = 64;
      else if (view.range > 512) view.range = 512;
      RedrawMap();
      return;
    }
  } else {
    std::string key = Upper(answer);
    int len = static_cast<int>(key.size());
    int latestAt = -1, positAt = -1;
    // The loops do not stop at a match, so the last record that begins with the answer wins. A
    // part of a call is enough.
    for (int i = 0; i <= LastLatest(); ++i)
      if (Upper(tables.latestTable[i].Mid(1, len)) == key) latestAt = i;
    for (int i = 0; i <= LastPosit(); ++i)
      if (Upper(tables.positTable[i].Mid(1, len)) == key) positAt = i;
    if (latestAt >= 0 || positAt >= 0) {
      tables.currentLatest = latestAt;
      if (OnListScreen()) {
        if (positAt >= 0 && (keys.screenMode == screens::kPosits || latestAt < 0)) {
          lists.positFirst = 16 * (positAt / 16);
          ShowPositsList();
          MarkerToRow(positAt - lists.positFirst + kFirstListRow);
        } else {
          lists.latestFirst = 16 * (latestAt / 16);
          if (keys.screenMode == screens::kHeardList) HeardList();
          else if (keys.screenMode == screens::kDigiList) DigiList();
          else LatestList();
          MarkerToRow(latestAt - lists.latestFirst + kFirstListRow);
        }
        DrawMarker(14);
      } else if (positAt >= 0) {
        // Set before CentreOn, so that the station is shown as hooked and not merely as the one at
        // the cursor.
        tables.hookedIndex = positAt;
        CentreOn(positAt);
      } else {
        int row = display.bottomRow - 3;
        EraseHookCircle();
        PrintAt(row, 1, PadTo(" CALL:  " + latest::Call(tables.latestTable[latestAt]), 41));
        StationSummary(10);
      }
      return;
    }
  }
  if (!cfg.beepsOff) Beep();
  ShowPrompt("STATION " + answer + " NOT FOUND!", 12);
}

void QueryCommand() {
  float radius = cfg.hfBand ? 4096 : 64;
  std::string answer = Trim(AskLine("Enter Query radius in miles (" + NumField(radius) +
                                    ") or Callsign"));
  double value = Val(answer);
  // Calls may begin with a digit, so a number must be large enough for its length: "64" needs at
  // least 10 and passes, while "4X1ABC" has the value 4, needs 50 and is taken as a call. An empty
  // answer keeps the radius offered.
  bool number = answer.empty() || (std::isfinite(value) &&
                                   value >= 10.0 * static_cast<double>(answer.size()) - 10);
  std::string text;
  if (number) {
    if (!answer.empty()) radius = ToSingle(value);
    text = AreaQueryText(view.cursorLat, view.cursorLon, radius);
  } else {
    text = CallQueryText(answer);
  }
  xmt.queryText = text;
  xmt.queryCount = 2;
}

// Takes down what ShowHooked put up: the circle and the four bottom rows with their frames. The
// cursor and the view stay where they are.
void ClearHookedDisplay() {
  tables.hookedIndex = -1;
  EraseHookCircle();
  for (int row = display.bottomRow - 3; row <= display.bottomRow; ++row) {
    PrintAt(row, 1, Spaces(80));
    FrameRow(row, 0);
  }
}
