// The command menus reached from the key table.
#include "core/menus.h"

#include <cmath>

#include "core/config.h"
#include "core/display.h"
#include "core/help.h"
#include "core/keys.h"
#include "core/recover.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "core/status.h"
#include "core/vars.h"
#include "decode/position.h"
#include "df/df_unit.h"
#include "link/shared_port.h"
#include "link/paths.h"
#include "link/transmit_set.h"
#include "maps/draw.h"
#include "maps/grid.h"
#include "maps/maplist.h"
#include "maps/view.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/gis_export.h"
#include "stations/backup.h"
#include "stations/commands.h"
#include "stations/lists.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"
#include "symbols/symbols.h"
#include "transmit/own_report.h"

// The only state the menus own: CopyOwnPosition raises the counter and ResetMenuState sets it
// back. The other effects go into the state of other modules, such as keys, mapDraw, df and cfg.
MenuState menus;

namespace {


// Brings a typed number into the 16-bit range before the cast, because converting a double that
// does not fit has no defined result. NaN and infinity give 0, and 90000 gives 32767.
int16_t WholeSeconds(double v) {
  if (!std::isfinite(v)) return 0;
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(RoundInt(v));
}

// A plots-only redraw: the picture stays and the plots are drawn over it.
void PlotsOnlyRedraw() {
  // The mode travels through mapDraw and not as an argument, so it has to be set before the call.
  mapDraw.redrawMode = 1;
  RedrawMap();
}

// Sets the DF mode and switches DF plotting on before redrawing. PlotsMenu passes -1, 1 or 0, and
// its "P" branch is what clears plotOn again.
void DfPlot(int mode) {
  df.plotMode = mode;
  df.plotOn = true;
  PlotsOnlyRedraw();
}

// An empty answer leaves the heading as it was. Otherwise HeadingFromAnswer interprets the text
// and HeadingText fixes its form.
void HeadingInput() {
  std::string answer = AskLine("Your Vehicle heading (End with M for magnetic)");
  if (answer.empty()) return;
  bool noHeading = false;
  double heading = HeadingFromAnswer(answer, noHeading);
  if (noHeading) {
    ClearInputArea();
    if (!cfg.beepsOff) Beep();
    Print("Current Vehicle HEADING is ZERO!  Use INPUT-HEADING command first!");
  }
  // The record and nmea.ownHeading both take the value from this text, so they agree on whole
  // degrees: 45.7 is kept as 45 in both.
  std::string text = HeadingText(heading);
  if (!tables.positTable.empty()) tables.positTable[0].Put(posit::kRest.col, text);
  nmea.ownHeading = static_cast<float>(Val(text));
}

// The own position typed in at the cursor: the own record takes it, the
// report goes out soon, and the PDC reference follows it.
void OwnPositionInput() {
  // Row 0 of the position table is the own station; without it there is nothing to update.
  if (tables.positTable.empty()) return;
  // The cursor position, padded to 18 characters, is the starting text. EnterLatLong works on this
  // same string, which is why it is tested again afterwards.
  std::string posText = PadTo(view.cursorPosText, 18);
  EnterLatLong(posText);
  if (Trim(posText).empty()) return;  // no position to take
  Record own = tables.positTable[0];
  own.PutField(posit::kPosition, posText);
  StorePosit(0, own);
  report.positInterval = 5;
  // Setting the due time to the present makes the report due now instead of at the end of a longer
  // interval already running.
  report.nextPositTime = Seconds();
  config.firstRunHint = false;
  // Read back from the table after StorePosit, so the reference point comes from the stored record
  // and not from the typed text.
  Position position = TextToPosition(tables.positTable[0]);
  cfg.refLat = position.lat;
  cfg.refLong = position.lon;
}

// Save-my ("*", an object) and Up-my ("+", an uplinked object).
void CopyOwnPosition(char type) {
  if (tables.positTable.empty()) return;
  // Raised before the name is built, so the first copy after a reset carries 1 and later copies
  // get different numbers.
  ++menus.savedOwnCount;
  Record copy = tables.positTable[0];
  std::string name = OwnCopyName(posit::Call(copy), menus.savedOwnCount);
  copy.PutField(posit::kKey, name);
  copy.PutChar(posit::kType, type);
  copy.Put(posit::kSpeed.col, "zro");
  // The row is obtained under the new name first, and then the edited copy is written to it. Row 0
  // itself is not stored to.
  int index = AddPosit(name);
  StorePosit(index, copy);
}

// An empty answer counts as "T" here, so Enter opens the TNC terminal. "G" and "D" reach the HSP
// terminal only with spmMode or dfspMode set; otherwise they go to DeviceTerminal like the
// remaining letters.
void CommunicateChoice() {
  std::string answer = MenuPrompt("COMMunicate with GPS, WX, DF or TNC port");
  if (answer.empty() || answer == "T") {
    TerminalMode("T", "Entering CMD: mode...");
  } else if ((answer == "G" && cfg.spmMode) || (answer == "D" && cfg.dfspMode)) {
    TerminalMode("G", "Entering HSP: mode...");
  } else {
    DeviceTerminal();
  }
}

}  // namespace

