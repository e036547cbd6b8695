// The map maker's writer: slot capacity, the ranges of both file forms, the
// scale chosen per map, simplification, labels and the two file layouts.
#include "mapgen/mapgen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace mapgen;

namespace {

// Splits text on CR LF and drops the terminators, so a last line without one fails the
// expectation. The break after that failure is needed: npos + 2 wraps round to 1, and the loop
// would start again near the front of the text and never end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// A ragged coast: a random walk eastward with many small wiggles, as a
// full-resolution shoreline has.
Line Coast(double lat, double lon0, double lon1, int n, unsigned seed) {
  // The fixed seed makes each coast the same on every run. The wiggles add up in y, so the
  // latitude drifts, while the longitude goes in even steps from lon0 to lon1, giving n + 1
  // points.
  std::mt19937 rng(seed);
  std::normal_distribution<double> wiggle(0, 0.002);
  Line l{kCoastColour, {}};
  double y = lat;
  for (int i = 0; i <= n; ++i) {
    y += wiggle(rng);
    l.pts.push_back({y, lon0 + (lon1 - lon0) * i / n});
  }
  return l;
}

MapPlan Plan(double lat, double lon, double extent) {
  return PlanAround("TEST.MAP", "test", lat, lon, extent);
}

// What TRAQ reads from a compressed point line: its first, second and last
// characters.
std::pair<int, int> Decode(const std::string& s) {
  // Each byte carries an offset of 27 (432 is 16 x 27, 216 is 8 x 27), and the last one packs both
  // remainders as 27 + 8q + r. For 100,200 the bytes are 33, 52 and 59: 59 - 27 = 32 gives q = 4
  // and r = 0, so x = 528 + 4 - 432 and y = 416 + 0 - 216. The unsigned casts matter because bytes
  // above 127 can be negative as plain char.
  int c1 = static_cast<unsigned char>(s[0]), c2 = static_cast<unsigned char>(s[1]);
  int c3 = static_cast<unsigned char>(s.back());
  int q = static_cast<int>(std::floor((c3 - 27) / 8.0)), r = c3 - 27 - 8 * q;
  return {16 * c1 + q - 432, 8 * c2 + r - 216};
}

TEST(MapgenTest, CompressedPointsDecodeToTheirValues) {
  // The pairs sit on the carries: x goes from 15 to 16 and y from 7 to 8 where the leading byte
  // steps up. 3663,1831 is the top of the range, with both leading bytes at 255 and both
  // remainders full; 3648,1824 has the same leading bytes and zero remainders.
  const std::pair<int, int> cases[] = {{1, 0},    {15, 7},   {16, 8},   {17, 9},    {255, 300},
                                       {1000, 1}, {2047, 1023}, {3663, 1831}, {3648, 1824}};
  for (auto [x, y] : cases) {
    std::string s = CompressPoint(x, y);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(Decode(s), std::make_pair(x, y)) << x << "," << y;
    for (unsigned char c : s) EXPECT_GE(c, 27) << "no line-ending or control byte";
    EXPECT_NE(s, " 0,0");
  }
}

TEST(MapgenTest, ScaleKeepsEveryPointInsideTheFormsRange) {
  struct Case {
    double lat, lon, extent;
  } cases[] = {{38.9, -77.0, 8}, {38.9, -77.0, 256}, {64, -150, 900}, {0, 0, 5400}, {-45, 170, 400}};
  for (const Case& c : cases) {
    MapPlan plan = Plan(c.lat, c.lon, c.extent);
    // Lines along all four edges of the drawn area and across it.
    const Box& b = plan.area;
    double mid = (b.west + b.east) / 2;
    // The border is a closed ring of seven points, two of them midpoints on straight edges; the
    // water line adds two points across the area.
    std::vector<Line> lines = {{kBorderColour,
                                {{b.north, b.west}, {b.north, mid}, {b.north, b.east}, {b.south, b.east},
                                 {b.south, mid}, {b.south, b.west}, {b.north, b.west}}},
                               {kWaterColour, {{b.north, b.west}, {b.south, mid}}}};
    for (Form form : {Form::Plain, Form::Compressed}) {
      bool split = false;
      MapFile map = BuildMap(plan, lines, {}, form, 2.5, split);
      int maxX = form == Form::Compressed ? kMaxCompressedX : kMaxPlain;
      int maxY = form == Form::Compressed ? kMaxCompressedY : kMaxPlain;
      int points = 0;
      for (const Record& r : map.records) {
        // A record with x = 0 is a segment header whose y is the colour, so a real point must have
        // x of at least 1 or it would be read as a header.
        if (r.x == 0) continue;
        ++points;
        EXPECT_GE(r.x, 1);
        EXPECT_LE(r.x, maxX);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.y, maxY);
      }
      // Seven is five ring points, the closing one included, plus the two ends of the water line.
      // Losing a corner or keeping a midpoint changes the count.
      EXPECT_EQ(points, 7) << "no corner lost (the edge midpoints go as straight) to the range, lat " << c.lat << " extent " << c.extent;
      // A unit stays under a pixel at the finest range, so a rounded point
      // is off by less than half a pixel; traq-mapgen writes the plain form
      // where the compressed one would be coarser than 0.9 pixels.
      double unitPx = 10000 / plan.finestRange / map.scale;
      // The scale is in units per degree and 10000 / range in pixels per degree. Range 32 at scale
      // 1500, for example, gives 312.5 / 1500, about 0.21 pixels a unit.
      EXPECT_NEAR(unitPx, UnitPixels(plan, form), 1e-9);
      EXPECT_LT(unitPx, form == Form::Plain ? 0.15 : 1.1) << c.extent;
    }
  }
}

