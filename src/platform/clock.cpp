#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/backend.h"

namespace {

constexpr double kDay = 86400.0;

// What SetTime and SetDate moved TRAQ's clock away from the machine's.
double gOffset = 0;

double LocalNow() { return CurrentBackend().Now() + gOffset; }

std::tm Broken(double t) {
  if (!std::isfinite(t)) t = 0;
  std::time_t secs = static_cast<std::time_t>(std::floor(t));
  std::tm tm{};
  gmtime_r(&secs, &tm);
  return tm;
}

// Splits "12:34:56" or "03-10-2026" into up to `most` numbers of one to four
// digits separated by any of seps. False on anything else.
bool SplitNumbers(std::string_view text, const char* seps, int most, int* out, int& count) {
  count = 0;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t end = text.size();
  while (end > i && text[end - 1] == ' ') --end;
  if (i == end) return false;
  for (;;) {
    int value = 0, digits = 0;
    while (i < end && text[i] >= '0' && text[i] <= '9' && digits < 4) {
      value = value * 10 + (text[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0 || count == most) return false;
    out[count++] = value;
    if (i == end) return true;
    bool sep = false;
    for (const char* s = seps; *s; ++s) sep |= text[i] == *s;
    if (!sep) return false;
    ++i;
  }
}

}  // namespace

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  long era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

double MachineLocalNow() {
  using namespace std::chrono;
  double t = duration<double>(system_clock::now().time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(t);
  std::tm local{};
  localtime_r(&secs, &local);
  return t + static_cast<double>(local.tm_gmtoff);
}

double Seconds() {
  double s = std::fmod(LocalNow(), kDay);
  if (s < 0) s += kDay;
  return s >= kDay ? 0 : s;
}

std::string DateText() {
  // The decoder asks for every line: the text is made once a day.
  static double madeForDay = std::nan("");
  static std::string made;
  double t = LocalNow();
  if (!std::isfinite(t)) t = 0;
  double day = std::floor(t / kDay);
  if (day != madeForDay) {
    std::tm tm = Broken(t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
    made = buf;
    madeForDay = day;
  }
  return made;
}

std::string TimeText() {
  std::tm tm = Broken(LocalNow());
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// "hh", "hh:mm" or "hh:mm:ss", as TIME$ takes them; the date stays.
bool SetTime(std::string_view text) {
  int n[3] = {0, 0, 0}, count = 0;
  if (!SplitNumbers(text, ":", 3, n, count)) return false;
  if (n[0] > 23 || n[1] > 59 || n[2] > 59) return false;
  double wanted = n[0] * 3600.0 + n[1] * 60.0 + n[2];
  gOffset += wanted - Seconds();
  return true;
}

// "mm-dd-yyyy" (or with "/", or a two-digit year as DATE$ takes it: 80-99
// are 19xx, the others 20xx); the time of day stays.
bool SetDate(std::string_view text) {
  int n[3] = {0, 0, 0}, count = 0;
  if (!SplitNumbers(text, "-/", 3, n, count) || count != 3) return false;
  int month = n[0], day = n[1], year = n[2];
  if (year < 100) year += year >= 80 ? 1900 : 2000;
  if (year < 1980 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] + (month == 2 && leap)) return false;
  std::tm now = Broken(LocalNow());
  long today = DaysFromCivil(now.tm_year + 1900, static_cast<unsigned>(now.tm_mon + 1),
                             static_cast<unsigned>(now.tm_mday));
  long target = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  gOffset += static_cast<double>(target - today) * kDay;
  return true;
}

void ResetClockOffset() { gOffset = 0; }

void Sleep(double seconds) { CurrentBackend().Sleep(seconds); }
