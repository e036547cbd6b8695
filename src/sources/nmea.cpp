/*
 * Checks NMEA sentences and turns them into 80-column position records. NmeaInput hands each one
 * to Run, which validates it, splits it into fields, builds stamp and position, and leaves the
 * result in the caller's record and in the shared nmea state. A GGA or GLL fix is held in
 * nmea.pendingFix until a VTG supplies its course and speed, so the order of sentences matters; an
 * RMC carries both itself and is flagged for storing at once. PdcStep can adjust a record before
 * it is held or returned. NmeaReplayLine uses the same checks on logged sentences but leaves the
 * held fix alone.
 */
#include "sources/nmea.h"

#include <cmath>
#include <cstdio>

#include "core/display.h"
#include "core/keys.h"
#include "core/recover.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/columns.h"
#include "decode/packet.h"
#include "decode/position.h"
#include "decode/reports.h"
#include "link/ports.h"
#include "link/shared_port.h"
#include "maps/view.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "sources/arnav.h"
#include "stations/tables.h"
#include "stations/timestamp.h"

NmeaState nmea;

namespace {

// A sentence longer than this is line noise, not NMEA (the standard allows 82).
constexpr size_t kMaxSentence = 160;
constexpr double kHoldSeconds = 2.2;   // a VTG later than this belongs to no fix
constexpr double kFeetPerMetre = 3.2804;
constexpr float kPdcUnit = 0.00016f;

void BeepUnlessOff() {
  if (!cfg.beepsOff) Beep();
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A plain decimal number ("054.7", "-12.5"); false for anything else.
bool Number(std::string_view s, double& value) {
  if (s.empty() || s.size() > 20) return false;
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  size_t dot = s.find('.', i);
  std::string_view whole = s.substr(i, dot == std::string_view::npos ? std::string_view::npos : dot - i);
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  // A lone sign or point is refused, while "5." and ".5" pass.
  if (whole.empty() && frac.empty()) return false;
  if (!whole.empty() && !AllDigits(whole)) return false;
  if (!frac.empty() && !AllDigits(frac)) return false;
  value = Val(s);
  return true;
}

// A latitude or longitude field (D..DMM.m..) and its hemisphere as position
// text: DDMM.mmN (digits 4) or DDDMM.mmW (digits 5); minutes cut to two
// decimals, short fields padded. False when out of range or malformed.
bool AngleText(std::string_view field, std::string_view hemi, int digits, std::string& out) {
  // The digit count selects the kind of angle: 4 means latitude with N or S up to 90 degrees,
  // otherwise longitude with W or E up to 180.
  const int maxDegrees = digits == 4 ? 90 : 180;
  const char pos = digits == 4 ? 'N' : 'W', neg = digits == 4 ? 'S' : 'E';
  if (hemi.size() != 1 || (hemi[0] != pos && hemi[0] != neg)) return false;
  size_t dot = field.find('.');
  std::string_view whole = field.substr(0, dot);
  std::string frac = dot == std::string_view::npos ? std::string() : std::string(field.substr(dot + 1));
  // Three to five digits, all checked, mean that stoi below can neither throw nor overflow, and
  // that the padding length further down cannot go negative.
  if (whole.size() < 3 || static_cast<int>(whole.size()) > digits || !AllDigits(whole)) return false;
  if (!frac.empty() && !AllDigits(frac)) return false;
  int value = std::stoi(std::string(whole));
  int degrees = value / 100, minutes = value % 100;
  // Padding before cutting gives two decimals for any length. Field "807.5" with "W" and 5 digits
  // splits into 8 degrees and 7 minutes, and comes out as "00807.50W".
  frac = (frac + "00").substr(0, 2);
  // At the limit itself only zero minutes are allowed: 9000.00 passes, 9000.01 does not.
  if (minutes >= 60 || degrees > maxDegrees || (degrees == maxDegrees && (minutes > 0 || frac != "00")))
    return false;
  std::string w(whole);
  out = std::string(static_cast<size_t>(digits) - w.size(), '0') + w + "." + frac + hemi[0];
  return true;
}

// Course or speed as three digits (the integer part; "054.7" gives 054).
bool ThreeDigits(std::string_view field, double limit, std::string& out) {
  double v = 0;
  // Callers pass limits of 360 or 999, which keeps the result at exactly three characters, as the
  // record columns require.
  if (!Number(field, v) || v < 0 || v > limit) return false;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", static_cast<int>(v));
  out = buf;
  return true;
}

// Whole feet as "/A=" + six characters; below sea level "-" + five digits.
std::string AltitudeText(double feet) {
  long whole = static_cast<long>(feet);  // whole feet, cut toward zero
  // Clamping keeps the text at nine characters, the width of the altitude field: -120 gives
  // "/A=-00120", and 1234567 gives "/A=999999".
  if (whole > 999999) whole = 999999;
  if (whole < -99999) whole = -99999;
  char buf[16];
  if (whole < 0) std::snprintf(buf, sizeof buf, "-%05ld", -whole);
  else std::snprintf(buf, sizeof buf, "%06ld", whole);
  return std::string("/A=") + buf;
}

// Leaves out untouched when the value is missing or not a number. A unit that does not begin with
// M, or no unit, means feet; 545.4 metres becomes 1789 feet, "/A=001789".
bool Altitude(const std::vector<std::string>& f, size_t value, size_t unit, std::string& out) {
  double v = 0;
  if (f.size() <= value || !Number(f[value], v)) return false;
  std::string u = f.size() > unit ? Upper(f[unit]) : std::string();
  if (!u.empty() && u[0] == 'M') v *= kFeetPerMetre;
  out = AltitudeText(v);
  return true;
}

// A missing field reads as empty, which the angle, number and time checks refuse, so short
// sentences need no size test of their own.
std::string Field_(const std::vector<std::string>& f, size_t i) { return i < f.size() ? f[i] : std::string(); }

int DaysInMonth(int month, int year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Also keeps the array index below in range when the date text yields no valid month.
  if (month < 1 || month > 12) return 31;
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return days[month - 1];
}

// The UTC day beside the PC's local day: one on when the zone puts UTC past
// midnight ahead of local time, one back when it puts UTC behind it.
std::string UtcDay(int gpsHour) {
  int day = static_cast<int>(Val(Left(stamps.timeStamp, 2)));
  // With the PC clock on UTC the day is already the right one.
  if (cfg.utcClock) return TwoDigits(day);
  std::string date = DateText();  // mm-dd-yyyy
  int month = static_cast<int>(Val(Mid(date, 1, 2))), year = static_cast<int>(Val(Mid(date, 7, 4)));
  // Local time is UTC plus zoneOffset. GPS hour 2 with offset -5 gives -3: the PC is still on the
  // previous day, so UTC is a day ahead and the 31st of January becomes 01. Hour 23 with offset 2
  // gives 25, so UTC is a day behind.
  double local = gpsHour + cfg.zoneOffset;
  if (local < 0) {
    ++day;
    if (day > DaysInMonth(month, year)) day = 1;
  } else if (local >= 24) {
    --day;
    if (day < 1) day = DaysInMonth(month == 1 ? 12 : month - 1, month == 1 ? year - 1 : year);
  }
  return TwoDigits(day);
}

// The time field hhmmss[.sss] as a stamp "@" + UTC day + hhmm + "z"
// ("*******/" when it is missing or out of range); sets the clock's minutes
// and seconds once when the operator asked for it.
std::string TimeStampOf(std::string_view field, bool mayLockClock) {
  // Six checked digits are needed before the stoi calls. The replacement text has eight characters
  // like a real stamp, so the columns after it do not shift.
  if (field.size() < 6 || !AllDigits(field.substr(0, 6))) return "*******/";
  if (field.size() > 6) {
    double v = 0;
    if (field[6] != '.' || !Number(field, v)) return "*******/";
  }
  int hh = std::stoi(std::string(field.substr(0, 2))), mm = std::stoi(std::string(field.substr(2, 2))),
      ss = std::stoi(std::string(field.substr(4, 2)));
  // Second 60 is a leap second and is accepted; it is set on the clock as 59.
  if (hh > 23 || mm > 59 || ss > 60) return "*******/";
  std::string stamp = "@" + UtcDay(hh) + std::string(field.substr(0, 4)) + "z";
  if (mayLockClock && cfg.timeSync) {
    // Cleared first, so one request sets the clock once.
    cfg.timeSync = false;
    // Only minutes and seconds: the hour stays the PC's own (its zone).
    SetTime(Left(TimeText(), 2) + ":" + std::string(field.substr(2, 2)) + ":" +
            TwoDigits(ss > 59 ? 59 : ss));
    PrintAt(1, 17, " * PC now locked to GPS mins *");
    BeepUnlessOff();
  }
  return stamp;
}

// Four fields from `at` as position text DDMM.mmN/DDDMM.mmW.
bool LatLong(const std::vector<std::string>& f, size_t at, std::string& out) {
  // Both halves must pass before out is written, so a failure never leaves half a position. The
  // result has 18 characters: 8, a slash and 9.
  std::string lat, lon;
  if (!AngleText(Field_(f, at), Field_(f, at + 1), 4, lat)) return false;
  if (!AngleText(Field_(f, at + 2), Field_(f, at + 3), 5, lon)) return false;
  out = lat + "/" + lon;
  return true;
}

void BadLatLong(std::string_view sentence) {
  PrintAt(1, 17, " BAD NMEA L/L: " + PadTo(Left(sentence, 19), 19));
  Box(132, 0, 402, display.rowHeight - 1, 12);
}

void Log(std::string_view call10, std::string_view sentence) {
  // The call takes ten columns, which puts "$" in column 11, within the twelve that NmeaReplayLine
  // searches.
  if (cfg.nmeaLogOn && FileOpen(kNmeaLogFile)) WriteLine(kNmeaLogFile, PadTo(call10, 10) + std::string(sentence));
}

void PdcDisplay() {
  double rh = display.rowHeight;
  PrintAt(1, 17, "PDC ");
  // Repaints the previous dot, so it must come before the units are recalculated.
  SetPixel(139 + 2 * nmea.pdcLongUnits, 28 + 2 * nmea.pdcLatUnits, 9);
  // Each unit is two pixels from the centre at 139, 28: an error of 0.00088 degree is 5.5 units,
  // cut to 5, or 10 pixels.
  nmea.pdcLatUnits = static_cast<int>(IntPart(nmea.pdcLatErr / kPdcUnit));
  nmea.pdcLongUnits = static_cast<int>(IntPart(nmea.pdcLongErr / kPdcUnit));
  int frame = 12;
  // Beyond ten units the dot gives way to the correction as numbers, with the sign turned.
  if (std::abs(nmea.pdcLatUnits) > 10 || std::abs(nmea.pdcLongUnits) > 10) {
    PrintAt(2, 17, NumText(static_cast<float>(-nmea.pdcLatUnits)));
    PrintAt(3, 17, NumText(static_cast<float>(-nmea.pdcLongUnits)));
    frame = 14;
  } else {
    SetPixel(139, 28, 10);
    SetPixel(139 + 2 * nmea.pdcLongUnits, 28 + 2 * nmea.pdcLatUnits, 14);
  }
  Box(0, 0, 154, 3 * rh - 1, frame);
}

// The position difference correction on an assembled record: the own fix
// against the surveyed position trains the error estimate, every other fix
// is corrected by it.
void PdcStep(Record& rec, int index) {
  Position p = TextToPosition(rec);
  bool mapShown = keys.screenMode == screens::kMap;
  // Without a surveyed position the own fix takes the correcting path below like any other.
  if (cfg.refLat != 0 && cfg.refLong != 0 && index == 0) {
    // Each fix moves the estimate halfway to the newest difference. With a steady difference of
    // 0.0004 it goes from 0 to 0.0002, then 0.0003, so a single stray fix counts for half at most.
    nmea.pdcLatErr = nmea.pdcLatErr / 2 + (cfg.refLat - p.lat) / 2;
    nmea.pdcLongErr = nmea.pdcLongErr / 2 + (cfg.refLong - p.lon) / 2;
    // A degree of longitude shrinks with the cosine of the latitude, so its limit widens
    // accordingly; the floor keeps the division finite near the poles.
    float cosLat = std::fabs(view.cosLat) > 1e-3f ? std::fabs(view.cosLat) : 1e-3f;
    if (std::fabs(nmea.pdcLatErr) > 0.0008f || std::fabs(nmea.pdcLongErr) > 0.0008f / cosLat) {
      PrintAt(1, 21, " WARNING!  GPS err > 100 YDS");
      Box(160, 0, 384, display.rowHeight - 2, 14);
      if (!cfg.beepsOff) {
        Tone(1200, 4);
        Tone(2200, 5);
        Tone(700, 4);
      }
      // An estimate this large is discarded rather than applied to the other stations, and
      // averaging starts again from zero.
      if (std::fabs(nmea.pdcLatErr) > 0.002f) nmea.pdcLatErr = 0;
      if (std::fabs(nmea.pdcLongErr) > 0.002f) nmea.pdcLongErr = 0;
    }
    if (mapShown) PdcDisplay();
    return;
  }
  if (mapShown) Circle(Xval(p.lon), Yval(p.lat), 2, 4);
  PositionText t = PositionToText(p.lat + nmea.pdcLatErr, p.lon + nmea.pdcLongErr);
  // Only columns 26 to 33 and 35 to 43 change; the slash between them stays.
  rec.PutField(26, 8, t.lat);
  rec.PutField(35, 9, t.lon);
}

// Bytes a GPS sends in a sentence; anything else is line noise.
bool Printable(std::string_view s) {
  for (unsigned char c : s)
    if (c < 32 || c > 126) return false;
  return true;
}

// The sentence from "$" on, its line end cut; empty when it is no sentence.
std::string SentenceAt(std::string_view line, int basePos) {
  if (basePos < 0 || static_cast<size_t>(basePos) >= line.size()) return {};
  std::string_view s = line.substr(static_cast<size_t>(basePos));
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
  // Seven characters are the least that hold "$", a five-letter name and a comma, so the talker
  // and type cut out in Run are complete. The line end must be gone by now, because the checksum
  // test expects nothing after its two digits.
  if (s.size() < 7 || s.size() > kMaxSentence || s[0] != '$' || !Printable(s) || !NmeaChecksumOk(s))
    return {};
  return std::string(s);
}

struct Built {
  std::string stamp, position, course = "", status, altitude;
};

// Processes one sentence in three stages: identify the station, let the branch for the sentence
// type fill b, then assemble and hand on a record if the branch accepted it. An RMZ, GLB or VTG
// changes existing records and never sets accepted.
void Run(std::string& line, int basePos, std::string_view call10, Record& record) {
  std::string sentence = SentenceAt(line, basePos);
  if (sentence.empty()) return;
  std::string type = sentence.substr(3, 3);
  std::string talker = sentence.substr(1, 2);
  nmea.lastType = type;
  if (decode.lineTag != "LN2:") decode.lineTag = type + ":";
  std::string call = PadTo(call10, 10);
  int index = FindPosit(call);
  // A new call is entered in the table before its type is examined, so even a sentence without a
  // fix can add a station.
  if (index < 0) index = AddPosit(call);
  if (index < 0 || index >= static_cast<int>(tables.positTable.size())) return;
  const bool own = index == 0;

  Built b;
  bool accepted = false;
  if (type == "RMZ" || type == "GLB") {
    // Proprietary altitude: straight into the station's current record.
    std::vector<std::string> f = NmeaFields(sentence, type == "GLB" ? 3 : 0);
    std::string alt;
    // Written straight into the table; neither the held fix nor the caller's record is touched.
    if (Altitude(f, 0, 1, alt)) tables.positTable[index].PutField(70, 9, alt);
  } else if (type == "GGA" && (cfg.ggaOpt || !nmea.fixTaken)) {
    std::vector<std::string> f = NmeaFields(sentence);
    // A GGA has no course, so the heading starts from zero until a VTG with enough speed supplies
    // one.
    if (own) nmea.ownHeading = 0;
    nmea.fixTaken = true;
    Wait(0.2);
    // Seven placeholder characters keep the course field's width until a VTG overwrites them.
    b.course = "GGA/NUL";
    if (cfg.ggaOpt) {
      int row = display.bottomRow - 2;
      PrintAt(row, 1, PadTo(" GGA DATA:  " + Mid(sentence, 8), 80));
      FrameRow(row, 15);
    }
    b.stamp = TimeStampOf(Field_(f, 0), true);
    if (!LatLong(f, 1, b.position)) {
      // Releases the flag set above, so another GGA or GLL can still provide the fix.
      nmea.fixTaken = false;
      b.status = "/Bad Lat/Long";
      if (own) BadLatLong(sentence);
    } else {
      b.status = Field_(f, 5) == "1" ? "/good GGA FIX" : "/Last gps fix";
      if (f.size() > 7) {
        // The result may be ignored: without a usable value the altitude stays empty and the
        // record simply ends after the status.
        Altitude(f, 8, 9, b.altitude);
      } else {
        b.status = "/PACCOMM  3.1";
      }
      accepted = true;
    }
    Log(call, sentence);
  } else if (type == "GLL" && !nmea.fixTaken && !cfg.ggaOpt) {
    std::vector<std::string> f = NmeaFields(sentence);
    if (own) nmea.ownHeading = 0;
    nmea.fixTaken = true;
    Wait(0.2);
    b.status = "/Last GLL fix";
    // The stamp comes from the program's current stampField, not from the time in the sentence.
    b.stamp = stamps.stampField;
    b.course = "GLL/NUL";
    if (talker == "LC") {
      b.status = "/Last LOR fix";
      decode.lineTag = "LOR:";
    }
    // A receiver that says its fix is void is not believed.
    if (!LatLong(f, 0, b.position) || Field_(f, 5) == "V") {
      nmea.fixTaken = false;
      if (own) BadLatLong(sentence);
    } else {
      accepted = true;
    }
  } else if (type == "VTG" && nmea.fixTaken) {
    nmea.cycleComplete = true;
    // Course and speed are joined to a fix only if it is from the same station and recent;
    // otherwise the VTG still completes the cycle but changes no record.
    if (index == tables.pendingStation && nmea.pendingTime != 0 &&
        std::fabs(Seconds() - nmea.pendingTime) < kHoldSeconds) {
      std::vector<std::string> f = NmeaFields(sentence);
      std::string course, speed, cs = "VTG/ERR";
      if (ThreeDigits(Field_(f, 0), 360, course) && ThreeDigits(Field_(f, 4), 999, speed)) {
        cs = course + "/" + speed;
        // Below 4 knots the heading is left as it was, since a course derived from GPS wanders
        // when the receiver hardly moves.
        if (own && Val(speed) >= 4) nmea.ownHeading = static_cast<float>(Val(course));
      }
      // The first four characters include the slash, so "054/012" becomes "054/QRT" with the width
      // unchanged.
      if (own && cfg.qrtMode) cs = cs.substr(0, 4) + "QRT";
      nmea.pendingFix.PutField(45, 7, cs);
      nmea.vtgArrived = true;
    }
  } else if (type == "RMC" && !cfg.ggaOpt) {
    std::vector<std::string> f = NmeaFields(sentence);
    nmea.cycleComplete = true;
    b.stamp = TimeStampOf(Field_(f, 0), true);
    if (Field_(f, 1) != "V" && LatLong(f, 2, b.position)) {
      std::string speed, course;
      b.status = "/good RMC Fix";
      // An RMC gives speed before course, the reverse of the record's order, hence the exchange in
      // the next statement.
      if (ThreeDigits(Field_(f, 6), 999, speed) && ThreeDigits(Field_(f, 7), 360, course)) {
        b.course = course + "/" + speed;
        if (own && Val(speed) >= 4) nmea.ownHeading = static_cast<float>(Val(course));
      } else {
        b.course = "NUL/NUL";
      }
      accepted = true;
    } else if (own && Field_(f, 1) != "V") {
      BadLatLong(sentence);
    }
    Log(call, sentence);
  }

  if (accepted) {
    if (own && cfg.qrtMode) b.course = b.course.substr(0, 4) + "QRT";
    std::string symbol = own ? std::string(1, posit::Symbol(tables.positTable[0])) : DefaultSymbol(index);
    if (symbol.empty() || symbol[0] == ' ') symbol = "/";
    // Position 0 means the sentence was the whole line, so it came from the own receiver; any
    // other start is a packet's text.
    std::string tag = basePos == 0 ? "/TRAQ" : "/raw*";
    // The parts have fixed widths, so columns follow from them: position at 26, symbol at 44,
    // course and speed at 45, tag at 52, a 13-character status at 57 and altitude at 70. Changing
    // the length of any status text would move the altitude away from where the RMZ branch writes
    // it.
    Record rec(80, call + stamps.timeStamp7 + b.stamp + b.position + symbol.substr(0, 1) + b.course + tag +
                       b.status + b.altitude);
    // Comes before the record is copied, so the held and the returned copy both carry the
    // correction.
    if (cfg.pdcMode) PdcStep(rec, index);
    if (type == "RMC") {
      nmea.storeNow = true;
    } else {
      // A fix still held is moved aside before being overwritten. There is room for one, so a
      // second displacement replaces the first.
      if (tables.pendingStation >= 0 && nmea.pendingTime != 0) {
        nmea.displacedFix = nmea.pendingFix;
        nmea.displacedStation = tables.pendingStation;
      }
      nmea.pendingFix = rec;
      tables.pendingStation = index;
      nmea.pendingTime = Seconds();
    }
    const double now = Seconds();
    record = rec;
    tables.currentStation = index;
    nmea.lastFixTime = now;
    SharedPortNotice(" Got good " + type + " fix...", 10);
  }
  // Outside the accepted branch because a VTG completes the cycle without building a record, as
  // does an RMC whose position was refused.
  if (cfg.hspMode && nmea.cycleComplete && !TncDtr()) {
    HspSwitch(false);
    SharedPortNotice(" Got complete " + type + " fix...", 10);
  }
}

}  // namespace

void ResetNmea() {
  nmea = NmeaState{};
  // Without this the first ARNAV block after a reset could report a longitude from before it.
  ResetArnav();
}

namespace {
void PutRecord(Record& r, std::string_view t) { r.Assign(t); }
}  // namespace

// The entries point at the live nmea fields. ResetNmea assigns into the same object, so these
// addresses stay valid. The two Records are exchanged as text through a getter and a setter.
constexpr VarEntry kNmeaVars[] = {
    {"storeNow", &nmea.storeNow},
    {"vtgArrived", &nmea.vtgArrived},
    {"fixTaken", &nmea.fixTaken},
    {"cycleComplete", &nmea.cycleComplete},
    {"pendingTime", &nmea.pendingTime},
    {"displacedStation", &nmea.displacedStation},
    {"pendingFix", [] { return nmea.pendingFix.Text(); },
     [](std::string_view t) { PutRecord(nmea.pendingFix, t); }},
    {"displacedFix", [] { return nmea.displacedFix.Text(); },
     [](std::string_view t) { PutRecord(nmea.displacedFix, t); }},
    {"lastFixTime", &nmea.lastFixTime},
    {"lastGpsTime", &nmea.lastGpsTime},
    {"nmeaType", &nmea.lastType},
    {"pdcLatErr", &nmea.pdcLatErr},
    {"pdcLongErr", &nmea.pdcLongErr},
    {"pdcLatUnits", &nmea.pdcLatUnits},
    {"pdcLongUnits", &nmea.pdcLongUnits},
};

void RegisterNmeaVars() { RegisterVars(kNmeaVars); }

bool NmeaChecksumOk(std::string_view s) {
  size_t star = s.find('*');
  if (star == std::string_view::npos) return true;  // older receivers and trackers send none
  // Exactly two characters must follow the star; callers trim the line end first. Lower-case hex
  // digits are accepted through Upper below.
  if (s.size() != star + 3) return false;
  return Upper(s.substr(star)) == NmeaChecksum(s.substr(0, star));
}

std::string NmeaChecksum(std::string_view s) {
  unsigned sum = 0;
  // The exclusive or covers what lies between "$" and "*", both left out: "$AB" gives 41 xor 42 in
  // hex, so "*03".
  for (size_t i = (!s.empty() && s[0] == '$') ? 1 : 0; i < s.size() && s[i] != '*'; ++i)
    sum ^= static_cast<unsigned char>(s[i]);
  char buf[4];
  std::snprintf(buf, sizeof buf, "*%02X", sum & 0xFF);
  return buf;
}

std::vector<std::string> NmeaFields(std::string_view s, int skip) {
  std::vector<std::string> out;
  // Offset 6 is the comma after "$" and a five-letter name. A skip of 3, used for GLB, starts at
  // the comma at offset 9 and so passes over a two-character first field.
  size_t comma = 6 + static_cast<size_t>(skip);
  if (s.size() <= comma || s[comma] != ',') return out;
  std::string_view body = s.substr(comma + 1);
  body = body.substr(0, body.find('*'));
  size_t start = 0;
  for (;;) {
    size_t next = body.find(',', start);
    // Empty fields are kept, so an index always means the same field: "1,,3" gives three entries,
    // the middle one empty.
    out.emplace_back(body.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
    if (next == std::string_view::npos) break;
    start = next + 1;
  }
  return out;
}

// error is only ever set, so the caller must clear it beforehand. With no further comma the cursor
// stays put; with an empty field it still advances: "AB,,C" from 1 moves to 4 and reports an
// error.
void NextField(std::string_view text, int& cursor, bool& error) {
  if (cursor < 1 || cursor > 99) {
    error = true;
    PrintAt(1, 17, " Can't find comma ");
    cursor = 1;
    return;
  }
  int comma = InStr(text, ",", cursor);
  if (comma == 0) {
    error = true;
    return;
  }
  cursor = comma + 1;
  if (cursor > Len(text) || CharAt(text, cursor) == ',' || CharAt(text, cursor) == '*') error = true;
}

void NmeaInput(std::string& line, int basePos, std::string_view call10, Record& record) {
  recover.diagText = "In NMEA";
  Run(line, basePos, call10, record);
  recover.diagText = "Finished NMEA";
}

bool NmeaReplayLine(std::string& line) {
  // A line of the NMEA log carries the call in front of the sentence.
  int dollar = InStr(Left(line, 12), "$");
  if (dollar == 0) return false;
  std::string prefix = dollar > 1 ? PadTo(Left(line, dollar - 1), 10) : Spaces(10);
  std::string sentence = SentenceAt(line, dollar - 1);
  if (sentence.empty()) return false;
  std::string type = sentence.substr(3, 3);
  std::vector<std::string> f = NmeaFields(sentence);
  std::string stamp, position, cs;
  if (type == "VTG") {
    std::string course, speed;
    // Remembered for the GGA lines that follow. Returning false keeps the VTG itself from becoming
    // a track point.
    if (ThreeDigits(Field_(f, 0), 360, course) && ThreeDigits(Field_(f, 4), 999, speed))
      nmea.replayCourse = course + "/" + speed;
    return false;
  }
  if (type == "GGA") {
    // The false argument keeps a logged time from setting the PC clock.
    stamp = TimeStampOf(Field_(f, 0), false);
    if (!LatLong(f, 1, position)) return false;
    // Taken from the last usable VTG replayed before this line, and empty if there was none.
    cs = nmea.replayCourse;
  } else if (type == "RMC") {
    stamp = TimeStampOf(Field_(f, 0), false);
    if (Field_(f, 1) == "V" || !LatLong(f, 2, position)) return false;
    std::string speed, course;
    if (ThreeDigits(Field_(f, 6), 999, speed) && ThreeDigits(Field_(f, 7), 360, course)) cs = course + "/" + speed;
  } else {
    return false;
  }
  // Reached only when the position is good; every refusal above leaves line as it was.
  line = prefix + stamps.timeStamp7 + stamp + position + "/" + cs;
  return true;
}
