#include <benchmark/benchmark.h>

#include "platform/text.h"

// List screens and packets write many numbers; a list line holds several.
static void BM_NumText(benchmark::State& state) {
  const float values[] = {38.8567f, -77.0123f, 1200.0f, 0.5f, 12345678.0f, 1.0f / 3.0f, 0.0f, 45.5f};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NumText(values[i++ & 7]));
  }
}
BENCHMARK(BM_NumText);

static void BM_Val(benchmark::State& state) {
  const char* texts[] = {"3854.12N", " 1200 ", "-77.0123", "1E+07", "abc", "  .5"};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Val(texts[i++ % 6]));
  }
}
BENCHMARK(BM_Val);
