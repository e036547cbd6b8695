// The outgoing path: the announcement before each transmission, the
// switch between paths, the named paths and the path entry.
#include "core/seams.h"
#include "link/paths.h"

#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "link/ports.h"
#include "link/tnc.h"
#include "link/tnc_driver.h"
#include "link/transmit_set.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "transmit/channel_modes.h"
#include "transmit/own_report.h"

namespace {

void BeepUnlessOff() {
  if (!cfg.beepsOff) Beep();
}

void PrintRows(int firstRow, int col, std::initializer_list<const char*> lines) {
  int row = firstRow;
  for (const char* text : lines) {
    Locate(row++, col);
    Print(text);
  }
}

// A warning box in light red over the middle of the screen.
void WarningBox(double right, double bottomRows, int firstRow,
                std::initializer_list<const char*> lines) {
  double rh = display.rowHeight;
  BeepUnlessOff();
  FilledBox(120, 5.5 * rh, right, bottomRows * rh, 12);
  Colour(15, 12);
  PrintRows(firstRow, 17, lines);
  Colour(15, 0);
  BeepUnlessOff();
}

// The TNC's answer to a bare "UN" reads "UNPROTO TRAQ VIA RELAY" (perhaps
// after a left-over "cmd:"). Only such a line may set the path: a monitor
// line of the channel holding "VIA" must not.
bool LooksLikeUnprotoReply(const std::string& upper, int viaPos) {
  int un = InStr(upper, "UN");
  if (un < 1 || un > 5 || un > viaPos) return false;
  return InStr(Left(upper, viaPos - 1), ">") == 0 && InStr(Mid(upper, un), ":") == 0;
}

}  // namespace

void AnnounceSend() {
  xmt.lastAnnounceTime = Seconds();
  ShowNotice(" Sending to TNC ", 14);
  if (!cfg.beepsOff) Tone(3000, 1);
  Wait(0.2);
  const std::string& via = cfg.unprotoVia;
  if (cfg.hfBand && InStr(via, "ECHO") > 0) {
    WarningBox(532, 11.5, 7,
               {" You have  ECHO  included in your HF path!  Every ",
                " single packet from your station will be REPEATED ",
                " by EVERY other station on frequency  Nationwide! ",
                " On a good day YOU ARE TOTALLY BLOCKING THE FREQ ",
                " FOR EVERYONE ELSE!  Is your EGO that BIG ?????? "});
  } else if (cfg.hfBand && InStr(via, "GATE") > 9) {
    BeepUnlessOff();
    ClearInputArea();
    Print(" Do you realy need to digipeat on HF?.  This cuts channel capacity in HALF! ");
  } else if (!cfg.hfBand && InStr(via, "GATE") > (cfg.kamTnc ? 22 : 9)) {
    WarningBox(526, 13.5, 7,
               {" You have GATE included in your VHF path!  Every ",
                " single packet from your station is being forced ",
                " to HF via the local GATE.  HF is 4 times slower ",
                " and VHF users with GATE set, will tie up the HF ",
                " net nationwide!  GATE was designed for HF boats ",
                " and mobiles to relay their  movements back home ",
                " onto VHF.  The net will choke if VHFers use it. "});
  }
}

void PathSwitch() {
  if (xmt.wantedVia == xmt.lastVia) {
    if (seams.statusBar) seams.statusBar();
    return;
  }
  // The last packet is given time to go out before the path changes. The
  // difference is taken as a magnitude so that midnight cannot hold it.
  for (int guard = 0; guard < 100 && std::fabs(Seconds() - report.lastXmtTime) <= 5; ++guard) {
    ShowNotice("Pause, changing DIGI ", 9);
    Wait(0.25);
  }
  ShowNotice(" ", 12);
  Tnc().setPath(xmt.wantedVia);
  xmt.lastVia = xmt.wantedVia;
  if (seams.statusBar) seams.statusBar();
}

bool SelectNamedPath(std::string_view name) {
  std::string key = Left(name, 2);
  for (const Record& path : cfg.namedPaths) {
    // A free record ("*") holds no path, whatever name is asked for.
    if (path.Length() == 0 || path.At(1) == '*' || path.Mid(1, 2) != key) continue;
    xmt.wantedVia = RTrim(path.Mid(3));
    PathSwitch();
    return true;
  }
  return false;
}

