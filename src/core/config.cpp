// The configuration file: defaults, reading, writing and the first run.
//
// Lines 1-45 of the file, in order:
//   1-2   own position record and own latest record (plain)
//   3     map list name (plain)
//   4-7   TNC port, TNC type, TNC switch and baud, view centre and range
//   8     " 1200 , Maximum time period between packets" (plain)
//   9     UNPROTO path (plain)
//   10-26 device, clock, mode and alarm settings (fields)
//   27    mouse flag as number text and a blank (plain)
//   28-29 master/slave and shared data, PDC reference position
//   30-41 the twelve named digipeater paths (plain)
//   42-45 the saved views of keys 3, 5, 7 and 9
// Field lines are written by WriteFields (texts quoted, flags -1/0).
#include "core/config.h"

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "core/channel_menu.h"
#include "core/channel_settings.h"
#include "core/display.h"
#include "core/help.h"
#include "core/keys.h"
#include "core/loop_state.h"
#include "core/recover.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "core/setup_menus.h"
#include "core/status.h"
#include "core/vars.h"
#include "decode/packet.h"
#include "link/channel_ports.h"
#include "link/transmit_set.h"
#include "maps/view.h"
#include "platform/clock.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/backup.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"
#include "transmit/channel_modes.h"
#include "transmit/own_report.h"

ConfigState config;

namespace {

constexpr int kConfigFile = 1;
constexpr int kLineCount = 45;

// Numbers from the file or the operator are finite and within the range of
// the setting they go to, whatever the text held.
float ToFloat(double v) {
  if (std::isnan(v)) return 0;
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}

int16_t ToInt16(double v) {
  if (std::isnan(v)) return 0;
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(RoundInt(v));
}

// One field line split by the rules of the file fields: blanks before a
// field are passed over; a number ends at a comma, a blank or the line end;
// a text ends at a comma or the line end, and a text that begins with a
// double quote runs to the next one (the rest up to the comma is passed
// over). Each line is read whole, so a damaged line never shifts the lines
// after it; a missing field reads as an empty text or 0.
class FieldReader {
 public:
  explicit FieldReader(std::string_view line) : line_(line) {}

  std::string Text() {
    SkipBlanks();
    std::string text;
    if (pos_ < line_.size() && line_[pos_] == '"') {
      size_t close = line_.find('"', pos_ + 1);
      if (close == std::string_view::npos) close = line_.size();
      text = std::string(line_.substr(pos_ + 1, close - pos_ - 1));
      pos_ = close;
      SkipPastComma();
      return text;
    }
    size_t comma = line_.find(',', pos_);
    if (comma == std::string_view::npos) comma = line_.size();
    text = RTrim(line_.substr(pos_, comma - pos_));
    pos_ = comma < line_.size() ? comma + 1 : comma;
    return text;
  }

  double Number() {
    SkipBlanks();
    size_t end = pos_;
    while (end < line_.size() && line_[end] != ',' && line_[end] != ' ') ++end;
    double value = Val(line_.substr(pos_, end - pos_));
    pos_ = end;
    SkipBlanks();
    if (pos_ < line_.size() && line_[pos_] == ',') ++pos_;
    return value;
  }

  float Real() { return ToFloat(Number()); }
  bool Flag() { return Number() != 0; }

 private:
  void SkipBlanks() {
    while (pos_ < line_.size() && line_[pos_] == ' ') ++pos_;
  }
  void SkipPastComma() {
    size_t comma = line_.find(',', pos_);
    pos_ = comma == std::string_view::npos ? line_.size() : comma + 1;
  }

