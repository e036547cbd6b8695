// Map drawing: the map page, the map commands and the FEATURES menu.
#include "core/seams.h"
#include "maps/draw.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "core/loop_state.h"
#include "core/recover.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "core/vars.h"
#include "df/df_unit.h"
#include "maps/maplist.h"
#include "maps/view.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/commands.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"
#include "symbols/symbols.h"

// Draws the map page and handles the commands that change it. RedrawMap picks a map for the view
// unless a slot is locked, then ShowMap limits the range and has PltLines draw labels, vectors,
// scale and borders before cursor and stations go on top. The feature switches, the locked slot
// and redrawMode live in this shared state; redrawMode holds for a single drawing, since PltLines
// sets it back to 0. A key pressed during the vectors cuts them short and also skips the stations.
MapDrawState mapDraw;

namespace {

int Rows() { return display.bottomRow; }

// Map points far off the screen are cut to a margin around it before they
// reach the line drawing, which only takes coordinates within +-31000;
// cutting here keeps each line's direction.
constexpr double kClipLeft = -1000, kClipTop = -1000, kClipRight = 1640, kClipBottom = 1350;

// Liang-Barsky clipping: the segment is start + t * (dx, dy), and t0 to t1 is the part inside the
// margin. From (-3000, 100) to (1000, 100) the left edge gives r = -2000 / -4000 = 0.5, so the
// line starts at (-1000, 100). A segment wholly outside returns false with its ends unchanged.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2) {
  double t0 = 0, t1 = 1;
  double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - kClipLeft, kClipRight - x1, y1 - kClipTop, kClipBottom - y1};
  for (int k = 0; k < 4; ++k) {
    // Parallel to this edge: there is no crossing to divide for, so the segment is either outside
    // for its whole length or not limited by this edge.
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    double r = q[k] / p[k];
    // A negative p means the line enters across this edge, which can only raise t0; a positive one
    // means it leaves, which can only lower t1. Once the two would pass each other nothing is left
    // inside.
    if (p[k] < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
  double bx = x1 + t1 * dx, by = y1 + t1 * dy;
  x1 = ax;
  y1 = ay;
  x2 = bx;
  y2 = by;
  return true;
}

bool OnClipArea(double x, double y) {
  return x >= kClipLeft && x <= kClipRight && y >= kClipTop && y <= kClipBottom;
}

// The segment colour as drawn, and whether the segment is drawn at all.
int SegmentColour(int colour, bool& visible) {
  visible = true;
  bool road = colour == 4 || colour == 7 || colour == 12;
  if (road && !mapDraw.showRoads) visible = false;
  if (colour == 3 && !mapDraw.showWater) visible = false;
  if (colour == 6 && !mapDraw.showBorders) visible = false;
  // Bright colours drop by 8, so 14 becomes 6. The hiding tests above have already run on the
  // original colour, so a dimmed 14 is not hidden along with the borders of colour 6.
  if (colour > 8 && !road && colour != 3 && colour != 6 &&
      (mapDraw.dimColours || mapDraw.bordersMode))
    colour -= 8;
  return colour;
}

// The slot's vectors; a key pressed meanwhile stops them and is kept.
void DrawVectors(MapSlot& s) {
  // Divides by mapExtent, which PltLines has checked to be above zero.
  double ky = view.pixelsPerDegree / s.mapExtent;
  double kx = ky * view.xStretch;
  double x0 = Xval(s.lon), y0 = Yval(s.lat);
  bool tilt = view.tilt3D;
  auto screenPoint = [&](const MapPoint& p, double& x, double& y) {
    x = kx * p.x + x0;
    y = ky * p.y + y0;
    if (tilt) Perspective(x, y);
  };
  bool visible = false;
  int colour = 15;
  uint16_t pattern = kSolid;
  double cx = 0, cy = 0;
  // Points are stored from index 1.
  const int n = std::min(s.pointCount, kMaxPoints);
  for (int i = 1; i <= n; ++i) {
    const MapPoint& p = s.points[i];
    // A point with x = 0 is a header whose y is the colour, and the point after it starts a new
    // line. So (0, 4), (120, 80), (130, 90) draws one segment in colour 4.
    if (p.x == 0) {
      // A header with no point after it starts nothing.
      if (i + 1 > n || s.points[i + 1].x == 0) continue;
      colour = SegmentColour(std::clamp<int>(p.y, 0, 15), visible);
      ++i;
      screenPoint(s.points[i], cx, cy);
      if (OnClipArea(cx, cy)) SetPixel(cx, cy, colour);
      pattern = colour == 8 ? 0x00FF : kSolid;
      // Keys are looked for only where a line starts, so a line once begun is finished. ShowMap
      // sees the pending key and leaves out the stations.
      if (KeyWaiting()) {
        loop.pendingKey = ReadKey();
        return;
      }
      continue;
    }
    double x, y;
    screenPoint(p, x, y);
    if (visible) {
      // Clips copies, because cx and cy must keep the true point. Starting the next segment from a
      // clipped end would bend it.
      double ax = cx, ay = cy, bx = x, by = y;
      if (ClipSegment(ax, ay, bx, by)) Line(ax, ay, bx, by, colour, pattern);
    }
    cx = x;
    cy = y;
  }
}

// A locked slot takes precedence over the current one. An index out of range comes back as -1,
// which the callers take as no map.
int SlotDrawn() {
  int slot = mapDraw.lockedSlot >= 0 ? mapDraw.lockedSlot : maps.currentSlot;
  return slot >= 0 && slot < kSlotCount ? slot : -1;
}

void SetTextColours() {
  if (mapDraw.tint) Colour(8, 15);
  else Colour(15, 0);
}

}  // namespace

