#include "mapgen/mapgen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <tuple>

namespace mapgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Width-to-height ratio of a screen pixel: x pixels per degree of longitude
// are this times the cosine of the latitude times the y pixels per degree.
constexpr double kXStretch = 1.3714286;

double Cos(double latDeg) { return std::cos(latDeg * kPi / 180); }

// Pixels at a range, around a centre, as the map screen draws them.
struct Plane {
  double latC, lonC, cosC, ppd;
  Plane(double lat, double lon, double range)
      : latC(lat), lonC(lon), cosC(std::max(Cos(lat), 0.05)), ppd(10000 / range) {}
  double X(double lonE) const { return (lonE - lonC) * cosC * kXStretch * ppd; }
  double Y(double lat) const { return (latC - lat) * ppd; }
};

// The longitude put within half a turn of a reference, so a box across the
// date line sees its points on one side.
double NearLon(double lonE, double ref) {
  while (lonE < ref - 180) lonE += 360;
  while (lonE >= ref + 180) lonE -= 360;
  return lonE;
}

// Liang-Barsky: the part of the segment a-b inside the box, as fractions.
bool ClipSegment(const Box& b, const GeoPoint& a, const GeoPoint& c, double& t0, double& t1) {
  double dx = c.lonE - a.lonE, dy = c.lat - a.lat;
  t0 = 0, t1 = 1;
  auto edge = [&](double p, double q) {
    if (p == 0) return q >= 0;
    double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  return edge(-dx, a.lonE - b.west) && edge(dx, b.east - a.lonE) && edge(-dy, a.lat - b.south) &&
         edge(dy, b.north - a.lat);
}

GeoPoint Lerp(const GeoPoint& a, const GeoPoint& c, double t) {
  return {a.lat + (c.lat - a.lat) * t, a.lonE + (c.lonE - a.lonE) * t};
}

bool Inside(const Box& b, const GeoPoint& p) {
  return p.lat >= b.south && p.lat <= b.north && p.lonE >= b.west && p.lonE <= b.east;
}

// The pieces of the lines that lie in the box; a line that leaves the box
// and comes back becomes two pieces, and a jump across the date line ends
// a piece.
std::vector<Line> ClipLines(const std::vector<Line>& lines, const Box& box) {
  double ref = (box.west + box.east) / 2;
  std::vector<Line> out;
  for (const Line& line : lines) {
    Line piece{line.colour, {}};
    auto flush = [&] {
      if (piece.pts.size() >= 2) out.push_back(piece);
      piece.pts.clear();
    };
    GeoPoint prev{};
    for (size_t i = 0; i < line.pts.size(); ++i) {
      GeoPoint p{line.pts[i].lat, NearLon(line.pts[i].lonE, ref)};
      if (i == 0) {
        if (Inside(box, p)) piece.pts.push_back(p);
        prev = p;
        continue;
      }
      if (std::fabs(p.lonE - prev.lonE) > 180) {
        flush();
        if (Inside(box, p)) piece.pts.push_back(p);
        prev = p;
        continue;
      }
      double t0, t1;
      if (ClipSegment(box, prev, p, t0, t1)) {
        GeoPoint a = Lerp(prev, p, t0), c = Lerp(prev, p, t1);
        if (t0 > 0 || piece.pts.empty()) {
          flush();
          piece.pts.push_back(a);
        }
        piece.pts.push_back(c);
        if (t1 < 1) flush();
      } else {
        flush();
      }
      prev = p;
    }
    flush();
  }
  return out;
}

// Joins pieces of one colour that meet end to end (the sources cut their
// lines at tile edges), so a coastline is one line for the simplification.
std::vector<Line> JoinLines(std::vector<Line> lines) {
  using Key = std::tuple<long long, long long, int>;
  auto key = [](const GeoPoint& p, int colour) {
    return Key{std::llround(p.lat * 1e7), std::llround(p.lonE * 1e7), colour};
  };
  std::multimap<Key, size_t> ends;  // either end of each piece
  for (size_t i = 0; i < lines.size(); ++i) {
    ends.emplace(key(lines[i].pts.front(), lines[i].colour), i);
    ends.emplace(key(lines[i].pts.back(), lines[i].colour), i);
  }
  std::vector<bool> used(lines.size(), false);
  auto take = [&](const GeoPoint& at, int colour, size_t self) -> long {
    auto [lo, hi] = ends.equal_range(key(at, colour));
    for (auto it = lo; it != hi; ++it)
      if (!used[it->second] && it->second != self) return static_cast<long>(it->second);
    return -1;
  };
  std::vector<Line> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    Line cur = lines[i];
    for (int side = 0; side < 2; ++side) {
      for (;;) {
        if (cur.pts.front().lat == cur.pts.back().lat && cur.pts.front().lonE == cur.pts.back().lonE &&
            cur.pts.size() > 2)
          break;  // a closed ring
        long j = take(cur.pts.back(), cur.colour, i);
        if (j < 0) break;
        used[j] = true;
        std::vector<GeoPoint> next = lines[j].pts;
        if (key(next.front(), cur.colour) != key(cur.pts.back(), cur.colour))
          std::reverse(next.begin(), next.end());
        cur.pts.insert(cur.pts.end(), next.begin() + 1, next.end());
      }
      std::reverse(cur.pts.begin(), cur.pts.end());
    }
    out.push_back(std::move(cur));
  }
  return out;
}

