// Maidenhead locators, the grid-square lines, the national grid readout and
// the chart grid.
#include "maps/grid.h"

#include <algorithm>
#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "core/recover.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "decode/position.h"
#include "maps/draw.h"
#include "maps/view.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "transmit/morse.h"

// Converts bracketed locators into position text and draws grid lines, the chart grid and cursor
// readouts over the map. Longitudes are west-positive throughout, so a smaller longitude lies
// further right on the screen, while y grows southward. SetOwnGridSquare takes its locator from
// ShowGridSquares, so it also draws the lines and follows the cursor. ShowGridSquares and NGR
// print their readouts on the same text row. The chart records and the chart under the cursor stay
// in this object between draws.
GridState grid;

namespace {

constexpr int kCapFile = 5;
// Five letters to a 500 km or 100 km row, southernmost row first. The leading blanks let row
// numbers start at 1.
const char kNgrLetters[] = "     VWXYZQRSTULMNOPFGHJKABCDE";

// Positions count from 1. Past either end the result is a blank (32), so calls shorter than four
// characters can still be used for spreading.
int Code(std::string_view text, int pos) {
  if (pos < 1 || pos > static_cast<int>(text.size())) return ' ';
  return static_cast<unsigned char>(text[pos - 1]);
}

char CharAt(std::string_view text, int pos) { return static_cast<char>(Code(text, pos)); }

bool Digit(char c) { return c >= '0' && c <= '9'; }

std::string Digits(long v) { return std::to_string(v < 0 ? -v : v); }

// Uses floor, so a negative value also gives 0 up to 1: -0.25 gives 0.75.
double Frac(double v) { return v - std::floor(v); }

// The result is never negative for a positive m: Mod(-1, 5) is 4.
long Mod(long a, long m) { return ((a % m) + m) % m; }

}  // namespace

void ResetGridState() { grid = GridState{}; }

GridPosition parseGdSq(std::string_view text, int pos, std::string_view call) {
  recover.diagText = "Inside parseGdSq";
  GridPosition out;
  // The input is laid over this default, so a text that ends early keeps valid indexes and the
  // default characters for the rest.
  std::string t = "[JJ55ll]";
  std::string from = Upper(Mid(text, pos + 1, 8));
  for (size_t i = 0; i < from.size() && i < t.size(); ++i) t[i] = from[i];

  // Gives the south-west corner of the field, then of the square: "FM18" starts at 80 west, 30
  // north, and the digits move it to 78 west, 38 north.
  double lon = 1480 - 20.0 * Code(t, 2);
  double lat = 10.0 * Code(t, 3) - 740;
  bool valid = false;
  if (Digit(t[3]) && Digit(t[4])) {
    lon -= 2 * (t[3] - '0');
    lat += t[4] - '0';
    valid = true;
  }
  const int len = static_cast<int>(text.size());
  if (CharAt(text, pos + 8) == ']' || cfg.gdsqFilter) {
    // Subsquares are 5 minutes of longitude by 2.5 of latitude, counted from "A" east and north;
    // the small constants move the point inside the subsquare.
    lon = lon - (5.0 * Code(t, 6) - 325) / 60 - 0.02;
    lat = lat + (Code(t, 7) - 65) * 2.5 / 60 + 0.01;
    // Stations of one subsquare are spread by their calls, so they do not
    // all stand on one point.
    lon -= (Code(call, 3) + Code(call, 4) - 110) / 1200.0;
    lat += (Code(call, 1) + Code(call, 2) - 110) / 2400.0;
    if ((len == pos + 11 && CharAt(text, pos + 9) == '^') ||
        (CharAt(text, pos + 11) == '^' && len == pos + 13)) {
      // After the "^" come a heading and a power character. A "/" at pos + 8 means both stand two
      // places later.
      int p = pos;
      if (CharAt(text, p + 8) == '/') p += 2;
      int d1 = Code(text, p + 10) - 48;
      // Closes the gap between "9" and "A" in the character codes, so "A" is 10 and "R" is 27, a
      // heading of 270.
      if (d1 > 16) d1 -= 7;
      int d2 = Code(text, p + 11) - 48;
      // Power is ten times the square of the digit: 7 gives 490 watts. Anything but 1 to 9 gives
      // 0.
      long power = d2 > 0 && d2 < 10 ? 10L * d2 * d2 : 0;
      long heading = d1 > 0 && d1 < 37 ? 10L * d1 : 0;
      out.comment = "?" + Right("00" + Digits(heading), 3) + "/" + Right("00" + Digits(power), 3) +
                    " watts Meteor Scatter!";
    } else {
      out.comment = "?" + Mid(text, pos + 9);
    }
    out.precision = 8;
  } else {
    // A square is 2 degrees by 1, so the spread by call is far wider here than within a subsquare.
    lon = lon - 0.5 - (Code(call, 3) + Code(call, 4) - 96) / 32.0;
    lat += (Code(call, 1) + Code(call, 2) - 110) / 96.0;
    out.comment = "q" + Mid(text, pos + 7);
    out.precision = 128;
  }
  if (valid && std::fabs(lat) < 90 && std::fabs(lon) < 180) {
    PositionText p = PositionToText(static_cast<float>(lat), static_cast<float>(lon));
    out.posText = "/" + p.lat + "/" + p.lon;
    if (out.precision == 8) {
      // Blanks or dots over digits finer than the locator supports. The fixed offsets here and
      // below rely on the text lengths PositionToText returns, and the replacements keep the
      // length.
      out.posText[7] = ' ';
      out.posText[17] = ' ';
    } else {
      out.posText.replace(5, 3, ".  ");
      out.posText.replace(15, 3, ".  ");
    }
    if (cfg.cwOn) SendCw(t.substr(1, 4));
  } else {
    // Empty posText is the sign of failure; precision keeps the value set above.
    out.posText.clear();
    out.comment = "c";
  }
  recover.diagText = "GS done";
  return out;
}

