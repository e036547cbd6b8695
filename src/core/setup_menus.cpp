// The SETUP and CONTROLS menu trees and the POSrate questions.
#include "core/setup_menus.h"

#include <cmath>

#include "core/channel_menu.h"
#include "core/channel_settings.h"
#include "core/display.h"
#include "core/help.h"
#include "core/keys.h"
#include "core/loop_state.h"
#include "core/recover.h"
#include "core/settings.h"
#include "core/status.h"
#include "core/vars.h"
#include "decode/dx.h"
#include "link/tnc.h"
#include "link/paths.h"
#include "link/transmit_set.h"
#include "maps/grid.h"
#include "maps/view.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/commands.h"
#include "stations/lists.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"
#include "transmit/channel_modes.h"
#include "transmit/morse.h"
#include "transmit/objects.h"
#include "transmit/own_report.h"

// Keeps the NMEA log name after the file is opened, since the closing notice in NmeaLogSwitch
// shows it again.
SetupState setup;

namespace {

void BeepUnlessOff() {
  if (!cfg.beepsOff) Beep();
}

// Turns a typed answer into a float setting. The limits are applied while the value is still a
// double, because converting a double beyond the float range is undefined. An answer of 1e39
// becomes 3.0e38, and a value that is not finite becomes 0.
float Number(const std::string& answer) {
  double v = Val(answer);
  if (!std::isfinite(v)) return 0;
  if (v > 3.0e38) return 3.0e38f;
  if (v < -3.0e38) return -3.0e38f;
  return static_cast<float>(v);
}

// Limits the value before rounding, so the conversion to int cannot overflow. With limits -1 and
// 99, an answer of 250 gives 99. A value that is not finite gives 0, whatever the limits are.
int WholeNumber(const std::string& answer, int low, int high) {
  double v = Val(answer);
  if (!std::isfinite(v)) return 0;
  if (v < low) return low;
  if (v > high) return high;
  return static_cast<int>(RoundInt(v));
}

// Asks at the input area with the answer read from a given column.
std::string AskAt(std::string_view question, int column) {
  // The area is cleared before the question is printed, and the cursor moves last, so the column
  // passed in has to lie past the end of the question.
  ClearInputArea();
  Print(question);
  Locate(display.bottomRow - 2, column);
  return InputLine();
}

// Clears the row above the menu row. The 80 blanks cover the full width, so FrameRow has to come
// after them.
void BlankPromptRow() {
  int row = display.bottomRow - 1;
  PrintAt(row, 1, Spaces(80));
  FrameRow(row, 0);
}

void BlankMenuRow() {
  PrintAt(display.bottomRow, 1, Spaces(80));
  FrameRow(display.bottomRow, 0);
}

// SETUP "W": the alias of the TNC.
void WideChoice() {
  // Set before the text is shown, so that a missing file is reported as WIDE.sys-NotFound, unless
  // the fault names its own subject.
  recover.fileName = "WIDE.sys";
  ShowTextFile(0);
  std::string answer =
      MenuPrompt(" Hit  W  to set wide,  R  to set RELAY,  hit ENTER to abort...");
  if (answer == "W") cfg.alias = "WIDE";
  if (answer == "R") cfg.alias = "RELAY";
  // An HF station is always an ECHO digipeater.
  if (cfg.hfBand) cfg.alias = "ECHO";
  // Comes after the HF rule, when the alias is final. Any answer sets up the TNC again, even a
  // letter that is neither W nor R; ENTER does not.
  if (!answer.empty()) InitTnc();
  // Entry 0 is the station's own record. The test is on the alias and not on the answer, so the
  // text is also written when WIDE was already set and ENTER was hit.
  if (cfg.alias == "WIDE" && !tables.positTable.empty())
    tables.positTable[0].Put(posit::kRest.col, "WIDE (manual) ");
}

// OTHER SETUP "E": try another display mode. Modes the display refuses are
// not tried (a refused mode would end the program).
void DisplayModeTest() {
  std::string answer = AskLine("Enter display mode: 2, 8 or 9 (ENTER aborts)");
  if (Trim(answer).empty()) return;
  // The limits lie outside the accepted numbers, so a limited answer can't turn into a valid mode:
  // 250 becomes 99 and falls through to the return.
  int number = WholeNumber(answer, -1, 99);
  ScreenMode mode;
  if (number == 2) mode = ScreenMode::Mono;
  else if (number == 8) mode = ScreenMode::Reduced;
  else if (number == 9) mode = ScreenMode::Main;
  else return;
  if ((mode == ScreenMode::Main && screen.refuseMain) ||
      (mode == ScreenMode::Reduced && screen.refuseReduced)) {
    ClearInputArea();
    Print("That display mode is not available here.");
    BeepUnlessOff();
    return;
  }
  SetMode(mode);
  // Only the main mode has a second page.
  display.twoPages = mode == ScreenMode::Main ? 1 : 0;
  // Page 0 exists in each of the modes, while page 1 could have been the shown one in the main
  // mode.
  display.shownPage = 0;
  display.bottomRow = 25;
  // A text row is 14 units high before scaling. ApplyRowLayout runs last, once the page and row
  // figures of the new mode are in place.
  display.rowHeight = 14 * display.vscale;
  ApplyRowLayout();
}

// Opens or closes the NMEA log, depending on the current state, and shows a notice in row 1 either
// way.
void NmeaLogSwitch() {
  std::string text;
  if (cfg.nmeaLogOn) {
    // As wide as the opening notice, which it replaces.
    text = PadTo(" CLOSING FILE " + setup.nmeaLogName, 19 + static_cast<int>(setup.nmeaLogName.size()));
    PrintAt(1, 17, text);
    BeepUnlessOff();
    Close(kNmeaLogFile);
    cfg.nmeaLogOn = false;
  } else {
    // Builds the name from the time stamp with positions counted from 1: characters 3 to 6 go into
    // the name and 1 to 2 into the extension. A stamp starting 051430 gives NMEA1430.05, which
    // fits the DOS limit of eight plus three characters.
    setup.nmeaLogName =
        "logs\\NMEA" + Mid(stamps.timeStamp, 3, 4) + "." + Mid(stamps.timeStamp, 1, 2);
    text = "OPENING NMEA FILE: " + setup.nmeaLogName;
    PrintAt(1, 17, text);
    BeepUnlessOff();
    // A log that cannot be opened is not switched on.
    cfg.nmeaLogOn = OpenFile(kNmeaLogFile, setup.nmeaLogName, FileMode::Write);
  }
  // Underlines the notice. Characters are 8 pixels wide, so column 17 starts at 16 * 8 = 128. A
  // notice of 35 characters is underlined from 128 to 128 + 280 = 408.
  Line(128, display.rowHeight - 1, 128 + 8.0 * text.size(), display.rowHeight - 1, 14);
}

// Switches meteor scatter mode. The filters are forced to fixed values in both directions, so
// leaving the mode does not bring back what the operator had before. The questions are asked on
// entry alone, and the TNC is set up again either way.
void MeteorScatter() {
  modes.mscatterMode = !modes.mscatterMode;
  cfg.gdsqFilter = modes.mscatterMode;
  plot.fadeOn = false;
  plot.fadeOffTime = Seconds();
  cfg.directFilter = modes.mscatterMode;
  cfg.otherBcnsFilter = !modes.mscatterMode;
  if (modes.mscatterMode) {
    char heading = HeadingCharacter(Val(AskLine("Enter beam heading")));
    char power = PowerCharacter(Val(AskLine("Enter transmitter power")));
    if (!tables.latestTable.empty()) {
      // Entry 0 carries the station's own beacon. It gets a fresh call and time stamp together
      // with the new text.
      Record& beacon = tables.latestTable[0];
      beacon.PutField(latest::kStored, tables.ownCall + " " + stamps.timeStamp7);
      // A heading of 90 and a power of 100 watts give "^93".
      beacon.PutField(latest::kBeaconText, std::string("^") + heading + power);
    }
    int duty = WholeNumber(AskLine("Enter XMT duty cycle in percent (33)"), 0, 100);
    // The burst chance divides by the duty; 0 (or less) means the default.
    modes.mscatterDuty = static_cast<int16_t>(duty < 1 ? 33 : duty);
    modes.mscatterSector = 1;
    // Both paths are emptied before PathSwitch runs, so that it does not start from the earlier
    // digipeater path.
    cfg.unprotoVia.clear();
    xmt.wantedVia.clear();
    PathSwitch();
    int sector = SectorFromOwnRecord();
    std::string answer = AskLine("NE=1, SE=2, SW=3 & NW=4.  Select transmit sector (" +
                                 NumText(static_cast<float>(sector)) + ")");
    modes.mscatterSector = WholeNumber(answer, -9999, 9999);
  }
  InitTnc();
}

}  // namespace