// Draw order: water first, then county lines, borders on top of them, the
// coast last so that it is never broken by a river mouth.
int DrawRank(int colour) {
  switch (colour) {
    case kWaterColour: return 0;
    case kCountyColour: return 1;
    case kRoadColour: case 7: case 12: return 2;
    case kBorderColour: return 3;
    default: return 4;
  }
}

struct Prepared {
  Line line;
  std::vector<double> x, y, sig, weight;
  bool closed = false;
  double size = 0;  // larger side of its box, in pixels at the finest range
  double area = 0;  // of a closed ring, in square pixels at the finest range
};

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b);
}

std::string Num(double v, const char* fmt = "%.4f") {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

}  // namespace

Box DrawnArea(double lat, double lonE, double extent) {
  // The list gives a map to views within extent - range of its centre; the
  // screen shows 1.4 ranges each side and 1.05 up and down, so the drawn area
  // reaches 1.5 and 1.1 extents.
  double halfLat = 1.1 * extent / 60;
  double halfLon = 1.5 * extent / (60 * std::max(Cos(lat), 0.15));
  Box b;
  b.south = std::max(lat - halfLat, -89.0);
  b.north = std::min(lat + halfLat, 89.0);
  if (halfLon >= 180) {
    b.west = -180;
    b.east = 180;
  } else {
    b.west = lonE - halfLon;
    b.east = lonE + halfLon;
  }
  return b;
}

double FinestRange(double extent) {
  double r = std::pow(2.0, std::floor(std::log2(std::max(extent, 1.0) / 2) + 1e-9));
  return std::max(r, 0.125);
}

MapPlan PlanAround(const std::string& file, const std::string& title, double lat, double lonE,
                   double extent) {
  MapPlan m;
  m.file = file;
  m.title = title;
  m.lat = lat;
  m.lonE = lonE;
  m.extent = extent;
  m.area = DrawnArea(lat, lonE, extent);
  m.finestRange = FinestRange(extent);
  return m;
}

std::string LabelText(const std::string& name) {
  // Shortened one at a time, only as far as needed to fit.
  static const std::pair<const char*, const char*> kShort[] = {
      {"Saint ", "St "},   {"Sainte ", "Ste "},  {"Fort ", "Ft "},       {"Mount ", "Mt "},
      {" City", ""},       {" Beach", " Bch"},   {" Heights", " Hts"},   {" Springs", " Spgs"},
      {" Township", " Twp"}, {"North ", "N "},   {"South ", "S "},       {"East ", "E "},
      {"West ", "W "},     {"Port ", "Pt "},     {"Point ", "Pt "},      {"Lake ", "L "}};
  std::string s = name;
  for (char& c : s)
    if (c == ',' || static_cast<unsigned char>(c) < 32) c = ' ';
  s = Trimmed(s);
  for (auto [from, to] : kShort) {
    if (s.size() <= 12) break;
    size_t at;
    while ((at = s.find(from)) != std::string::npos) s.replace(at, std::string(from).size(), to);
  }
  if (s.size() > 12) s.resize(12);
  return Trimmed(s);
}