std::string ShowGridSquares() {
  double ppd = view.pixelsPerDegree, xs = view.xStretch, vs = display.vscale, cy = display.centreY;
  double a, c, d, e;
  double vLat = view.viewLat, vLon = view.viewLon;
  if (view.range >= 600) {
    a = 10;
    c = vLat - 10 * std::floor(vLat / 10);
    d = vLon - 10 * std::floor(vLon / 10);
    // Longitude lines are two steps apart, so an odd step count needs one extra step. At view
    // longitude 75, d is 5 and e is 10, which puts the first lines at 60 and 80.
    e = std::floor(vLon / 20) != std::floor(vLon / 10) / 2 ? 10 : 0;
  } else {
    a = 1;
    c = Frac(vLat);
    d = Frac(vLon);
    e = std::floor(vLon / 2) != std::floor(vLon) / 2 ? 1 : 0;
  }
  double height = 350 * vs;
  // The guard ends the loop if the scale is zero and x1 never grows; the negated test below also
  // stops on NaN.
  for (int guard = 0; guard < 20000; ++guard, e += 2 * a) {
    double x1 = (d + e) * ppd * xs + 320;
    double x2 = 320 + xs * ppd * (d - e);
    if (!(x1 < 9999)) break;
    Line(x1, 0, x1, height, 1);
    Line(x2, 0, x2, height, 1);
  }
  double b = 0;
  for (int guard = 0; guard < 20000; ++guard, b += a) {
    double y1 = vs * (c + b) * ppd + cy;
    double y2 = cy + vs * ppd * (c - b);
    if (!(y1 < 9999 * vs)) break;
    Line(0, y1, 639, y1, 1);
    Line(0, y2, 639, y2, 1);
  }
  double lat = view.cursorLat, lon = view.cursorLon;
  // Degrees east of the 180 meridian, the direction in which locator letters run. Longitude 77.03,
  // latitude 38.9 gives FM18lv.
  double w = 180 - lon;
  auto chr = [](double code) { return static_cast<char>(std::clamp<long>(RoundInt(code), 32, 126)); };
  std::string loc;
  loc += chr(65 + std::floor(w / 20));
  loc += chr(65 + std::floor((lat + 90) / 10));
  loc += chr(48 + std::floor((w - 20 * std::floor(w / 20)) / 2));
  loc += chr(48 + std::floor(lat - 10 * std::floor(lat / 10)));
  loc += chr(97 + std::floor((60 + (std::floor(lon / 2) - lon / 2) * 60) / 2.5));
  loc += chr(97 + std::floor((lat - std::floor(lat)) * 60 / 2.5));
  Locate(4, 1);
  PrintLine(" Grid-SQ " + loc);
  Box(0, 3 * display.rowHeight, 123, 4 * display.rowHeight, 10);
  return loc;
}

