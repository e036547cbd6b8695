// Reading a Doppler DF unit: a refresh period's worth of relative bearings
// is averaged as unit vectors, turned into a true bearing with the vehicle's
// heading, and written into the own record for the next own report.
#include "df/df_unit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/keys.h"
#include "core/settings.h"
#include "core/vars.h"
#include "core/display.h"
#include "link/ports.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/posit_record.h"
#include "stations/tables.h"
#include "transmit/own_report.h"

DfState df;

namespace {

// The unit's angles are math angles (counter-clockwise from east) a little
// short of pi/2 and pi/8, so that a single reading never sums to a cosine
// of exactly zero.
constexpr double kAhead = 1.57068;
constexpr double kStep = 0.39267;
constexpr double kDegreesPerRadian = 57.3;

// A unit that waits longer than this many bytes has been talking to nobody:
// the backlog is stale and is dropped in blocks.
constexpr int kStaleBytes = 254;
constexpr int kStaleBlock = 80;
// A field of the number unit longer than this is no bearing.
constexpr size_t kLongestField = 16;

// The refresh period scales the hits; a period below a second (the lowest
// the refresh setting allows with a DF unit) would inflate them.
double Period(double refresh) {
  return std::isfinite(refresh) && refresh >= 1 ? refresh : 1;
}

int Hits(double count, double refresh) {
  double h = count / Period(refresh);
  return static_cast<int>(std::clamp(std::floor(h), 0.0, 8.0));
}

void AddAngle(DfReadings& r, double a) {
  r.sinSum += std::sin(a);
  r.cosSum += std::cos(a);
  ++r.n;
}

// A whole field of the number unit as a number: an optional sign, digits
// and an optional fraction, nothing else.
bool FieldNumber(std::string_view f, double& value) {
  size_t i = 0;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < f.size(); ++i) {
    if (f[i] >= '0' && f[i] <= '9') {
      ++digits;
    } else if (f[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  value = std::strtod(std::string(f).c_str(), nullptr);
  return std::isfinite(value);
}

bool Separator(char c) { return c == '\r' || c == '\n' || c == ',' || c == ' ' || c == '\t'; }

void ShowResult(const std::string& result) {
  Locate(1, 17);
  Print(Spaces(34));
  Locate(1, 17);
  Print(" DF Bearing/Hits-Quality = " + result);
  Box(132, 0, 402, display.rowHeight - 1, 13);
}

constexpr VarEntry kDfVars[] = {
    {"dfResult", &df.lastResult},      // the last unit reading
    {"dfCount", &df.lastCount},        // measurements in it
    {"beamActive", &df.beamActive},    // a temporary beam heading runs
    {"beamTime", &df.beamTime},        // since when
    {"dfPlotOn", &df.plotOn},
    {"dfPlotMode", &df.plotMode},
    {"passNo", &df.passNo},
    {"fadeNo", &df.fadeNo},
    // The DSR line of the TNC port, through which a DF unit sharing that
    // port says that it has a bearing (low).
    {"tncDsr", +[] { return std::string(ModemStatus(kPortTnc) ? "-1" : "0"); },
     +[](std::string_view v) { SetPortDsr(kPortTnc, Val(v) != 0); }},
};

}  // namespace

DfReadings DfLetters(std::string_view bytes, double refresh) {
  DfReadings r;
  for (char ch : bytes) {
    int code = static_cast<unsigned char>(ch);
    int k;
    if (code >= '@' && code <= 'O') k = code - 64;          // clockwise from ahead
    else if (code >= '`' && code <= 'o') k = 112 - code;    // counter-clockwise
    else continue;                                          // noise on the line
    AddAngle(r, kAhead - k * kStep);
  }
  r.hits = Hits(r.n, refresh);
  return r;
}

DfReadings DfNumbers(std::string_view bytes, double refresh, std::string& tail) {
  DfReadings r;
  std::string field = tail;
  bool overlong = field.size() > kLongestField;
  auto take = [&] {
    double v = 0;
    // Relative bearings lie within a turn either way; anything else is a
    // garbled field.
    if (!overlong && FieldNumber(field, v) && v > -361 && v < 361)
      AddAngle(r, kAhead - v / kDegreesPerRadian);
    field.clear();
    overlong = false;
  };
  for (char ch : bytes) {
    if (Separator(ch)) {
      if (!field.empty() || overlong) take();
      continue;
    }
    if (field.size() >= kLongestField) {
      overlong = true;  // keep counting it as one bad field, but hold no more
      continue;
    }
    field += ch;
  }
  // A field cut off at the end of the burst is finished by the next one;
  // an overlong one is remembered only as being too long.
  tail = overlong ? std::string(kLongestField + 1, 'x') : field;
  r.hits = Hits(r.n * 4.0, refresh);
  return r;
}

std::string DfResult(const DfReadings& r, double heading) {
  if (r.n == 0) return "none";
  double s = r.sinSum, c = r.cosSum;
  double relative;
  if (c > 0) {
    relative = 90 - std::atan(s / c) * kDegreesPerRadian;
  } else if (c < 0) {
    relative = 270 - std::atan(s / c) * kDegreesPerRadian;
  } else if (s != 0) {
    // The mean direction is dead ahead or dead behind.
    relative = s > 0 ? 0 : 180;
  } else {
    return "none";  // the readings cancel: no direction at all
  }
  if (!std::isfinite(heading)) heading = 0;
  // North is 360, as a typed bearing has it.
  double bearing = std::floor(relative) + heading;
  if (bearing > 360) {
    bearing = std::fmod(bearing, 360);
    if (bearing == 0) bearing = 360;
  }
  if (bearing < 0) bearing = std::fmod(bearing, 360) + 360;
  long whole = IntPart(bearing);
  if (whole == 0) whole = 1;  // 0 means an omni report
  double quality = (s * s + c * c) / (static_cast<double>(r.n) * r.n) * 8;
  int q = static_cast<int>(std::clamp(std::floor(quality + 1e-9), 0.0, 8.0));
  int hits = std::clamp(r.hits, 0, 8);
  return Right("000" + std::to_string(whole), 3) + "/" + std::to_string(hits) + "0" +
         std::to_string(q);
}

void ReadDfUnit(Record& own, double elapsed, int port) {
  while (BytesWaiting(port) >= kStaleBytes) ReadBytes(port, kStaleBlock);
  // A burst just begun: give the unit a second to finish it.
  if (BytesWaiting(port) < 8) Wait(1);
  if (nmea.ownHeading == 0) {
    // The unit measures against the vehicle's heading; without one the
    // bearing would point anywhere.
    if (!cfg.beepsOff) Beep();
    ShowPrompt("No Vehicle Heading. DF fix IGNORED.", 12);
    return;
  }
  std::string bytes = ReadBytes(port, BytesWaiting(port));
  bool numbers = cfg.dfOn == 99;
  DfReadings readings = numbers ? DfNumbers(bytes, cfg.devRefresh, df.numberTail)
                                : DfLetters(bytes, cfg.devRefresh);
  std::string result = DfResult(readings, nmea.ownHeading);
  df.lastResult = result;
  df.lastCount = readings.n;
  if (result == "none") return;
  own.PutChar(posit::kSymbol, '\\');
  own.Put(52, "/" + result + (numbers ? "/DSInc DF" : "/Q7XZV DF"));
  ShowResult(result);
  if (elapsed > cfg.devXmt) report.nextPositTime = Seconds() - 1;
}

void RegisterDfVars() {
  RegisterVars(kDfVars);
  RegisterDump("fades", [](std::vector<std::string>& lines) {
    int last = std::min(tables.positCount, static_cast<int>(tables.positTable.size()) - 1);
    for (int i = 1; i <= last; ++i) {
      const Record& r = tables.positTable[i];
      if (r.At(1) == '(' && r.At(5) == ')') lines.push_back(std::to_string(i) + "|" + r.Text());
    }
  });
}