double RangeForPopulation(long population) {
  // About one range mile per thousand people: a city of a million shows from
  // a range of 1024 in, a town of ten thousand from 8.
  double k = std::floor(std::log2(std::max(population, 1L) / 1000.0) + 1e-9);
  return std::pow(2.0, std::clamp(k, -3.0, 13.0));
}

float ChooseScale(const Box& area, Form form) {
  // Two units of margin on each side keep x clear of 0 (a segment header).
  double spanLon = area.east - area.west, spanLat = area.north - area.south;
  double limX = form == Form::Compressed ? kMaxCompressedX - 4 : kMaxPlain - 4;
  double limY = form == Form::Compressed ? kMaxCompressedY - 4 : kMaxPlain - 4;
  double s = std::min(limX / spanLon, limY / spanLat);
  // Three significant digits, rounded down, so the header shows a plain number.
  double mag = std::pow(10.0, std::floor(std::log10(s)) - 2);
  return static_cast<float>(std::floor(s / mag) * mag);
}

double UnitPixels(const MapPlan& plan, Form form) {
  return 10000 / plan.finestRange / ChooseScale(plan.area, form);
}

std::vector<double> Significance(const std::vector<double>& x, const std::vector<double>& y) {
  size_t n = x.size();
  std::vector<double> sig(n, 0);
  if (n == 0) return sig;
  sig[0] = sig[n - 1] = std::numeric_limits<double>::infinity();
  // A closed ring has its far point as a second anchor, or every point would
  // measure its distance from a zero-length chord.
  struct Span {
    size_t a, b;
    double cap;
  };
  std::vector<Span> stack;
  bool closed = n > 2 && x[0] == x[n - 1] && y[0] == y[n - 1];
  if (closed) {
    size_t far = 1;
    double best = -1;
    for (size_t i = 1; i + 1 < n; ++i) {
      double d = std::hypot(x[i] - x[0], y[i] - y[0]);
      if (d > best) best = d, far = i;
    }
    sig[far] = std::numeric_limits<double>::infinity();
    stack.push_back({0, far, sig[0]});
    stack.push_back({far, n - 1, sig[0]});
  } else {
    stack.push_back({0, n - 1, sig[0]});
  }
  while (!stack.empty()) {
    Span s = stack.back();
    stack.pop_back();
    if (s.b <= s.a + 1) continue;
    double dx = x[s.b] - x[s.a], dy = y[s.b] - y[s.a], len = std::hypot(dx, dy);
    size_t best = s.a + 1;
    double bestD = -1;
    for (size_t i = s.a + 1; i < s.b; ++i) {
      double d = len > 0 ? std::fabs(dy * (x[i] - x[s.a]) - dx * (y[i] - y[s.a])) / len
                         : std::hypot(x[i] - x[s.a], y[i] - y[s.a]);
      if (d > bestD) bestD = d, best = i;
    }
    // A vertex never outlives the vertex whose split exposed it.
    double v = std::min(bestD, s.cap);
    sig[best] = v;
    stack.push_back({s.a, best, v});
    stack.push_back({best, s.b, v});
  }
  return sig;
}

GeoPoint PointPosition(const MapFile& map, const Record& r) {
  double s = map.scale;
  return {map.lat0 - r.y / s, r.x / s - map.lonW0};
}