void SetOwnGridSquare() {
  // Record 0 of both tables is the own station, so neither may be empty.
  if (tables.positTable.empty() || tables.latestTable.empty()) return;
  Record& own = tables.positTable[0];
  Record& beacon = tables.latestTable[0];
  if (cfg.gridSquareMode) {
    std::string loc = ShowGridSquares();
    std::string field = "@" + loc + "]";
    beacon.PutField(latest::kBeaconHeader, field);
    own.PutField(posit::kHeader, field);
    // The report carries the beacon text in place of course, speed and comment.
    own.PutField(posit::kRest, beacon.Mid(latest::kBeaconText));
  } else {
    beacon.PutField(latest::kBeaconHeader, stamps.stampField);
    own.PutField(posit::kHeader, stamps.stampField);
  }
}

void NGR(float lonW, float latN) {
  recover.diagText = "in NGR";
  double rh = display.rowHeight;
  if (!(latN >= 49 && latN <= 60 && lonW >= -2 && lonW <= 8)) {
    PrintAt(4, 1, Spaces(15));
    Box(0, 0, 123, 3 * rh, 12);
    return;
  }
  // Lengths are in units of 100 m, so E0 is 400 km and N0 is -100 km. The projection is a
  // transverse Mercator with its origin at 49 north, 2 west.
  const double aF0 = 63750.203, e2 = 0.0066705397, bF0 = 63537.227, n = 0.0016732203;
  const double pi = 3.1415927;
  const double phi0 = 49 * pi / 180, lambda0 = -2 * pi / 180;
  const double E0 = 4000, N0 = -1000;
  // The series takes east as positive, hence the sign change.
  double phi = latN * pi / 180, lambda = -lonW * pi / 180;
  double dp = phi - phi0, sp = phi + phi0;
  double M = bF0 * ((1 + n + 1.25 * n * n + 1.25 * n * n * n) * dp -
                    (3 * n + 3 * n * n + 2.625 * n * n * n) * std::sin(dp) * std::cos(sp) +
                    (1.875 * n * n + 1.875 * n * n * n) * std::sin(2 * dp) * std::cos(2 * sp) -
                    1.4583333 * n * n * n * std::sin(3 * dp) * std::cos(3 * sp));
  double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
  double t2 = t * t, t4 = t2 * t2;
  double den = 1 - e2 * s * s;
  double nu = aF0 / std::sqrt(den);
  double rho = nu * (1 - e2) / den;
  double eta2 = nu / rho - 1;
  double I = M + N0;
  double II = nu / 2 * s * c;
  double III = nu / 24 * s * c * c * c * (5 - t2 + 9 * eta2);
  double IIIA = nu / 720 * s * std::pow(c, 5) * (61 - 58 * t2 + t4);
  double IV = nu * c;
  double V = nu / 6 * c * c * c * (nu / rho - t2);
  double VI = nu / 120 * std::pow(c, 5) * (5 - 18 * t2 + t4 + 14 * eta2 - 58 * t2 * eta2);
  double dl = lambda - lambda0;
  // Northing uses even powers of the distance from the central meridian, easting odd ones.
  long N = RoundInt(I + II * dl * dl + III * std::pow(dl, 4) + IIIA * std::pow(dl, 6) + 0.5);
  long E = RoundInt(E0 + IV * dl + V * std::pow(dl, 3) + VI * std::pow(dl, 5) + 0.5);
  auto letter = [](long position) {
    return position >= 1 && position <= 30 ? kNgrLetters[position - 1] : '?';
  };
  // With E 5300 and N 1800, first is 14 ("T") and second is 11 ("Q"), printed as "TQ 300 800".
  // Subtracting 500 before rounding selects the 100 km cell containing the point.
  long first = 5 * (IntPart(N / 5000.0) + 2) + IntPart(E / 5000.0) + 3;
  long second = 5 * (Mod(RoundInt((N - 500) / 1000.0), 5) + 1) + Mod(RoundInt((E - 500) / 1000.0), 5) + 1;
  std::string text;
  text += letter(first);
  text += letter(second);
  text += " " + Right("00" + Digits(E), 3) + " " + Right("00" + Digits(N), 3);
  PrintAt(4, 1, " NGR " + text);
  Box(0, 3 * rh, 123, 4 * rh, 11);
}

