// The committed map set, drawn: known places of the sources (a coastline
// vertex, a state corner, a city) land within one pixel of where their true
// latitude and longitude project, at each map's finest range, through the
// real map loader, the projection and the vector drawing; the compressed
// maps are also written in the plain form and drawn again.
#include <cstdio>

#include "tools/mapgen_fixture.h"

namespace fs = std::filesystem;

namespace {

// True positions: the GSHHG full-resolution vertices at the tips of Point
// Lookout (Maryland) and Cabo da Roca (Portugal); the Four Corners monument
// (Colorado, Utah, Arizona, New Mexico); GeoNames' Washington and London.
const Known kKnown[] = {
    {"USA", "DCA256.MAP", "Point Lookout coast", 38.0374151, -76.3237812, mapgen::kCoastColour, ""},
    {"USA", "CO.MAP", "Four Corners", 36.99898, -109.04518, mapgen::kBorderColour, ""},
    {"USA", "NM.MAP", "Four Corners", 36.99898, -109.04518, mapgen::kBorderColour, ""},
    {"USA", "DCA16.MAP", "Washington", 38.89511, -77.03637, -1, "Washington"},
    {"USA", "MD.MAP", "Washington", 38.89511, -77.03637, -1, "Washington"},
    {"WLD", "IBERIA.MAP", "Cabo da Roca coast", 38.7791409, -9.5004501, mapgen::kCoastColour, ""},
    {"WLD", "WUSA.MAP", "Four Corners", 36.99898, -109.04518, mapgen::kBorderColour, ""},
    {"WLD", "WUSA.MAP", "Washington", 38.89511, -77.03637, -1, "Washington"},
    {"WLD", "BRITISH.MAP", "London", 51.50853, -0.12574, -1, "London"},
};

struct MapgenAccuracyTest : MapgenMapsTest {
  void SetUp() override {
    MapgenMapsTest::SetUp();
    fs::path data = TRAQ_DATA_DIR;
    fs::copy(data / "MAPS", dir / "MAPS", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const char* l : {"MAPLIST.USA", "MAPLIST.WLD"})
      fs::copy_file(data / l, dir / l, fs::copy_options::overwrite_existing);
  }
};

TEST_F(MapgenAccuracyTest, KnownPlacesLandWithinOnePixelInBothForms) {
  for (const Known& k : kKnown) {
    cfg.mapListName = std::string("MAPLIST.") + k.list;
    LoadMapList();
    int entry = Entry(k.map);
    ASSERT_GT(entry, 0) << k.map << " in MAPLIST." << k.list;
    std::string text = ReadFile(dir / "MAPS" / k.map);
    float finest = static_cast<float>(Val(Line(text, 4)));
    ASSERT_GT(finest, 0) << k.map;
    ViewAt(k.lat, k.lonE, finest);
    bool compressed = Line(text, 8) == "Compressed";
    std::string where = std::string(k.map) + " " + k.what + (compressed ? " (compressed)" : " (plain)");
    int slot = LoadAndDraw(entry);
    ASSERT_GE(slot, 0) << where;
    const MapSlot& s = maps.slots[slot];
    ASSERT_EQ(RTrim(s.mapFileName), k.map);
    double miss = Miss(s, k, where);
    std::printf("  %-36s range %-5g miss %.2f px\n", where.c_str(), finest, miss);
    EXPECT_LE(miss, 1.0) << where;

    if (!compressed) continue;
    // The same map in the plain form: the loaded records and labels written
    // again, then loaded and drawn as before.
    mapgen::MapFile plain;
    plain.lat0 = s.lat;
    plain.lonW0 = s.lon;
    plain.scale = s.mapExtent;
    plain.finestRange = finest;
    for (int i = 1; i <= s.pointCount; ++i)
      plain.records.push_back({s.points[i].x, s.points[i].y});
    if (!plain.records.empty() && plain.records.back().x == 0) plain.records.pop_back();  // label header
    for (int i = 1; i <= s.labelCount; ++i)
      plain.labels.push_back({RTrim(s.labels[i].text), s.labels[i].lat, -s.labels[i].lon, s.labels[i].maxRange});
    { std::ofstream(dir / "MAPS" / "PLAIN.MAP", std::ios::binary) << mapgen::WriteMap(plain, mapgen::Form::Plain); }
    maps.entries[entry].mapFileName = PadTo("PLAIN.MAP", kMapNameLength);
    const MapSlot& p = maps.slots[LoadAndDraw(entry)];
    ASSERT_EQ(RTrim(p.mapFileName), "PLAIN.MAP");
    EXPECT_EQ(p.pointCount, s.pointCount);
    where = std::string(k.map) + " " + k.what + " (plain)";
    double missPlain = Miss(p, k, where);
    std::printf("  %-36s range %-5g miss %.2f px\n", where.c_str(), finest, missPlain);
    EXPECT_LE(missPlain, 1.0) << where;
    EXPECT_NEAR(missPlain, miss, 1e-3) << "both forms draw the same";
  }
}

// The lists nest as the map screen uses them: the demo view and the default
// list's own view get the maps made for them.
TEST_F(MapgenAccuracyTest, ListsGiveTheNestedMapForTheView) {
  struct Case {
    const char* list;
    double lat, lonE;
    float range;
    const char* map;
  } cases[] = {
      {"USA", 38.9, -77.0, 64, "DCA128.MAP"},  // the demo station's view
      {"USA", 38.9, -77.0, 4, "DCA8.MAP"},
      {"USA", 38.9, -77.0, 16, "DCA32.MAP"},
      {"USA", 38.9, -77.02, 8, "DC.MAP"},  // the District's own map is finer
      {"USA", 38.5, -96.0, 1024, "CONUS.MAP"},  // the list's default view
      {"USA", 39.0, -105.5, 128, "CO.MAP"},
      {"USA", 21.3, -157.8, 2048, "USA.MAP"},   // no map fits: the first
      {"WLD", 20, 0, 4096, "WORLD.MAP"},
      {"WLD", 40, -4, 128, "IBERIA.MAP"},
  };
  for (const Case& c : cases) {
    cfg.mapListName = std::string("MAPLIST.") + c.list;
    LoadMapList();
    ViewAt(c.lat, c.lonE, c.range);
    int chosen = ChooseMap(view.viewLat, view.viewLon, view.range, view.cosLat);
    EXPECT_EQ(RTrim(maps.entries[chosen].mapFileName), c.map) << c.lat << " " << c.lonE << " " << c.range;
  }
  // The default list says so, and opens where its first lines say.
  cfg.mapListName = "MAPLIST.USA";
  LoadMapList();
  EXPECT_TRUE(maps.mapListIsDefault);
  EXPECT_FLOAT_EQ(maps.defaultRange, 1024);
  EXPECT_LT(maps.mapCount, 168) << "below the too-many warning";
  cfg.mapListName = "MAPLIST.WLD";
  LoadMapList();
  EXPECT_FALSE(maps.mapListIsDefault);
}

}  // namespace
