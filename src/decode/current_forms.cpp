// Today's report forms rewritten into the classic forms the report decoder
// reads. Each rewrite keeps what the classic form can hold: the position
// text DDMM.mmN / DDDMM.mmW with the primary or alternate table, the symbol,
// course and speed as three digits each, and the comment.
#include "decode/current_forms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/display.h"
#include "core/keys.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/columns.h"
#include "decode/packet.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/tables.h"
#include "stations/timestamp.h"

CurrentForms currentForms;

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool UpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool Alnum(char c) { return Digit(c) || UpperLetter(c) || (c >= 'a' && c <= 'z'); }
bool Base91(char c) { return Code(c) >= 33 && Code(c) <= 123; }

std::string Digits(long value, int width) {
  if (value < 0) value = 0;
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  return text;
}

// Degrees as the classic position text: two (latitude) or three (longitude)
// digits of degrees, minutes with hundredths, and the hemisphere letter.
// Rounded to the hundredth of a minute, as the sender's own text would be.
std::string DegreesText(double degrees, int degreeDigits, char positive, char negative) {
  char hemi = degrees >= 0 ? positive : negative;
  long hundredths = std::lround(std::fabs(degrees) * 6000.0);
  long deg = hundredths / 6000, rest = hundredths % 6000;
  return Digits(deg, degreeDigits) + Digits(rest / 100, 2) + "." + Digits(rest % 100, 2) + hemi;
}

// Ambiguity: trailing digits blanked down to whole degrees stand for the
// middle of the blanked range ("4903.  N" is 4903.50N, "49  .  N" 4930.00N).
// Blanks are only taken at the end of the digits; false for anything else.
bool FillAmbiguity(std::string& text, int degreeDigits) {
  // The digit places from the last one back: hundredths, minutes units and tens.
  const int d = degreeDigits;
  const int places[4] = {d + 4, d + 3, d + 1, d};
  int blanks = 0;
  while (blanks < 4 && text[static_cast<size_t>(places[blanks])] == ' ') ++blanks;
  for (int i = blanks; i < 4; ++i)
    if (!Digit(text[static_cast<size_t>(places[i])])) return false;
  for (int i = 0; i < d; ++i)
    if (!Digit(text[static_cast<size_t>(i)])) return false;
  static const char* kMiddle[5] = {"", "5", "50", "500", "3000"};
  // The middle value written over the blanked places, most significant first.
  const char* middle = kMiddle[blanks];
  for (int i = 0; i < blanks; ++i) text[static_cast<size_t>(places[blanks - 1 - i])] = middle[i];
  return true;
}

// The symbol table character as the classic form knows it: an overlay (a
// digit or a capital letter) stands on the alternate table.
char ClassicTable(char c) { return c == '/' ? '/' : '\\'; }

// An uncompressed position as today's stations write it: 8 + 1 + 9
// characters, perhaps with lower-case hemispheres, an overlay, ambiguity.
bool UncompressedAt(std::string_view body) {
  if (body.size() < 19) return false;
  char table = body[8];
  bool tableOk = table == '/' || table == '\\' || Digit(table) || UpperLetter(table);
  char ns = UpperChar(body[7]), ew = UpperChar(body[17]);
  return body[4] == '.' && body[14] == '.' && tableOk && (ns == 'N' || ns == 'S') &&
         (ew == 'E' || ew == 'W');
}

bool CompressedAt(std::string_view body) {
  if (body.size() < 13) return false;
  char table = body[0];
  bool tableOk = table == '/' || table == '\\' || UpperLetter(table) || (table >= 'a' && table <= 'j');
  if (!tableOk) return false;
  for (int i = 1; i <= 8; ++i)
    if (!Base91(body[static_cast<size_t>(i)])) return false;
  return true;
}

long Base91Value(std::string_view chars) {
  long value = 0;
  for (char c : chars) value = value * 91 + (Code(c) - 33);
  return value;
}

// "CCC/SSS" (three digits, "/", three digits) at text[at].
bool CourseSpeedAt(std::string_view text, size_t at) {
  if (text.size() < at + 7 || text[at + 3] != '/') return false;
  for (size_t i : {0u, 1u, 2u, 4u, 5u, 6u})
    if (!Digit(text[at + i])) return false;
  return true;
}

// An altitude in feet as the comment carries it.
std::string AltitudeText(double feet) {
  long f = std::lround(feet);
  if (f < 0) return "/A=-" + Digits(-f, 5);
  return "/A=" + Digits(f, 6);
}

