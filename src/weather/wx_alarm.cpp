/*
 * Weather records near the map centre are tested against operator-set limits, and National Weather
 * Service stations and observations are read in from text files. The limits live in the shared
 * settings, where the menu changes them and the alarm check reads them. Station loading writes
 * position records with the symbol W; observation loading searches from the first such record on,
 * so the stations must be in the table before their data can be matched. Observations are written
 * in the column layout that the alarm check reads.
 */
#include "weather/wx_alarm.h"

#include <algorithm>
#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "core/recover.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "decode/position.h"
#include "maps/view.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"
#include "weather/wx_station.h"

namespace {

constexpr int kNwsWeatherCol = 45, kNwsWeatherLen = 33;
constexpr int kObsTimeCol = 21;

void BottomNotice(std::string_view text) {
  PrintAt(display.bottomRow, 1, text);
  FrameRow(display.bottomRow, 9);
}

void ClearBottom() {
  PrintAt(display.bottomRow, 1, Spaces(80));
  FrameRow(display.bottomRow, 0);
}

// A station drawn again after its record changed, its plot state kept.
void Replot(int index) {
  if (keys.screenMode != screens::kMap) return;
  if (index < 0 || index >= static_cast<int>(tables.plotState.size())) return;
  float state = tables.plotState[index];
  DrwUnit(index, 0);
  tables.plotState[index] = state;
}

// A window bound as the position file writes its fields: whole hundredths
// of a degree, zero-padded to the field's width, so that the fields and the
// bounds compare as text digit by digit.
std::string Bound(double degrees, int width) {
  // For example, 77.25 at width 5 gives 7725 and then "07725". Without the leading zero it would
  // sort after "10000".
  long value = IntPart(degrees * 100);
  std::string text = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(text.size()) < width) text = std::string(width - text.size(), '0') + text;
  // A minus sign sorts before the digits, so a negative lower bound admits fields from zero up,
  // while a negative upper bound admits no field made of digits.
  return value < 0 ? "-" + text : text;
}

// A limit typed in: only an answer that is a number changes it.
void AskLimit(const std::string& prompt, float& limit) {
  std::string answer = Trim(AskLine("Enter " + prompt));
  if (answer.empty()) return;
  char c = answer[0];
  // The first character is checked before Val sees the answer, so a word typed by mistake leaves
  // the limit as it was instead of being read as a number.
  if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.')) return;
  double value = Val(answer);
  if (!std::isfinite(value)) return;
  limit = ToSingle(std::clamp(value, -9999.0, 99999.0));
}

// Uses the row above the one BottomNotice writes to. The padding to 80 lets a shorter line cover a
// longer earlier one.
void ShowAlarmSettings() {
  int row = display.bottomRow - 1;
  PrintAt(row, 1, PadTo(WxAlarmSettingsText(), 80));
  FrameRow(row, 11);
}

// Latest records of a station: the observation's code and report.
void PutObservation(const std::string& line, const Record& matched) {
  std::string id = Left(line, 4);
  int last = std::min(tables.latestCount, static_cast<int>(tables.latestTable.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    Record& rec = tables.latestTable[i];
    if (rec.Mid(1, 4) != id) continue;
    // The observation replaces everything from column 26 to the record's end. The loop does not
    // stop at a match, so each latest record sharing the four-character code is updated.
    rec.PutField(26, rec.Length() - 25, Mid(line, 5, 3) + Mid(line, 13));
    rec.Put(kObsTimeCol, matched.Mid(kObsTimeCol, 4));
  }
}

}  // namespace

// Sets colour to 12 when a limit is reached and otherwise leaves the caller's value alone. The
// area is a square in degrees at 60 miles each: a radius of 30 reaches less than 0.5 degree in
// latitude and in longitude, with no correction for narrowing meridians.
void WxAlarmCheck(const Record& record, int& colour) {
  Position pos = TextToPosition(record);
  float reach = cfg.wxAlarmRadius / 60;
  if (!(std::fabs(pos.lat - view.viewLat) < reach && std::fabs(pos.lon - view.viewLon) < reach))
    return;
  bool alarm = false;
  if (record.At(53) == 'T') {
    double t = Val(record.Mid(54, 3));
    if (t >= cfg.wxHighTemp || t < cfg.wxLowTemp) alarm = true;
  }
  // A wind limit of 0 switches this test off.
  if (record.At(48) == '/' && cfg.wxWind != 0 && Val(record.Mid(49, 3)) >= cfg.wxWind) alarm = true;
  // The rain field has no fixed column: the search starts at 57, but only an R in columns 58 to 63
  // counts, which keeps letters later in the comment from being read as rain.
  int r = InStr(record.Text(), "R", 57);
  if (r >= 58 && r <= 63 && Val(record.Mid(r + 1, 2)) >= cfg.wxRain) alarm = true;
  if (alarm) colour = 12;
}

