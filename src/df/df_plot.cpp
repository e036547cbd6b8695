// The DF plots: every station that reported a signal strength, as a filled
// circle coloured by the strength, weakest drawn first so that the strong
// reports stay on top; and the fade points of each pass with the lines that
// locate the transmitter between them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/keys.h"
#include "decode/position.h"
#include "df/df_unit.h"
#include "maps/view.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "symbols/plot.h"

void PlotDfs(int mode) {
  std::vector<int> strengths;
  if (mode != 0)
    for (int b = 1; b <= 9; ++b) strengths.push_back(b);
  if (mode != 1) strengths.push_back(0);
  plot.phgPlot = 2;
  int last = std::min(tables.positCount, static_cast<int>(tables.positTable.size()) - 1);
  for (int b : strengths) {
    for (int i = 0; i <= last; ++i) {
      const Record& r = tables.positTable[i];
      if (r.Mid(45, 3) != "DFS" || Val(r.Mid(48, 1)) != b) continue;
      Record copy = r;
      DrwUnit(false, copy, tables.plotState[i], keys.symbolSelection, b, 0, i == 0);
      tables.positTable[i] = copy;
    }
  }
  // The power circles drawn after this leave the signal reports out.
  plot.phgPlot = 3;
}

namespace {

constexpr int kFadeCircle = 8;          // pixels
constexpr double kBisectorHalf = 200;   // pixels either way of the midpoint
constexpr uint16_t kBisectorDash = 0x0FF0;

bool IsFadePoint(const Record& r) { return r.At(1) == '(' && r.At(5) == ')'; }

struct ScreenPoint {
  double x, y;
};

ScreenPoint Place(const Record& r) {
  Position p = TextToPosition(r);
  return {Xval(p.lon), Yval(p.lat)};
}

}  // namespace

void PlotFadePoints() {
  int last = std::min(tables.positCount, static_cast<int>(tables.positTable.size()) - 1);
  // Near a pole the map has no width to speak of; keep the division finite.
  double cosLat = std::fabs(view.cosLat) < 1e-6 ? 1e-6 : view.cosLat;
  int points = 0;
  for (int i = 1; i <= last; ++i) {
    const Record& a = tables.positTable[i];
    if (!IsFadePoint(a)) continue;
    ++points;
    ScreenPoint p1 = Place(a);
    Circle(p1.x, p1.y, kFadeCircle, 15);
    for (int j = i + 1; j <= last; ++j) {
      const Record& b = tables.positTable[j];
      // Same call suffix and pass letter: two fades of one pass, so the
      // transmitter stands on the perpendicular through their midpoint.
      if (b.Mid(1, 6) != a.Mid(1, 6)) continue;
      ScreenPoint p2 = Place(b);
      Line(p1.x, p1.y, p2.x, p2.y, 9);
      double dx = p2.x - p1.x;
      if (dx == 0) dx = 0.001;
      double dy = p2.y - p1.y;
      double mx = p1.x + dx / 2, my = p1.y + dy / 2;
      double angle = std::atan(dy / (dx * cosLat)) - 1.5707;
      double ox = std::cos(angle) * kBisectorHalf / cosLat, oy = std::sin(angle) * kBisectorHalf;
      Line(mx, my, mx + ox, my + oy, 15, kBisectorDash);
      Line(mx, my, mx - ox, my - oy, 15, kBisectorDash);
    }
  }
  // An empty map would leave the operator wondering whether the plot ran.
  if (points == 0) ShowNotice("No fade points yet", 12);
}