  std::string_view line_;
  size_t pos_ = 0;
};

// The file name as the disk sees it: DOS drops trailing blanks of a name,
// so "\CFIG73.GP " and "\CFIG73.GP" are the same file.
std::string DiskName(const std::string& name) { return RTrim(name); }

void BlankRow(int row) {
  PrintAt(row, 1, Spaces(80));
  FrameRow(row, 0);
}

// ---------------------------------------------------------------------------
// Reading

void ReadLine1(const std::string& line) {
  if (tables.positTable.empty()) return;
  Record& own = tables.positTable[0];
  own.Assign(line);
  own.PutField(posit::kStamp, stamps.timeStamp);
  tables.ownCall = posit::Call(own);
}

void ReadLine2(const std::string& line) {
  if (!tables.latestTable.empty()) tables.latestTable[0].Assign(line);
}

void ReadMapListName(const std::string& line) {
  cfg.mapListName = Left(line, 7) == "MAPLIST" ? line : "MAPLIST.USA";
}

// The row count of the file replaces the one the display selection found,
// but only with a value the display can show.
void ReadScreenRows(double value) {
  if (value == 25) display.screenRows = 25;
  else if (value == 43 && display.screenRows == 43) display.screenRows = 43;
}

void ReadSavedView(FieldReader f, SavedView& saved) {
  saved.lat = f.Real();
  saved.lon = f.Real();
  saved.range = f.Real();
}

// Readers of lines 1-45, in file order.
std::vector<std::function<void(const std::string&)>> LineReaders() {
  using L = const std::string&;
  std::vector<std::function<void(L)>> r = {
      ReadLine1,
      ReadLine2,
      ReadMapListName,
      [](L l) { FieldReader f(l); cfg.tncPortName = f.Text(); cfg.firstPortRole = f.Text(); },
      [](L l) { FieldReader f(l); cfg.aeaTnc = f.Flag(); cfg.kamTnc = f.Flag(); },
      [](L l) {
        FieldReader f(l);
        cfg.tncOn = f.Flag();
        cfg.tncBaud = f.Text();
        cfg.port2Dev600 = f.Flag();
      },
      [](L l) {
        FieldReader f(l);
        view.viewLat = f.Real();
        view.viewLon = f.Real();
        view.range = f.Real();
      },
      [](L l) { FieldReader f(l); cfg.maxPeriod = f.Real(); },
      [](L l) { cfg.unprotoVia = l; },
      [](L l) { FieldReader f(l); f.Text(); cfg.hfBand = f.Flag(); },
      [](L l) { FieldReader f(l); cfg.gpsOn = f.Flag(); cfg.port2Name = f.Text(); },
      [](L l) {
        FieldReader f(l);
        cfg.spmMode = f.Flag();
        cfg.hspMode = f.Flag();
        cfg.port2Baud = f.Text();
      },
      // The weather-symbol switch is recorded but starts off at every start.
      [](L l) { FieldReader f(l); cfg.wxOn = f.Flag(); cfg.rainUnits = f.Real(); },
      [](L l) { FieldReader f(l); cfg.dfOn = f.Real(); cfg.dfspMode = f.Flag(); },
      [](L l) { FieldReader f(l); cfg.streetsOut = f.Flag(); cfg.otherDev = f.Flag(); },
      [](L l) { FieldReader f(l); cfg.gridSquareMode = f.Flag(); modes.spaceMode = f.Flag(); },
      [](L l) { FieldReader f(l); cfg.devRefresh = f.Real(); cfg.devXmt = f.Real(); },
      [](L l) { FieldReader f(l); cfg.dgpsOpt = f.Flag(); cfg.arnavOn = f.Flag(); },
      [](L) {},  // five numbers this system does not use
      [](L l) {
        FieldReader f(l);
        cfg.zoneOffset = f.Real();
        cfg.utcClock = f.Flag();
        cfg.otherBcnsFilter = f.Flag();
      },
      [](L l) { FieldReader f(l); cfg.beepsOff = f.Flag(); loop.screenSaverOn = f.Flag(); },
      [](L l) {
        FieldReader f(l);
        cfg.dxMode = f.Flag();
        cfg.cwSpeed = f.Real();
        cfg.logOn = f.Flag();
      },
      [](L l) { FieldReader f(l); cfg.cwDxFreq = f.Flag(); cfg.dxSpotFilter = f.Real(); },
      [](L l) {
        FieldReader f(l);
        cfg.amtorMode = f.Flag();
        cfg.magVar = f.Real();
        cfg.avgGroundFeet = f.Real();
      },
      [](L l) {
        FieldReader f(l);
        cfg.wxHighTemp = f.Real();
        cfg.wxLowTemp = f.Real();
        cfg.wxRain = f.Real();
        cfg.wxWind = f.Real();
        cfg.metricUnits = f.Flag();
        cfg.wxAlarmRadius = f.Real();
      },
      [](L l) { FieldReader f(l); cfg.alias = f.Text(); ReadScreenRows(f.Number()); },
      [](L l) { cfg.mouseOn = Val(l) != 0; },
      [](L l) {
        FieldReader f(l);
        cfg.masterSlave = f.Real();
        backup.backupInterval = ToInt16(f.Number());
        backup.backupPath = f.Text();
      },
      [](L l) { FieldReader f(l); cfg.refLat = f.Real(); cfg.refLong = f.Real(); },
  };
  for (int i = 0; i < 12; ++i) r.push_back([i](L l) { cfg.namedPaths[i].Assign(l); });
  for (int i = 0; i < 4; ++i)
    r.push_back([i](L l) { ReadSavedView(FieldReader(l), view.savedViews[i]); });
  return r;
}

// ---------------------------------------------------------------------------
// Writing

void WriteConfigLines() {
  auto fields = [](const std::vector<FieldValue>& values) { WriteFields(kConfigFile, values); };
  auto plain = [](std::string_view text) { WriteLine(kConfigFile, text); };
  plain(tables.positTable.empty() ? std::string() : tables.positTable[0].Trimmed());
  plain(tables.latestTable.empty() ? std::string() : tables.latestTable[0].Trimmed());
  plain(cfg.mapListName);
  fields({cfg.tncPortName, cfg.firstPortRole});
  fields({cfg.aeaTnc, cfg.kamTnc});
  fields({cfg.tncOn, cfg.tncBaud, cfg.port2Dev600});
  fields({view.viewLat, view.viewLon, view.range});
  plain(NumText(cfg.maxPeriod) + " , Maximum time period between packets");
  plain(cfg.unprotoVia);
  fields({"", cfg.hfBand});
  fields({cfg.gpsOn, cfg.port2Name});
  fields({cfg.spmMode, cfg.hspMode, cfg.port2Baud});
  fields({cfg.wxOn, cfg.rainUnits, cfg.useWxSymbols});
  fields({cfg.dfOn, cfg.dfspMode});
  fields({cfg.streetsOut, cfg.otherDev});
  fields({cfg.gridSquareMode, modes.spaceMode});
  fields({cfg.devRefresh, cfg.devXmt});
  fields({cfg.dgpsOpt, cfg.arnavOn});
  fields({0, 0, 0, 0, 0});
  fields({cfg.zoneOffset, cfg.utcClock, cfg.otherBcnsFilter});
  fields({cfg.beepsOff, loop.screenSaverOn});
  fields({cfg.dxMode, cfg.cwSpeed, cfg.logOn});
  fields({cfg.cwDxFreq, cfg.dxSpotFilter});
  fields({cfg.amtorMode, cfg.magVar, cfg.avgGroundFeet});
  fields({cfg.wxHighTemp, cfg.wxLowTemp, cfg.wxRain, cfg.wxWind, cfg.metricUnits,
          cfg.wxAlarmRadius});
  fields({cfg.alias, display.screenRows});
  plain(NumText(cfg.mouseOn ? -1.0f : 0.0f) + " ");
  fields({cfg.masterSlave, static_cast<int>(backup.backupInterval), backup.backupPath});
  fields({cfg.refLat, cfg.refLong});
  for (const Record& path : cfg.namedPaths) plain(path.Trimmed());
  for (const SavedView& saved : view.savedViews) fields({saved.lat, saved.lon, saved.range});
}

// ---------------------------------------------------------------------------
// First run

int AskPort(std::string_view question, std::string_view emptyAnswer) {
  for (;;) {
    ClearInputArea();
    std::string answer = InputLine(question);
    if (Trim(answer).empty()) answer = emptyAnswer;
    int port = PortAnswer(answer);
    if (port >= 0) return port;
  }
}

// A port reached over the network has no baud rate; a KISS TNC and the
// feed have no TNC type.
bool NetworkPort(const std::string& text) {
  std::string u = Upper(text);
  return u.rfind("TCP:", 0) == 0 || u.rfind("KISS-TCP:", 0) == 0 || u.rfind("FEED:", 0) == 0;
}

// A baud rate answer: digits only (it becomes part of the text the port is
// opened with); empty keeps the default.
std::string AskBaud(std::string_view question, const std::string& fallback) {
  for (;;) {
    ClearInputArea();
    std::string answer = Trim(InputLine(question));
    if (answer.empty()) return fallback;
    if (answer.size() <= 6 &&
        answer.find_first_not_of("0123456789") == std::string::npos)
      return answer;
  }
}

std::string Ask(std::string_view question) {
  ClearInputArea();
  return InputLine(question);
}

char FirstLetter(const std::string& answer) {
  std::string a = Upper(LTrim(answer));
  return a.empty() ? '\0' : a[0];
}

void WarnAndWait(std::string_view text) {
  ClearInputArea();
  Print(text);
  if (!cfg.beepsOff) Beep();
  Sleep(1);
  if (!cfg.beepsOff) Beep();
  Sleep(3);
}

// The device on the second port, asked by the first run once that port is
// named and shares no interrupt line with the TNC's.
void AskSecondPortDevice() {
  char kind = FirstLetter(Ask("Type of device on " + cfg.port2Name + " (Wx, Df, Gps, Loran, Mouse)"));
  switch (kind) {
    case 'W': {
      cfg.wxOn = true;
      cfg.port2Baud = "2400";
      cfg.devRefresh = 20;
      std::string units = Trim(Ask("RainGuage in 100ths, 10ths or none (100,10, or 0)"));
      cfg.rainUnits = units == "100" ? 100 : units == "10" ? 10 : 0;
      break;
    }
    case 'M':
      cfg.port2Baud = "1200";
      cfg.mouseOn = true;
      return;  // a mouse has no report periods
    case 'G':
    case 'L':
    case 'O':
    case 'D':
      if (kind == 'D') {
        cfg.dfOn = -1;
        cfg.port2Baud = "2400";
        cfg.devRefresh = 10;
        cfg.devXmt = 20;
        if (FirstLetter(Ask("(D)oppler Systems or Q7XZV design")) == 'D') cfg.dfOn = 99;
      } else if (kind == 'O') {
        cfg.otherDev = true;
        cfg.devXmt = 20;
      } else {
        cfg.gpsOn = true;
        cfg.devXmt = 180;
      }
      cfg.port2Baud = AskBaud(" Enter device baudrate (4800)", "4800");
      break;
    default:
      cfg.port2Name = "NONE";
      break;
  }
  PeriodsPrompt();
}

}  // namespace

