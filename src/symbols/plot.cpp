#include "symbols/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/display.h"
#include "core/keys.h"
#include "core/recover.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/position.h"
#include "df/phg.h"
#include "maps/draw.h"
#include "maps/view.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/posit_record.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/symbols.h"
#include "weather/wx_alarm.h"

PlotState plot;

namespace {

// Columns of the position record beyond its named fields: the time of the
// last storing with the blanks on either side (the form AgeInHours reads),
// and where the comment starts after course and speed or a power text.
constexpr Field kStoredTime{posit::kStamp.col - 1, posit::kStamp.len + 2};
constexpr int kCommentCol = 53;

// The symbol is drawn only where the screen arithmetic is sound.
constexpr double kSymbolLimit = 8000;

bool Within(double v) { return std::fabs(v) <= kSymbolLimit; }  // false for NaN

double CosLat() {
  double c = view.cosLat;
  return std::fabs(c) < 1e-6 || !std::isfinite(c) ? 1e-6 : c;
}

// The offset in degrees of a distance (nautical miles) along a course.
void Offset(double course, double distance, double& dLat, double& dLon) {
  double a = (90 - course) / 57.3;
  dLat = std::sin(a) * distance / 60;
  dLon = std::cos(a) / (CosLat() * 60) * distance;
}

// The same offset as pixels on the map from a screen point.
void OffsetPixels(double course, double distance, double& x, double& y) {
  double dLat = 0, dLon = 0;
  Offset(course, distance, dLat, dLon);
  x += dLon * view.pixelsPerDegree * view.xStretch;
  y -= dLat * view.pixelsPerDegree * display.vscale;
}

int FlagColour(char flag) {
  switch (flag) {
    case '@':
    case '!':
    case 'z':
      return 15;
    case '*':
      return 13;
    case '[':
    case '/':
      return 7;
    case '_':
    case '-':
      return 8;
    case '+':
      return 14;
    default:
      return 12;
  }
}

// The fill colour of a DF signal circle by the signal level.
int LevelColour(int level) {
  static constexpr std::string_view kLevels = " 8  1  9  7  3 11  5 13  4 12";
  if (level < 0) return 0;
  return static_cast<int>(Val(Mid(kLevels, 3 * level + 1, 2)));
}

std::string Num(double v) { return NumText(ToSingle(v)); }

}  // namespace

void ResetPlotState() { plot = PlotState{}; }

namespace {

std::string LastLeaderText() {
  return Num(plot.leaderX1) + "," + Num(plot.leaderY1) + "," + Num(plot.leaderX2) + "," +
         Num(plot.leaderY2);
}

constexpr VarEntry kPlotVars[] = {
    {"phgPlot", &plot.phgPlot},
    {"fadeOn", &plot.fadeOn},
    {"fadeOffTime", &plot.fadeOffTime},
    {"dotsOnly", &plot.dotsOnly},
    {"lastLeader", LastLeaderText},  // x1,y1,x2,y2 of the last course line
};

}  // namespace

void RegisterPlotVars() { RegisterVars(kPlotVars); }

void InitSymbolDefaults() {
  // The configuration records the weather pictograms but does not bring
  // them back: every start shows the letters.
  cfg.useWxSymbols = false;
  plot.phgPlot = 0;
  plot.dotsOnly = false;
}

float AgeInHours(std::string_view field) {
  std::string f = PadTo(field, 8);
  const std::string& ts = stamps.timeStamp;
  double now = 24 * Val(Mid(ts, 1, 2)) + Val(Mid(ts, 3, 2)) + Val(Mid(ts, 5, 2)) / 60;
  double then = 24 * Val(Mid(f, 2, 2)) + Val(Mid(f, 4, 2)) + Val(Mid(f, 6, 2)) / 60;
  double zone = std::isfinite(cfg.zoneOffset) ? cfg.zoneOffset : 0;
  char first = f[0], last = f[7];
  // The time of the last storing (a blank on each side) is in the clock's
  // own time; a sender's stamp says its zone.
  if (!(first == ' ' && last == ' ')) {
    if (cfg.utcClock) {
      if (first != 'Z' && last != 'z' && (first == '@' || first == '*' || last == '/')) then -= zone;
    } else if (first == 'Z' || last == 'z') {
      then += zone;
    }
  }
  double hours = now - then;
  if (hours < -59) hours += 744;  // across the end of a month of 31 days
  return static_cast<float>(std::clamp(hours, 0.0, 48.0));
}