void ResetSetupState() { setup = SetupState{}; }

// Packs a heading into one character in steps of ten degrees, digits first and then capital
// letters: 90 gives 9, 100 gives A and 250 gives P. A heading that is not finite counts as 0.
char HeadingCharacter(double heading) {
  if (!std::isfinite(heading)) heading = 0;
  if (heading < 0 || heading > 360) {
    // fmod keeps the sign of its argument, hence the correction below: -90 stays -90 and becomes
    // 270, while 450 becomes 90.
    heading = std::fmod(heading, 360);
    if (heading < 0) heading += 360;
  }
  double code = 48 + heading / 10;
  // Skips the seven ASCII characters between 9 and A, so that code 58 becomes 65.
  if (code > 57) code += 7;
  return static_cast<char>(RoundInt(code));
}

// Codes power as a digit from 1 to 9, the whole part of the square root of a tenth of the watts.
// 100 watts give 3, 5 watts are raised from 0 to 1, and from 810 watts on the result is 9.
char PowerCharacter(double watts) {
  // Written as a negated test so that a value that is not a number also becomes 0. The upper limit
  // below keeps an infinite value out of the integer conversion.
  if (!(watts > 0)) watts = 0;
  if (watts > 1e6) watts = 1e6;
  long code = 48 + IntPart(std::sqrt(watts / 10));
  if (code > 57) code = 57;
  if (code < 49) code = 49;
  return static_cast<char>(code);
}

