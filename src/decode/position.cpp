#include "decode/position.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/text.h"
#include "stations/posit_record.h"

namespace {

constexpr double kDegPerRad = 57.29582595825195;

// The value of a text field: its leading number, blanks anywhere ignored
// (so "30.5 " and "30   " read as 30.5 and 30).
float FieldValue(std::string_view text) {
  char buf[16];
  size_t n = 0;
  for (char c : text)
    if (c != ' ' && n < sizeof buf) buf[n++] = c;
  return static_cast<float>(Val(std::string_view(buf, n)));
}

// Degrees and minutes to degrees, in the single precision the tables keep.
// The writer below asks the same question of the next hundredth, so both
// directions must share this one sum.
float DegreesOf(float degrees, float minutes) { return degrees + minutes / 60.0f; }

float ReadDegrees(std::string_view deg, std::string_view min, char hemi, char negative) {
  float v = DegreesOf(FieldValue(deg), FieldValue(min));
  if (hemi == negative || hemi == negative + ('a' - 'A')) v = -v;
  return v;
}

// The minutes text "MM.mm" of a count of hundredths of a minute (0..5999).
std::string HundredthsText(long hundredths) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02ld.%02ld", hundredths / 100 % 100, hundredths % 100);
  return buf;
}

// Degrees and the 5-character minutes text "MM.mm" of a magnitude. The
// minutes are the seven-digit number text of the single-precision minutes,
// cut (not rounded) after the hundredths, and always written in full.
void SplitDegrees(float value, long& degrees, std::string& minutes) {
  float a = std::fabs(value);
  if (!(a < 1000.0f)) a = std::isnan(a) ? 0.0f : 999.0f;
  float d = std::floor(a);
  float m = (a - d) * 60.0f;
  std::string whole, fraction;
  if (m < 0.1f) {
    // "00.0" + the hundredths digit of the seven-digit value.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(m));
    const char* point = std::strchr(buf, '.');
    if (!std::strchr(buf, 'e') && point && point[1] == '0' && point[2] >= '0' && point[2] <= '9')
      fraction = std::string("0") + point[2];
  } else {
    std::string text = NumField(m);
    size_t point = text.find('.');
    whole = text.substr(0, point);
    if (point != std::string::npos) fraction = text.substr(point + 1);
  }
  degrees = static_cast<long>(d);
  if (whole == "60") {  // 59.9999996 minutes print as 60: carry into the degrees
    ++degrees;
    whole.clear();
    fraction.clear();
  }
  while (whole.size() < 2) whole.insert(whole.begin(), '0');
  fraction.resize(2, '0');
  minutes = whole.substr(whole.size() - 2) + "." + fraction.substr(0, 2);

  // The cut must not lose the hundredth a text stood at: 30.64 minutes read
  // into single precision lie a little below 30.64 and would be cut to
  // 30.63. When the next hundredth, read back as a text is read, gives no
  // more than this value, the value is that text's (or past it): write the
  // next hundredth. Only values closer below a hundredth than single
  // precision can tell apart from it move (under a thousandth of a minute
  // even at 180 degrees); every other value is cut as before.
  long hundredths = (whole[whole.size() - 2] - '0') * 1000L + (whole.back() - '0') * 100L +
                    (fraction[0] - '0') * 10L + (fraction[1] - '0');
  long nextDegrees = degrees, next = hundredths + 1;
  if (next >= 6000) {
    ++nextDegrees;
    next = 0;
  }
  std::string nextText = HundredthsText(next);
  if (hundredths < 6000 && DegreesOf(static_cast<float>(nextDegrees), FieldValue(nextText)) <= a) {
    degrees = nextDegrees;
    minutes = nextText;
  }
}

std::string LastDigits(long value, int count) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  while (static_cast<int>(digits.size()) < count) digits.insert(digits.begin(), '0');
  return digits.substr(digits.size() - static_cast<size_t>(count));
}

}  // namespace

Position TextToPosition(const Record& record) {
  Position p;
  using namespace posit;
  p.lat = ReadDegrees(record.Mid(kLatDeg), record.Mid(kLatMin), record.At(kLatHemi), 'S');
  p.lon = ReadDegrees(record.Mid(kLonDeg), record.Mid(kLonMin), record.At(kLonHemi), 'E');
  p.type = Type(record);
  p.symbol = Symbol(record);
  return p;
}

Position TextToPosition(const std::string& record) { return TextToPosition(Record(posit::kLength, record)); }

PositionText PositionToText(float lat, float lon) {
  PositionText out;
  long d;
  std::string m;
  SplitDegrees(lat, d, m);
  out.lat = LastDigits(d, 2) + m + (lat >= 0 || std::isnan(lat) ? "N" : "S");
  SplitDegrees(lon, d, m);
  out.lon = LastDigits(d, 3) + m + (lon >= 0 || std::isnan(lon) ? "W" : "E");
  return out;
}

RangeBearing DistanceBearing(float lat1, float lon1, float lat2, float lon2) {
  RangeBearing r;
  double a1 = lat1 / kDegPerRad, o1 = lon1 / kDegPerRad;
  double a2 = lat2 / kDegPerRad, o2 = lon2 / kDegPerRad;
  double k = std::sin(a1) * std::sin(a2) + std::cos(a1) * std::cos(a2) * std::cos(o2 - o1);
  if (k > 1) k = 1;  // rounding must not leave the cosine range
  if (k < -1) k = -1;
  double s = std::sqrt(1 - k * k);
  if (lon1 == lon2) {
    r.distance = static_cast<float>(std::fabs(static_cast<double>(lat1) - lat2) * 60);
    r.bearing = lat2 >= lat1 ? 0.0f : 180.0f;
    return r;
  }
  if (s == 0) return r;
  r.distance = static_cast<float>((90 - std::atan(k / s) * kDegPerRad) * 60);
  double c = std::cos(a1) * s;
  double x = c == 0 ? 1 : (std::sin(a2) - std::sin(a1) * k) / c;
  if (x > 1) x = 1;
  if (x < -1) x = -1;
  double b = std::acos(x) * kDegPerRad;  // = 90 - atan(x / sqrt(1 - x^2))
  r.bearing = static_cast<float>(lon2 > lon1 ? 360 - b : b);
  if (std::isnan(r.distance)) r.distance = 0;
  if (std::isnan(r.bearing)) r.bearing = 0;
  return r;
}

std::string BearingText(float bearing) { return LastDigits(IntPart(bearing), 3); }

std::string DistanceText(float nauticalMiles, bool km) {
  double miles = nauticalMiles * kStatuteMilesPerNautical;
  double value = km ? miles * kKmPerStatuteMile : miles;
  return std::to_string(IntPart(value)) + (km ? "km" : "mi");
}