// Assigns into the existing object, so the address held in kMenuVars stays good.
void ResetMenuState() { menus = MenuState{}; }

// The last letter, in either case, selects the form: R adds to the own heading, M adds cfg.magVar,
// and anything else is read as a plain number. With an own heading of 350, "20R" gives 370, which
// is folded to 10.
double HeadingFromAnswer(const std::string& answer, bool& noHeading) {
  noHeading = false;
  std::string a = Upper(Trim(answer));
  double heading = 0;
  char last = a.empty() ? '\0' : a.back();
  if (last == 'R') {
    // An own heading of 0 stands for "none known". That is why due north is kept as 360 further
    // down.
    if (nmea.ownHeading == 0) noHeading = true;
    else heading = nmea.ownHeading + Val(a.substr(0, a.size() - 1));
  } else if (last == 'M') {
    heading = Val(a.substr(0, a.size() - 1)) + cfg.magVar;
  } else {
    heading = Val(a);
  }
  // Must come before the folding, since fmod of an infinity gives NaN.
  if (!std::isfinite(heading)) heading = 0;
  // Whatever was typed, the record gets a heading of the compass.
  if (heading > 360) {
    // 725 becomes 5. A full multiple such as 720 leaves 0 and is turned into 360, matching a typed
    // 360, which skips this branch.
    heading = std::fmod(heading, 360);
    if (heading == 0) heading = 360;
  }
  // fmod keeps the sign, so -370 becomes -10 and then 350.
  if (heading < 0) heading = std::fmod(heading, 360) + 360;
  return heading;
}

std::string HeadingText(double heading) {
  // Drops the fraction, then pads by taking the last three characters: 7.9 gives "0007" and so
  // "007". Three characters are enough only because the heading was brought into 0..360 first.
  return Right("000" + NumField(static_cast<float>(IntPart(heading))), 3);
}

std::string OwnCopyName(const std::string& ownCall, int counter) {
  // The three characters before the SSID dash, or before the first blank.
  int end = InStr(ownCall, "-");
  // Positions count from 1. A dash is accepted only at 5 to 7, after a call of four to six
  // characters; otherwise the first blank marks the end.
  if (end < 5 || end > 7) end = InStr(ownCall, " ");
  // With neither found, the end is set just past the text, so the whole string is the call.
  if (end == 0) end = static_cast<int>(ownCall.size()) + 1;
  // For "N0CALL-9" the dash is at 7, so characters 4 to 6 give "ALL", and counter 2 makes "ALL2".
  // Calls shorter than three characters are taken whole.
  std::string base = end > 3 ? Mid(ownCall, end - 3, 3) : Left(ownCall, end - 1);
  return PadTo(base + NumField(static_cast<float>(counter)), 10);
}

