// traq-mapgen: makes TRAQ map lists and map files from open geographic data.
//
//   traq-mapgen --src DIR --out DIR --usa      the USA list (MAPLIST.USA)
//   traq-mapgen --src DIR --out DIR --world    the world list (MAPLIST.WLD)
//   traq-mapgen --src DIR --out DIR --around LAT LON
//                                              nested maps of one place (MAPLIST.LOC)
// Options: --form plain|compressed, --name EXT (list extension and map name
// prefix of --around, default LOC), --gmt PROGRAM (default gmt).
//
// Inputs: coastlines, lakes, rivers and borders come from GMT's GSHHG data
// (`gmt coast ... -M`, run for each map at the resolution the map needs);
// DIR holds the text that scripts/mapsrc.js makes of the US Census, Natural
// Earth and GeoNames packages (us-states.lines, us-counties.lines,
// ne-borders-50m.lines, ne-borders-110m.lines, states.txt, cities.txt).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mapgen/mapgen.h"
#include "tool_args.h"

namespace fs = std::filesystem;
using namespace mapgen;

namespace {

// The fields of a line of the sources' lists, split at "|".
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> f;
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, '|')) f.push_back(part);
  return f;
}

struct Options {
  std::string src = ".", out = ".", gmt = "gmt", name = "LOC";
  std::string plan;
  double lat = 0, lon = 0;
  bool formGiven = false;
  Form form = Form::Compressed;
};

// Lines in GMT's multi-segment text: "> remark" starts a line, then one
// "lon lat" per point. colourOf picks a line's colour from its remark (GMT
// names the level there); a colour below 0 leaves the line out.
template <class ColourOf>
std::vector<Line> ParseLines(std::istream& in, ColourOf colourOf) {
  std::vector<Line> lines;
  std::string text;
  int colour = -1;
  while (std::getline(in, text)) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty()) continue;
    if (text[0] == '>') {
      colour = colourOf(text);
      if (colour >= 0) lines.push_back({colour, {}});
      continue;
    }
    if (colour < 0 || lines.empty()) continue;
    double lon, lat;
    if (std::sscanf(text.c_str(), "%lf %lf", &lon, &lat) == 2) lines.back().pts.push_back({lat, lon});
  }
  std::erase_if(lines, [](const Line& l) { return l.pts.size() < 2; });
  return lines;
}

std::vector<Line> ReadLinesFile(const std::string& path, int colour) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "traq-mapgen: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  return ParseLines(in, [colour](const std::string&) { return colour; });
}

int LevelOf(const std::string& remark) {
  size_t at = remark.rfind("Level ");
  return at == std::string::npos ? 0 : std::atoi(remark.c_str() + at + 6);
}

std::string Fmt(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", v);
  return b;
}

// GMT leaves its history file in the directory it runs in: it runs in a
// scratch directory of its own, removed at exit.
const std::string& GmtDir() {
  // Kept alive until the exit handler has removed the directory.
  static const std::string* dir = [] {
    auto* d = new std::string((fs::temp_directory_path() / "traq-mapgen-XXXXXX").string());
    if (!mkdtemp(d->data())) {
      std::fprintf(stderr, "traq-mapgen: cannot make a scratch directory\n");
      std::exit(1);
    }
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(GmtDir(), ec);
    });
    return d;
  }();
  return *dir;
}

// Runs gmt coast for a box and reads the lines it dumps.
template <class ColourOf>
std::vector<Line> Gmt(const Options& o, const Box& b, const std::string& args, ColourOf colourOf) {
  std::string cmd = "cd " + GmtDir() + " && " + o.gmt + " coast -R" + Fmt(b.west) + "/" + Fmt(b.east) + "/" + Fmt(b.south) + "/" +
                    Fmt(b.north) + " " + args + " -M 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    std::fprintf(stderr, "traq-mapgen: cannot run %s\n", cmd.c_str());
    std::exit(1);
  }
  std::string all;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) all.append(buf, n);
  int rc = pclose(p);
  if (rc != 0) {
    std::fprintf(stderr, "traq-mapgen: %s failed (is GMT with its GSHHG data installed?)\n", cmd.c_str());
    std::exit(1);
  }
  std::istringstream in(all);
  return ParseLines(in, colourOf);
}