std::string WxAlarmSettingsText() {
  return " WEATHER ALARMS:  HighT " + NumField(cfg.wxHighTemp) + "  LowT " +
         NumField(cfg.wxLowTemp) + "  Rain " + NumField(cfg.wxRain) + "  Wind " +
         NumField(cfg.wxWind) + "  Range " + NumField(cfg.wxAlarmRadius);
}

// The settings are drawn again after the answer, so the operator sees the limit as AskLimit stored
// it, clamped or unchanged.
void WxAlarmMenu() {
  ShowAlarmSettings();
  std::string answer =
      MenuPrompt("Change settings: HighT, LowT, Rain, Wind, rAnge, CLEAR-alarm, ZeroRn");
  if (answer == "H") AskLimit("High TEMP limit", cfg.wxHighTemp);
  else if (answer == "L") AskLimit("Low TEMP limit", cfg.wxLowTemp);
  else if (answer == "R") AskLimit("Rain limit in 10ths", cfg.wxRain);
  else if (answer == "W") AskLimit("Wind alarm threshold", cfg.wxWind);
  else if (answer == "A") AskLimit("Range in miles", cfg.wxAlarmRadius);
  else if (answer == "Z") RestartRainHistory();
  else if (answer == "C") {
    // The alarm raised so far is forgotten; the limits stay.
    tables.alarmIndex = -1;
    tables.alarmRaised = false;
  }
  ShowAlarmSettings();
}

void NwsMenu() {
  std::string answer =
      MenuPrompt("NWS COMMANDS:  Add-NWSstns-to-PList, Load-NWSdata, Show-NWSstns");
  if (answer == "A") LoadNwsStations(true);
  else if (answer == "L") LoadNwsData();
  else if (answer == "S") LoadNwsStations(false);
}

void LoadNwsStations(bool add) {
  recover.fileName = "SYSTEM\\NWSposns.dat";
  if (!OpenFile(kNwsFile, recover.fileName, FileMode::Read)) return;
  BottomNotice("Loading P-List with POSITIONS of all NWS stations in range...                  ");
  double range = std::clamp(static_cast<double>(view.range), 32.0, 256.0);
  double cosLat = std::cos(view.viewLat * 3.14159265358979 / 180);
  // Keeps the longitude width finite near the poles, where the cosine goes to zero. At latitude 60
  // the cosine is 0.5, so a range of 60 spans 1 degree of latitude but 2 of longitude to each
  // side.
  if (std::fabs(cosLat) < 0.01) cosLat = 0.01;
  std::string latLo = Bound(view.cursorLat - range / 60, 4);
  std::string latHi = Bound(view.cursorLat + range / 60, 4);
  std::string lonLo = Bound(view.cursorLon - range / (60 * cosLat), 5);
  std::string lonHi = Bound(view.cursorLon + range / (60 * cosLat), 5);
  int positLimit = static_cast<int>(tables.positTable.size()) - 1;
  int latestLimit = static_cast<int>(tables.latestTable.size()) - 1;
  int guard = 0;
  while (!AtEnd(kNwsFile) && ++guard < 1000000) {
    std::string line = ReadLine(kNwsFile);
    std::string lat = Mid(line, 8, 4), lon = Mid(line, 13, 5);
    if (lat.size() != 4 || lon.size() != 5) continue;
    if (!(latLo < lat && lat < latHi && lonLo < lon && lon < lonHi)) continue;
    std::string id = PadTo(Left(line, 5), 5);
    std::string name = Mid(line, 20);
    int p = -1, l = -1;
    if (add) {
      // A station already in the tables is refreshed rather than doubled.
      p = FindPosit(id + Spaces(5));
      l = FindLatest(id + Spaces(5));
      if (p < 0) {
        // Reading goes on when the table is full, because a later line may name a station already
        // held, which can still be refreshed.
        if (tables.positCount >= tables.positCapacity) continue;
        p = ++tables.positCount;
      }
      if (l < 0 && tables.latestCount < tables.latestCapacity) l = ++tables.latestCount;
    } else {
      // For showing only, the counts are not raised: while there is room, each station is built in
      // the slot just past the last one, drawn, and then overwritten by the next.
      p = std::min(tables.positCount + 1, positLimit);
      l = std::min(tables.latestCount + 1, latestLimit);
    }
    const std::string& ts = stamps.timeStamp;
    Record rec(posit::kLength);
    rec.Put(1, id + Spaces(5) + ts + " " + "*" + ts + "/");
    rec.Put(26, lat + ".  N/");
    // The second W is the symbol by which LoadNwsFile finds where to start.
    rec.Put(35, lon + ".  W" + "W" + " NWS in " + name);
    tables.positTable[p] = rec;
    if (l >= 0) {
      Record latest(latest::kLength);
      latest.Put(1, rec.Mid(1, 25) + name);
      tables.latestTable[l] = latest;
    }
    Replot(p);
  }
  ClearBottom();
  Close(kNwsFile);
}

