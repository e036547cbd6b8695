// Maps: a full redraw of a full slot, loading a full compressed map file,
// and the choice of map over a full list.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/keys.h"
#include "core/loop.h"
#include "maps/draw.h"
#include "maps/maplist.h"
#include "maps/view.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "stations/tables.h"

namespace {

struct BenchBackend : Backend {
  double now = 0;
  void LoopTick() override {}
  void Idle(double s) override { now += s; }
  void WaitForKey(double s) override { now += s; }
  double Now() override { return now; }
  void Sleep(double s) override { now += s; }
  void Present() override {}
  void PlayTone(double, double) override {}
  bool Headless() const override { return true; }
};
BenchBackend backend;

// A coastline-like map at extent 100 around 38.9 N 77 W: 100 segments of
// short steps (2899 points and 100 headers = 2999 records, the label
// header the 3000th) and 199 labels, as a full slot holds.
std::string FullMapText(bool compressed) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> step(-3, 3), start(-180, 180), colour(0, 5);
  const int colours[] = {3, 6, 4, 12, 7, 9};
  std::string text = "38.9\r\n77\r\n100\r\n0\r\n0\r\n0\r\n0\r\n";
  text += compressed ? "Compressed\r\n" : "Plain\r\n";
  auto point = [&](int x, int y) {
    if (!compressed) return std::to_string(x) + "," + std::to_string(y);
    int cx = x + 432, cy = y + 216;
    std::string p = {static_cast<char>(cx / 16), static_cast<char>(cy / 8),
                     static_cast<char>(27 + 8 * (cx % 16) + cy % 8)};
    return p;
  };
  int records = 0;
  for (int s = 0; s < 100; ++s) {
    text += compressed ? " 0,0\r\n" : "0,0\r\n";
    text += std::to_string(colours[colour(rng)]) + "\r\n";
    ++records;
    int x = start(rng), y = start(rng) / 2;
    int n = s < 99 ? 29 : 2999 - records;
    for (int i = 0; i < n; ++i) {
      x = std::clamp(x + step(rng), -200, 200);
      y = std::clamp(y + step(rng), -100, 100);
      if (x == 0) x = 1;
      text += point(x, y) + "\r\n";
      ++records;
    }
  }
  text += compressed ? " 0,-1\r\n15\r\n" : "0,-1\r\n15\r\n";
  std::uniform_real_distribution<double> d(-1.5, 1.5);
  for (int i = 0; i < 199; ++i)
    text += "TOWN" + std::to_string(i) + "," + std::to_string(38.9 + d(rng) / 2) + "," +
            std::to_string(77 + d(rng)) + ",64\r\n";
  return text;
}

std::filesystem::path StationDir() {
  static std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("traq_map_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "MAPS");
    std::ofstream(d / "MAPS" / "FULL.MAP", std::ios::binary) << FullMapText(true);
    return d;
  }();
  return dir;
}

void Prepare() {
  SetBackend(&backend);
  ResetScreen();
  ResetLoopState();
  ResetTables();
  ResetMapState();
  ResetMapDraw();
  ResetView();
  SetStationDir(StationDir().string());
  keys.screenMode = "MAP";
  view.cursorImage = Capture(0, 0, 8, 6);
}

}  // namespace

// RedrawMap of a full slot with its labels on the 640x350 page.
static void BM_RedrawMapFullSlot(benchmark::State& state) {
  Prepare();
  ParseMapList("38.9\r\n77\r\n64\r\n0\r\n* BEGIN *\r\nFULL.MAP,38.9,77,100\r\n");
  LoadMap(1);
  view.viewLat = 38.9f;
  view.viewLon = 77;
  view.range = 64;
  if (maps.slots[0].pointCount != 3000 || maps.slots[0].labelCount != 199)
    state.SkipWithError("the map does not fill the slot");
  for (auto _ : state) RedrawMap();
  state.counters["records"] = maps.slots[0].pointCount;
  state.counters["labels"] = maps.slots[0].labelCount;
}
BENCHMARK(BM_RedrawMapFullSlot)->Unit(benchmark::kMicrosecond);

// RedrawMap of a committed map of the demo area (the one a fresh station
// opens on), read from the template directory.
static void BM_RedrawMapCommitted(benchmark::State& state) {
  Prepare();
  SetStationDir(TRAQ_DATA_DIR);
  ParseMapList("38.9\r\n77\r\n64\r\n0\r\n* BEGIN *\r\nDCA128.MAP,38.9,77,128\r\n");
  LoadMap(1);
  if (!maps.mapLoaded) state.SkipWithError("no DCA128.MAP in the template directory");
  view.viewLat = 38.9f;
  view.viewLon = 77;
  view.range = 64;
  for (auto _ : state) RedrawMap();
  state.counters["records"] = maps.slots[0].pointCount;
  state.counters["labels"] = maps.slots[0].labelCount;
}
BENCHMARK(BM_RedrawMapCommitted)->Unit(benchmark::kMicrosecond);

// LoadMap of a 3000-record compressed file (read, decode, fill the slot).
static void BM_LoadMapCompressed3000(benchmark::State& state) {
  Prepare();
  ParseMapList("38.9\r\n77\r\n64\r\n0\r\n* BEGIN *\r\nFULL.MAP,38.9,77,100\r\n");
  for (auto _ : state) {
    maps.nextSlot = 0;
    LoadMap(1);
  }
  state.counters["records"] = maps.slots[0].pointCount;
}
BENCHMARK(BM_LoadMapCompressed3000)->Unit(benchmark::kMicrosecond);

// ChooseMap over a full list of 170 entries, nested around one place.
static void BM_ChooseMap170(benchmark::State& state) {
  Prepare();
  std::string list = "38.9\r\n77\r\n64\r\n0\r\n* BEGIN *\r\n";
  for (int i = 0; i < 170; ++i)
    list += "M" + std::to_string(i) + ".MAP," + std::to_string(38.9 + (i % 17) * 0.1) + "," +
            std::to_string(77 + (i % 13) * 0.1) + "," + std::to_string(8000 >> (i % 10)) + "\r\n";
  ParseMapList(list);
  int chosen = 0;
  for (auto _ : state) {
    chosen = ChooseMap(38.9f, 77.0f, 16, 0.778f);
    benchmark::DoNotOptimize(chosen);
  }
  state.counters["entries"] = maps.mapCount;
}
BENCHMARK(BM_ChooseMap170);