// The position at the start of body in its classic form (position text,
// symbol, course and speed) with the comment after it; changed tells
// whether that differs from body. False when body starts with no position.
bool ClassicPosition(std::string_view body, std::string& out, bool& changed) {
  changed = false;
  if (UncompressedAt(body)) {
    std::string lat(body.substr(0, 8)), lon(body.substr(9, 9));
    std::string before = lat + body[8] + lon;
    lat[7] = UpperChar(lat[7]);
    lon[8] = UpperChar(lon[8]);
    if (!FillAmbiguity(lat, 2) || !FillAmbiguity(lon, 3)) return false;
    std::string pos = lat + ClassicTable(body[8]) + lon;
    changed = pos != before;
    std::string rest(body.substr(18));
    // Today's senders write the comment straight after "CCC/SSS"; the
    // classic form has a "/" there, which the decoder skips with them.
    if (CourseSpeedAt(rest, 1) && rest.size() > 8 && rest[8] != '/') {
      rest.insert(8, "/");
      changed = true;
    }
    out = pos + rest;
    return true;
  }
  if (!CompressedAt(body)) return false;
  double lat = 90.0 - static_cast<double>(Base91Value(body.substr(1, 4))) / 380926.0;
  double lonEast = -180.0 + static_cast<double>(Base91Value(body.substr(5, 4))) / 190463.0;
  if (lat < -90 || lat > 90 || lonEast < -180 || lonEast > 180) return false;
  std::string pos = DegreesText(lat, 2, 'N', 'S') + ClassicTable(body[0]) +
                    DegreesText(-lonEast, 3, 'W', 'E');  // west positive
  char symbol = body[9], c = body[10], s = body[11], t = body[12];
  std::string extra;
  if (c != ' ') {
    if (((Code(t) - 33) / 8) % 4 == 2) {
      extra = AltitudeText(std::pow(1.002, (Code(c) - 33) * 91 + Code(s) - 33));
    } else if (c == '{') {
      extra = "RNG" + Digits(std::lround(2.0 * std::pow(1.08, Code(s) - 33)), 4);
    } else if (Base91(c) && Base91(s)) {
      long course = (Code(c) - 33) * 4L;
      long speed = std::lround(std::pow(1.08, Code(s) - 33) - 1.0);
      extra = Digits(course, 3) + "/" + Digits(std::min(speed, 999L), 3) + "/";
    }
  }
  out = pos + symbol + extra + std::string(body.substr(13));
  changed = true;
  return true;
}

// "HHMMSSh" (UTC time of day) as "DDHHMMz": today's UTC day, or yesterday's
// when that time is still ahead. Other time fields stay as they are.
std::string ClassicTime(std::string_view time, const FormClock& clock) {
  if (time.size() != 7 || time[6] != 'h') return std::string(time);
  for (int i = 0; i < 6; ++i)
    if (!Digit(time[static_cast<size_t>(i)])) return std::string(time);
  int h = (time[0] - '0') * 10 + (time[1] - '0');
  int m = (time[2] - '0') * 10 + (time[3] - '0');
  int s = (time[4] - '0') * 10 + (time[5] - '0');
  long days = clock.utcDays;
  if (h * 3600.0 + m * 60.0 + s > clock.utcSeconds + 60) --days;  // a minute's clock skew is no day
  // The civil day of the month of that day.
  long z = days + 719468;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  long day = doy - (153 * mp + 2) / 5 + 1;
  return Digits(day, 2) + std::string(time.substr(0, 4)) + "z";
}

// A weather value of fixed width: digits (a leading "-" allowed), or dots
// and blanks for a value the station does not have.
bool WxValue(std::string_view text, size_t at, int width, std::string& value, bool& known) {
  if (at + static_cast<size_t>(width) > text.size()) return false;
  value = std::string(text.substr(at, static_cast<size_t>(width)));
  known = false;
  for (int i = 0; i < width; ++i) {
    char c = value[static_cast<size_t>(i)];
    if (Digit(c)) known = true;
    else if (!(c == '.' || c == ' ' || (c == '-' && i == 0))) return false;
  }
  return true;
}

std::string Three(long value) { return Digits(value, 3); }

// The classic temperature field: three characters, below zero "-" + 2 digits.
std::string TempText(long f) {
  if (f < 0) return "-" + Digits(std::min(-f, 99L), 2);
  return Digits(std::min(f, 999L), 3);
}