TEST(MapgenTest, RichRegionIsSimplifiedToFitOneSlot) {
  MapPlan plan = Plan(38.9, -77.0, 64);
  std::vector<Line> lines;
  // Eight coasts of 6001 points each, 48008 in all, at latitudes 0.2 degrees apart and each with
  // its own seed.
  for (int k = 0; k < 8; ++k) lines.push_back(Coast(38.2 + k * 0.2, -78.6, -75.4, 6000, k));
  // Islands too small to show at this scale.
  for (int k = 0; k < 50; ++k) {
    double la = 38.5 + k * 0.01, lo = -77.5;
    lines.push_back({kCoastColour, {{la, lo}, {la + 0.0005, lo}, {la, lo + 0.0005}, {la, lo}}});
  }
  bool split = false;
  MapFile map = BuildMap(plan, lines, {}, Form::Compressed, 2.5, split);
  EXPECT_LE(map.records.size(), static_cast<size_t>(kMaxRecords - 1));
  EXPECT_GT(map.records.size(), 1000u) << "simplified no more than needed";
  EXPECT_GT(map.tolerancePx, 0.7);
  int headers = 0;
  // One header per segment, so this also fails if a coast is broken into two pieces.
  for (const Record& r : map.records) headers += r.x == 0;
  EXPECT_EQ(headers, 8) << "the tiny islands are gone, the coasts stay";
  // Every kept point lies where some source vertex lay, within half a unit.
  double half = 0.5 / map.scale + 1e-6;
  // Simplification may drop vertices but not invent them. Each record is turned back into degrees
  // and must match a source vertex up to the rounding to whole units, which is half a unit, or 0.5
  // / scale degrees.
  for (const Record& r : map.records) {
    if (r.x == 0) continue;
    GeoPoint g = PointPosition(map, r);
    bool found = false;
    for (const Line& l : lines)
      for (const GeoPoint& p : l.pts)
        if (std::fabs(p.lat - g.lat) <= half && std::fabs(p.lonE - g.lonE) <= half) found = true;
    ASSERT_TRUE(found) << g.lat << " " << g.lonE;
  }
}