void ResetMapDraw() { mapDraw = MapDrawState{}; }

constexpr VarEntry kMapDrawVars[] = {
    {"showAll", &mapDraw.showAll},
    {"showBorders", &mapDraw.showBorders},
    {"showCalls", &mapDraw.showCalls},
    {"dimColours", &mapDraw.dimColours},
    {"showHeadings", &mapDraw.showHeadings},
    {"showLabels", &mapDraw.showLabels},
    {"showRoads", &mapDraw.showRoads},
    {"showWater", &mapDraw.showWater},
    {"tint", &mapDraw.tint},
    {"mapPageValid", &mapDraw.mapPageValid},
    {"bordersRange", &mapDraw.bordersRange},
    {"bordersMode", &mapDraw.bordersMode},
    {"hierarchy", &mapDraw.hierarchy},
    {"redrawMode", &mapDraw.redrawMode},
    {"lockedSlot", &mapDraw.lockedSlot},
};

void RegisterMapDrawVars() {
  RegisterVars(kMapDrawVars);
}

void RedrawMap() {
  keys.screenMode = screens::kMap;
  mapDraw.mapPageValid = true;
  // 57.296 turns degrees into radians. ChooseMap takes the result, so it is worked out first;
  // MapBrdrs uses it later for the width of its boxes.
  view.cosLat = std::cos(view.viewLat / 57.296f);
  if (mapDraw.lockedSlot < 0) ChooseMap(view.viewLat, view.viewLon, view.range, view.cosLat);
  ShowMap();
}

// Draws currentMap without choosing a map, which is what AltMap and Overlay need after swapping
// the two maps.
void ShowMap() {
  keys.screenMode = screens::kMap;
  int slot = ObtainSlot(maps.currentMap);
  (void)slot;
  // The range limits; a map of 2400 or more (a chart-like map) may be
  // zoomed in further.
  float extent = maps.entries[std::clamp(maps.currentMap, 1, kMaxMaps)].mapExtent;
  if (!(view.range <= 8192)) view.range = 8192;  // NaN too
  if (view.range < 0.125f && extent < 2400) view.range = 0.125f;
  if (view.range < 0.03125f) view.range = 0.03125f;
  // Keeps bordersRange at no less than half the view: at a range of 64, a value of 10 becomes 32.
  if (2 * mapDraw.bordersRange < view.range) mapDraw.bordersRange = view.range / 2;

  PltLines();

  // The cursor goes back to the centre of the view at each drawing.
  view.cursorLat = view.viewLat;
  view.cursorLon = view.viewLon;
  PlotCur();
  if (df.plotOn) PlotDfs(df.plotMode);
  if (loop.pendingKey.empty()) PlotAllStations();
  // The displays of other screens that stand over the map, in this order.
  if (tables.hookedIndex >= 0) ShowHooked(tables.hookedIndex);
  if (seams.afterMapDrawn) seams.afterMapDrawn(maps.mapListIsDefault);
  if (!keys.showAllSymbols) ShowFilterNotice(keys.symbolSelection);
  if (view.tilt3D) AltitudeScale();
}

