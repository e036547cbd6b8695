// libFuzzer target: arbitrary map lists and map files, in both forms, read
// as LoadMapList and LoadMap read them, then drawn.
//
// Input: the first byte picks what the rest is (bits 0-1: a map list, a
// plain map file, a compressed map file, or a map list with the same bytes
// as its map file) and the view it is drawn at (bits 2-7: the range and a
// tilt); the rest is the file's text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/display.h"
#include "core/keys.h"
#include "core/settings.h"
#include "maps/draw.h"
#include "maps/maplist.h"
#include "maps/view.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "stations/tables.h"
#include "test_backend.h"

namespace {

TestBackend backend;
std::filesystem::path station;

void Setup() {
  SetBackend(&backend);
  ResetScreen();
  ResetTables();
  station = std::filesystem::temp_directory_path() / ("traq_maps_fuzz_" + std::to_string(::getpid()));
  std::filesystem::create_directories(station / "MAPS");
  SetStationDir(station.string());
}

void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  uint8_t mode = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  ResetMapState();
  ResetMapDraw();
  ResetView();
  ResetKeyboard();
  keys.screenMode = "MAP";
  display.vscale = (mode & 0x80) ? 0.5714286f : 1;
  display.centreY = (mode & 0x80) ? 100 : 175;
  view.range = static_cast<float>(1 << ((mode >> 2) & 15)) / 32;
  view.tilt3D = mode & 0x40;
  switch (mode & 3) {
    case 0:
      ParseMapList(text);
      break;
    case 1:
    case 2: {
      MapSlot& slot = maps.slots[0];
      std::string header = (mode & 3) == 2 ? "38\n77\n100\n0\n0\n0\n0\nCompressed\n"
                                            : "38\n77\n100\n0\n0\n0\n0\nPlain\n";
      ParseMapFile((mode & 0x20) ? text : header + text, slot);
      maps.currentSlot = 0;
      mapDraw.lockedSlot = 0;
      view.viewLat = slot.lat;
      view.viewLon = slot.lon;
      RedrawMap();
      break;
    }
    default:
      // Through the files: the list names one map, whose file is the input.
      cfg.mapListName = "MAPLIST.USA";
      Write(station / "MAPLIST.USA", "38.9\n77\n64\n0\n* BEGIN *\nFUZZ.MAP,38.9,77,100\n" + text);
      Write(station / "MAPS" / "FUZZ.MAP", text);
      LoadMapList(false);
      RedrawMap();
      break;
  }
  return 0;
}