// Suggests a sector in the numbering of the MeteorScatter question, 1 when there is no own record
// yet.
int SectorFromOwnRecord() {
  if (tables.positTable.empty()) return 1;
  const Record& own = tables.positTable[0];
  std::string lon = own.Mid(posit::kLonDeg), lat = own.Mid(posit::kLatDeg);
  // Compares text, not numbers, which works because the degree fields have a fixed width with
  // leading zeros. Longitude 120 with latitude 34 is west and not north, so sector 3; exactly 095
  // does not count as west.
  bool west = lon > "095", north = lat > "38";
  if (!west && !north) return 2;
  if (west && !north) return 3;
  if (west && north) return 4;
  return 1;
}

// Asks for the refresh and transmit periods; ENTER keeps the present value, subject to the lower
// limits. The refresh question is left out when SPM is on without HSP.
void PeriodsPrompt() {
  if (!(cfg.spmMode && !cfg.hspMode)) {
    std::string answer = AskAt(
        "Enter desired GPS/LORAN/WX/DF screen refresh period in secs (" + NumText(cfg.devRefresh) +
            ") ",
        68);
    if (!answer.empty()) cfg.devRefresh = Number(answer);
    // The lower limits depend on the devices in use, and the strictest one wins. An answer of 2
    // stays 2 with a DF unit alone but becomes 5 once GPS is on as well.
    if (cfg.dfOn != 0 && cfg.devRefresh < 1) cfg.devRefresh = 1;
    if (cfg.wxOn && cfg.devRefresh < 5) cfg.devRefresh = 5;
    if ((cfg.gpsOn || cfg.streetsOut) && cfg.devRefresh < 5) cfg.devRefresh = 5;
  }
  std::string answer = AskAt(
      "Enter transmit period for your GPS/WX/DF packet in secs (" + NumText(cfg.devXmt) + ") ", 65);
  if (!answer.empty()) {
    cfg.devXmt = Number(answer);
    if (cfg.devXmt < 10) cfg.devXmt = 10;
    // Makes the next position due now, so the new period does not wait for the old one to run out.
    // The interval starts at half the period in whole seconds: 45 gives 22.
    report.nextPositTime = Seconds();
    report.positInterval = static_cast<float>(IntPart(cfg.devXmt / 2));
  }
  // Repeated for the case of ENTER, where the value set earlier may still be below 10.
  if (cfg.devXmt < 10) cfg.devXmt = 10;
  BlankPromptRow();
}