void ResetConfigState() { config = ConfigState{}; }

void InitSettings(const std::string& startSwitch) {
  for (int i = 0; i < 20; ++i) ReadKey();

  ResetSettings();
  ResetConfigState();
  std::string ext = "QZV";
  std::string choice = RTrim(Upper(Left(startSwitch, 3)));
  if (choice == "B") {
    cfg.reloadBackupAtStart = true;
  } else if (!choice.empty() && ExtensionAllowed(choice)) {
    // A switch that could not be a file-name extension keeps the default.
    ext = choice;
  }
  cfg.configFileName = "\\CFIG73." + ext;

  cfg.mapListName = "MAPLIST.USA";
  display.bottomRow = 25;
  display.rowHeight = 14 * display.vscale;
  ApplyRowLayout();
  cfg.alias = "RELAY";
  cfg.firstPortRole = "TNC";

  xmt.beaconInterval = 120;
  report.positInterval = 30;
  keys.showAllSymbols = true;
  keys.symbolSelection.clear();
  tables.hookedIndex = -1;
  tables.trackedIndex = -1;
  tables.alarmIndex = -1;
  cfg.deadReckoning = cfg.autoXmt = cfg.uplinksOn = cfg.otherBcnsFilter = cfg.logOn = true;
  plot.fadeOn = true;
  cfg.unprotoVia = " VIA RELAY";
  xmt.lastVia = " VIA RELAY";
  cfg.maxPeriod = 1200;
  view.viewLat = view.viewLon = 0;
  view.range = 8192;
  for (SavedView& saved : view.savedViews) saved = SavedView{};
  modes.spaceMode = false;
  loop.screenSaverOn = false;
  backup.backupInterval = 0;
  backup.backupPath.clear();

  MakeTimeStamp();
  FillOnScreenList();

  PrintAt(display.bottomRow, 1,
          " **|  Packet Processing is SUSPENDED while YELLOW-boxed PROMPTS are visible |**");
  FrameRow(display.bottomRow, 12);

  decode.ssidSymbols = kDefaultSsidSymbols;
  xmt.queryText = "?TRAQ?";
}

