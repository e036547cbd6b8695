// traq-mapgen as an operator runs it: --around writes a nested local list
// and its maps from the sources (GMT stood in for by a script), which TRAQ
// loads and draws; bad command lines are refused.
#include <sys/wait.h>

#include <cstdlib>

#include "tools/mapgen_fixture.h"

namespace fs = std::filesystem;

namespace {

struct MapgenCliTest : MapgenMapsTest {
  // Runs traq-mapgen with the test sources and the GMT stand-in; its exit code.
  int Run(const std::string& args, const std::string& src = TRAQ_TEST_DIR "/tools/mapsrc") {
    std::string cmd = std::string(TRAQ_BINARY_DIR) + "/traq-mapgen --src '" + src + "' --gmt '" +
                      TRAQ_TEST_DIR + "/tools/fake-gmt.sh' --out '" + dir.string() + "' " + args + " 2>'" +
                      (dir / "mapgen.log").string() + "'";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The segments of one colour in a slot.
  static int Segments(const MapSlot& s, int colour) {
    int n = 0;
    for (int i = 1; i <= s.pointCount; ++i) n += s.points[i].x == 0 && s.points[i].y == colour;
    return n;
  }
};

TEST_F(MapgenCliTest, AroundWritesANestedLocalList) {
  ASSERT_EQ(Run("--around 38.9 -77.0 --name tst"), 0) << ReadFile(dir / "mapgen.log");
  cfg.mapListName = "MAPLIST.TST";
  LoadMapList();
  const char* names[] = {"TST512.MAP", "TST256.MAP", "TST128.MAP", "TST64.MAP",
                         "TST32.MAP",  "TST16.MAP",  "TST8.MAP"};
  ASSERT_EQ(maps.mapCount, 7);
  EXPECT_FALSE(maps.mapListIsDefault);
  EXPECT_FLOAT_EQ(maps.defaultLat, 38.9f);
  EXPECT_FLOAT_EQ(maps.defaultLon, 77.0f);
  EXPECT_FLOAT_EQ(maps.defaultRange, 32);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(RTrim(maps.entries[i].mapFileName), names[i - 1]);
    EXPECT_FLOAT_EQ(maps.entries[i].mapExtent, 512.0f / (1 << (i - 1)));
    EXPECT_FLOAT_EQ(maps.entries[i].lat, 38.9f);
    EXPECT_FLOAT_EQ(maps.entries[i].lon, 77.0f);
  }
  // Each map, drawn at its finest range: the stand-in's cape lands on its
  // true place, the county lines come in the detailed maps only, the lake,
  // the river, the borders and the capital's label are there.
  Known cape{"TST", "", "cape", 38.9, -77.0, mapgen::kCoastColour, ""};
  Known capital{"TST", "", "capital", 38.89511, -77.03637, -1, "Washington"};
  for (int i = 1; i <= 7; ++i) {
    std::string text = ReadFile(dir / "MAPS" / names[i - 1]);
    EXPECT_EQ(Line(text, 8), "Compressed") << names[i - 1];
    float finest = static_cast<float>(Val(Line(text, 4)));
    EXPECT_FLOAT_EQ(finest, std::max(256.0f / (1 << (i - 1)), 0.125f));
    ViewAt(38.9, -77.0, finest);
    int chosen = ChooseMap(view.viewLat, view.viewLon, view.range, view.cosLat);
    EXPECT_EQ(chosen, i) << "the map made for the range is the one drawn";
    const MapSlot& s = maps.slots[LoadAndDraw(i)];
    ASSERT_EQ(RTrim(s.mapFileName), names[i - 1]);
    EXPECT_EQ(s.pointsCut, 0);
    EXPECT_LE(s.pointCount, kMaxPoints);
    EXPECT_LE(Miss(s, cape, names[i - 1]), 1.0) << names[i - 1];
    EXPECT_LE(Miss(s, capital, names[i - 1]), 1.0) << names[i - 1];
    EXPECT_EQ(Segments(s, mapgen::kCountyColour) > 0, finest <= 32) << names[i - 1];
    EXPECT_GE(Segments(s, mapgen::kWaterColour), 2) << names[i - 1];
    EXPECT_GE(Segments(s, mapgen::kBorderColour), 2) << names[i - 1];
  }
  // The same sources make the same files.
  std::string first = ReadFile(dir / "MAPS" / "TST64.MAP");
  ASSERT_EQ(Run("--around 38.9 -77.0 --name tst"), 0);
  EXPECT_EQ(ReadFile(dir / "MAPS" / "TST64.MAP"), first);
  // The plain form on request.
  ASSERT_EQ(Run("--around 38.9 -77.0 --name PLN --form plain"), 0);
  EXPECT_EQ(Line(ReadFile(dir / "MAPS" / "PLN8.MAP"), 8), "Plain");
}

TEST_F(MapgenCliTest, BadCommandLinesAreRefused) {
  struct Case {
    const char* args;
    int code;
  } cases[] = {
      {"", 2},                          // nothing to make
      {"--around 95 0", 2},             // no such latitude
      {"--around 38.9 west", 2},
      {"--around 38.9", 2},
      {"--frob", 2},
      {"--around 1 2 --name TOOLONG", 2},
      {"--around 1 2 --form zip", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.args), c.code) << c.args;
  EXPECT_EQ(Run("--around 38.9 -77.0", (dir / "nothing").string()), 1) << "missing sources";
  EXPECT_NE(ReadFile(dir / "mapgen.log").find("cannot read"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "MAPLIST.LOC"));
}

}  // namespace