// Runs one choice and tells the caller what was chosen: the letter itself, or whatever the submenu
// returned. Saving is left to the caller, which gets the word SAVE because a plain S can also come
// up from OTHER SETUP or MODES.
std::string SetupMenu() {
  std::string answer =
      MenuPrompt("SETUP:  Channel..., GPS..., Modes..., Other..., POSrate, SAVE, TNC, Wide");
  std::string result = answer;
  if (answer == "T") InitTnc();
  else if (answer == "C") ChannelMenu();
  else if (answer == "P") PeriodsPrompt();
  else if (answer == "S") result = "SAVE";
  else if (answer == "O") result = OtherSetupMenu();
  else if (answer == "M") result = ModesMenu();
  else if (answer == "G") result = GpsOptionsMenu();
  else if (answer == "W") WideChoice();
  BlankMenuRow();
  SettingsLine();
  return result;
}

std::string OtherSetupMenu() {
  std::string answer = MenuPrompt(
      "OTHER SETUP:  Avg-gnd-lvl, Beeps, DFSP, EGA, Game, MagVar, ScrnSavr,  Zone");
  if (answer == "S") {
    loop.screenSaverOn = !loop.screenSaverOn;
  } else if (answer == "A") {
    cfg.avgGroundFeet = Number(AskLine("Enter your average ground level above sea level in Feet"));
  } else if (answer == "B") {
    cfg.beepsOff = !cfg.beepsOff;
  } else if (answer == "D") {
    cfg.dfspMode = !cfg.dfspMode;
  } else if (answer == "E") {
    DisplayModeTest();
  } else if (answer == "G") {
    cfg.gameMode = !cfg.gameMode;
    // Leaving the game clears both move numbers, so a later game starts from zero.
    if (!cfg.gameMode) objects.moveNo = objects.hisMove = 0;
  } else if (answer == "M") {
    // The variation is kept in whole degrees: 12.7 is stored as 12.
    cfg.magVar = static_cast<float>(IntPart(Number(AskLine("Enter your magnetic variation in degrees (W is -)"))));
    ClearInputArea();
    Print("MagVar only corrects Magnetic DF BEAM HEADINGS to TRUE.  All TRAQ is TRUE!");
  } else if (answer == "Z") {
    cfg.zoneOffset = Number(AskLine("Enter new time zone (-5 = EST)"));
  }
  return answer;
}