MapFile BuildMap(const MapPlan& plan, const std::vector<Line>& lines,
                 const std::vector<Place>& places, Form form, double maxTolerancePx,
                 bool& splitWanted) {
  MapFile map;
  map.title = plan.title;
  map.finestRange = plan.finestRange;
  const Box& area = plan.area;
  map.scale = ChooseScale(area, form);
  double s = map.scale;
  map.lat0 = static_cast<float>(std::ceil((area.north + 2 / s) * 1e4) / 1e4);
  map.lonW0 = static_cast<float>(std::ceil((-area.west + 2 / s) * 1e4) / 1e4);
  double lat0 = map.lat0, lonW0 = map.lonW0;
  double lonC = (area.west + area.east) / 2;
  Plane plane(plan.lat, lonC, plan.finestRange);

  // Beyond the box the list claims for the map, only the edges of the
  // widest views reach: the simplification there may be coarser.
  double claimLat = plan.extent / 60, claimLon = plan.extent / (60 * plane.cosC);
  auto weight = [&](const GeoPoint& g) {
    bool inClaim = std::fabs(g.lat - plan.lat) <= claimLat && std::fabs(g.lonE - lonC) <= claimLon;
    return inClaim || area.east - area.west >= 360 ? 1.0 : 2.5;
  };
  std::vector<Prepared> prep;
  for (Line& l : JoinLines(ClipLines(lines, area))) {
    Prepared p;
    p.closed = l.pts.size() > 2 && l.pts.front().lat == l.pts.back().lat &&
               l.pts.front().lonE == l.pts.back().lonE;
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const GeoPoint& g : l.pts) {
      p.x.push_back(plane.X(g.lonE));
      p.y.push_back(plane.Y(g.lat));
      p.weight.push_back(weight(g));
      x0 = std::min(x0, p.x.back()), x1 = std::max(x1, p.x.back());
      y0 = std::min(y0, p.y.back()), y1 = std::max(y1, p.y.back());
    }
    p.size = std::max(x1 - x0, y1 - y0);
    for (size_t i = 1; p.closed && i < p.x.size(); ++i)
      p.area += (p.x[i - 1] * p.y[i] - p.x[i] * p.y[i - 1]) / 2;
    p.area = std::fabs(p.area);
    p.sig = Significance(p.x, p.y);
    p.line = std::move(l);
    prep.push_back(std::move(p));
  }
  std::stable_sort(prep.begin(), prep.end(), [](const Prepared& a, const Prepared& b) {
    return DrawRank(a.line.colour) < DrawRank(b.line.colour);
  });

  auto quantise = [&](const GeoPoint& g) {
    long x = std::lround((lonW0 + g.lonE) * s), y = std::lround((lat0 - g.lat) * s);
    long maxX = form == Form::Compressed ? kMaxCompressedX : kMaxPlain;
    long maxY = form == Form::Compressed ? kMaxCompressedY : kMaxPlain;
    return Record{static_cast<int16_t>(std::clamp(x, 1L, maxX)),
                  static_cast<int16_t>(std::clamp(y, 0L, maxY))};
  };
  // The label section's header is a record too.
  const int budget = kMaxRecords - 1;
  double t = plan.tolerancePx;
  for (int round = 0;; ++round) {
    std::vector<Record> recs;
    for (const Prepared& p : prep) {
      // Rings smaller than two tolerances and lines shorter than one are
      // dots at this resolution; a lake must be larger still to be more
      // than a stroke.
      double least = !p.closed ? t : p.line.colour == kWaterColour ? 4 * t : 2 * t;
      if (p.size < least * p.weight[0]) continue;
      // A long thin lake of the north would be a stroke: a lake needs the
      // area of a square four tolerances wide.
      if (p.closed && p.line.colour == kWaterColour && p.area < 16 * t * t * p.weight[0]) continue;
      size_t start = recs.size();
      recs.push_back({0, static_cast<int16_t>(p.line.colour)});
      for (size_t i = 0; i < p.line.pts.size(); ++i) {
        if (p.sig[i] <= t * p.weight[i]) continue;
        Record r = quantise(p.line.pts[i]);
        if (recs.size() > start + 1 && recs.back().x == r.x && recs.back().y == r.y) continue;
        recs.push_back(r);
      }
      if (recs.size() < start + 3) recs.resize(start);  // a line needs two points
    }
    if (static_cast<int>(recs.size()) <= budget || round > 60) {
      map.records = std::move(recs);
      break;
    }
    t *= 1.15;
  }
  map.tolerancePx = t;
  splitWanted = t > maxTolerancePx;
  if (static_cast<int>(map.records.size()) > budget) map.records.resize(budget);

  // Labels: the largest places first; a place whose name would cover a
  // larger one's is kept only for closer ranges, where the two draw apart.
  struct Placed {
    double lat, lonE, range;
    int len;
  };
  std::vector<const Place*> cands;
  double minRange = plan.finestRange / 8;
  for (const Place& p : places) {
    GeoPoint g{p.lat, NearLon(p.lonE, lonC)};
    if (!Inside(area, g) || RangeForPopulation(p.population) < minRange) continue;
    if (LabelText(p.name).empty()) continue;
    cands.push_back(&p);
  }
  std::stable_sort(cands.begin(), cands.end(),
                   [](const Place* a, const Place* b) { return a->population > b->population; });
  std::vector<Placed> placed;
  for (const Place* p : cands) {
    if (static_cast<int>(map.labels.size()) >= kMaxLabels) break;
    std::string text = LabelText(p->name);
    double lonE = NearLon(p->lonE, lonC);
    int len = static_cast<int>(text.size());
    double m = RangeForPopulation(p->population);
    auto clashes = [&](double range) {
      for (const Placed& q : placed) {
        double r = std::min(range, q.range);
        Plane pl(plan.lat, lonC, r);
        double ax = pl.X(lonE), ay = pl.Y(p->lat), bx = pl.X(q.lonE), by = pl.Y(q.lat);
        // Each name fills the text cells left of its point, one row high.
        bool apart = ax + 4 < bx - 8 * q.len - 4 || bx + 4 < ax - 8 * len - 4 ||
                     std::fabs(ay - by) > 16;
        if (!apart) return true;
      }
      return false;
    };
    while (m >= minRange && clashes(m)) m /= 2;
    if (m < minRange) continue;
    placed.push_back({p->lat, lonE, m, len});
    map.labels.push_back({text, p->lat, lonE, m});
  }
  return map;
}