void PrintLabel(double x, double y, char sym, float age, float plotState, std::string_view text) {
  const double rh = display.rowHeight;
  if (!(rh < y && y < rh * (display.bottomRow - 1) && 8 < x && x < 616)) return;
  const float range = view.range;
  if ((sym == 'q' && range < 128) || (sym == '?' && range < 8) ||
      ((sym == 'i' || sym == 'c') && range < 512) || sym == ' ')
    return;
  if (keys.commandKey == "J" && age > 2) return;
  if (keys.commandKey == "*" && plotState == 0) return;
  std::string label = Left(RTrim(text), static_cast<int>(RoundInt((616 - x) / 8)));
  if (label.empty()) return;
  Locate(static_cast<int>(RoundInt((y + 1) / rh)), static_cast<int>(RoundInt(x / 8 + 3)));
  Print(label);
}

float DrwUnit(bool erase, const Record& rec, float plotState, std::string_view filter, int level,
              int mode, bool own) {
  const char flag = posit::Type(rec);
  const char sym = posit::Symbol(rec);
  recover.diagText = std::string("In DrwUnit. Sym=") + sym;
  Position pos = TextToPosition(rec);
  const double lat = pos.lat, lon = pos.lon;

  // The colour tells the kind of report and its age.
  int colour = 1;  // the blue mark of a previous position keeps its blue
  float age = 0;
  if (mode != 2) {
    colour = rec.Mid(kCommentCol, 3) == "raw" ? 7 : FlagColour(flag);
    if (mode == 1 && cfg.dxMode) colour = 12;
    if (sym == '_' || sym == 'W') {
      colour = 9;
      WxAlarmCheck(rec, colour);
    }
    for (int col : {posit::kRest.col, kCommentCol}) {
      if (rec.Mid(col, 6) == "WIDE-R") colour = 10;
      else if (rec.Mid(col, 4) == "CZAR") colour = 12;
    }
  }
  if (plot.fadeOn) {
    age = AgeInHours(rec.Mid(kStoredTime));
    if (age > 2 && mode != 2) colour = 8;
  }

  // A station without a position is not drawn, nor one the filter hides.
  if (lat == 0 && lon == 0) return 0;
  bool shown = keys.showAllSymbols || plotState != 0 ||
               (!filter.empty() && SymbolFilter(sym, filter)) || keys.commandKey == "*" ||
               (filter == "DoL" && colour != 8);
  if (!shown) return 0;

  if (erase) {
    colour = 11;
    Line(plot.leaderX1, plot.leaderY1, plot.leaderX2, plot.leaderY2, 0);
  }

  double x = Xval(static_cast<float>(lon)), y = Yval(static_cast<float>(lat));
  PhgFields f = ReadPhgFields(rec, sym);
  double course = f.course, speed = f.speed;
  double symCourse = course, symSpeed = speed, width = 0;
  int symColour = colour;

  if (sym == 'l') {
    // An area object: shape and colour in the hundreds of course and speed,
    // the second point in their remainders.
    long c = IntPart(course), s = IntPart(speed);
    long shape = IntPart(c / 100.0), areaColour = IntPart(s / 100.0);
    double dLon = std::pow(static_cast<double>(s % 100), 2) / 1500;
    double dLat = std::pow(static_cast<double>(c % 100), 2) / 1500;
    symSpeed = Xval(static_cast<float>(shape == 6 ? lon - dLon : lon + dLon));
    symCourse = Yval(static_cast<float>(lat + dLat));
    int brace = InStr(rec.Text(), "{", kCommentCol);
    if (brace > 0) width = Val(rec.Mid(brace + 1, 3)) / view.range * 182;
    symColour = static_cast<int>(10 * areaColour + shape);
  } else if (cfg.deadReckoning && course != 0 && speed != 0 && sym != '_' && sym != 'W' &&
             sym != '?' && colour != 8) {
    recover.diagText = "in DR";
    // A report without its own time is dead-reckoned from when it was
    // stored, not from the start of the month.
    std::string field = rec.Mid(posit::kSenderStamp) == "******" ? rec.Mid(kStoredTime)
                                                               : rec.Mid(posit::kHeader);
    age = AgeInHours(field);
    double distance = std::min(speed * age, 512.0);
    double dLat = 0, dLon = 0;
    Offset(course, distance, dLat, dLon);
    double nx = Xval(static_cast<float>(lon - dLon)), ny = Yval(static_cast<float>(lat + dLat));
    if (!view.tilt3D) {
      Circle(x, y, 3, 15);
      Line(x, y, nx, ny, 7);
    }
    x = nx;
    y = ny;
    if (colour != 1 && colour != 6 && colour != 8 && sym != '@') colour = 11;
    symColour = colour;
    recover.diagText = "end DR";
  }

  if (view.tilt3D) {
    Perspective(x, y);
    int alt = InStr(rec.Text(), "/A=", posit::kRest.col);
    if (alt > 0 && alt <= rec.Length() - 7) {
      // The altitude against the scale at the right: 0 ft at y = 292.
      double h = std::max(0.0, Val(rec.Mid(alt + 3, 6)) - cfg.avgGroundFeet);
      double u = h / (10000.0 * view.range) * 292 * display.vscale * 2;
      double top = 292 * display.vscale - u;
      Line(x, y, x, top, 7);
      Circle(x, y, 3, 15);
      y = top;
    } else if (y < 238 * display.vscale) {
      return 0;  // beyond the horizon
    }
  }

  if (sym == '@' && colour != 8) {
    recover.diagText = "IN hcane";
    std::string cls = rec.Mid(kCommentCol, 2);
    if (cls == "TD") colour = 9;
    else if (cls == "TS") colour = 14;
    else if (cls == "HC") colour = 12;
    symColour = colour;
    int out = InStr(rec.Text(), "out", 56);
    if (out > 0) {
      double r1 = Val(rec.Mid(out + 3, 2)) * view.pixelsPerDegree / 51;
      double r2 = Val(rec.Mid(out + 6, 3)) * view.pixelsPerDegree / 51;
      if (r1 < 6000 && r2 < 6000) {
        Circle(x, y, r1, 12);
        Circle(x, y, r2, 14);
      }
    }
  }

  if (plot.phgPlot != 2 && Within(symCourse) && Within(symSpeed) && Within(x) && Within(y))
    DrawSymbol(plot.dotsOnly ? '/' : sym, symCourse, symSpeed, x, y, symColour, width);

  // The own DF station's bearing is relative to the vehicle's heading.
  if (sym == '\\' && own) course = nmea.ownHeading;

  recover.diagText = "in leaders";
  double ex = x, ey = y;
  if (course != 0 && colour != 8 && mapDraw.showHeadings) {
    double length = std::log(std::max(speed, 0.0) + 2) * 9;
    double a = (90 - course) / 57.3;
    ex = x + std::cos(a) * length / CosLat();
    ey = y - std::sin(a) * length * display.vscale;
    if (sym != ' ' && sym != 'l') Line(x, y, ex, ey, colour == 1 ? 8 : 15);
  }
  plot.leaderX1 = x;
  plot.leaderY1 = y;
  plot.leaderX2 = ex;
  plot.leaderY2 = ey;

  if (sym == '\\') {
    double bearing = Val(f.bearingText), quality = Val(f.qualityText);
    if (bearing > 0 && quality >= 1 && mapDraw.showHeadings) {
      // The last digit is the quality (0 to 8): poor bearings are dashed.
      long s = IntPart(quality) % 10;
      uint16_t pattern = s >= 8 ? kSolid : static_cast<uint16_t>((1u << (2 * s)) - 1);
      double bx = x, by = y;
      OffsetPixels(bearing, std::min(8.0 * view.range, 512.0), bx, by);
      Line(x, y, bx, by, 14, pattern);
    }
  }

  recover.diagText = "going to do calls";
  if (mapDraw.showCalls && colour != 6 && colour != 8) {
    if (sym == 'm') {
      // A milepost shows its number, on its sign.
      if (view.range <= 32) {
        int open = InStr(rec.Text(), "{"), close = open > 0 ? InStr(rec.Text(), "}", open) : 0;
        std::string label = close > open ? rec.Mid(open + 1, close - open - 1) : "";
        PrintLabel(x - 16, y, sym, age, plotState, label);
      }
    } else {
      PrintLabel(x, y, sym, age, plotState, posit::Call(rec));
    }
  }

  float phgRange = 0;
  if (plot.phgPlot != 0) {
    const std::string& t = f.phgText;
    bool dfs = Left(t, 3) == "DFS";
    double p = Val(Mid(t, 4, 1)), h = Val(Mid(t, 5, 1)), g = Val(Mid(t, 6, 1)), d = Val(Mid(t, 7, 1));
    double power = p * p;
    if (power < 1) power = 0.8;
    if (dfs) power = plot.phgPlot != 2 ? 10 : 10 / power;
    double height = 10 * std::pow(2.0, h), gain = std::pow(10.0, g / 10);
    double direction = std::min(d * 45, 360.0);
    double range = std::sqrt(2 * height * std::sqrt(power * gain / 20));
    recover.diagText = "HGDR=" + Num(height) + Num(gain) + Num(direction) + Num(range);
    double cx = x, cy = y;
    if (direction != 0) OffsetPixels(direction, range / 3, cx, cy);
    double radius = range * view.pixelsPerDegree / 51;
    if (plot.phgPlot != 2) {
      if (!(dfs && plot.phgPlot == 3)) Circle(cx, cy, radius, colour);
    } else {
      int fill = LevelColour(level);
      Circle(cx, cy, radius, fill);
      Paint(cx, cy, fill);
    }
    phgRange = ToSingle(range);
  }
  recover.diagText = "Finished DrwUnit";
  return phgRange;
}

void DrwUnit(int index, int mode, bool erase) {
  if (index < 0 || index >= static_cast<int>(tables.positTable.size()) ||
      index >= static_cast<int>(tables.plotState.size()))
    return;
  DrwUnit(erase, tables.positTable[index], tables.plotState[index], keys.symbolSelection, 0, mode,
          index == 0);
}

void PlotAllStations() {
  int last = std::min(tables.positCount, static_cast<int>(tables.positTable.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    recover.dumpPositIndex = i;
    DrwUnit(false, tables.positTable[i], tables.plotState[i], keys.symbolSelection, 0, 0, i == 0);
  }
}

void ShowFilterNotice(std::string_view filter) {
  if (filter.empty()) return;
  Locate(1, 18);
  if (filter == "DoL") Print("ONLY LATEST  (within 2 hrs)");
  else if (filter == "DoM") Print("    ONLY Mobile Symbols    ");
  else if (filter == "DoW") Print("    ONLY WEATHER Symbols   ");
  else Print("Displaying Just     Symbols");
  if (filter.size() == 1) DrawSymbol(filter[0], 0, 0, 276, 8, 15);
  Box(132, 0, 356, display.rowHeight, 14);
}