TEST(MapgenTest, SignificanceKeepsCornersBeforeWiggles) {
  // A square corner with small bumps: the corner outlives the bumps.
  std::vector<double> x = {0, 10, 20, 30, 30, 30.3, 30}, y = {0, 0.4, 0, 0, 10, 20, 30};
  std::vector<double> s = Significance(x, y);
  EXPECT_TRUE(std::isinf(s[0]) && std::isinf(s[6]));
  EXPECT_GT(s[3], 10);
  EXPECT_NEAR(s[1], 0.4, 1e-9);
  EXPECT_NEAR(s[5], 0.3, 1e-9);
  // A closed ring keeps a far point, so it does not collapse to its start.
  std::vector<double> rx = {0, 5, 10, 5, 0}, ry = {0, -5, 0, 5, 0};
  // Start and end coincide here, so there is no chord to measure from; the farthest point, index
  // 2, is held as well. Index 1 then lies 5 from the line between 0,0 and 10,0.
  std::vector<double> rs = Significance(rx, ry);
  EXPECT_TRUE(std::isinf(rs[2]));
  EXPECT_GT(rs[1], 4);
}

TEST(MapgenTest, LabelsBySizeWithinTheSlot) {
  MapPlan plan = Plan(38.9, -77.0, 128);
  std::vector<Place> places = {{"Washington", 38.89511, -77.03637, 689545},
                               {"Baltimore", 39.29038, -76.61219, 585708},
                               {"Bethesda", 38.98067, -77.10026, 63374},
                               {"Friendship Heights Village", 38.96, -77.09, 4698},
                               {"Tiny, Place", 38.5, -77.2, 90}};
  // Enough equal-sized towns, each at its own grid position, to overfill the label slot, so the
  // larger cities must win their places by population.
  for (int i = 0; i < 1000; ++i)
    places.push_back({"Town" + std::to_string(i), 38 + (i % 40) * 0.05, -78.5 + (i / 40) * 0.1, 20000});
  bool split = false;
  MapFile map = BuildMap(plan, {}, places, Form::Plain, 2.5, split);
  ASSERT_EQ(map.labels.size(), static_cast<size_t>(kMaxLabels));
  EXPECT_EQ(map.labels[0].text, "Washington");
  EXPECT_EQ(map.labels[0].maxRange, 512);
  EXPECT_EQ(map.labels[1].text, "Baltimore");
  for (const Label& l : map.labels) {
    EXPECT_LE(l.text.size(), 12u);
    // A label's fields are separated by commas in the file, so a comma in the name would shift the
    // position and range after it.
    EXPECT_EQ(l.text.find(','), std::string::npos);
    EXPECT_GE(l.maxRange, plan.finestRange / 8);
    // The comma becomes a space beside the one already there, hence the two spaces in the text
    // looked for.
    EXPECT_NE(l.text, "Tiny  Place") << "too small for this map";
  }
  struct NameCase {
    const char* name;
    const char* text;
  } names[] = {{"Friendship Heights Village", "Friendship H"}, {"Saint Petersburg", "St Petersbur"},
               {"Fort Lauderdale", "Ft Lauderdal"}, {"Salt Lake City", "Salt Lake"}, {"Kansas City", "Kansas City"},
               {"North Little Rock", "N Little Rock"}, {" Paris ", "Paris"}, {"A,B", "A B"}};
  // The table holds the shortened name before the cut to 12 characters, so "N Little Rock", with
  // 13, is compared as "N Little Roc".
  for (const NameCase& c : names) EXPECT_EQ(LabelText(c.name), std::string(c.text).substr(0, 12)) << c.name;
  struct SizeCase {
    long population;
    double range;
  } sizes[] = {{1000, 1}, {1999, 1}, {2000, 2}, {689545, 512}, {1100000, 1024}, {40000000, 8192}, {500, 0.5}, {100, 0.125}};
  // The range is the population in thousands rounded down to a power of two: 689545 gives 689 and
  // so 512, 1999 gives 1. The last cases show the limits: 40000000 stops at 8192 and 100 at 0.125.
  for (const SizeCase& c : sizes) EXPECT_EQ(RangeForPopulation(c.population), c.range) << c.population;
}

