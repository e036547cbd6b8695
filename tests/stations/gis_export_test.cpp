// The GIS export read back by GDAL's ogrinfo: each format holds every
// station with a known position and each track, at the right coordinates.
#include "stations/gis_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings.h"
#include "platform/files.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "test_backend.h"

namespace fs = std::filesystem;

namespace {

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

bool HaveOgrinfo() { return RunCommand("command -v ogrinfo").find("ogrinfo") != std::string::npos; }

// "Feature Count: N" of the layer named, from "ogrinfo -so -al".
int FeatureCount(const std::string& summary, const std::string& layer) {
  size_t at = summary.find("Layer name: " + layer + "\n");
  if (at == std::string::npos) return -1;
  size_t count = summary.find("Feature Count: ", at);
  if (count == std::string::npos) return -1;
  return std::stoi(summary.substr(count + 15));
}

class GisExportTest : public ::testing::Test {
 protected:
  TestBackend backend;
  fs::path dir;

  void SetUp() override {
    SetBackend(&backend);
    ResetSettings();
    dir = fs::temp_directory_path() / ("traq_gis_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetStationDir(dir.string());
    tables.ownCall = "N0CALL";
    ResetTables();
    tables.positTable[0].Put(26, "3854.00N/07702.00W-");
    auto add = [](const std::string& call, const std::string& body) {
      int i = AddPosit(PadTo(call, 10));
      tables.positTable[i].Put(18, body);
      return i;
    };
    add("W1AW", "!******/3859.11N/07701.50W>Test & <comment>");
    add("VK2ABC", "!******/3351.50S/15112.30E-Sydney");
    add("NOPOS", "@******/0000.00N/00000.00W/000/000");  // no position: not exported
    add("EVENT", "*092345z3858.00N/07702.00W>Field \"day\"");
    // Two tracks of two and three points, and one lone point (no line).
    const char* points[][2] = {{"W1AW", "3859.00N/07701.00W"}, {"K2XYZ", "3901.00N/07658.00W"},
                               {"W1AW", "3859.11N/07701.50W"}, {"K2XYZ", "3902.00N/07657.00W"},
                               {"K2XYZ", "3903.00N/07656.00W"}, {"VK2ABC", "3351.50S/15112.30E"}};
    for (auto& p : points) {
      ++tables.trackCount;
      tables.trackHistory[tables.trackCount].Assign(PadTo(p[0], 10) + "101200 !******/" + p[1] + ">");
    }
  }
  void TearDown() override {
    ResetTables();
    std::error_code ec;
    fs::remove_all(dir, ec);
    SetBackend(nullptr);
  }
};

TEST_F(GisExportTest, EachFormatReadsBackWithItsStationsAndTracks) {
  if (!HaveOgrinfo()) GTEST_SKIP() << "ogrinfo (Debian gdal-bin) is not installed: the GIS export is not read back";
  struct Case {
    GisFormat format;
    const char* file;
    std::string stationCount;  // the ogrinfo options and layer giving the station count
    const char* stationLayer;
    const char* trackLayer;
  } cases[] = {
      {GisFormat::Kml, "out.kml", "", "Stations", "Tracks"},
      {GisFormat::Gpx, "out.gpx", "", "waypoints", "tracks"},
      {GisFormat::GeoJson, "out.geojson", "-where \"kind = 'station'\"", "out", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(ExportGis(c.format, c.file, error)) << error;
    EXPECT_FALSE(fs::exists(dir / (std::string(c.file) + ".new")));
    EXPECT_EQ(LastGisExportCounts().stations, 4);
    EXPECT_EQ(LastGisExportCounts().tracks, 2);
    std::string path = (dir / c.file).string();
    std::string summary = RunCommand("ogrinfo -ro -so -al " + c.stationCount + " '" + path + "'");
    EXPECT_EQ(FeatureCount(summary, c.stationLayer), 4) << c.file << "\n" << summary;
    if (*c.trackLayer) {
      EXPECT_EQ(FeatureCount(summary, c.trackLayer), 2) << c.file << "\n" << summary;
    } else {
      std::string tracks = RunCommand("ogrinfo -ro -so -al -where \"kind = 'track'\" '" + path + "'");
      EXPECT_EQ(FeatureCount(tracks, c.stationLayer), 2) << tracks;
    }
    // Known coordinates, east and south negative as GIS tools read them.
    std::string all = RunCommand("ogrinfo -ro -al '" + path + "'");
    EXPECT_NE(all.find("POINT (-77.025 38.9851"), std::string::npos) << c.file << "\n" << all;
    EXPECT_NE(all.find("POINT (151.205 -33.858"), std::string::npos) << c.file;
    EXPECT_NE(all.find("Test & <comment>"), std::string::npos) << c.file;
    EXPECT_EQ(all.find("NOPOS"), std::string::npos) << c.file;
  }
}

TEST_F(GisExportTest, FormatNamesAndFailures) {
  GisFormat f;
  EXPECT_TRUE(GisFormatFromText("kml", f));
  EXPECT_EQ(f, GisFormat::Kml);
  EXPECT_TRUE(GisFormatFromText("GeoJSON", f));
  EXPECT_EQ(f, GisFormat::GeoJson);
  EXPECT_FALSE(GisFormatFromText("shp", f));
  // A file that cannot be written leaves no file and says so; an existing
  // export stays as it was.
  std::string error;
  ASSERT_TRUE(ExportGis(GisFormat::Gpx, "keep.gpx", error));
  std::string before = GisExportText(GisFormat::Gpx);
  EXPECT_FALSE(ExportGis(GisFormat::Gpx, "missing/dir/out.gpx", error));
  EXPECT_NE(error, "");
  EXPECT_FALSE(fs::exists(dir / "missing"));
  fs::create_directory(dir / "keep.gpx.new");  // the temporary name is taken
  EXPECT_FALSE(ExportGis(GisFormat::Gpx, "keep.gpx", error));
  std::ifstream in(dir / "keep.gpx");
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, before);
  // JSON texts escape quotes; the GeoJSON is one feature collection.
  std::string json = GisExportText(GisFormat::GeoJson);
  EXPECT_NE(json.find("\"comment\":\"Field \\\"day\\\"\""), std::string::npos);
  EXPECT_EQ(json.rfind("{\"type\":\"FeatureCollection\"", 0), 0u);
}

}  // namespace