std::string ModesMenu() {
  std::string answer =
      MenuPrompt("MODES:  Amtor, altNet, DX, Grid-sq, Ignore, Master, slaVe, Space, mscaT");
  if (answer == "A") {
    cfg.amtorMode = !cfg.amtorMode;
  } else if (answer == "N") {
    cfg.altNetMode = !cfg.altNetMode;
    InitTnc();
  } else if (answer == "D") {
    cfg.dxMode = !cfg.dxMode;
    // DX mode takes over CW, the beacon filter and the map view. Leaving it sets CW off, the
    // filter on and the home view, not the values held before.
    if (cfg.dxMode) {
      cfg.cwOn = true;
      cfg.otherBcnsFilter = false;
      view.viewLat = 15;
      view.viewLon = 0;
      view.range = 8192;
    } else {
      cfg.cwOn = false;
      cfg.otherBcnsFilter = true;
      view.viewLat = view.homeView.lat;
      view.viewLon = view.homeView.lon;
      view.range = view.homeView.range;
    }
    // The header table holds raw headers outside DX mode, mail lines in it.
    int last = tables.latestCount;
    // The count can exceed the header table, so the last index is limited to the table's size. The
    // cast to int comes before the subtraction, so that an empty table gives -1 and the loop does
    // not run. Entry 0 is left alone.
    if (last > static_cast<int>(tables.headerTable.size()) - 1)
      last = static_cast<int>(tables.headerTable.size()) - 1;
    for (int i = 1; i <= last; ++i) tables.headerTable[i].Clear();
    DxModeSwitched();
  } else if (answer == "G") {
    cfg.gridSquareMode = !cfg.gridSquareMode;
    cfg.gdsqFilter = cfg.gridSquareMode;
    ResetListOffsets();
    if (cfg.gridSquareMode) {
      ClearHookedDisplay();
      cfg.otherBcnsFilter = false;
    } else {
      cfg.otherBcnsFilter = true;
    }
    InitTnc();
    SetOwnGridSquare();
    // Returns a word in place of the letter, unlike the other branches of this menu.
    return "DoPos";
  } else if (answer == "I") {
    cfg.ignoreMode = !cfg.ignoreMode;
    if (cfg.ignoreMode) {
      cfg.dxMode = false;
      cfg.otherBcnsFilter = true;
    }
    InitTnc();
    StatusBar();
  } else if (answer == "V") {
    // Any state other than normal goes back to normal first, so a master needs V twice to become a
    // slave. The M choice below differs: it leaves a slave (-1) unchanged.
    cfg.masterSlave = cfg.masterSlave != 0 ? 0 : -1;
  } else if (answer == "M") {
    if (cfg.masterSlave == 1) cfg.masterSlave = 0;
    else if (cfg.masterSlave == 0) cfg.masterSlave = 1;
  } else if (answer == "O") {
    // This letter and P do not appear in the prompt. They switch on and have no way back in this
    // menu.
    cfg.otherDev = true;
  } else if (answer == "P") {
    cfg.pdcMode = true;
  } else if (answer == "S") {
    modes.spaceMode = !modes.spaceMode;
    cfg.gdsqFilter = modes.spaceMode;
    cfg.otherBcnsFilter = !modes.spaceMode;
    // Cleared on entry alone; the last result stays readable after the mode is left.
    if (modes.spaceMode) modes.spaceSuccess = false;
    InitTnc();
  } else if (answer == "T") {
    MeteorScatter();
  }
  return answer;
}

std::string GpsOptionsMenu() {
  std::string answer =
      MenuPrompt("GPS OPTNS:  ARNAV, DGPS, GGA, HSP, Klynas, NMEAlog, Off-GPS, SPM, Timesync");
  if (answer == "A") {
    // ARNAV, Klynas and Timesync are switched on here but not off, while DGPS, GGA and Off-GPS
    // toggle.
    cfg.arnavOn = true;
  } else if (answer == "D") {
    cfg.dgpsOpt = !cfg.dgpsOpt;
  } else if (answer == "G") {
    cfg.ggaOpt = !cfg.ggaOpt;
  } else if (answer == "K") {
    cfg.streetsOut = true;
  } else if (answer == "T") {
    cfg.timeSync = true;
  } else if (answer == "H") {
    // HSP turns SPM on with it. PeriodsPrompt tells the two apart by the pair of flags: SPM
    // without HSP skips the refresh question.
    cfg.hspMode = cfg.spmMode = true;
    cfg.devXmt = 180;
  } else if (answer == "O") {
    cfg.offGps = !cfg.offGps;
  } else if (answer == "S") {
    cfg.spmMode = true;
    cfg.devXmt = 180;
    // Returns nothing, so the caller does not see an S for this choice.
    return "";
  } else if (answer == "N") {
    NmeaLogSwitch();
  }
  return answer;
}

// Toggles a switch or opens a submenu, and returns the last letter chosen: after F and then J the
// caller gets J.
std::string ControlsMenu() {
  StatusBar();
  std::string answer =
      MenuPrompt("CONTROLS:  Bands>,  DR,  Filters>,  K/m,  Log,  Xmt,  Uplnks,  cW");
  std::string letter = answer;
  if (answer == "F") letter = FiltersMenu();
  else if (answer == "K") cfg.metric = !cfg.metric;
  else if (answer == "D") cfg.deadReckoning = !cfg.deadReckoning;
  else if (answer == "L") cfg.logOn = !cfg.logOn;
  else if (answer == "U") cfg.uplinksOn = !cfg.uplinksOn;
  else if (answer == "X") cfg.autoXmt = !cfg.autoXmt;
  else if (answer == "W") letter = CwMenu();
  else if (answer == "B") letter = BandsMenu();
  SettingsLine();
  return letter;
}