// The parts of lines that lie farther than dist degrees from every point of
// the reference lines: GSHHG's state borders where the Census gives none.
std::vector<Line> AwayFrom(const std::vector<Line>& lines, const std::vector<Line>& ref, double dist) {
  std::set<std::pair<long, long>> cells;
  for (const Line& l : ref)
    for (const GeoPoint& g : l.pts) cells.insert({std::lround(g.lat / dist), std::lround(g.lonE / dist)});
  auto near = [&](const GeoPoint& g) {
    long a = std::lround(g.lat / dist), b = std::lround(g.lonE / dist);
    for (long i = -1; i <= 1; ++i)
      for (long j = -1; j <= 1; ++j)
        if (cells.count({a + i, b + j})) return true;
    return false;
  };
  std::vector<Line> out;
  for (const Line& l : lines) {
    Line cur{l.colour, {}};
    for (const GeoPoint& g : l.pts) {
      if (near(g)) {
        if (cur.pts.size() >= 2) out.push_back(cur);
        cur.pts.clear();
      } else {
        cur.pts.push_back(g);
      }
    }
    if (cur.pts.size() >= 2) out.push_back(cur);
  }
  return out;
}

struct Sources {
  std::vector<Line> usStates, usCounties, ne50, ne110;
  std::vector<Place> places;
};

Sources LoadSources(const Options& o) {
  Sources s;
  s.usStates = ReadLinesFile(o.src + "/us-states.lines", kBorderColour);
  s.usCounties = ReadLinesFile(o.src + "/us-counties.lines", kCountyColour);
  s.ne50 = ReadLinesFile(o.src + "/ne-borders-50m.lines", kBorderColour);
  s.ne110 = ReadLinesFile(o.src + "/ne-borders-110m.lines", kBorderColour);
  std::ifstream in(o.src + "/cities.txt");
  if (!in) {
    std::fprintf(stderr, "traq-mapgen: cannot read %s/cities.txt\n", o.src.c_str());
    std::exit(1);
  }
  std::string text;
  while (std::getline(in, text)) {
    std::vector<std::string> f = Fields(text);
    if (f.size() < 4) continue;
    // A national capital counts as a place four times its size: it is what
    // an operator looks for on a map of a country.
    long size = std::atol(f[3].c_str());
    if (f.size() > 6 && f[6] == "PPLC") size *= 4;
    s.places.push_back({f[0], std::atof(f[1].c_str()), std::atof(f[2].c_str()), size});
  }
  return s;
}

bool Overlaps(const Box& a, const Line& l) {
  for (const GeoPoint& g : l.pts) {
    for (double shift : {0.0, 360.0, -360.0}) {
      double lon = g.lonE + shift;
      if (g.lat >= a.south - 1 && g.lat <= a.north + 1 && lon >= a.west - 1 && lon <= a.east + 1) return true;
    }
  }
  return false;
}

void AddNear(std::vector<Line>& to, const std::vector<Line>& from, const Box& b) {
  for (const Line& l : from)
    if (Overlaps(b, l)) to.push_back(l);
}

