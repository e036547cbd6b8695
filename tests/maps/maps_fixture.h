// Fixture of the map tests: the configuration fixture (a scratch station
// directory, typing helpers) with the map state reset, and helpers that
// write map lists and map files into the station directory.
#pragma once
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/config_fixture.h"
#include "core/keys.h"
#include "maps/draw.h"
#include "maps/grid.h"
#include "maps/maplist.h"
#include "maps/view.h"
#include "platform/screen.h"
#include "platform/text.h"

struct MapsTest : ConfigTest {
  void SetUp() override {
    ConfigTest::SetUp();
    ResetMapState();
    ResetMapDraw();
    ResetGridState();
    keys.screenMode = "MAP";
    view.cursorImage = Capture(0, 0, 8, 6);  // a blank image: puts change nothing
  }
  // Text of a row of the shown page, blanks at the end removed.
  static std::string Row(int row) { return RTrim(ScreenRowText(row)); }
  // The view centred on a place at a range, with its scales worked out.
  static void SetView(float lat, float lon, float range) {
    view.viewLat = lat;
    view.viewLon = lon;
    view.range = range;
    view.cosLat = std::cos(lat / 57.296f);
    ViewScales();
  }
  // Writes a station file; lines are ended by CR LF.
  void WriteFile(const std::string& name, const std::vector<std::string>& lines) {
    std::filesystem::create_directories((dir / name).parent_path());
    std::ofstream out(dir / name, std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
  }
  void WriteRaw(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir / name).parent_path());
    std::ofstream out(dir / name, std::ios::binary);
    out << text;
  }
  // A map list with the given map lines after "* BEGIN *".
  void WriteList(const std::vector<std::string>& mapLines, const std::string& name = "MAPLIST.USA",
                 const std::string& latRemark = "default lat") {
    std::vector<std::string> lines = {"38.9, " + latRemark, "77.0, lon", "300, range", "0, unused",
                                      "* BEGIN *"};
    lines.insert(lines.end(), mapLines.begin(), mapLines.end());
    WriteFile(name, lines);
  }
  // A plain map file: header values, then the record lines.
  void WriteMap(const std::string& name, float lat, float lon, float extent,
                const std::vector<std::string>& records, bool compressed = false) {
    std::vector<std::string> lines = {NumField(lat), NumField(lon), NumField(extent), "0", "0",
                                      "0", "0", compressed ? "Compressed" : "Plain"};
    lines.insert(lines.end(), records.begin(), records.end());
    WriteFile("MAPS/" + name, lines);
  }
};