std::string FiltersMenu() {
  std::string answer =
      MenuPrompt("FILTERS:  Direct, Fade-to-gray, GdSq, HFgate, Junk, PosFltr, Other/BCNS");
  if (answer == "J") {
    cfg.junkFilter = !cfg.junkFilter;
    if (cfg.junkFilter) {
      ClearInputArea();
      Print("The JUNK filter will slow packet processing.  May be a problem on slow PC's...");
    }
  } else if (answer == "D") {
    cfg.directFilter = !cfg.directFilter;
  } else if (answer == "F") {
    plot.fadeOn = !plot.fadeOn;
    // The moment is noted when fading goes off, as MeteorScatter does too; switching it on leaves
    // the old time in place.
    if (!plot.fadeOn) plot.fadeOffTime = Seconds();
  } else if (answer == "G") {
    cfg.gdsqFilter = !cfg.gdsqFilter;
  } else if (answer == "O") {
    cfg.otherBcnsFilter = !cfg.otherBcnsFilter;
    if (!cfg.otherBcnsFilter) cfg.dxMode = false;
  } else if (answer == "P") {
    cfg.posFilter = !cfg.posFilter;
  } else if (answer == "H") {
    cfg.hfGateFilter = !cfg.hfGateFilter;
    SettingsLine();
  }
  return answer;
}

std::string CwMenu() {
  std::string answer = MenuPrompt("CW COMMANDS:  Enable,  Disable,  FREQ(dx), Setspeed, Test");
  if (answer == "E") {
    cfg.cwOn = true;
  } else if (answer == "F") {
    // Has an effect in DX mode alone; elsewhere the choice is ignored.
    if (cfg.dxMode) cfg.cwDxFreq = !cfg.cwDxFreq;
  } else if (answer == "D") {
    cfg.cwOn = false;
  } else if (answer == "T") {
    // Takes at most nine characters of the call and drops trailing blanks, so that padding is not
    // sent.
    SendCw("test de " + RTrim(Left(tables.ownCall, 9)));
  } else if (answer == "S") {
    SettingsLine();
    cfg.cwSpeed = Number(AskLine("Speed in WPM"));
    SettingsLine();
  }
  return answer;
}

std::string BandsMenu() {
  std::string answer = MenuPrompt("BANDS:  2PORT,  HF,  VHF");
  if (answer == "H" || answer == "V") {
    // Kept so that the test below can tell whether the band change altered the path.
    std::string before = cfg.unprotoVia;
    if (answer == "H") {
      cfg.hfBand = true;
      // Characters 6 to 10 of " VIA RELAY" are the first digipeater. A path starting with RELAY is
      // dropped on HF, while " VIA WIDE" stays.
      if (Mid(cfg.unprotoVia, 6, 5) == "RELAY") cfg.unprotoVia.clear();
    } else {
      cfg.hfBand = false;
      // Fills in the default for an empty path alone, so a path the operator chose survives the
      // change to VHF.
      if (cfg.unprotoVia.empty()) cfg.unprotoVia = " VIA RELAY";
    }
    // An AEA or KAM TNC is set up again even if the path stayed the same.
    if (cfg.unprotoVia != before || cfg.aeaTnc || cfg.kamTnc) InitTnc();
  } else if (answer == "2") {
    cfg.twoPort = !cfg.twoPort;
  }
  return answer;
}

// The qrtMode entry points into cfg, not into setup, so ResetSettings and not ResetSetupState
// returns it to its default.
constexpr VarEntry kSetupVars[] = {
    {"nmeaLogName", &setup.nmeaLogName},
    {"qrtMode", &cfg.qrtMode},
};

void RegisterSetupVars() {
  RegisterVars(kSetupVars);
}
