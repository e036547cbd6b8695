#include "platform/text.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

float ToSingle(double value) {
  if (std::isnan(value)) return 0.0f;
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

namespace {

// The seven significant digits of |value| (no trailing zeros stripped yet)
// and the decimal exponent of the first one. Rounds half up, as BASIC's own
// conversion does; printf alone would round an exact tie to even.
void SevenDigits(double mag, char digits[8], int& exponent) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.6e", mag);  // d.dddddde+XX
  digits[0] = buf[0];
  std::memcpy(digits + 1, buf + 2, 6);
  digits[7] = '\0';
  exponent = std::atoi(buf + 9);

  // A tie needs an exact value with eight significant digits ending in 5;
  // a float's exact expansion is at most about 112 digits long.
  std::snprintf(buf, sizeof buf, "%.7e", mag);
  if (buf[8] != '5') return;
  std::snprintf(buf, sizeof buf, "%.115e", mag);
  if (buf[8] != '5') return;
  for (const char* p = buf + 9; *p != 'e'; ++p)
    if (*p != '0') return;
  // Exact tie: truncate to seven digits and add one in the last place.
  digits[0] = buf[0];
  std::memcpy(digits + 1, buf + 2, 6);
  exponent = std::atoi(std::strchr(buf, 'e') + 1);
  int i = 6;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i >= 0) {
    ++digits[i];
  } else {
    digits[0] = '1';
    ++exponent;
  }
}

bool IsBlank(char c) { return c == ' '; }

}  // namespace

// Fixed or exponent form follows the old BASIC rule for single precision:
// a value is written unscaled when it fits in seven digit places as exactly
// as the scaled form would show it. With k the decimal exponent of the first
// significant digit and n the significant digits (after dropping trailing
// zeros), that is k <= 6, and for k < 0 also (-k - 1) leading zeros + n <= 7.
// So 9999999 and .1234567 and .0000001 stay unscaled, while 1E+07,
// 3.333333E-02 (1/30), 9.999999E-02 and 1E-08 go to exponent form.
std::string NumText(float value) {
  if (std::isnan(value) || value == 0.0f) return " 0";
  if (std::isinf(value)) value = std::copysign(FLT_MAX, value);
  std::string out(1, value < 0 ? '-' : ' ');

  char digits[8];
  int k = 0;
  SevenDigits(std::fabs(static_cast<double>(value)), digits, k);
  int n = 7;
  while (n > 1 && digits[n - 1] == '0') --n;

  bool fixed = k <= 6 && (k >= 0 || (-k - 1) + n <= 7);
  if (!fixed) {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out.append(digits + 1, static_cast<size_t>(n - 1));
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", k < 0 ? '-' : '+', k < 0 ? -k : k);
    out += exp;
  } else if (k >= 0) {
    for (int i = 0; i <= k; ++i) out += i < n ? digits[i] : '0';
    if (n > k + 1) {
      out += '.';
      out.append(digits + k + 1, static_cast<size_t>(n - k - 1));
    }
  } else {
    out += '.';
    out.append(static_cast<size_t>(-k - 1), '0');
    out.append(digits, static_cast<size_t>(n));
  }
  return out;
}

std::string NumField(float value) {
  std::string text = NumText(value);
  return text[0] == ' ' ? text.substr(1) : text;
}

// Blanks and tabs before the number are skipped, as VAL does; anything else
// (including a blank between digits) ends the number.
double Val(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;

  std::string clean;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') clean += '-';
    ++i;
  }
  bool anyDigit = false, point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      clean += c;
      anyDigit = true;
    } else if (c == '.' && !point) {
      clean += c;
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0;
  // Exponent: E or D, optional sign, digits; without digits it is ignored.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
    size_t firstDigit = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') exp += text[j++];
    if (j > firstDigit) clean += exp;
  }

  double value = 0;
  const char* first = clean.data();
  const char* last = clean.data() + clean.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for any real: the nearest single-precision
    // one. Which of the two follows from the place of the first significant
    // digit and the exponent.
    bool negative = clean[0] == '-';
    size_t e = clean.find('e');
    std::string_view mantissa = std::string_view(clean).substr(0, e);
    size_t pointAt = mantissa.find('.');
    if (pointAt == std::string_view::npos) pointAt = mantissa.size();
    size_t firstAt = mantissa.find_first_of("123456789");
    long place = firstAt < pointAt ? static_cast<long>(pointAt - firstAt) - 1
                                   : static_cast<long>(pointAt) - static_cast<long>(firstAt);
    long exponent = 0;
    if (e != std::string::npos) {
      size_t j = e + 1;
      bool minus = j < clean.size() && clean[j] == '-';
      if (j < clean.size() && (clean[j] == '-' || clean[j] == '+')) ++j;
      for (; j < clean.size() && exponent < 1000000; ++j) exponent = exponent * 10 + (clean[j] - '0');
      if (minus) exponent = -exponent;
    }
    value = place + exponent > 0 ? (negative ? -FLT_MAX : FLT_MAX) : 0.0;
  } else if (ec != std::errc()) {
    return 0;
  }
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return value;
}