// Everything one map draws, each source at the detail the map's finest
// range can show.
std::vector<Line> GatherLines(const Options& o, const Sources& src, const MapPlan& m) {
  double pxKm = m.finestRange * 1.609 / 200;  // one pixel at the finest range
  const char* res = pxKm >= 25 ? "c" : pxKm >= 5 ? "l" : pxKm >= 1 ? "i" : pxKm >= 0.2 ? "h" : "f";
  double area = 9 * pxKm * pxKm;  // features under three pixels square
  char areaArg[64];
  std::snprintf(areaArg, sizeof areaArg, "-A%.3f", area);
  std::string base = std::string("-D") + res + " " + areaArg;
  const Box& b = m.area;
  std::vector<Line> lines = Gmt(o, b, base + " -W", [](const std::string& r) {
    int level = LevelOf(r);
    return level == 1 ? kCoastColour : level <= 4 ? kWaterColour : -1;
  });
  std::string rivers = m.finestRange >= 512 ? ""
                       : m.finestRange >= 256 ? "-I1"
                       : m.finestRange >= 64  ? "-I1 -I2"
                       : m.finestRange >= 16  ? "-I1 -I2 -I3"
                                              : "-Ir";
  if (!rivers.empty()) {
    auto r = Gmt(o, b, base + " " + rivers, [](const std::string&) { return kWaterColour; });
    lines.insert(lines.end(), r.begin(), r.end());
  }
  // National borders: Natural Earth's for the small scales, GSHHG's (which
  // meet its coastlines) from regional maps in.
  if (m.finestRange >= 512) {
    AddNear(lines, m.finestRange >= 2048 ? src.ne110 : src.ne50, b);
  } else {
    auto n = Gmt(o, b, base + " -N1", [](const std::string&) { return kBorderColour; });
    lines.insert(lines.end(), n.begin(), n.end());
  }
  // State and province borders: the Census's for the US, GSHHG's elsewhere
  // in the Americas (where they do not repeat a Census line).
  if (m.finestRange <= 1024) {
    std::vector<Line> states;
    AddNear(states, src.usStates, b);
    auto others = Gmt(o, b, base + " -N2", [](const std::string&) { return kBorderColour; });
    others = AwayFrom(others, states, 0.05);
    lines.insert(lines.end(), states.begin(), states.end());
    lines.insert(lines.end(), others.begin(), others.end());
  }
  if (m.finestRange <= 32) AddNear(lines, src.usCounties, b);
  return lines;
}

MapPlan PlanForBox(const std::string& file, const std::string& title, double w, double s, double e,
                   double n, double grow = 1.05) {
  MapPlan m;
  m.file = file;
  m.title = title;
  m.lat = (s + n) / 2;
  m.lonE = (w + e) / 2;
  double c = std::cos(m.lat * M_PI / 180);
  double half = std::max((n - s) / 2 * 60, (e - w) / 2 * 60 * c);
  m.extent = std::ceil(half * grow + 3);
  m.area = DrawnArea(m.lat, m.lonE, m.extent);
  m.finestRange = FinestRange(m.extent);
  return m;
}


// A map name for a part of a split map: its stem and the quarter's digit,
// within the eight characters of a file name.
std::string PartName(const std::string& file, int k) {
  std::string stem = file.substr(0, file.find('.'));
  if (stem.size() > 7) stem.resize(7);
  return stem + std::to_string(k) + ".MAP";
}

struct Made {
  MapPlan plan;
  MapFile map;
  Form form;
};

// Makes a map; a region too rich for one slot at its resolution also gets
// its four quarters as maps of their own, one level down.
void Make(const Options& o, const Sources& src, const MapPlan& plan, Form form, int depth,
          std::vector<Made>& out) {
  std::vector<Line> lines = GatherLines(o, src, plan);
  // Far north or south a map is many degrees wide for its height, and the
  // compressed form's x range would leave its points coarse: such a map is
  // written plain.
  if (form == Form::Compressed && UnitPixels(plan, form) > 0.9) form = Form::Plain;
  bool split = false;
  MapFile map = BuildMap(plan, lines, src.places, form, 2.5, split);
  std::fprintf(stderr, "%-12s extent %6g  range %6g  %5zu records  %3zu labels  tolerance %.2f px  %s%s\n",
               plan.file.c_str(), plan.extent, plan.finestRange, map.records.size(), map.labels.size(),
               map.tolerancePx, form == Form::Plain ? "plain" : "compressed", split && depth < 1 ? "  (split)" : "");
  out.push_back({plan, map, form});
  if (!split || depth >= 1) return;
  double c = std::cos(plan.lat * M_PI / 180);
  int k = 1;
  for (int dy : {1, -1}) {
    for (int dx : {-1, 1}) {
      double lat = plan.lat + dy * plan.extent / 2 / 60;
      double lon = plan.lonE + dx * plan.extent / 2 / (60 * c);
      MapPlan part = PlanAround(PartName(plan.file, k), plan.title + " part " + std::to_string(k), lat, lon,
                                std::ceil(plan.extent * 0.6));
      ++k;
      Make(o, src, part, form, depth + 1, out);
    }
  }
}