void PltLines() {
  recover.diagText = "in PltLines";
  // Any other redrawMode draws over what is on the page; Overlay relies on this.
  if (mapDraw.redrawMode == 0) {
    // With two pages, page 1 is cleared while the shown page stays in view, and only then is page
    // 1 brought up.
    if (display.twoPages == 1) {
      SetPages(1, display.shownPage);
      ClearPage();
      SetPages(1, 1);
      display.shownPage = 1;
    } else {
      ClearPage();
    }
    ForgetCursor();
    view.cursorX = view.cursorY = 0;
  }
  SetTextColours();
  int slot = SlotDrawn();
  ViewScales();
  MapSlot* s = slot >= 0 ? &maps.slots[slot] : nullptr;
  PrintAt(1, 54, "  Drawing  " + (s ? s->mapFileName : std::string(kMapNameLength, ' ')));

  // Labels come before the vectors, so a key that stops the vectors still leaves the labels in
  // place.
  DrawMapLabels();
  StampOwnRecord();

  // Vectors are left out when the view is too close for the map: an extent of 10 needs a range of
  // at least 32. The test for zero must stand before the division.
  if (s && mapDraw.showAll && mapDraw.redrawMode != 1 && s->mapExtent > 0 &&
      320 / s->mapExtent <= view.range)
    DrawVectors(*s);
  if (s) s->useCount += 1;
  mapDraw.redrawMode = 0;

  if (!s && !maps.notice.empty()) {
    // No map at hand: say why where the map would be.
    int col = std::max(1, 41 - static_cast<int>(maps.notice.size()) / 2);
    // Centres the notice: 40 characters start at column 41 - 20 = 21. A longer one starts no
    // further left than column 1 and is cut at 80.
    PrintAt(RoundInt(0.48 * Rows()), col, Left(maps.notice, 80));
  }

  int rows = Rows();
  double rh = display.rowHeight;
  PrintAt(rows, 16, "|<--" + Left(NumText(view.range), 5) + " Statute Mi -->");
  PrintAt(rows, 40, "|");
  // Column 16 starts at x = 15 * 8 = 120 and column 40 ends just before 320, so this thin box runs
  // along the range text.
  Box(120, 348 * display.vscale, 320, 349 * display.vscale, 14);

  ShowFeaturesOff();
  ShowAllBorders();

  // Half the count serves as the percentage, so 200 reads as full and 150 as 75.
  PrintAt(rows, 54, "Track Memory is" + NumText(static_cast<float>(tables.trackCount / 2)) + " % full.");
  Box(416, (rows - 1) * rh, 639, rows * rh - 1, 4);
  if (mapDraw.lockedSlot >= 0) Box(1, 1, 639, (rows - 1) * rh, 15);
  recover.diagText = "finished PltLines";
}

void DrawMapLabels() {
  if (!mapDraw.showLabels) return;
  int slot = SlotDrawn();
  if (slot < 0) return;
  const MapSlot& s = maps.slots[slot];
  const int n = std::min(s.labelCount, kMaxLabels);
  for (int i = 1; i <= n; ++i) {
    const MapLabel& label = s.labels[i];
    // A label shows only up to its own maxRange; written this way round, the test also skips a
    // NaN.
    if (!(label.maxRange >= view.range)) continue;
    double x = Xval(label.lon), y = Yval(label.lat);
    if (view.tilt3D) {
      Perspective(x, y);
      // In the tilted view, labels that land above this height are left out.
      if (y < 238 * display.vscale) continue;
    }
    DrawLabel(x, y, RTrim(label.text), 0);
  }
}

