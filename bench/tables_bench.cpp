#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/loop.h"
#include "core/seams.h"
#include "core/settings.h"
#include "stations/tables.h"
#include "stations/timestamp.h"

namespace {

std::string Call(int k) { return "BM" + std::to_string(1000 + k); }

// A full position table (78 stations) and a report for each of them that
// moves a little each time, so that every store also adds a track point.
void FillTables() {
  ResetSettings();
  ResetLoopState();
  ResetTables();
  ResetSeams();
  // The history is re-seeded in memory as the real save does, without files.
  seams.saveTrackHistory = [] {
    for (int i = 1; i <= tables.positCount; ++i) tables.trackHistory[i] = tables.positTable[i];
    tables.trackCount = tables.positCount;
  };
  for (int k = 1; k <= 78; ++k) AddPosit(Call(k));
}

void BM_FindAndStoreFullTables(benchmark::State& state) {
  FillTables();
  std::vector<std::string> calls;
  std::vector<Record> reports;
  for (int k = 1; k <= 78; ++k) {
    calls.push_back(Call10(Call(k)));
    reports.emplace_back(80, Call10(Call(k)) + "101200 !******/3854.12N/07705.12W>000/000/bench");
  }
  int k = 0, step = 0;
  for (auto _ : state) {
    Record& report = reports[k];
    report.Put(31, std::to_string(10 + step % 80));  // minutes .10 .. .89
    int i = FindPosit(calls[k]);
    StorePosit(i, report);
    benchmark::DoNotOptimize(tables.trackCount);
    if (++k == 78) {
      k = 0;
      ++step;
    }
  }
  ResetSeams();
}
BENCHMARK(BM_FindAndStoreFullTables);

// The worst search: a call that is not held, over all 79 records.
void BM_FindPositMissing(benchmark::State& state) {
  FillTables();
  std::string missing = Call10("NOTHERE");
  for (auto _ : state) benchmark::DoNotOptimize(FindPosit(missing));
  ResetSeams();
}
BENCHMARK(BM_FindPositMissing);

// A new station on a full table: the oldest record makes room.
void BM_AddPositFullTable(benchmark::State& state) {
  FillTables();
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(AddPosit(Call(100 + (k++ % 500))));
  ResetSeams();
}
BENCHMARK(BM_AddPositFullTable);

}  // namespace