void ReadConfig() {
  recover.fileName = cfg.configFileName;
  if (!OpenFile(kConfigFile, DiskName(cfg.configFileName), FileMode::Read)) {
    if (recover.lastError == 0) recover.lastError = kFaultFileNotFound;
    return;
  }
  auto readers = LineReaders();
  for (auto& read : readers) {
    if (AtEnd(kConfigFile)) {
      // Past the end: the fault is skipped silently; what was not read
      // keeps its default, and the first run follows.
      ReadLine(kConfigFile);
      if (recover.lastError == 0) recover.lastError = kFaultPastEnd;
      break;
    }
    std::string line = ReadLine(kConfigFile);
    if (recover.lastError != 0) break;
    read(line);
  }
  Close(kConfigFile);
  ReadChannelFile(cfg.configFileName);
}

bool WriteConfigFile(const std::string& name) {
  std::string target = DiskName(name);
  std::string temp = target + ".new";
  recover.fileName = name;
  recover.lastError = 0;
  if (!OpenFile(kConfigFile, temp, FileMode::Write)) return false;
  WriteConfigLines();
  Close(kConfigFile);
  std::error_code ec;
  if (recover.lastError != 0 || !FileExists(temp)) {
    std::filesystem::remove(ResolvePath(temp), ec);
    return false;
  }
  for (int attempt = 0;; ++attempt) {
    std::filesystem::rename(ResolvePath(temp), ResolvePath(target), ec);
    // Today's channel settings go beside it (the 45 lines stay as they are).
    if (!ec) {
      WriteChannelFile(name);
      return true;
    }
    if (attempt >= 2 || ReportFault(kFaultDeviceIo) == FaultAction::Skip) break;
  }
  if (recover.lastError == 0) recover.lastError = kFaultDeviceIo;
  std::filesystem::remove(ResolvePath(temp), ec);
  return false;
}