void WriteAll(const Options& o, const std::string& ext, ListHeader header, std::vector<Made>& made) {
  // The map screen uses the last listed map that fits the view, so the
  // coarsest maps come first: ordered by the detail they keep (the
  // simplification in miles), then from large to small.
  auto detail = [](const Made& m) { return m.map.tolerancePx * m.plan.finestRange / 200; };
  std::stable_sort(made.begin(), made.end(), [&](const Made& a, const Made& b) {
    if (a.plan.extent >= 2000 || b.plan.extent >= 2000) return a.plan.extent > b.plan.extent;
    if (detail(a) != detail(b)) return detail(a) > detail(b);
    return a.plan.extent > b.plan.extent;
  });
  fs::create_directories(fs::path(o.out) / "MAPS");
  std::vector<MapPlan> entries;
  std::set<std::string> names;
  for (const Made& m : made) {
    if (!names.insert(m.plan.file).second) {
      std::fprintf(stderr, "traq-mapgen: two maps named %s\n", m.plan.file.c_str());
      std::exit(1);
    }
    std::ofstream f(fs::path(o.out) / "MAPS" / m.plan.file, std::ios::binary);
    f << WriteMap(m.map, m.form);
    entries.push_back(m.plan);
  }
  if (entries.size() > 167) std::fprintf(stderr, "traq-mapgen: warning: %zu maps in one list\n", entries.size());
  std::ofstream f(fs::path(o.out) / ("MAPLIST." + ext), std::ios::binary);
  f << WriteMapList(header, entries);
  std::fprintf(stderr, "MAPLIST.%s: %zu maps\n", ext.c_str(), entries.size());
}

const std::vector<std::string> kNotes = {
    "Made by traq-mapgen from open geographic data:",
    "  coastlines, lakes, rivers, borders: GSHHG (Wessel and Smith), LGPL",
    "  national borders of the small scales: Natural Earth, public domain",
    "  US states and counties: US Census Bureau, public domain",
    "  place names and sizes: GeoNames, CC BY 4.0 (geonames.org)",
    "See MAPS\\SOURCES.TXT. One map a line: file, latitude, longitude (west",
    "positive), half-height in nautical miles, remark; the last map that fits",
    "the view is drawn, so larger maps come first.",
};