void QueryPath() {
  DrainTnc();
  std::string line = Tnc().heldPath();
  std::string upper = Upper(line);
  int via = InStr(upper, "VIA", 7);
  // Only the TNC's own answer may set the path; anything else (silence, a
  // monitor line of the channel) leaves it as it was.
  if (!LooksLikeUnprotoReply(upper, via > 0 ? via : static_cast<int>(upper.size()) + 1)) return;
  int p = via - 1;
  if (p >= 12 && p <= 20) {
    std::string path;
    for (char c : Mid(line, p))
      if (static_cast<unsigned char>(c) >= 32) path += c;
    cfg.unprotoVia = RTrim(path);
  } else {
    cfg.unprotoVia.clear();
  }
}

void PathEntry() {
  Tnc().enterCommands();
  if (seams.settingsLine) seams.settingsLine();
  QueryPath();
  ShowPrompt(" Current digipeater path is" + cfg.unprotoVia, 14);
  ClearInputArea();
  std::string answer = InputLine("Enter a new path, or NONE? ");
  Locate(display.bottomRow - 1, 1);
  Print(Spaces(kTextCols));
  if (!answer.empty()) {
    if (Upper(answer) == "NONE" || modes.mscatterMode)
      Tnc().sendCommand(tnc.unprotoCmd);
    else
      Tnc().sendCommand(tnc.unprotoCmd + " VIA " + answer);
    TncPause(0.2);
    TncPause(0.003 * static_cast<double>(answer.size()));
    QueryPath();
  }
  TncPause(0.02);
  Tnc().leaveCommands();
  if (seams.settingsLine) seams.settingsLine();
  DrainTnc();
}

namespace {

void ListPaths() {
  ClearScreen();
  keys.screenMode = screens::kPathList;
  FilledBox(0, 0, kScreenWidth - 1, 2.3 * display.rowHeight, 9);
  Locate(2, 3);
  Colour(15, 9);
  Print(" DIGIPEATER PATHS SAVED ");
  Colour(15, 0);
  for (int i = 0; i < 12; ++i) {
    Locate(4 + i, 1);
    Print(cfg.namedPaths[i].Text());
  }
}

}  // namespace

void PathMenu() {
  ClearInputArea();
  std::string menu = "SELECT:  [Lst/Sav/Del/Alt],";
  for (int i = 0; i < 12; ++i) {
    if (i > 0) menu += ",";
    menu += " " + cfg.namedPaths[i].Mid(1, 2);
  }
  Print(menu);
  std::string answer = Upper(Trim(InputLine()));
  if (answer == "A") {
    ClearInputArea();
    xmt.alternatePathName = Upper(InputLine("Select Alternate Beacon/Pos path"));
  } else if (answer == "D") {
    ClearInputArea();
    // Only the exact name deletes: a longer or shorter answer matches nothing.
    std::string name = Upper(Trim(InputLine(" Delete which TWO letter path name?")));
    for (Record& path : cfg.namedPaths)
      if (path.Mid(1, 2) == name) path.Assign("*");
    ListPaths();
  } else if (answer == "S") {
    ShowPrompt(" Enter TWO letter path NAME followed by  VIA  and then DIGI LIST (with commas)", 14);
    ClearInputArea();
    std::string text = Upper(InputLine("Path NAME, VIA and DIGIs? "));
    if (text.size() > 4) {
      int slot = -1;
      for (int i = 0; i < 12 && slot < 0; ++i)
        if (cfg.namedPaths[i].Mid(1, 2) == Left(text, 2)) slot = i;
      for (int i = 11; i >= 0 && slot < 0; --i)
        if (cfg.namedPaths[i].At(1) == '*') slot = i;
      if (slot < 0) slot = 11;
      cfg.namedPaths[slot].Assign(text);
    }
    ListPaths();
  } else if (answer == "L") {
    ListPaths();
  } else if (!answer.empty()) {
    if (SelectNamedPath(answer)) {
      cfg.unprotoVia = xmt.lastVia;
    } else {
      ClearInputArea();
      Print("NO Digipath saved under that name.  Use OPS-DIGI-S to save a Digipath.");
    }
  }
}