// Builds the comment from the slash-separated fields: a line whose slashes from column 13 on read
// "/72/55/1812/995" gives "180/012/T072/D055/B995/NWS data". Wind speed thus lands in columns
// 49-51 and temperature in 54-56, where WxAlarmCheck reads them.
std::string NwsWeatherText(const std::string& line) {
  int s1 = InStr(line, "/", 13);
  int s2 = s1 ? InStr(line, "/", s1 + 1) : 0;
  int s3 = s2 ? InStr(line, "/", s2 + 1) : 0;
  const std::string garbled = "NWS Wx garbled..." + Spaces(19);
  if (s3 == 0) return garbled;
  std::string temperature = "/T" + Right("000" + Mid(line, s1 + 1, s2 - s1 - 1), 3);
  std::string dewPoint = "/D" + Right("000" + Mid(line, s2 + 1, s3 - s2 - 1), 3);
  std::string direction = Mid(line, s3 + 1, 2) + "0";
  std::string wind = direction + "/" + "0" + Mid(line, s3 + 3, 2);
  std::string pressure = "/B" + Mid(line, s3 + 6, 3);
  // These are text comparisons, valid because the fields have equal width and prefix: "/T130"
  // passes and "/T131" does not. A letter in a field's first place sorts above the digits and is
  // refused too.
  if (dewPoint > "/D130" || temperature > "/T130" || direction > "360") return garbled;
  return PadTo(wind + temperature + dewPoint + pressure + "/NWS data", kNwsWeatherLen);
}

// True means that the file was opened and read, not that a station matched. With no W symbol in
// the table, start passes last and no position record changes.
bool LoadNwsFile(const std::string& name) {
  recover.fileName = name;
  if (!OpenFile(kNwsFile, name, FileMode::Read)) return false;
  BottomNotice("Parsing NWS data for all stations in P-List...                                 ");
  int last = std::min(tables.positCount, static_cast<int>(tables.positTable.size()) - 1);
  int start = 1;
  while (start <= last && posit::Symbol(tables.positTable[start]) != 'W') ++start;
  bool matched = false;
  Record lastMatched(posit::kLength);
  int guard = 0;
  while (!AtEnd(kNwsFile) && ++guard < 1000000) {
    std::string line = ReadLine(kNwsFile);
    if (line.size() < 4) continue;
    std::string id = Left(line, 4);
    for (int i = start; i <= last; ++i) {
      Record& rec = tables.positTable[i];
      if (rec.Mid(1, 4) != id) continue;
      // Columns 19-24 hold day, hours and minutes, so these four characters replace the hours and
      // minutes and the day stays.
      rec.Put(kObsTimeCol, PadTo(Mid(line, 8, 4), 4));
      rec.Put(kNwsWeatherCol, NwsWeatherText(line));
      lastMatched = rec;
      matched = true;
      Replot(i);
      break;
    }
    if (matched) PutObservation(line, lastMatched);
  }
  Close(kNwsFile);
  ClearBottom();
  return true;
}

void LoadNwsData() {
  std::string name = Trim(AskLine("Enter filename for NWS data if other than NWSDATA.TXT"));
  LoadNwsFile(name.empty() ? "NWSDATA.TXT" : name);
}
