#include "stations/timestamp.h"

#include <cmath>

#include "core/settings.h"
#include "core/vars.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "stations/tables.h"

TimeStamps stamps;

namespace {

int DaysInMonth(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Local day, hour and minute to UTC. The day is carried across month and
// year ends by the calendar of DateText(): other stations read the stamp as
// a day of the month, and "00" or "32" would make their age of the report
// wrong (or unreadable). The offset is taken in minutes so that half-hour
// zones still give two-digit hours and minutes.
void ToUtc(const std::string& date, int& day, int& hour, int& minute) {
  int month = static_cast<int>(Val(Mid(date, 1, 2)));
  int year = static_cast<int>(Val(Mid(date, 7, 4)));
  float zone = std::isfinite(cfg.zoneOffset) ? cfg.zoneOffset : 0.0f;
  if (zone > 24) zone = 24;
  if (zone < -24) zone = -24;
  int total = hour * 60 + minute - static_cast<int>(RoundInt(zone * 60.0));
  int days = 0;
  while (total < 0) { total += 1440; --days; }
  while (total >= 1440) { total -= 1440; ++days; }
  hour = total / 60;
  minute = total % 60;
  day += days;
  while (day < 1) {
    if (--month < 1) { month = 12; --year; }
    day += DaysInMonth(month, year);
  }
  while (day > DaysInMonth(month, year)) {
    day -= DaysInMonth(month, year);
    if (++month > 12) { month = 1; ++year; }
  }
}

}  // namespace

void ResetTimeStamps() { stamps = TimeStamps{}; }

void MakeTimeStamp() {
  std::string date = DateText(), time = TimeText();
  std::string day = Mid(date, 4, 2), hour = Mid(time, 1, 2), minute = Mid(time, 4, 2);
  if (!cfg.utcClock && cfg.hfBand) {
    int d = static_cast<int>(Val(day)), h = static_cast<int>(Val(hour));
    int m = static_cast<int>(Val(minute));
    ToUtc(date, d, h, m);
    day = TwoDigits(d);
    hour = TwoDigits(h);
    minute = TwoDigits(m);
  }
  stamps.timeStamp = PadTo(day + hour + minute, 6);
  stamps.timeStamp7 = stamps.timeStamp + " ";
  stamps.stampField = "@" + stamps.timeStamp + (cfg.utcClock || cfg.hfBand ? "z" : "/");
}

void StampOwnRecord() {
  if (tables.positTable.empty()) return;
  Record& own = tables.positTable[0];
  own.PutField(posit::kStamp, stamps.timeStamp);
  own.PutField(posit::kHeader, stamps.stampField);
}

constexpr VarEntry kTimeStampVars[] = {
    {"timeStamp", [] { return stamps.timeStamp; },
     [](std::string_view text) {
       stamps.timeStamp = PadTo(text, 6);
       stamps.timeStamp7 = stamps.timeStamp + " ";
     }},
    {"stampField", [] { return stamps.stampField; },
     [](std::string_view text) { stamps.stampField = PadTo(text, 8); }},
};

void RegisterTimeStampVars() {
  RegisterVars(kTimeStampVars);
}