void SaveConfig() {
  if (recover.lastError != 0) return;
  int bottom = display.bottomRow;
  PrintAt(bottom - 1, 1, " You may specify a 3 char extension to your CFIG filename so that when you");
  PrintAt(bottom, 1, " invoke TRAQ from DOS, you can use a /XXX switch to choose your CFIG file.");
  Box(0, display.rowHeight * (bottom - 2), 639, display.rowHeight * bottom - 1, 14);
  ClearInputArea();
  std::string answer = InputLine("Enter an alternate CFIGfile extension (ie, GPS,WX,HF,MOB, etc) (QZV)");
  if (answer.empty()) answer = "QZV";
  if (answer[0] == '/') answer.erase(0, 1);
  // Only the three characters the name takes are looked at, and they must
  // be characters of a file name: the answer never reaches another file.
  std::string ext = PadTo(Upper(Left(answer, 3)), 3);
  BlankRow(bottom - 1);
  BlankRow(bottom);
  if (!ExtensionAllowed(ext)) {
    ClearInputArea();
    Print("Extension \"" + RTrim(ext) + "\" is no file-name extension.  CFIG NOT saved.");
    if (!cfg.beepsOff) Beep();
    return;
  }
  std::string name = cfg.configFileName;
  size_t dot = name.find('.');
  name = (dot == std::string::npos ? name + "." : name.substr(0, dot + 1)) + ext;
  cfg.configFileName = name;

  recover.fileName = name;
  PrintAt(bottom - 2, 1, " Saving Config to " + name + "...");
  if (!WriteConfigFile(name)) {
    PrintAt(bottom - 2, 1, PadTo(" Saving Config to " + name + "... FAILED!  Previous file kept.", 79));
    FrameRow(bottom - 2, 12);
    return;
  }
  view.homeView = SavedView{view.viewLat, view.viewLon, view.range};
  SettingsLine();
}