void DrawLabel(double x, double y, std::string_view text, int rowOffset) {
  std::string t(text);
  if (!t.empty() && t[0] == '$') {
    // A label with a symbol: "$", the symbol code, its parameter (a digit,
    // or a letter for 10 and up: the symbol's colour), the text.
    if (t.size() >= 3) {
      unsigned char p = static_cast<unsigned char>(t[2]);
      // '7' gives 7, and 'A' (65) gives 10.
      int n = std::isdigit(p) ? p - '0' : p - 55;
      DrawSymbol(t[1], 0, 0, x, y, n, 0);
    }
    // The text starts at the fourth character: "$>7Depot" draws symbol > with parameter 7 and then
    // "Depot".
    t = Mid(t, 4);
  }
  double rh = display.rowHeight;
  int len = static_cast<int>(t.size());
  // Text stands to the left of the point: 5 characters at x = 96 start at column 12 - 5 = 7. The
  // limits keep the column at 1 or more, and the row too even with a rowOffset of 1. Text that
  // does not fit is dropped, though its symbol has been drawn by then.
  if (2 * rh < y && y < rh * (Rows() - 1) && 8.0 * len + 8 < x && x < 632)
    PrintAt(RoundInt(y / rh - rowOffset), RoundInt(x / 8 - len), t);
}

void ShowFeaturesOff() {
  std::string off;
  if (!mapDraw.showAll) off += "A ";
  if (!mapDraw.showBorders) off += "B ";
  if (!mapDraw.showCalls) off += "C ";
  if (!mapDraw.showHeadings) off += "H ";
  if (!mapDraw.showLabels) off += "L ";
  if (!mapDraw.showRoads) off += "R ";
  if (!mapDraw.showWater) off += "W ";
  if (off.empty()) return;
  PrintAt(1, 18, " Features OFF = " + off);
  Box(136, 0, 384, display.rowHeight - 1, 14);
}

// Returns 0 when no letter was given, 2 when calls or headings were just switched on, 3 when
// labels were, and 1 for anything else, unknown letters included.
int FeaturesMenu() {
  std::string letter = MenuPrompt("FEATURES: All, Borders, Calls, Dim, Headings, Labels, Roads, Water, Tint");
  PrintAt(1, 18, Spaces(32));
  PrintAt(Rows(), 1, Spaces(80));
  if (letter.empty()) return 0;
  int level = 1;
  switch (letter[0]) {
    case 'A':
      mapDraw.showAll = !mapDraw.showAll;
      if (mapDraw.showAll) {
        mapDraw.showBorders = mapDraw.showCalls = mapDraw.showHeadings = mapDraw.showLabels =
            mapDraw.showRoads = mapDraw.showWater = true;
        mapDraw.dimColours = false;
      } else {
        // Not the mirror of switching on: borders, calls and headings keep their state.
        mapDraw.showLabels = mapDraw.showRoads = mapDraw.showWater = false;
      }
      break;
    case 'B': mapDraw.showBorders = !mapDraw.showBorders; break;
    case 'C':
      mapDraw.showCalls = !mapDraw.showCalls;
      if (mapDraw.showCalls) level = 2;
      break;
    case 'D': mapDraw.dimColours = !mapDraw.dimColours; break;
    case 'H':
      mapDraw.showHeadings = !mapDraw.showHeadings;
      if (mapDraw.showHeadings) level = 2;
      break;
    case 'L':
      mapDraw.showLabels = !mapDraw.showLabels;
      if (mapDraw.showLabels) level = 3;
      break;
    case 'R': mapDraw.showRoads = !mapDraw.showRoads; break;
    case 'W': mapDraw.showWater = !mapDraw.showWater; break;
    case 'T':
      if (display.displayKind != "CGA") mapDraw.tint = !mapDraw.tint;
      SetTextColours();
      break;
    default: break;
  }
  return level;
}

void ShowAllBorders() {
  // Filled boxes go down first, so that the outlines and names of the second pass are not painted
  // over.
  if (mapDraw.hierarchy)
    for (int i = 1; i <= maps.mapCount; ++i) MapBrdrs(i, true);
  for (int i = 1; i <= maps.mapCount; ++i) MapBrdrs(i, false);
  BordersPrompt();
}

