#include "core/seams.h"
#include "weather/wx_station.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/display.h"
#include "core/keys.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "core/vars.h"
#include "link/paths.h"
#include "link/transmit_set.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"
#include "transmit/own_report.h"
#include "weather/wx_alarm.h"

WxState wx;

namespace {

constexpr int kWxPort = 2;
constexpr int kWxLineRow = 1, kWxLineCol = 17;
constexpr int kWxLineWidth = 34;  // what fits in the outline at row 1

// A hexadecimal digit of the data line; anything else counts as 0.
int Hex(const std::string& line, int pos) {
  if (pos < 1 || pos > static_cast<int>(line.size())) return 0;
  char c = line[static_cast<size_t>(pos - 1)];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// A whole number as `width` digits with leading zeros, kept within them.
std::string Digits(long value, int width) {
  long top = width >= 4 ? 9999 : width == 3 ? 999 : 99;
  value = std::clamp(value, 0L, top);
  char text[8];
  std::snprintf(text, sizeof text, "%0*ld", width, value);
  return text;
}

// A temperature of the automatic station: 3 digits, or "-" and 2 below zero.
std::string AutoTemperature(long value) {
  if (value < 0) return "-" + Digits(-value, 2);
  return Digits(value, 3);
}

// The rain fields of one reading in hundredths of an inch, keeping the
// history of the last hour (six ten-minute slots) and the last day.
std::string RainFields(long count, int minutes, int hour) {
  // Whatever the units setting, the count stays a number the history holds.
  count = std::clamp(count, 0L, 99999999L);
  int slot = std::clamp(minutes / 10, 0, kRainSlots - 1);
  hour = std::clamp(hour, 0, kRainHours - 1);
  if (wx.rainSlotLast == kRainRestart || wx.rainSlotLast < 0 || wx.rainSlotLast >= kRainSlots ||
      wx.rainHourLast < 0 || wx.rainHourLast >= kRainHours) {
    std::fill(std::begin(wx.rainSlots), std::end(wx.rainSlots), static_cast<int32_t>(count));
    std::fill(std::begin(wx.rainHours), std::end(wx.rainHours), static_cast<int32_t>(count));
    wx.rainSlotLast = slot;
    wx.rainHourLast = hour;
  }
  long lastHour = count - wx.rainSlots[slot];
  long lastDay = count - wx.rainHours[hour];
  if (lastHour < 0) {
    // The gauge was reset: no rain field, and the next reading starts over.
    wx.rainSlotLast = kRainRestart;
    return {};
  }
  std::string text = "/R" + Digits(lastHour, 3);
  if (lastDay > 0) text += "/P" + Digits(lastDay, 3);
  if (slot != wx.rainSlotLast) {
    wx.rainSlots[wx.rainSlotLast] = static_cast<int32_t>(count);
    wx.rainSlotLast = slot;
  }
  if (hour != wx.rainHourLast) {
    wx.rainHours[wx.rainHourLast] = static_cast<int32_t>(count);
    wx.rainHourLast = hour;
  }
  return text;
}

// A newer reading that changed more than the wind, or a wind above the
// alarm threshold, sends the own report now rather than at its next time.
void ReportIfChanged(const std::string& comment) {
  long speed = static_cast<long>(Val(Mid(comment, 6, 3)));
  bool changed = Mid(comment, 10) != Mid(wx.lastWxText, 10);
  bool windy = cfg.wxWind > 0 && speed > cfg.wxWind;
  if ((changed || windy) && report.nextPositTime - Seconds() > cfg.devXmt)
    report.nextPositTime = Seconds() - 1;
  wx.lastWxText = comment;
}

// Reads one line from the station's port; false while none is complete.
// The bytes of a line longer than kWxLineLimit past it are dropped.
bool TakeWxLine(std::string& line) {
  bool got = false;
  while (BytesWaiting(kWxPort) > 19) {
    std::string bytes = ReadBytes(kWxPort, BytesWaiting(kWxPort));
    if (bytes.empty()) break;
    for (char c : bytes) {
      if (c == '\r' || c == '\n') {
        if (c == '\r' || !wx.partLine.empty()) {
          line = wx.partLine;
          got = true;
        }
        wx.partLine.clear();
      } else if (static_cast<int>(wx.partLine.size()) < kWxLineLimit) {
        wx.partLine += c;
      }
    }
  }
  return got;
}

void OutlineWxLine(int colour) {
  Box(132, 0, 402, display.rowHeight - 1, colour);
}

// A manual temperature or dew point in Fahrenheit: converted from Celsius
// while metric units are on, else the number as typed.
long ManualDegrees(const std::string& answer, bool& metric) {
  std::string text = Trim(answer);
  if (!text.empty() && (text.back() == 'C' || text.back() == 'c')) {
    metric = true;
    text.pop_back();
  }
  double value = Val(text);
  if (!std::isfinite(value)) value = 0;
  long f = metric ? IntPart(value * 1.8 + 32.5) : IntPart(value);
  return std::clamp(f, -99L, 999L);
}

// "/T" or "/D" and three characters: the last three of "000" and the
// number, a blank taking the place of a lone zero before a minus sign.
std::string DegreeField(const std::string& tag, long value) {
  std::string text = Right("000" + std::to_string(value), 3);
  std::string field = tag + text;
  if (field[3] == '-') field[2] = ' ';
  return field;
}

bool EndsWith(const std::string& text, char upper) {
  return !text.empty() && (text.back() == upper || text.back() == upper - 'A' + 'a');
}

long AnswerNumber(const std::string& text) {
  double value = Val(text);
  return std::isfinite(value) ? IntPart(value) : 0;
}

// The own station drawn again after its record changed, its plot state kept.
void ReplotOwn() {
  if (keys.screenMode != screens::kMap) return;
  float state = tables.plotState[0];
  DrwUnit(0, 0);
  tables.plotState[0] = state;
}

std::string RainSlotsText() {
  std::string text;
  for (int i = 0; i < kRainSlots; ++i) text += (i ? "," : "") + std::to_string(wx.rainSlots[i]);
  return text;
}

std::string RainHoursText() {
  std::string text;
  for (int i = 0; i < kRainHours; ++i) text += (i ? "," : "") + std::to_string(wx.rainHours[i]);
  return text;
}

void SetRainSlotLast(std::string_view t) {
  wx.rainSlotLast = static_cast<int>(Val(t));
}

std::string RainSlotLastText() { return std::to_string(wx.rainSlotLast); }
std::string RainHourLastText() { return std::to_string(wx.rainHourLast); }

constexpr VarEntry kWxVars[] = {
    {"lastWxText", &wx.lastWxText},
    {"lastWxLine", &wx.lastWxLine},
    {"rainSlots", RainSlotsText},
    {"rainHours", RainHoursText},
    {"rainSlotLast", RainSlotLastText, SetRainSlotLast},
    {"rainHourLast", RainHourLastText},
};

}  // namespace

void ResetWxState() { wx = WxState{}; }

void RegisterWxVars() {
  RegisterVars(kWxVars);
  // One line per slot and hour of the rain history: "S0|count" .. "H24|count".
  RegisterDump("rain", [](std::vector<std::string>& lines) {
    for (int i = 0; i < kRainSlots; ++i)
      lines.push_back("S" + std::to_string(i) + "|" + std::to_string(wx.rainSlots[i]));
    for (int i = 0; i < kRainHours; ++i)
      lines.push_back("H" + std::to_string(i) + "|" + std::to_string(wx.rainHours[i]));
  });
}

void RestartRainHistory() { wx.rainSlotLast = kRainRestart; }

std::string UltimeterComment(const std::string& line, float rainUnits, int minutes, int hour) {
  long direction = IntPart(Hex(line, 3) * 22.5);
  long speed = Hex(line, 4) * 16 + Hex(line, 5);
  if (Mid(line, 2, 1) == "#") speed = IntPart(speed / 1.6);
  long temperature = Hex(line, 6) * 16 + Hex(line, 7) - 56;
  long count = ((Hex(line, 12) * 16 + Hex(line, 13)) * 16 + Hex(line, 14)) * 16 + Hex(line, 15);
  std::string rain;
  if (rainUnits == 99) {
    rain = "/r" + Digits(count, 4);
  } else if (rainUnits > 0) {
    rain = RainFields(IntPart(100.0 / rainUnits * count), minutes, hour);
  }
  std::string dir = direction == 0 ? "360" : Digits(direction, 3);
  return "_" + dir + "/" + Digits(speed, 3) + "/T" + AutoTemperature(temperature) + rain +
         "/U-II(auto)" + Spaces(8);
}

void ParseUltimeter(const std::string& line, std::string& comment, float rainUnits) {
  double now = Seconds();
  int minutes = static_cast<int>(now / 60) % 60;
  int hour = static_cast<int>(now / 3600) % 24;
  comment = UltimeterComment(line, rainUnits, minutes, hour);
}

void ReadWxStation(Record& own) {
  PrintAt(kWxLineRow, kWxLineCol, "     Getting WX station data      ");
  std::string line;
  if (!TakeWxLine(line)) return;
  wx.lastWxLine = line;
  if (static_cast<int>(line.size()) == kWxLineLength) {
    std::string comment;
    ParseUltimeter(line, comment, cfg.rainUnits);
    ReportIfChanged(comment);
    // The whole weather field: a shorter comment leaves nothing of a longer one.
    own.PutField(posit::kWeather, comment);
    if (!cfg.gridSquareMode) own.Put(posit::kSenderStamp.col, stamps.timeStamp);
    ShowWxRecord(own);
  } else if (!line.empty()) {
    // Whatever else the port sent is shown as it came, cut to the outline.
    PrintAt(kWxLineRow, kWxLineCol, PadTo(Left(line, kWxLineWidth), kWxLineWidth));
    OutlineWxLine(13);
  }
}

WxFields ManualWxFields(const WxAnswers& a, bool& metric) {
  // Wind direction: a direction past a full circle is dropped.
  long direction = AnswerNumber(a.direction);
  if (direction > 360 || direction < 0) direction = 0;
  // Wind speed in miles per hour; kilometres per hour end with "K".
  std::string speedText = Trim(a.speed);
  long speed = 0;
  if (EndsWith(speedText, 'K')) {
    metric = true;
    speedText.pop_back();
    double kph = Val(speedText);
    speed = std::isfinite(kph) ? IntPart(kph / 1.61 + 0.5) : 0;
  } else {
    speed = AnswerNumber(speedText);
  }
  long temperature = ManualDegrees(a.temperature, metric);
  WxFields f;
  f.head = "_" + Digits(direction, 3) + "/" + Digits(speed, 3) + DegreeField("/T", temperature);
  std::string dew = Trim(a.dewPoint);
  if (!dew.empty()) {
    long d = ManualDegrees(dew, metric);
    if (d < temperature) f.tail += DegreeField("/D", d);
  }
  std::string pressure = Trim(a.pressure);
  if (!pressure.empty()) f.tail += "/B" + Digits(AnswerNumber(pressure) % 1000, 3);
  std::string rain = Trim(a.rain);
  if (!rain.empty()) {
    if (EndsWith(rain, 'S')) {
      rain.pop_back();
      f.tail += "/S" + Digits(AnswerNumber(rain), 2);
    } else {
      f.tail += "/R" + Digits(AnswerNumber(rain), 2);
    }
  }
  f.tail += "/WX rept" + Spaces(26);
  return f;
}

void EnterWx() {
  WxAnswers a;
  a.direction = AskLine("Enter Wind direction");
  a.speed = AskLine("Enter Wind speed in MPH (end with K if KPH)");
  a.temperature = AskLine("Enter Temperature in F (end with C if Celsius)");
  // The dew point is read in the units the temperature was given in.
  a.dewPoint = AskLine("Enter DewPoint");
  a.rain = AskLine("Enter Rain (10ths) in the last hour (If SNOW then INCHES & end with S)");
  a.pressure = AskLine("Barometric Pressure in tenths of Millibars (last 3 digits)");
  WxFields f = ManualWxFields(a, cfg.metricUnits);
  StampOwnRecord();
  Record& own = tables.positTable[0];
  own.Put(posit::kWeather.col, f.head);
  own.Put(posit::kWeather.col + static_cast<int>(f.head.size()), f.tail);
  std::string other = AskLine("Enter any other WX conditions");
  Record& beacon = tables.latestTable[0];
  std::string keep = beacon.Mid(1, 10);
  beacon.Clear();
  beacon.Put(1, keep + stamps.timeStamp + " " + "@" + stamps.timeStamp + "/" + other);
  report.positInterval = 15;
  xmt.beaconInterval = 15;
  report.nextPositTime = Seconds();
  xmt.nextBeaconTime = Seconds();
}

void ShowWxLine(int index) {
  if (index < 0 || index >= static_cast<int>(tables.positTable.size())) return;
  ShowWxRecord(tables.positTable[index]);
}

void ShowWxRecord(const Record& rec) {
  std::string f = rec.Mid(44);  // f counts from 1 at column 44
  const std::string deg(1, static_cast<char>(248));
  auto degrees = [](const std::string& field) {
    if (!cfg.metricUnits) return field;
    return NumField(static_cast<float>(IntPart(Val(field) * 0.555 - 17.26)));
  };
  std::string line = " " + rec.Mid(1, 9);
  // A weather-service station's record names it after its symbol.
  if (Mid(f, 2, 3) == "NWS" || Mid(f, 3, 3) == "NWS") {
    line += Mid(f, 9, 30);
  } else {
    line += Mid(f, 2, 3) + ":";
    if (cfg.metricUnits)
      line += NumField(static_cast<float>(IntPart(Val(Mid(f, 7, 2)) * 1.61 + 0.5))) + " KPH ";
    else line += Mid(f, 7, 2) + " MPH ";
    line += degrees(Mid(f, 11, 3)) + deg + (cfg.metricUnits ? "C " : "F ");
    char kind = Mid(f, 15, 1).empty() ? ' ' : Mid(f, 15, 1)[0];
    if (kind == 'D') {
      line += "Dp " + degrees(Mid(f, 16, 3)) + deg;
    } else if (kind == 'R') {
      std::string last = Mid(f, 18, 1) == "/" ? "" : Mid(f, 18, 1);
      line += Mid(f, 16, 1) + "." + Mid(f, 17, 1) + last + " in";
    } else {
      line += Spaces(7);
    }
  }
  Locate(kWxLineRow, kWxLineCol);
  Print(line);
  OutlineWxLine(9);
}

void WxMenu() {
  std::string answer = MenuPrompt("WX COMMANDS:  Alarms, EnterWX, NWSstuff, Query, UseWXsyms");
  if (answer == "A") {
    WxAlarmMenu();
  } else if (answer == "E") {
    EnterWx();
    ShowWxLine(0);
    ReplotOwn();
  } else if (answer == "N") {
    NwsMenu();
  } else if (answer == "Q") {
    AnnounceSend();
    xmt.wantedVia = cfg.unprotoVia;
    PathSwitch();
    SendInfo("?WX?");
  } else if (answer == "U") {
    cfg.useWxSymbols = !cfg.useWxSymbols;
    if (seams.statusBar) seams.statusBar();
  }
}