void FileMenu() {
  std::string answer =
      MenuPrompt("FILE CMDs: Append, DOS, Export, Load, OrderLsts, Replay, Save, ZeroMem");
  if (answer == "E") {
    ExportMenu();
  } else if (answer == "A" || answer == "L") {
    std::string name = AskLoadName();
    // Append and Load share this path and differ only in the flag. An empty name cancels.
    if (!name.empty()) LoadBackup(name, answer == "A");
  } else if (answer == "D") {
    CommandShell(display.monoFallback);
    mapDraw.mapPageValid = false;
  } else if (answer == "O") {
    OrderLists();
    // Set before the list is drawn, so the current command is "L" as well as the screen.
    keys.commandKey = "L";
    LatestList();
  } else if (answer == "R") {
    ReplayTracks(true);
  } else if (answer == "S") {
    SaveBackup(AskSaveName("BK" + stamps.timeStamp + ".BK"));
  } else if (answer == "Z") {
    ClearTables();
    // The map page may still show plots from the tables just emptied, so it is no longer to be
    // relied on.
    mapDraw.mapPageValid = false;
    LatestList();
  } else if (answer == "N") {
    // "N" is accepted although the prompt does not list it. The path is asked first, then the
    // interval, which WholeSeconds limits to 32767.
    backup.backupPath = AskLine("Enter path for BACKUP file");
    backup.backupInterval = WholeSeconds(Val(AskLine("Enter update periodicity in Seconds")));
  }
}

void InputsMenu() {
  std::string answer = MenuPrompt("INPUTS:  AddOBJ, DF, Heading, My-pos, PwrHtGain, Save-my, Up-my");
  if (answer == "A") {
    // The object is placed at the map cursor, so the letter does nothing on other screens.
    if (keys.screenMode == screens::kMap) AddObjectAtCursor();
  } else if (answer == "P") {
    if (!tables.positTable.empty()) EnterPhg(1, tables.positTable[0]);
  } else if (answer == "D") {
    if (tables.positTable.empty()) return;
    // The bearing is entered into a local record and reaches the table only through StorePosit,
    // before the plot is refreshed.
    Record own = tables.positTable[0];
    EnterDfBearing(own);
    StorePosit(0, own);
    PlotCur();
  } else if (answer == "H") {
    HeadingInput();
  } else if (answer == "M") {
    OwnPositionInput();
  } else if (answer == "S") {
    CopyOwnPosition('*');
  } else if (answer == "U") {
    CopyOwnPosition('+');
  }
}

void MapMenu() {
  std::string answer = MenuPrompt(
      "MAPcmds:  Altmap Brdrs Chng Features Hrchry Lock Overlay Plots Save Which");
  if (answer == "A") {
    AltMap();
  } else if (answer == "B") {
    ShowBorders(false);
  } else if (answer == "C") {
    ChangeMapList();
    SettingsLine();
  } else if (answer == "F") {
    // The level decides how much is redrawn: 1 the map, 2 the stations, 3 the labels. Other values
    // draw nothing.
    int level = FeaturesMenu();
    if (level == 1) RedrawMap();
    else if (level == 2) PlotAllStations();
    else if (level == 3) DrawMapLabels();
  } else if (answer == "H") {
    ShowBorders(true);
  } else if (answer == "L") {
    ToggleLock();
  } else if (answer == "O") {
    Overlay();
  } else if (answer == "P") {
    PlotsMenu();
    keys.keyText.clear();
  } else if (answer == "S") {
    SaveView();
  } else if (answer == "W") {
    WhichMap();
  }
}

void PlotsMenu() {
  std::string answer =
      MenuPrompt("PLOTS:  CAP, DF, FadeDF, GridSq, Heard, NotHrd, PwrHtGn, RngRngs");
  if (answer == "C") {
    ShowCapGrid();
  } else if (answer == "D") {
    DfPlot(-1);
  } else if (answer == "H") {
    DfPlot(1);
  } else if (answer == "N") {
    DfPlot(0);
  } else if (answer == "F") {
    PlotFadePoints();
  } else if (answer == "G") {
    ShowGridSquares();
  } else if (answer == "R") {
    RangeRings();
  } else if (answer == "P") {
    plot.phgPlot = -1;
    // DF plotting goes off when these plots are chosen; the DF letters switch it on again through
    // DfPlot.
    df.plotOn = false;
    PlotsOnlyRedraw();
  }
}