// Today's weather fields from the start of text in the classic comment
// layout (without the "_" symbol): wind "DDD/SSS" (or "cDDDsSSS" in a
// positionless report), then "/T" temperature, "/R" and "/P" rain, "/B"
// pressure, gust "/G" and humidity "/H"; rest is what follows the fields.
bool ClassicWeather(std::string_view text, bool positionless, std::string& out, std::string& rest) {
  std::string dir, speed;
  bool dirKnown = false, speedKnown = false;
  size_t at = 0;
  if (positionless && !text.empty() && text[0] == 'c') {
    if (!WxValue(text, 1, 3, dir, dirKnown) || text.size() < 8 || text[4] != 's' ||
        !WxValue(text, 5, 3, speed, speedKnown))
      return false;
    at = 8;
  } else {
    if (!WxValue(text, 0, 3, dir, dirKnown) || text.size() < 7 || text[3] != '/' ||
        !WxValue(text, 4, 3, speed, speedKnown))
      return false;
    at = 7;
  }
  std::string temp = "...", rain, day, pressure, gust, humidity;
  // Wind alone is the classic layout's start already (and so is a classic
  // "/T..." after it): only today's fields make a field to rewrite.
  int fields = 0;
  for (;;) {
    if (at >= text.size()) break;
    char key = text[at];
    // A compressed report's course and speed stand for the wind, and a "/"
    // may separate them from the fields.
    if (key == '/' && at == 7) {
      ++at;
      continue;
    }
    int width = 0;
    if (key == 'h') width = 2;
    else if (key == 'b') width = 5;
    else if (std::string_view("gtrpPLls#").find(key) != std::string_view::npos) width = 3;
    if (width == 0) break;
    std::string value;
    bool known = false;
    if (!WxValue(text, at + 1, width, value, known)) break;
    at += 1 + static_cast<size_t>(width);
    ++fields;
    if (!known) continue;
    long v = std::lround(Val(value));
    if (key == 't') temp = TempText(v);
    else if (key == 'r') rain = "/R" + Three(v);
    else if (key == 'p') day = "/P" + Three(v);
    else if (key == 'b') pressure = "/B" + Right(Digits(v, 5), 3);
    else if (key == 'g') gust = "/G" + Three(v);
    else if (key == 'h') humidity = "/H" + Three(v == 0 ? 100 : v);
  }
  if (fields == 0 && !(positionless && at == 8)) return false;
  std::string d = dirKnown ? Three(std::lround(Val(dir))) : "...";
  if (d == "000") d = "360";
  std::string s = speedKnown ? Three(std::lround(Val(speed))) : "...";
  out = d + "/" + s + "/T" + temp + rain + day + pressure + gust + humidity;
  rest = std::string(text.substr(at));
  return true;
}

// After a position: a weather station's symbol followed by wind fields.
std::string WithWeather(const std::string& classic) {
  // classic: position text (18) + symbol + comment.
  if (classic.size() < 20 || classic[18] != '_') return classic;
  std::string out, rest;
  if (!ClassicWeather(std::string_view(classic).substr(19), false, out, rest)) return classic;
  return classic.substr(0, 19) + out + (rest.empty() ? "" : " " + rest);
}

// The destination-coded form. Each destination character: its digit (or a
// blank for ambiguity) and its message bit (0 none, 1 standard, 2 custom).
bool DestChar(char c, char& digit, int& bit) {
  if (Digit(c)) { digit = c; bit = 0; return true; }
  if (c >= 'A' && c <= 'J') { digit = static_cast<char>('0' + c - 'A'); bit = 2; return true; }
  if (c == 'K') { digit = ' '; bit = 2; return true; }
  if (c == 'L') { digit = ' '; bit = 0; return true; }
  if (c >= 'P' && c <= 'Y') { digit = static_cast<char>('0' + c - 'P'); bit = 1; return true; }
  if (c == 'Z') { digit = ' '; bit = 1; return true; }
  return false;
}

