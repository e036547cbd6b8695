// Display services: the costs that a map redraw and a list screen add up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/screen.h"

// 40 commands of the kinds the symbols use: turns, blind and returning
// moves, relative and absolute moves, colours.
static void BM_DrawMacro40(benchmark::State& state) {
  ResetScreen();
  const std::string macro =
      "TA-30bgd5l2dr6ul2u5r6uh2l4u3hgd3l4g2dr6TA0c12nl4nr4nu4nd4"
      "bm+20,0ne4nf4ng4nh4m+3,-6m-4,1c14M300,160";
  for (auto _ : state) {
    MoveTo(300, 150);
    DrawMacro(macro);
  }
  benchmark::DoNotOptimize(screen.pages[0].data());
}
BENCHMARK(BM_DrawMacro40);

static void BM_PaintFullScreen(benchmark::State& state) {
  ResetScreen();
  int colour = 1;
  for (auto _ : state) {
    colour = 3 - colour;  // 1, 2, 1, ...: each fill covers the other colour
    Paint(320, 175, colour);
  }
  state.SetItemsProcessed(state.iterations() * kScreenWidth * kMainHeight);
}
BENCHMARK(BM_PaintFullScreen);

// 10,000 lines across the screen, as a dense map draws them.
static void BM_Lines10000(benchmark::State& state) {
  ResetScreen();
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> y(0, kMainHeight - 1);
  std::vector<int> ends(20000);
  for (int& e : ends) e = y(rng);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) Line(0, ends[2 * i], 639, ends[2 * i + 1], i & 15);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Lines10000)->Unit(benchmark::kMillisecond);

// Map lines mostly far outside the view (a zoomed-in map): the clip decides.
static void BM_Lines10000FarOff(benchmark::State& state) {
  ResetScreen();
  std::mt19937 rng(2);
  std::uniform_int_distribution<int> c(-31000, 31000);
  std::vector<int> pts(40000);
  for (int& p : pts) p = c(rng);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) Line(pts[4 * i], pts[4 * i + 1], pts[4 * i + 2], pts[4 * i + 3], 9);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Lines10000FarOff)->Unit(benchmark::kMillisecond);

static void BM_SmallCircles1000(benchmark::State& state) {
  ResetScreen();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) Circle(20 + (i * 37) % 600, 20 + (i * 11) % 310, 1 + i % 12, 14);
  }
}
BENCHMARK(BM_SmallCircles1000)->Unit(benchmark::kMillisecond);

static void BM_ClearAndFullText(benchmark::State& state) {
  ResetScreen();
  const std::string row(80, 'W');
  for (auto _ : state) {
    ClearPage();
    for (int r = 1; r <= 25; ++r) {
      Locate(r, 1);
      Print(row);
    }
  }
}
BENCHMARK(BM_ClearAndFullText);

static void BM_WritePng(benchmark::State& state) {
  ResetScreen();
  for (int i = 0; i < 200; ++i) Line(0, i, 639, 349 - i, i & 15);
  for (auto _ : state) benchmark::DoNotOptimize(WritePng("/tmp/traq_screen_bench.png"));
  std::remove("/tmp/traq_screen_bench.png");
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);
