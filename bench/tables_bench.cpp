#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/loop.h"
#include "core/seams.h"
#include "core/settings.h"
#include "stations/tables.h"
#include "stations/timestamp.h"

namespace {

std::string Call(int k) { return "BM" + std::to_string(1000 + k); }

// A full position table (capacity - 1 stations: 78 at the classic 79) and
// a report for each of them that moves a little each time, so that every
// store also adds a track point.
int FillTables(int capacity = kPositCapacity) {
  ResetSettings();
  ResetLoopState();
  ResetTables();
  ResizeTables(capacity);
  ResetSeams();
  // The history is re-seeded in memory as the real save does, without files.
  seams.saveTrackHistory = [] {
    int count = std::min(tables.positCount, kTrackRecords / 2);
    for (int i = 1; i <= count; ++i) tables.trackHistory[i] = tables.positTable[i];
    tables.trackCount = count;
  };
  for (int k = 1; k < capacity; ++k) AddPosit(Call(k));
  return capacity - 1;
}

// Each store finds its station by call first; the argument is the table
// size (the classic 79, and 100,000 for a feed's worth of stations). The
// stations are taken in a scattered order, as a feed delivers them.
void BM_FindAndStoreFullTables(benchmark::State& state) {
  int held = FillTables(static_cast<int>(state.range(0)));
  std::vector<std::string> calls;
  std::vector<Record> reports;
  for (int k = 1; k <= held; ++k) {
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
    k = (k + 7919) % held;  // a prime stride visits every station
    if (k == 0) ++step;
  }
  ResetSeams();
  ResizeTables(kPositCapacity);
}
BENCHMARK(BM_FindAndStoreFullTables)->Arg(79)->Arg(100000);

// The worst search: a call that is not held, over all 79 records.
void BM_FindPositMissing(benchmark::State& state) {
  FillTables(static_cast<int>(state.range(0)));
  std::string missing = Call10("NOTHERE");
  for (auto _ : state) benchmark::DoNotOptimize(FindPosit(missing));
  ResetSeams();
  ResizeTables(kPositCapacity);
}
BENCHMARK(BM_FindPositMissing)->Arg(79)->Arg(100000);

// A new station on a full table: the oldest record makes room.
// At 100,000 the records move down by swaps, not copies.
void BM_AddPositFullTable(benchmark::State& state) {
  FillTables(static_cast<int>(state.range(0)));
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(AddPosit(Call(200000 + (k++ % 500))));
  ResetSeams();
  ResizeTables(kPositCapacity);
}
BENCHMARK(BM_AddPositFullTable)->Arg(79)->Arg(100000);

}  // namespace
