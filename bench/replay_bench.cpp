// A headless replay of a busy channel through the program itself (the
// traq executable with a script), with the logs on and off: the saves must
// not hold up the line loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A station whose TNC port is the simulator replaying a capture of `lines`
// monitor lines from some 94,000 calls, far faster than heard.
std::string MakeStation(long lines) {
  fs::path dir = fs::temp_directory_path() / ("traq_replay_bench_" + std::to_string(lines));
  if (fs::exists(dir / "CAPTURE.TXT")) return dir.string();
  fs::create_directories(dir);
  fs::copy(fs::path(TRAQ_TEST_DIR) / "scripts/fixtures/link_station", dir,
           fs::copy_options::overwrite_existing | fs::copy_options::recursive);
  {
    std::ifstream in(dir / "CFIG73.QZV");
    std::string config, line;
    for (int n = 1; std::getline(in, line); ++n)
      config += (n == 4 ? "\"sim:CAPTURE.TXT*1000\",\"TNC\"" : line) + "\n";
    std::ofstream(dir / "CFIG73.QZV") << config;
  }
  std::ofstream out(dir / "CAPTURE.TXT");
  unsigned seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
  char text[160];
  for (long i = 0; i < lines; ++i) {
    // Most lines from the busy few, a quarter from anywhere of the 94,000.
    unsigned pick = i % 4 ? next() % 300 : next() % 94000;
    std::string call = (pick % 3 ? "K" : "W") + std::to_string(pick) + (pick % 3 ? "AB" : "XY-9");
    int mm = static_cast<int>(i % 60), cc = static_cast<int>(i % 100);
    switch (i % 8) {
      case 0: std::snprintf(text, sizeof text, "%s>APRS,RELAY*,WIDE:!38%02d.%02dN/077%02d.50W>090/045/mobile", call.c_str(), mm, cc, mm); break;
      case 1: std::snprintf(text, sizeof text, "%s>APRS:@0923%02dz3859.11N/0770%d.50W>Commuting", call.c_str(), mm, cc % 10); break;
      case 2: std::snprintf(text, sizeof text, "%s>BEACON:>Net tonight 8pm on 145.%d", call.c_str(), cc); break;
      case 3: std::snprintf(text, sizeof text, "%s>APRS:N0CALL   :Hello number %d{%d", call.c_str(), cc, cc % 10); break;
      case 4: std::snprintf(text, sizeof text, "%s>APRS:@092345z3859.11N/07701.50W_090/010/T0%02d/R000", call.c_str(), mm); break;
      case 5: std::snprintf(text, sizeof text, "%s>APRS:BLN%d     :Bulletin text %d", call.c_str(), cc % 10, cc); break;
      case 6: std::snprintf(text, sizeof text, "%s>APRS,RELAY*:>On the air !3859.11N/07701.50W>comment", call.c_str()); break;
      default: std::snprintf(text, sizeof text, "%s>APRS:!3859.%02dN/07701.%02dW-home", call.c_str(), cc, mm); break;
    }
    out << i / 100 << '.' << (i % 100 < 10 ? "0" : "") << i % 100 << ' ' << text << '\n';
  }
  return dir.string();
}

// One replay of the whole capture (its seconds / 1000 of virtual time) with
// the logs (track history, beacon log) on or off.
void Replay(benchmark::State& state, bool logging) {
  const long lines = state.range(0);
  std::string dir = MakeStation(lines);
  std::string script = dir + (logging ? "/on.script" : "/off.script");
  std::ofstream(script) << "set logOn " << (logging ? 1 : 0) << "\nwait " << std::max(1L, lines / 100000)
                        << "\nquit\n";
  // TRAQ_BENCH_PROGRAM names another build to compare with (an older one).
  const char* other = std::getenv("TRAQ_BENCH_PROGRAM");
  std::string program = other && *other ? other : std::string(TRAQ_BINARY_DIR) + "/traq";
  std::string command = "\"" + program + "\" --headless --home \"" + dir +
                        "\" --start 2026-03-10T12:00:00 --script \"" + script + "\" >/dev/null 2>&1";
  for (auto _ : state) {
    fs::remove_all(dir + "/HSTS");
    fs::remove_all(dir + "/LOGS");
    fs::create_directories(dir + "/HSTS");
    fs::create_directories(dir + "/LOGS");
    if (std::system(command.c_str()) != 0) state.SkipWithError("traq failed");
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

void BM_ReplayLoggingOff(benchmark::State& state) { Replay(state, false); }
BENCHMARK(BM_ReplayLoggingOff)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
void BM_ReplayLoggingOn(benchmark::State& state) { Replay(state, true); }
BENCHMARK(BM_ReplayLoggingOn)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
