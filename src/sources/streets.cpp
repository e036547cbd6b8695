#include "sources/streets.h"

#include <cstdio>
#include <filesystem>

#include "core/settings.h"
#include "decode/position.h"
#include "link/ports.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/serial.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"

namespace {

constexpr int kStreetsFile = 11;
constexpr int kZone = 14;  // print zones of a file print list
constexpr int kMostStations = 49;

bool ValidIndex(int i) { return i >= 0 && i < static_cast<int>(tables.positTable.size()); }

// A real as a file print list writes it, then blanks to the next zone.
std::string Zoned(float value) {
  std::string s = NumText(value) + " ";
  size_t next = (s.size() / kZone + 1) * kZone;
  return s + std::string(next - s.size(), ' ');
}

bool Digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string StreetsLine(int index) {
  if (!ValidIndex(index)) return {};
  const Record& r = tables.positTable[index];
  Position p = TextToPosition(r);
  if (p.lat == 0 || p.lon == 0) return {};
  return Zoned(p.lat) + Zoned(-p.lon) + " Type" + std::string(1, posit::Symbol(r)) + " " + r.Mid(1, 9);
}

void StreetsExport() {
  Locate(1, 18);
  Print(" *** outputing STREETS.GPS *** ");
  const std::string temp = "temp.pos", target = "STREETS.GPS";
  if (!OpenFile(kStreetsFile, temp, FileMode::Write)) return;
  int last = std::min(tables.positCount, static_cast<int>(tables.positTable.size()) - 1);
  int first = tables.positCount > kMostStations ? tables.positCount - kMostStations : 0;
  for (int i = first; i <= last; ++i) {
    std::string line = StreetsLine(i);
    if (!line.empty()) WriteLine(kStreetsFile, line);
  }
  Close(kStreetsFile);
  // Renamed into place: the atlas program sees the old file or the new one.
  std::error_code ec;
  std::filesystem::rename(ResolvePath(temp), ResolvePath(target), ec);
}

std::string NmeaOutGga(int index) {
  if (!ValidIndex(index)) return {};
  const Record& r = tables.positTable[index];
  std::string time = TimeText();  // hh:mm:ss
  int hh = static_cast<int>(Val(Mid(time, 1, 2)) - cfg.zoneOffset);
  while (hh < 0) hh += 24;
  while (hh > 23) hh -= 24;
  std::string altitude;
  std::string text = r.Text();
  size_t a = text.find("/A=", 44);
  if (a != std::string::npos) altitude = text.substr(a + 3, 6);
  // The record's own hemisphere letters: a station south or east of the
  // equator and Greenwich is not moved to the north-west.
  char ns = r.At(33) == 'S' ? 'S' : 'N', ew = r.At(43) == 'E' ? 'E' : 'W';
  return "$GPGGA," + TwoDigits(hh) + Mid(time, 4, 2) + Mid(time, 7, 2) + "," + r.Mid(26, 7) + "," + ns + "," +
         r.Mid(35, 8) + "," + ew + ",1,,," + altitude + ",F,,,,\r\n";
}

std::string NmeaOutVtg(int index) {
  if (!ValidIndex(index)) return {};
  const Record& r = tables.positTable[index];
  // Only a real course and speed: the placeholders ("GGA/NUL") are no motion.
  if (r.At(48) != '/' || r.At(52) != '/' || !Digits(r.Mid(45, 3)) || !Digits(r.Mid(49, 3))) return {};
  return "$GPVTG," + r.Mid(45, 3) + ",T,,M," + r.Mid(49, 3) + ",N,,K\r\n";
}

void NmeaOut(int index) {
  if (!cfg.otherDev || !ValidIndex(index)) return;
  Send(kPortSecond, NmeaOutGga(index));
  std::string vtg = NmeaOutVtg(index);
  if (!vtg.empty()) {
    Wait(0.2);
    Send(kPortSecond, vtg);
  }
}
