// Station plotting: what a map redraw adds for the stations, and the symbol
// set itself. The station table is full (own station and 78 others), every
// station with a course line, a label and (where asked) a power circle, over
// a map of 3000 vector records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "../tests/test_backend.h"
#include "core/keys.h"
#include "core/loop.h"
#include "core/settings.h"
#include "decode/position.h"
#include "maps/draw.h"
#include "maps/maplist.h"
#include "maps/view.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"
#include "symbols/symbols.h"

namespace {

TestBackend benchBackend;

// A map of 3000 records around 38.9 N 77.0 W: segments of 20 points in the
// road, water and border colours, and the view at range 16 on it.
void MakeMapAndView() {
  StartTestPlatform(benchBackend);
  ResetMapState();
  mapDraw = MapDrawState{};
  MapListEntry& e = maps.entries[1];
  e.mapFileName = PadTo("BENCH.MAP", kMapNameLength);
  e.lat = 38.9f;
  e.lon = 77.0f;
  e.mapExtent = 30;
  maps.mapCount = 1;
  maps.currentMap = 1;
  maps.mapLoaded = true;
  MapSlot& s = maps.slots[0];
  s.mapFileName = e.mapFileName;
  s.lat = e.lat;
  s.lon = e.lon;
  s.mapExtent = e.mapExtent;
  std::mt19937 rng(3);
  const int colours[] = {4, 7, 12, 3, 6, 2, 9};
  int n = 0;
  while (n + 21 <= kMaxPoints) {
    s.points[++n] = MapPoint{0, static_cast<int16_t>(colours[rng() % 7])};
    int x = static_cast<int>(rng() % 1200) - 600, y = static_cast<int>(rng() % 700) - 350;
    for (int i = 0; i < 20; ++i) {
      x += static_cast<int>(rng() % 41) - 20;
      y += static_cast<int>(rng() % 41) - 20;
      s.points[++n] = MapPoint{static_cast<int16_t>(x == 0 ? 1 : x), static_cast<int16_t>(y)};
    }
  }
  s.pointCount = n;
  view.viewLat = 38.9f;
  view.viewLon = 77.0f;
  view.range = 16;
}

// The full table: stations spread over the view, moving ones with course
// and speed, fixed ones with a power text, some weather stations.
void FillTable() {
  ResetTables();
  stamps.timeStamp = "101200";
  cfg.deadReckoning = true;
  keys.showAllSymbols = true;
  std::mt19937 rng(5);
  const char symbols[] = "'->_k#&[\\vjO";
  for (int i = 0; i <= tables.positCapacity - 1; ++i) {
    float lat = 38.9f + (static_cast<float>(rng() % 1000) / 1000 - 0.5f) * 0.5f;
    float lon = 77.0f + (static_cast<float>(rng() % 1000) / 1000 - 0.5f) * 0.9f;
    PositionText pt = PositionToText(lat, lon);
    char sym = symbols[i % 12];
    std::string rest = i % 3 == 0 ? "PHG5132/fixed station" : "";
    if (i % 3 != 0) {
      char cs[8];
      std::snprintf(cs, sizeof cs, "%03d/%03d", static_cast<int>(rng() % 359) + 1,
                    static_cast<int>(rng() % 60) + 1);
      rest = std::string(cs) + " on the road";
    }
    std::string call = "K" + std::to_string(i) + "ABC";
    tables.positTable[i].Assign(PadTo(call, 10) + "101150 @101140/" + pt.lat + "/" + pt.lon +
                                std::string(1, sym) + rest);
  }
  tables.positCount = tables.positCapacity - 1;
}

void BM_PlotAllStations(benchmark::State& state) {
  MakeMapAndView();
  FillTable();
  plot.phgPlot = static_cast<int>(state.range(0));
  RedrawMap();
  for (auto _ : state) PlotAllStations();
  plot.phgPlot = 0;
  state.SetItemsProcessed(state.iterations() * (tables.positCount + 1));
}
BENCHMARK(BM_PlotAllStations)->Arg(0)->Arg(-1)->Unit(benchmark::kMicrosecond);

void BM_RedrawMapAndStations(benchmark::State& state) {
  MakeMapAndView();
  FillTable();
  plot.phgPlot = -1;
  for (auto _ : state) RedrawMap();  // the redraw ends by plotting every station
  plot.phgPlot = 0;
}
BENCHMARK(BM_RedrawMapAndStations)->Unit(benchmark::kMicrosecond);

void BM_DrawSymbolSet(benchmark::State& state) {
  StartTestPlatform(benchBackend);
  view.range = 16;
  int colour = 14;
  for (auto _ : state) {
    for (int k = 33; k <= 126; ++k)
      DrawSymbol(static_cast<char>(k), 45, 30, 40 + (k % 12) * 50, 40 + (k / 12) * 30, colour, 0);
    colour = colour == 14 ? 11 : 14;  // each pass fills over the last one's colour
  }
  state.SetItemsProcessed(state.iterations() * 94);
}
BENCHMARK(BM_DrawSymbolSet)->Unit(benchmark::kMicrosecond);

}  // namespace
namespace {
// Checks, once, that the benchmark draws what it says: map vectors, the
// stations and their labels.
void BM_CheckPicture(benchmark::State& state) {
  MakeMapAndView();
  FillTable();
  plot.phgPlot = -1;
  RedrawMap();
  int lit = 0, labels = 0;
  for (int y = 0; y < kMainHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) lit += Point(x, y) > 0;
  for (int row = 2; row < 24; ++row) labels += RTrim(ScreenRowText(row)).find("ABC") != std::string::npos;
  state.counters["lit"] = lit;
  state.counters["labelRows"] = labels;
  state.counters["points"] = maps.slots[0].pointCount;
  for (auto _ : state) benchmark::DoNotOptimize(lit);
  plot.phgPlot = 0;
}
BENCHMARK(BM_CheckPicture)->Iterations(1);
}  // namespace