void OperationsMenu() {
  std::string answer =
      MenuPrompt("OPERATIONS:  COMM, Digipath, Find, Ping, Query, ReplayTrks, UnprotoVIA");
  if (answer == "F") {
    keys.commandKey = "G";
    FindStation();
  } else if (answer == "D") {
    PathMenu();
    StatusBar();
  } else if (answer == "P") {
    // A ping transmits, so it is sent only while automatic transmission is enabled.
    if (cfg.autoXmt) {
      AnnounceSend();
      // The wanted path is set before PathSwitch, which takes no argument, and the switch comes
      // before the packet is sent.
      xmt.wantedVia = cfg.unprotoVia;
      PathSwitch();
      SendInfo("Ping! (test pkt" + cfg.unprotoVia + ")");
    }
  } else if (answer == "Q") {
    QueryCommand();
  } else if (answer == "R") {
    ReplayTracks(false);
  } else if (answer == "U") {
    PathEntry();
  } else if (answer == "C") {
    CommunicateChoice();
  }
  // Reached after every answer, including Enter and unknown letters, to clear the prompt row and
  // restore its frame.
  Locate(display.bottomRow, 1);
  Print(Spaces(80));
  FrameRow(display.bottomRow, 0);
}

void ShowJustMenu() {
  // The filter is dropped before the prompt, so Enter, an unknown letter or a cancelled symbol
  // choice all end with every symbol shown.
  keys.showAllSymbols = true;
  keys.symbolSelection.clear();
  std::string answer = MenuPrompt("SHOW JUST:  Latest, Mobiles, WX or Symbol");
  if (answer.empty()) {
    ClearInputArea();
  } else if (answer == "S") {
    std::string symbol = SymbolMenu();
    if (!symbol.empty()) {
      keys.showAllSymbols = false;
      keys.symbolSelection = symbol;
    }
  } else if (answer == "L" || answer == "M" || answer == "W") {
    keys.showAllSymbols = false;
    // Gives "DoL", "DoM" or "DoW" in the field that otherwise holds a chosen symbol, so its
    // readers must tell the two apart.
    keys.symbolSelection = "Do" + answer;
    if (answer == "L") plot.fadeOn = true;
  }
  // Runs for an empty answer too, because the filter may have changed above.
  if (screens::IsPosits(keys.screenMode)) FilteredPositsList();
  else RedrawMap();
}

void HelpsMenu() {
  std::string answer = MenuPrompt("HELPs:  Digi, Files, Help, Logo, NEW, On-screen, Symbols");
  if (answer == "D") {
    keys.screenMode = screens::kPathHelp;
    // ShowTextFile gets only a number, so the file name has to be in recover.fileName beforehand.
    recover.fileName = "UNPROTO.sys";
    ShowTextFile(0);
    StatusBar();
  } else if (answer == "F") {
    TextFileMenu();
  } else if (answer == "H") {
    HelpScreen();
  } else if (answer == "L") {
    TitleScreen();
  } else if (answer == "N") {
    NewUserHelp();
    recover.fileName = "SUMMARY.sys";
    ShowTextFile(0);
  } else if (answer == "O") {
    keys.onScreenHelp = 1;
    OnScreenWindow(keys.onScreenHelp);
  } else if (answer == "S") {
    ShowSymbolChart();
  }
}

// The entries hold addresses, which works in a constexpr table because both objects have static
// storage. ownHeading belongs to nmea, so ResetMenuState does not touch it.
constexpr VarEntry kMenuVars[] = {
    {"savedOwnCount", &menus.savedOwnCount},
    {"ownHeading", &nmea.ownHeading},  // INPUTS "Heading"
};

void RegisterMenuVars() {
  RegisterVars(kMenuVars);
}