namespace {
long ClampLong(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(LONG_MAX)) return LONG_MAX;
  if (v <= static_cast<double>(LONG_MIN)) return LONG_MIN;
  return static_cast<long>(v);
}
}  // namespace

long RoundInt(double value) { return ClampLong(std::nearbyint(value)); }
long IntPart(double value) { return ClampLong(std::floor(value)); }

// The numeric field of a PRINT USING format: '#' digit places, ',' before
// the point (itself a digit place) asks for thousands commas, '.' and the
// '#' after it give the decimals. Characters around the field are copied.
// A number wider than the field keeps all its digits behind a "%".
std::string UsingText(std::string_view format, double value) {
  size_t start = format.find_first_of("#.");
  while (start != std::string_view::npos && format[start] == '.' &&
         (start + 1 >= format.size() || format[start + 1] != '#'))
    start = format.find_first_of("#.", start + 1);
  if (start == std::string_view::npos) return std::string(format);

  size_t end = start;
  int width = 0, decimals = 0, intPlaces = 0;
  bool commas = false, point = false;
  for (; end < format.size(); ++end) {
    char c = format[end];
    if (c == '#') {
      ++width;
      if (point) ++decimals; else ++intPlaces;
    } else if (c == ',' && !point) {
      ++width;
      ++intPlaces;
      commas = true;
    } else if (c == '.' && !point) {
      ++width;
      point = true;
    } else {
      break;
    }
  }

  if (std::isnan(value)) value = 0;
  double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;  // ties away from zero
  bool negative = rounded < 0;
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(rounded));
  std::string digits = buf;
  std::string intPart = digits.substr(0, digits.find('.'));
  std::string fraction = point ? digits.substr(intPart.size()) : std::string();
  if (point && decimals == 0) fraction = ".";
  if (intPlaces == 0 && intPart == "0") intPart.clear();  // ".##" shows .50
  if (commas) {
    std::string grouped;
    int count = 0;
    for (size_t i = intPart.size(); i-- > 0;) {
      if (count > 0 && count % 3 == 0) grouped.insert(grouped.begin(), ',');
      grouped.insert(grouped.begin(), intPart[i]);
      ++count;
    }
    intPart = grouped;
  }
  if (intPart.empty() && !point) intPart = "0";
  std::string number = (negative ? "-" : "") + intPart + fraction;
  if (static_cast<int>(number.size()) > width)
    number = "%" + number;
  else
    number = std::string(static_cast<size_t>(width) - number.size(), ' ') + number;
  return std::string(format.substr(0, start)) + number + std::string(format.substr(end));
}

// Columns pos..pos+len-1 of the text, cut to what exists; len -1 means to
// the end, other negative lengths and zero give an empty text.
std::string Mid(std::string_view text, int pos, int len) {
  if (len == 0 || (len < 0 && len != -1)) return {};
  long first = pos;
  long last = len < 0 ? static_cast<long>(text.size()) : static_cast<long>(pos) + len - 1;
  if (first < 1) first = 1;
  if (last > static_cast<long>(text.size())) last = static_cast<long>(text.size());
  if (first > last) return {};
  return std::string(text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1)));
}

std::string Left(std::string_view text, int len) {
  if (len <= 0) return {};
  return std::string(text.substr(0, static_cast<size_t>(len)));
}

std::string Right(std::string_view text, int len) {
  if (len <= 0) return {};
  size_t n = static_cast<size_t>(len);
  if (n >= text.size()) return std::string(text);
  return std::string(text.substr(text.size() - n));
}

// As INSTR: a start below 1 counts as 1, a start past the end finds nothing,
// and an empty search text is found at the start.
int InStr(std::string_view text, std::string_view find, int start) {
  if (start < 1) start = 1;
  if (text.empty() || static_cast<size_t>(start) > text.size()) return 0;
  if (find.empty()) return start;
  size_t at = text.find(find, static_cast<size_t>(start - 1));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string RTrim(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(0, end));
}

std::string LTrim(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  return std::string(text.substr(start));
}

std::string Trim(std::string_view text) { return LTrim(RTrim(text)); }

std::string Spaces(int count) { return std::string(count > 0 ? static_cast<size_t>(count) : 0, ' '); }

std::string PadTo(std::string_view text, int len) {
  if (len <= 0) return {};
  std::string out(text.substr(0, static_cast<size_t>(len)));
  out.resize(static_cast<size_t>(len), ' ');
  return out;
}

// The last two digits of the magnitude, as RIGHT$("0" + digits, 2) gives.
std::string TwoDigits(int value) {
  long v = value < 0 ? -static_cast<long>(value) : value;
  v %= 100;
  char buf[3] = {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10), '\0'};
  return buf;
}