void ShowCapGrid() {
  if (!grid.chartsLoaded) {
    recover.fileName = "SYSTEM\\CAPGRID.dat";
    if (!OpenFile(kCapFile, recover.fileName, FileMode::Read)) return;
    for (int i = 0; i < kCapChartCount && !AtEnd(kCapFile); ++i)
      grid.capCharts[i] = PadTo(ReadTextField(kCapFile), 24);
    Close(kCapFile);
    // If the first record does not match, the file is read again on the next call.
    grid.chartsLoaded = Left(grid.capCharts[0], 3) == "ALB";
  }
  double ppd = view.pixelsPerDegree, xs = view.xStretch, vs = display.vscale, cy = display.centreY;
  float range = view.range;
  if (range <= 64) {
    double fx = Frac(view.viewLon), fy = Frac(view.viewLat);
    for (int step = 0; step < 100000; ++step) {
      double k = step * 0.125;
      // Even steps are quarter degrees, drawn solid; the eighths between them are dotted and
      // appear only at range 16 or less.
      bool whole = step % 2 == 0;
      if (!whole && range > 16) continue;
      uint16_t pattern = whole ? kSolid : 0x1111;
      double xa = (fx + k) * ppd * xs + 320, xb = (fx - k) * ppd * xs + 320;
      double ya = (fy + k) * ppd * vs + cy, yb = (fy - k) * ppd * vs + cy;
      // The axes are scaled differently, so each stops on its own and the loop ends when both are
      // done.
      bool xDone = !(xa < 9999), yDone = !(ya < 9999 * vs);
      if (xDone && yDone) break;
      if (!xDone) {
        Line(xa, 0, xa, 350 * vs, 13, pattern);
        Line(xb, 0, xb, 350 * vs, 13, pattern);
      }
      if (!yDone) {
        Line(0, ya, 639, ya, 13, pattern);
        Line(0, yb, 639, yb, 13, pattern);
      }
    }
  }
  if (keys.screenMode != screens::kMap) return;
  int cursorChart = -1;
  for (int i = 0; i < kCapChartCount; ++i) {
    const std::string& r = grid.capCharts[i];
    if (Trim(r).empty()) continue;
    float north = ToSingle(Val(Mid(r, 8, 5))), west = ToSingle(Val(Mid(r, 14, 5)));
    int cols = static_cast<int>(Val(Mid(r, 20, 2))), rows = static_cast<int>(Val(Mid(r, 23, 2)));
    // Skips records whose cell counts are missing or implausible, which also bounds the numbering
    // loop below.
    if (cols <= 0 || rows <= 0 || cols > 99 || rows > 99) continue;
    float east = west - cols / 4.0f, south = north - rows / 4.0f;
    double x1 = Xval(west), y1 = Yval(north), x2 = Xval(east), y2 = Yval(south);
    Box(x1, y1, x2, y2, 14);
    if (range > 64) DrawLabel(x2, y2, Left(r, 6), 1);
    // West and north edges belong to a chart, east and south edges do not, so adjoining charts
    // never both claim the cursor. Where charts overlap, the last one wins.
    if (view.cursorLon <= west && view.cursorLon > east && view.cursorLat <= north &&
        view.cursorLat > south)
      cursorChart = i;
  }
  grid.cursorChart = cursorChart;
  if (range <= 64 && cursorChart >= 0) {
    const std::string& r = grid.capCharts[cursorChart];
    float north = ToSingle(Val(Mid(r, 8, 5))), west = ToSingle(Val(Mid(r, 14, 5)));
    int cols = static_cast<int>(Val(Mid(r, 20, 2))), rows = static_cast<int>(Val(Mid(r, 23, 2)));
    int cell = 0;
    // Cells are numbered from the north-west corner, eastward and then down: with 12 columns, the
    // second row starts at 13. Each number is placed at its cell's south-east corner.
    for (int row = 1; row <= rows; ++row)
      for (int col = 1; col <= cols; ++col)
        DrawLabel(Xval(west - col / 4.0f), Yval(north - row / 4.0f), Right("  " + Digits(++cell), 3), 1);
  }
}