void FirstRun(const std::string& versionText) {
  ShowNotice(" ", 14);
  std::string call = Upper(Trim(Ask("Enter your radio CALLSIGN ?  ")));
  if (call.size() < 3) call = "NOCALL";
  tables.ownCall = PadTo(call, 9);

  cfg.tncBaud = "9600";
  cfg.firstPortRole = "TNC";
  cfg.unprotoVia = " VIA RELAY";

  std::string portText;
  int tncPort = AskTncPort("Enter TNC COM port (1,2,3,4 or None) [1]", "1", portText);
  if (tncPort > 0) {
    cfg.tncOn = true;
    cfg.tncPortName = tncPort == kPortText ? portText : "COM" + std::to_string(tncPort) + ":";
    if (tncPort != kPortText || !NetworkPort(portText))
      cfg.tncBaud = AskBaud("TNC baud rate (9600)", cfg.tncBaud);
    if (FirstLetter(Ask("Band HF or VHF (VHF)")) == 'H') {
      cfg.hfBand = true;
      cfg.unprotoVia.clear();
    }
    if (tncPort != kPortText || TncKindForPort(portText) == "text") {
      char type = FirstLetter(Ask("Type of TNC (AEA, KAM or TAPR)"));
      if (type == 'A') cfg.aeaTnc = true;
      if (type == 'K') cfg.kamTnc = true;
    }
    // The feed's passcode, typed unseen (ENTER logs in receive-only).
    if (tncPort == kPortText && TncKindForPort(portText) == "feed") channel.passcode = AskPasscode();
  } else {
    cfg.tncOn = false;
    cfg.tncPortName = "NONE";
    cfg.autoXmt = false;
  }

  cfg.zoneOffset = -5;
  cfg.utcClock = false;
  if (Upper(Trim(Ask("PC clock in (Z)ulu or (L)ocal? (L)"))) == "Z") cfg.utcClock = true;
  double zone = Val(Ask("Enter Time Zone (-5 if EST, -8 if PST etc)"));
  if (zone > -12 && zone < 12) cfg.zoneOffset = static_cast<float>(zone);

  int second = AskPort("Will your other COMM port be used?  Which one? (1,2,3,4 or None) [N]", "N");
  if (second > 0) {
    cfg.port2Name = "COM" + std::to_string(second) + ":";
    // Ports 1 and 3, and 2 and 4, share an interrupt line.
    bool conflict = second == tncPort || (second == 3 && tncPort == 1) ||
                    (second == 4 && tncPort == 2) || (second == 1 && tncPort == 3) ||
                    (second == 2 && tncPort == 4);
    if (!conflict) AskSecondPortDevice();
    ClearInputArea();
    if (conflict) WarnAndWait("*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!");
    if (second > 2 || (tncPort > 2 && tncPort != kPortText))
      WarnAndWait("WARNING!  COM3/4 MUST use the same interrupts as 1/2 for this to work!!!!!!");
  } else {
    cfg.port2Name = "NONE";
  }

  keys.screenMode = screens::kMap;
  PlotCur();

  std::string head = tables.ownCall + " " + stamps.timeStamp + " " + stamps.stampField;
  if (!tables.positTable.empty())
    tables.positTable[0].Assign(head + "0000.00N/00000.00W/NewUser");
  if (!tables.latestTable.empty())
    tables.latestTable[0].Assign(head + "TRAQ " + versionText + " on line.");

  view.viewLat = view.viewLon = 0;
  view.range = 8192;
  config.firstRunHint = true;
  cfg.logOn = false;
  xmt.queryCount = 2;
  Locate(display.bottomRow, 1);

  // The answers create the missing configuration file, so that the next
  // start reads them and asks nothing. A file that is there but could not
  // be read whole is left as it is: only a save replaces it.
  if (!FileExists(DiskName(cfg.configFileName))) {
    recover.lastError = 0;
    WriteConfigFile(cfg.configFileName);
    recover.lastError = 0;
    Locate(display.bottomRow, 1);
  }
}