void PlanUsa(const Options& o, const Sources& src) {
  Form form = o.formGiven ? o.form : Form::Compressed;
  std::vector<Made> made;
  Make(o, src, PlanForBox("USA.MAP", "United States", -180, 18, -65, 72), form, 1, made);
  Make(o, src, PlanForBox("CONUS.MAP", "Conterminous United States", -125, 24, -66.5, 49.5), form, 1, made);
  struct R {
    const char* file;
    const char* title;
    double w, s, e, n;
  };
  const R regions[] = {
      {"NENG.MAP", "New England", -73.8, 40.9, -66.9, 47.5},
      {"MIDATL.MAP", "Middle Atlantic", -80.6, 38.9, -71.8, 45.1},
      {"SATL.MAP", "South Atlantic", -84.4, 24.5, -75.0, 39.8},
      {"ENC.MAP", "East North Central", -91.5, 36.9, -80.5, 48.3},
      {"ESC.MAP", "East South Central", -91.7, 30.1, -81.6, 39.2},
      {"WNC.MAP", "West North Central", -104.1, 36.0, -89.1, 49.4},
      {"WSC.MAP", "West South Central", -106.7, 25.8, -88.8, 37.0},
      {"MOUNTAIN.MAP", "Mountain", -120.0, 31.3, -102.0, 49.0},
      {"PACIFIC.MAP", "Pacific", -124.8, 32.5, -114.1, 49.0},
  };
  for (const R& r : regions) Make(o, src, PlanForBox(r.file, r.title, r.w, r.s, r.e, r.n), form, 1, made);
  std::ifstream in(o.src + "/states.txt");
  std::string text;
  while (std::getline(in, text)) {
    std::vector<std::string> f = Fields(text);
    if (f.size() < 6) continue;
    double w = std::atof(f[2].c_str()), s = std::atof(f[3].c_str()), e = std::atof(f[4].c_str()),
           n = std::atof(f[5].c_str());
    // Small states and islands get a little room around them.
    Make(o, src, PlanForBox(f[0] + ".MAP", f[1], w, s, e, n, 1.1), form, 0, made);
  }
  // Nested maps of the demo area, down to about 8 miles.
  for (double e : {256.0, 128.0, 64.0, 32.0, 16.0, 8.0}) {
    char file[64];
    std::snprintf(file, sizeof file, "DCA%g.MAP", e);
    Make(o, src, PlanAround(file, "Washington DC area", 38.9, -77.0, e), form, 1, made);
  }
  ListHeader h;
  h.lat = 38.5;
  h.lonE = -96;
  h.range = 1024;
  h.title = "TRAQ maps of the United States";
  h.isDefault = true;
  h.notes = kNotes;
  WriteAll(o, "USA", h, made);
}

void PlanWorld(const Options& o, const Sources& src) {
  Form form = o.formGiven ? o.form : Form::Plain;
  std::vector<Made> made;
  MapPlan world = PlanForBox("WORLD.MAP", "World", -180, -89, 180, 89, 1.0);
  world.area = {-89, 89, -180, 180};
  Make(o, src, world, form, 1, made);
  struct R {
    const char* file;
    const char* title;
    double w, s, e, n;
  };
  const R regions[] = {
      {"NAMERICA.MAP", "North America", -170, 7, -50, 75},
      {"SAMERICA.MAP", "South America", -82, -56, -34, 13},
      {"EUROPE.MAP", "Europe", -25, 34, 45, 72},
      {"AFRICA.MAP", "Africa", -18, -35, 52, 38},
      {"ASIA.MAP", "Asia", 25, -10, 180, 78},
      {"OCEANIA.MAP", "Australia and Oceania", 110, -48, 180, 0},
      {"BRITISH.MAP", "British Isles", -11, 49.5, 2, 61},
      {"IBERIA.MAP", "Iberia", -10, 35.8, 4.5, 44},
      {"FRANCE.MAP", "France and Benelux", -5, 41, 9, 53.5},
      {"CEUROPE.MAP", "Central Europe", 5, 45, 25, 55.5},
      {"ITALY.MAP", "Italy", 6, 36, 19, 47.5},
      {"SCANDIN.MAP", "Scandinavia", 4, 54, 32, 71.5},
      {"BALKANS.MAP", "Balkans", 13, 34.5, 30, 48},
      {"EEUROPE.MAP", "Eastern Europe", 20, 44, 45, 60},
      {"MIDEAST.MAP", "Middle East", 25, 12, 63, 42},
      {"INDIA.MAP", "South Asia", 66, 5, 98, 37},
      {"CHINA.MAP", "China", 73, 18, 135, 54},
      {"JAPAN.MAP", "Japan and Korea", 124, 30, 146, 46},
      {"SEASIA.MAP", "South-east Asia", 92, -11, 125, 29},
      {"INDONES.MAP", "Indonesia", 95, -11, 141, 6},
      {"AUSTRAL.MAP", "Australia", 112, -44, 154, -10},
      {"NZEALAND.MAP", "New Zealand", 165, -48, 179, -34},
      {"CANADAW.MAP", "Western Canada", -141, 48, -100, 70},
      {"CANADAE.MAP", "Eastern Canada", -100, 41, -52, 63},
      {"ALASKA.MAP", "Alaska", -170, 51, -130, 72},
      {"WUSA.MAP", "United States", -125, 24, -66.5, 49.5},
      {"MEXICO.MAP", "Mexico", -118, 14, -86, 33},
      {"CARIB.MAP", "Central America and Caribbean", -92, 7, -59, 24},
      {"BRAZIL.MAP", "Brazil", -74, -34, -34, 6},
      {"SCONE.MAP", "Southern South America", -76, -56, -53, -21},
      {"ANDES.MAP", "Northern Andes", -82, -19, -59, 13},
      {"NAFRICA.MAP", "North Africa", -17, 18, 35, 38},
      {"WAFRICA.MAP", "West Africa", -18, 3, 16, 18},
      {"EAFRICA.MAP", "East Africa", 28, -12, 52, 18},
      {"CAFRICA.MAP", "Central Africa", 8, -13, 32, 12},
      {"SAFRICA.MAP", "Southern Africa", 11, -35, 41, -12},
      {"RUSSIAW.MAP", "Western Russia", 27, 44, 60, 70},
      {"CASIA.MAP", "Central Asia", 46, 35, 88, 56},
      {"SIBERIA.MAP", "Siberia", 60, 45, 180, 78},
  };
  for (const R& r : regions) Make(o, src, PlanForBox(r.file, r.title, r.w, r.s, r.e, r.n), form, 1, made);
  ListHeader h;
  h.lat = 20;
  h.lonE = 0;
  h.range = 4096;
  h.title = "TRAQ maps of the world";
  h.notes = kNotes;
  WriteAll(o, "WLD", h, made);
}