TEST(MapgenTest, FileLayoutOfBothForms) {
  MapFile map;
  map.title = "Test";
  map.lat0 = 39.5f;
  map.lonW0 = 78.25f;
  map.scale = 1500;
  map.finestRange = 32;
  // Six records, two of them headers. A header takes two lines, the marker and the colour, so
  // these make eight lines; the label header and its one label add three more.
  map.records = {{0, 9}, {100, 200}, {101, 205}, {0, 6}, {3663, 1831}, {1, 0}};
  map.labels = {{"Washington", 38.8951, -77.0364, 512}};
  std::vector<std::string> plain = Lines(WriteMap(map, Form::Plain));
  std::vector<std::string> comp = Lines(WriteMap(map, Form::Compressed));
  std::vector<std::string> wantPlain = {"0,0", "9", "100,200", "101,205", "0,0", "6", "3663,1831", "1,0",
                                        "0,-1", "15", "Washington,38.8951,77.0364,512"};
  // Checked with ASSERT because the fixed indexes and the iterator range below need all 19 lines
  // to be there.
  ASSERT_EQ(plain.size(), 8 + wantPlain.size());
  EXPECT_EQ(plain[0].substr(0, 8), "39.5000,");
  EXPECT_EQ(plain[1].substr(0, 8), "78.2500,");
  EXPECT_EQ(plain[2].substr(0, 5), "1500,");
  EXPECT_EQ(plain[7], "Plain");
  EXPECT_EQ(std::vector<std::string>(plain.begin() + 8, plain.end()), wantPlain);
  ASSERT_EQ(comp.size(), plain.size());
  EXPECT_EQ(comp[7], "Compressed");
  EXPECT_EQ(comp[8], " 0,0");
  EXPECT_EQ(comp[9], "9");
  EXPECT_EQ(Decode(comp[10]), std::make_pair(100, 200));
  EXPECT_EQ(Decode(comp[14]), std::make_pair(3663, 1831));
  EXPECT_EQ(comp[16], " 0,-1");
  // Label lines are the same in both forms, with the longitude written positive to the west.
  EXPECT_EQ(comp.back(), wantPlain.back());
}

TEST(MapgenTest, MapListLayout) {
  ListHeader h;
  h.lat = 38.5;
  h.lonE = -96;
  h.range = 1024;
  h.title = "maps";
  h.isDefault = true;
  h.notes = {"a note"};
  MapPlan a = Plan(38.9, -77.0, 64);
  a.file = "DC64.MAP";
  a.title = "Washington";
  std::vector<std::string> l = Lines(WriteMapList(h, {a}));
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(l[0].substr(0, 8), "38.5000,");
  size_t comma = l[0].find(',');
  EXPECT_GT(l[0].find("DEFAULT", comma + 1) - comma, 14u) << "DEFAULT begins after the remark's 14th character";
  EXPECT_EQ(l[1].substr(0, 8), "96.0000,");
  EXPECT_EQ(l[2].substr(0, 5), "1024,");
  EXPECT_EQ(l[4], "a note");
  EXPECT_EQ(l[5], "* BEGIN *");
  // The entry gives the centre, with west longitude positive, then the extent passed to Plan and
  // the title.
  EXPECT_EQ(l[6], "DC64.MAP,38.9000,77.0000,64,Washington");
  h.isDefault = false;
  // The whole text is searched, so the word may not turn up in any line of a list that is not the
  // default.
  EXPECT_EQ(WriteMapList(h, {a}).find("DEFAULT"), std::string::npos);
}

}  // namespace