bool DestLatitude(std::string_view dest, std::string& lat, int bits[3], bool& north, bool& plus100,
                  bool& west) {
  if (dest.size() < 6) return false;
  std::string digits;
  for (int i = 0; i < 6; ++i) {
    char c = dest[static_cast<size_t>(i)], digit = ' ';
    int bit = 0;
    if (!DestChar(c, digit, bit)) return false;
    // The hemisphere and offset characters carry no custom bits.
    if (i >= 3 && bit == 2) return false;
    if (i < 3) bits[i] = bit;
    digits += digit;
  }
  north = dest[3] >= 'P';
  plus100 = dest[4] >= 'P';
  west = dest[5] >= 'P';
  lat = digits.substr(0, 4) + "." + digits.substr(4, 2) + (north ? 'N' : 'S');
  return FillAmbiguity(lat, 2);
}

constexpr const char* kStatusTexts[8] = {"Emergency!", "Priority", "Special", "Committed",
                                         "Returning",  "In Service", "En Route", "Off Duty"};

bool TranslateDestinationCoded(std::string_view dest, std::string& info, FormResult& result) {
  std::string lat;
  int bits[3] = {0, 0, 0};
  bool north = false, plus100 = false, west = false;
  if (info.size() < 9 || !DestLatitude(dest, lat, bits, north, plus100, west)) return false;
  auto code = [&](int i) { return Code(info[static_cast<size_t>(i)]) - 28; };
  int d = code(1), m = code(2), h = code(3), sp = code(4), dc = code(5), se = code(6);
  if (d < 0 || m < 0 || h < 0 || sp < 0 || dc < 0 || se < 0) return false;
  if (plus100) d += 100;
  if (d >= 180 && d <= 189) d -= 80;
  else if (d >= 190 && d <= 199) d -= 190;
  if (m >= 60) m -= 60;
  if (d > 179 || m > 59 || h > 99) return false;
  long speed = sp * 10L + dc / 10;
  if (speed >= 800) speed -= 800;
  long course = (dc % 10) * 100L + se;
  if (course >= 400) course -= 400;
  std::string lon = Digits(d, 3) + Digits(m, 2) + "." + Digits(h, 2) + (west ? 'W' : 'E');
  char symbol = info[7], table = info[8];
  // Status from the three message bits; any custom bit makes it a custom one.
  int value = 0;
  bool custom = false;
  for (int i = 0; i < 3; ++i) {
    value = value * 2 + (bits[i] != 0 ? 1 : 0);
    if (bits[i] == 2) custom = true;
  }
  result.status = custom ? "Custom-" + std::to_string(7 - value) : kStatusTexts[value];
  result.emergency = !custom && value == 0;
  // The text: an altitude may stand as 3 base-91 characters and "}".
  std::string text = info.substr(9);
  std::string altitude;
  for (size_t p = 3; p < text.size(); ++p) {
    if (text[p] != '}') continue;
    if (Base91(text[p - 1]) && Base91(text[p - 2]) && Base91(text[p - 3])) {
      long metres = Base91Value(text.substr(p - 3, 3)) - 10000;
      altitude = AltitudeText(metres / 0.3048);
      text.erase(p - 3, 4);
    }
    break;
  }
  std::string comment = result.status;
  if (!altitude.empty()) comment += " " + altitude;
  if (!Trim(text).empty()) comment += " " + text;
  info = "!" + lat + ClassicTable(table) + lon + symbol + Three(std::min(course, 999L)) + "/" +
         Three(std::min(speed, 999L)) + "/" + comment;
  result.destinationCoded = true;
  return true;
}

// A message: ":" + addressee (9) + ":" + text. Numbers of 1 to 5 letters or
// digits after "{" stay; a reply-ack "}AA" behind them is taken off and kept.
bool TranslateMessage(std::string& info, FormResult& result) {
  if (info.size() < 11 || info[0] != ':' || info[10] != ':') return false;
  info.erase(0, 1);
  std::string body = RTrim(info);
  // Blanks after a message number are no part of it: the classic reader
  // takes the number from the end of the line.
  if (body.size() < info.size()) {
    size_t open = body.rfind('{');
    if (open != std::string::npos && open >= 10 && body.size() - open - 1 <= 11) info = body;
  }
  size_t brace = body.rfind('{');
  if (brace != std::string::npos && brace >= 10) {
    size_t end = body.find('}', brace);
    std::string number = body.substr(brace + 1, end == std::string::npos ? std::string::npos : end - brace - 1);
    bool ok = !number.empty() && number.size() <= 5;
    for (char c : number) ok = ok && Alnum(c);
    if (ok && end != std::string::npos) {
      std::string ack = body.substr(end + 1);
      bool ackOk = ack.size() <= 5;
      for (char c : ack) ackOk = ackOk && Alnum(c);
      if (ackOk) {
        result.replyAck = ack;
        info = body.substr(0, end);
      }
    }
  }
  return true;
}