std::string CompressPoint(int x, int y) {
  int q = x % 16, r = y % 8;
  std::string s;
  s += static_cast<char>(27 + x / 16);
  s += static_cast<char>(27 + y / 8);
  s += static_cast<char>(27 + 8 * q + r);
  return s;
}

std::string WriteMap(const MapFile& map, Form form) {
  std::string out;
  auto line = [&](const std::string& s) { out += s + "\r\n"; };
  bool comp = form == Form::Compressed;
  line(Num(map.lat0) + ",Reference latitude (north-west corner): " + map.title);
  line(Num(map.lonW0) + ",Reference longitude (west positive)");
  line(Num(map.scale, "%g") + ",Units per degree of the points below");
  line(Num(map.finestRange, "%g") + ",Finest range the map is made for (statute miles)");
  line(std::to_string(map.records.size()) + ",Records");
  line(std::to_string(map.labels.size()) + ",Labels");
  line(Num(map.tolerancePx, "%.2f") + ",Simplification (pixels at the finest range)");
  line(comp ? "Compressed" : "Plain");
  for (const Record& r : map.records) {
    if (r.x == 0) {
      line(comp ? " 0,0" : "0,0");
      line(std::to_string(r.y));
    } else {
      line(comp ? CompressPoint(r.x, r.y) : std::to_string(r.x) + "," + std::to_string(r.y));
    }
  }
  if (!map.labels.empty()) {
    line(comp ? " 0,-1" : "0,-1");
    line(std::to_string(kLabelSectionColour));
    for (const Label& l : map.labels)
      line(l.text + "," + Num(l.lat) + "," + Num(-l.lonE) + "," + Num(l.maxRange, "%g"));
  }
  return out;
}

std::string WriteMapList(const ListHeader& h, const std::vector<MapPlan>& entries) {
  std::string out;
  auto line = [&](const std::string& s) { out += s + "\r\n"; };
  line(Num(h.lat) + ",  latitude of the view this list opens on" +
       (h.isDefault ? std::string(": the DEFAULT list") : std::string()));
  line(Num(-h.lonE) + ",  longitude of that view (west positive)");
  line(Num(h.range, "%g") + ",  range of that view (statute miles)");
  line("0,  " + h.title);
  for (const std::string& n : h.notes) line(n);
  line("* BEGIN *");
  for (const MapPlan& e : entries)
    line(e.file + "," + Num(e.lat) + "," + Num(-e.lonE) + "," + Num(e.extent, "%g") + "," + e.title);
  return out;
}

}  // namespace mapgen
