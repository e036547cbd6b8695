/*
 * Times one fixed-width field write and its read-back on a reused record.
 */
#include <benchmark/benchmark.h>

#include "platform/record.h"

static void BM_RecordPut(benchmark::State& state) {
  Record r(80);
  for (auto _ : state) {
    // The text is exactly eight characters, the width passed.
    r.PutField(26, 8, "3854.12N");
    benchmark::DoNotOptimize(r.Mid(26, 8));
  }
}
BENCHMARK(BM_RecordPut);