// A position field (after its type character and time, if any): the
// classic position, with weather fields, or false when there is none.
bool TranslatePositionBody(std::string_view body, std::string& out, bool& changed) {
  std::string classic;
  if (!ClassicPosition(body, classic, changed)) return false;
  std::string weather = WithWeather(classic);
  if (weather != classic) changed = true;
  out = weather;
  return true;
}

bool TranslateObject(std::string& info, const FormClock& clock, FormResult& result) {
  // ";" + name (9) + "*" or "_" + time (7) + position.
  if (info.size() < 18 || (info[10] != '*' && info[10] != '_')) return false;
  std::string pos;
  bool changed = false;
  if (!TranslatePositionBody(std::string_view(info).substr(18), pos, changed)) return false;
  info = info.substr(1, 10) + ClassicTime(std::string_view(info).substr(11, 7), clock) + pos;
  result.itemOrObject = true;
  return true;
}

bool TranslateItem(std::string& info, const FormClock& clock, FormResult& result) {
  // ")" + name (3 to 9) + "!" live or "_" killed + position without time.
  size_t mark = info.find_first_of("!_", 1);
  if (mark == std::string::npos || mark < 4 || mark > 10) return false;
  std::string pos;
  bool changed = false;
  if (!TranslatePositionBody(std::string_view(info).substr(mark + 1), pos, changed)) return false;
  std::string name = PadTo(info.substr(1, mark - 1), 9);
  char marker = info[mark] == '!' ? '*' : '_';
  std::string time = Mid(clock.stampField, 2, 7);
  info = name + marker + time + pos;
  result.itemOrObject = true;
  return true;
}

}  // namespace

void ResetCurrentForms() { currentForms = CurrentForms{}; }

bool LineTooLong(std::string_view line, LineSource source) {
  if (source == LineSource::TextTnc) return Len(line) > kLongLine;
  // The header of a KISS or feed line: source, destination and up to eight
  // digipeaters (and the network's own path elements) before the ":".
  int colon = InStr(line, ":");
  if (colon == 0 || colon > 200) return Len(line) > kLongLine;
  return Len(line) - colon > kLongInfo;
}

bool DestinationCoded(std::string_view destination, std::string_view info) {
  if (info.size() < 9 || (info[0] != '`' && info[0] != '\'')) return false;
  std::string lat;
  int bits[3];
  bool n, p, w;
  return DestLatitude(destination, lat, bits, n, p, w);
}

bool TranslateInfo(std::string_view destination, std::string& info, const FormClock& clock,
                   FormResult& result) {
  result = FormResult{};
  if (info.empty()) return false;
  std::string work = info;
  bool done = false;
  char type = work[0];
  bool changed = false;
  std::string pos;
  switch (type) {
    case ':':
      done = TranslateMessage(work, result);
      break;
    case '!':
      // The SSID symbol table keeps its own form.
      if (StartsWith(work, "!TRAQ1<")) break;
      [[fallthrough]];
    case '=':
      if (TranslatePositionBody(std::string_view(work).substr(1), pos, changed)) {
        done = changed || type == '=';
        work = "!" + pos;
      }
      break;
    case '/':
    case '@':
      if (work.size() >= 8) {
        std::string time = ClassicTime(std::string_view(work).substr(1, 7), clock);
        if (TranslatePositionBody(std::string_view(work).substr(8), pos, changed)) {
          done = changed || time != work.substr(1, 7);
          work = std::string(1, type) + time + pos;
        }
      }
      break;
    case ';':
      done = TranslateObject(work, clock, result);
      break;
    case ')':
      done = TranslateItem(work, clock, result);
      break;
    case '`':
    case '\'':
      done = TranslateDestinationCoded(destination, work, result);
      break;
    case '_':
      // Positionless weather: "_" + MMDDHHMM + fields.
      if (work.size() > 9) {
        bool stamp = true;
        for (int i = 1; i <= 8; ++i) stamp = stamp && Digit(work[static_cast<size_t>(i)]);
        std::string out, rest;
        if (stamp && ClassicWeather(std::string_view(work).substr(9), true, out, rest)) {
          result.weather = "_" + out;
          work = result.weather + (rest.empty() ? "" : " " + rest);
          done = true;
        }
      }
      break;
    default:
      break;
  }
  if (!done) {
    result = FormResult{};
    return false;
  }
  result.translated = true;
  info = work;
  return true;
}