void QthPrompt(bool showList) {
  double rh = display.rowHeight;
  int bottom = display.bottomRow;
  PrintAt(3, 52, "Move cursor to your QTH with");
  PrintAt(4, 52, "(shft)arrows, NumLok off and");
  PrintAt(5, 52, "(ctrl) PgDn.  Then press I M");
  Box(404, 2 * rh, 636, 5 * rh, 10);
  PrintAt(bottom - 6, 65, "Use F1 for HELP");
  Box(510, rh * (bottom - 7), 636, rh * (bottom - 6), 15);
  if (showList) {
    PrintAt(bottom - 5, 3, "Using " + cfg.mapListName);
    PrintAt(bottom - 4, 3, "use F C to change");
    Box(12, rh * (bottom - 6), 20 + 8 * (6 + cfg.mapListName.size()), rh * (bottom - 4), 14);
  }
}

// A named path of the file, read without its padding.
template <int I>
constexpr VarEntry NamedPathVar(const char* name) {
  return {name, [] { return cfg.namedPaths[I].Trimmed(); },
          [](std::string_view text) { cfg.namedPaths[I].Assign(text); }};
}

// The values of the file that live in other modules' records.
constexpr VarEntry kConfigVars[] = {
    {"firstRunHint", &config.firstRunHint},
    NamedPathVar<0>("namedPath1"),
    NamedPathVar<1>("namedPath2"),
    NamedPathVar<2>("namedPath3"),
    NamedPathVar<3>("namedPath4"),
    NamedPathVar<4>("namedPath5"),
    NamedPathVar<5>("namedPath6"),
    NamedPathVar<6>("namedPath7"),
    NamedPathVar<7>("namedPath8"),
    NamedPathVar<8>("namedPath9"),
    NamedPathVar<9>("namedPath10"),
    NamedPathVar<10>("namedPath11"),
    NamedPathVar<11>("namedPath12"),
    {"savedView3Lat", &view.savedViews[0].lat},
    {"savedView3Lon", &view.savedViews[0].lon},
    {"savedView3Range", &view.savedViews[0].range},
    {"savedView5Lat", &view.savedViews[1].lat},
    {"savedView5Lon", &view.savedViews[1].lon},
    {"savedView5Range", &view.savedViews[1].range},
    {"savedView7Lat", &view.savedViews[2].lat},
    {"savedView7Lon", &view.savedViews[2].lon},
    {"savedView7Range", &view.savedViews[2].range},
    {"savedView9Lat", &view.savedViews[3].lat},
    {"savedView9Lon", &view.savedViews[3].lon},
    {"savedView9Range", &view.savedViews[3].range},
    {"homeViewLat", &view.homeView.lat},
    {"homeViewLon", &view.homeView.lon},
    {"homeViewRange", &view.homeView.range},
};

void RegisterConfigVars() {
  RegisterVars(kConfigVars);
  // The configuration file as it stands on disk, one "N|line" per line.
  RegisterDump("configFile", [](std::vector<std::string>& lines) {
    std::ifstream in(ResolvePath(DiskName(cfg.configFileName)), std::ios::binary);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::to_string(n) + "|" + line);
    }
  });
}