void MapBrdrs(int entry, bool filledPass) {
  if (entry < 1 || entry > maps.mapCount) return;
  recover.diagText = "in MapBrdrs";
  const MapListEntry& e = maps.entries[entry];
  float range = view.range;
  double x = Xval(e.lon), y = Yval(e.lat);
  // A small cross marks the centre of maps near the present scale, with borders mode on or off. At
  // a range of 64 these are extents between 32 and 128, both ends excluded.
  if (range / 2 < e.mapExtent && e.mapExtent < 2 * range) {
    double px = x, py = y;
    if (view.tilt3D) Perspective(px, py);
    int c = e.mapExtent >= range ? 14 : 15;
    Line(px - 3, py, px + 3, py, c);
    Line(px, py - 3, px, py + 3, c);
  }
  if (mapDraw.bordersMode) {
    if (mapDraw.bordersRange < 1) mapDraw.bordersRange = 1;
    // Comes after the lower limit and so wins over it: at a range of 1 the result is 0.5.
    if (mapDraw.bordersRange > range / 2) mapDraw.bordersRange = range / 2;
    double vs = display.vscale;
    double dy = e.mapExtent * view.pixelsPerDegree * vs / 60;
    // Takes vscale out of dy, goes from 400 rows to 640 columns and narrows by latitude. With dy =
    // 100, vscale 1 and cosLat 0.5 this gives 80.
    double dx = dy / (vs * 400) * 640 * view.cosLat;
    int colour = 8;
    // One colour for each doubling of the extent: 64 gives 6 + 8 = 14, 128 gives 15, and 256 gives
    // 16, which wraps to 9. The small addend keeps an exact power of two from being floored to the
    // step below.
    if (e.mapExtent > 0) colour = static_cast<int>(std::floor(std::log2(e.mapExtent) + 0.00001)) + 8;
    if (colour < 8) colour = 8;
    if (colour > 15) colour -= 7;
    colour = std::clamp(colour, 0, 15);
    if (e.mapExtent > mapDraw.bordersRange) {
      // Extents of 4096 and more are only outlined, even in the filled pass.
      if (filledPass && e.mapExtent < 4096) {
        FilledBox(x - dx, y - dy, x + dx, y + dy, colour);
      } else {
        Box(x - dx, y - dy, x + dx, y + dy, e.mapExtent > 4 * mapDraw.bordersRange ? 0 : colour);
      }
      // Names appear only for maps larger than a quarter of the range, one row above the lower
      // right corner of the box.
      if (e.mapExtent > range / 4) DrawLabel(x + dx, y + dy, RTrim(e.mapFileName), 1);
    }
  }
  recover.diagText = "finished MapBrdrs";
}

void BordersPrompt() {
  if (!mapDraw.bordersMode) return;
  int rows = Rows();
  // The prompt prints "MAPLIST." itself, so the first eight characters of the name are skipped.
  PrintAt(rows - 1, 1,
          " Showing BORDERS of all MAPS in  MAPLIST." + Mid(cfg.mapListName, 9) +
              "  file with ranges of about" + NumText(std::floor(mapDraw.bordersRange)) + " mi.");
  PrintAt(rows, 1, " Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.");
  Box(0, (rows - 2) * display.rowHeight, 639, rows * display.rowHeight - 1, 14);
}

void AltMap() {
  // A second call swaps the maps back. ShowMap is called rather than RedrawMap, which would have
  // ChooseMap pick a map again.
  std::swap(maps.currentMap, maps.alternateMap);
  keys.showAllSymbols = true;
  ShowMap();
}

void Overlay() {
  std::swap(maps.currentMap, maps.alternateMap);
  // Neither 0, which would clear the page, nor 1, which would leave out the vectors, so this map
  // is drawn over the other.
  mapDraw.redrawMode = 99;
  ShowMap();
}

void ShowBorders(bool hierarchy) {
  mapDraw.bordersMode = true;
  mapDraw.hierarchy = hierarchy;
  ShowAllBorders();
}

void ToggleLock() {
  if (mapDraw.lockedSlot < 0) {
    // A negative lockedSlot means unlocked, so a currentSlot of -1 has to become 0 for the lock to
    // take hold.
    mapDraw.lockedSlot = std::max(0, maps.currentSlot);
    Box(1, 1, 639, 336 * display.vscale, 15);
  } else {
    mapDraw.lockedSlot = -1;
    // Drawing the same frame in colour 0 takes it off without redrawing the map.
    Box(1, 1, 639, 336 * display.vscale, 0);
  }
}

void WhichMap() {
  int slot = SlotDrawn();
  // With no map, blanks of full name length wipe out the name printed before.
  PrintAt(1, 54, "  Drawing  " + (slot >= 0 ? maps.slots[slot].mapFileName
                                              : std::string(kMapNameLength, ' ')));
}