FormClock CurrentFormClock() {
  FormClock clock;
  std::string date = DateText();
  long month = static_cast<long>(Val(Mid(date, 1, 2)));
  long day = static_cast<long>(Val(Mid(date, 4, 2)));
  long year = static_cast<long>(Val(Mid(date, 7, 4)));
  if (month < 1 || month > 12) month = 1;
  if (day < 1 || day > 31) day = 1;
  double secs = Seconds();
  // TRAQ's clock keeps local time unless it keeps UTC; the zone setting
  // gives the difference.
  if (!cfg.utcClock) {
    float zone = std::isfinite(cfg.zoneOffset) ? cfg.zoneOffset : 0.0f;
    if (zone > 24) zone = 24;
    if (zone < -24) zone = -24;
    secs -= zone * 3600.0;
  }
  long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  while (secs < 0) { secs += 86400; --days; }
  while (secs >= 86400) { secs -= 86400; ++days; }
  clock.utcDays = days;
  clock.utcSeconds = secs;
  clock.stampField = stamps.stampField;
  return clock;
}

bool TranslateCurrentForm(std::string& line, int gtPos, int colonPos) {
  CurrentForms& f = currentForms;
  f.last = FormResult{};
  if (colonPos < 1 || colonPos > Len(line)) return false;
  std::string info = Mid(line, colonPos + 1);
  std::string dest = Mid(line, gtPos + 2, colonPos - gtPos - 2);
  if (!TranslateInfo(dest, info, CurrentFormClock(), f.last)) return false;
  line = Left(line, colonPos) + info;
  ++f.translatedLines;
  return true;
}

std::string ThirdPartyLine(std::string_view line) {
  int gt = InStr(line, ">", 4);
  int colon = InStr(line, ":", 7);
  if (gt < 4 || gt > 10 || colon <= gt || CharAt(line, colon + 1) != '}') return "";
  std::string inner = Mid(line, colon + 2);
  int innerGt = InStr(inner, ">", 4), innerColon = InStr(inner, ":", 7);
  if (innerGt < 4 || innerGt > 10 || innerColon <= innerGt) return "";
  return inner;
}

void AfterCurrentForm() {
  CurrentForms& f = currentForms;
  DecodeState& d = decode;
  // A positionless weather report: the station's latest text took it; a
  // station with a position gets its weather there too.
  if (!f.last.weather.empty()) {
    int station = FindPosit(d.sourceCall);
    if (station >= 1 && station < static_cast<int>(tables.positTable.size()) &&
        tables.positTable[station].Mid(26, 8) != "0000.00N") {
      Record rec = tables.positTable[station];
      rec.Put(11, stamps.timeStamp + " " + stamps.stampField);
      rec.PutField(44, 37, f.last.weather);
      d.record = rec;
      tables.currentStation = station;
      nmea.storeNow = true;
    }
  }
  if (f.last.emergency) {
    f.emergencyShown = true;
    f.emergencyCall = RTrim(d.sourceCall);
    if (!cfg.beepsOff)
      for (int i = 0; i < 8; ++i) Tone(2000, 1);
    Locate(display.bottomRow, 1);
    Print(PadTo(" EMERGENCY!  " + f.emergencyCall + " sent an Emergency status.  Press a key. ", 80));
    FrameRow(display.bottomRow, 12);
  }
}

void EmergencyKey() {
  CurrentForms& f = currentForms;
  if (!f.emergencyShown) return;
  f.emergencyShown = false;
  Locate(display.bottomRow, 1);
  Print(Spaces(80));
  FrameRow(display.bottomRow, 0);
}

constexpr VarEntry kCurrentFormVars[] = {
    {"translatedLines", [] { return std::to_string(currentForms.translatedLines); }},
    {"emergencyShown", &currentForms.emergencyShown},
    {"emergencyCall", &currentForms.emergencyCall},
    {"lineSource",
     [] {
       switch (currentForms.source) {
         case LineSource::Kiss: return std::string("kiss");
         case LineSource::Feed: return std::string("feed");
         default: return std::string("tnc");
       }
     },
     [](std::string_view v) {
       currentForms.source = v == "kiss" ? LineSource::Kiss : v == "feed" ? LineSource::Feed : LineSource::TextTnc;
     }},
};

void RegisterCurrentFormVars() { RegisterVars(kCurrentFormVars); }