void PlanAround(const Options& o, const Sources& src) {
  Form form = o.formGiven ? o.form : Form::Compressed;
  std::vector<Made> made;
  std::string prefix = o.name.substr(0, 3);
  char title[64];
  std::snprintf(title, sizeof title, "around %.3f %.3f", o.lat, o.lon);
  for (double e : {512.0, 256.0, 128.0, 64.0, 32.0, 16.0, 8.0}) {
    char file[64];
    std::snprintf(file, sizeof file, "%s%g.MAP", prefix.c_str(), e);
    Make(o, src, ::PlanAround(file, title, o.lat, o.lon, e), form, 1, made);
  }
  ListHeader h;
  h.lat = o.lat;
  h.lonE = o.lon;
  h.range = 32;
  h.title = std::string("TRAQ maps ") + title;
  h.notes = kNotes;
  WriteAll(o, prefix, h, made);
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: traq-mapgen [--src DIR] [--out DIR] [--form plain|compressed] [--gmt PROGRAM]\n"
               "                   (--usa | --world | --around LAT LON [--name EXT])\n"
               "  LAT north positive, LON east positive (degrees); maps go to OUT/MAPS,\n"
               "  the list to OUT/MAPLIST.USA, .WLD or .EXT (LOC unless --name says).\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return OptionValue(argc, argv, i, Usage); };
    if (a == "--src") o.src = next();
    else if (a == "--out") o.out = next();
    else if (a == "--gmt") o.gmt = next();
    else if (a == "--name") {
      o.name = next();
      for (char& c : o.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (o.name.empty() || o.name.size() > 3) Usage();
    } else if (a == "--form") {
      std::string f = next();
      if (f == "plain") o.form = Form::Plain;
      else if (f == "compressed") o.form = Form::Compressed;
      else Usage();
      o.formGiven = true;
    } else if (a == "--usa" || a == "--world") o.plan = a;
    else if (a == "--around") {
      o.plan = a;
      char* end;
      std::string la = next(), lo = next();
      o.lat = std::strtod(la.c_str(), &end);
      if (*end) Usage();
      o.lon = std::strtod(lo.c_str(), &end);
      if (*end) Usage();
      if (std::fabs(o.lat) > 84 || std::fabs(o.lon) > 180) Usage();
    } else Usage();
  }
  if (o.plan.empty()) Usage();
  Sources src = LoadSources(o);
  if (o.plan == "--usa") PlanUsa(o, src);
  else if (o.plan == "--world") PlanWorld(o, src);
  else PlanAround(o, src);
  return 0;
}
