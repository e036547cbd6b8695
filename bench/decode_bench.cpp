// Decoding and storing a mixed capture of monitor lines on full tables, as
// the main loop's TNC line loop does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/loop.h"
#include "core/settings.h"
#include "decode/current_forms.h"
#include "decode/messages.h"
#include "decode/packet.h"
#include "platform/backend.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/tables.h"
#include "stations/timestamp.h"

namespace {

// A virtual clock: the pauses of the transmit path cost no time.
struct BenchBackend : Backend {
  double now = 1773144000.0;
  void LoopTick() override {}
  void Idle(double s) override { now += s; }
  void WaitForKey(double s) override { now += s > 0 ? s : 1; }
  double Now() override { return now; }
  void Sleep(double s) override { now += s > 0 ? s : 0; }
  void Present() override {}
  void PlayTone(double, double) override {}
  bool Headless() const override { return true; }
};
BenchBackend backend;

// A busy channel: 50 stations heard again and again (the tables stay full
// of them and of those heard before), each line form in turn.
std::vector<std::string> Capture() {
  std::vector<std::string> lines;
  for (int i = 0; i < 600; ++i) {
    std::string n = std::to_string(100 + i % 50);
    std::string call = "K" + n + "AB";
    std::string mm = TwoDigits(i % 60);
    switch (i % 12) {
      case 0: lines.push_back(call + ">APRS,RELAY*,WIDE:!3859." + mm + "N/07701.50W>090/045/mobile " + n); break;
      case 1: lines.push_back(call + "-9>APRS:@0923" + mm + "z3859.11N/077" + mm + ".50W>Commuting"); break;
      case 2: lines.push_back(call + ">BEACON:>Net tonight 8pm on 145." + n); break;
      case 3: lines.push_back(call + ">APRS:EVENT" + std::to_string(i % 5) + "    *092345z38" + mm +
                              ".11N/07701.50W>Field day site"); break;
      case 4: lines.push_back(call + ">APRS:N0CALL   :Hello number " + n + "{" + std::to_string(i % 10)); break;
      case 5: lines.push_back(call + ">APRS:@092345z3859.11N/07701.50W_090/010/T0" + mm + "/R000"); break;
      case 6: lines.push_back(call + ">Q5PS71:\x1c`KrDZm"); break;
      case 7: lines.push_back(call + ">APRS:BLN" + std::to_string(i % 10) + "     :Bulletin text " + n); break;
      case 8: lines.push_back(call + ">APRS:W1AW     :Traffic between others " + n); break;
      case 9: lines.push_back(call + ">APRS,RELAY*:>On the air !3859.11N/07701.50W>comment"); break;
      case 10: lines.push_back(call + ">XYZZY:hello from outside the filter"); break;
      case 11: lines.push_back("pms:" + call + ">APRS:!3859.11N/07701.50W-home"); break;
    }
  }
  return lines;
}

// Today's channel: the same 50 stations in today's forms, as a feed or a
// KISS TNC delivers them.
std::vector<std::string> CurrentCapture() {
  std::vector<std::string> lines;
  for (int i = 0; i < 600; ++i) {
    std::string n = std::to_string(100 + i % 50);
    std::string call = "K" + n + "AB";
    std::string mm = TwoDigits(i % 60);
    switch (i % 10) {
      case 0: lines.push_back(call + ">APDW16,WIDE1-1,qAR,W1GATE:=3859." + mm + "N/07701.50W-home " + n); break;
      case 1: lines.push_back(call + "-9>APRS,TCPIP*,qAC,T2USA:!/:h_);#G^>7SCmobile " + n); break;
      case 2: lines.push_back(call + "-9>SX5Y1Q,WIDE1-1,qAR,W1GATE:`iYNn\"O>/\"4I}Mobile " + n); break;
      case 3: lines.push_back(call + ">APRS::N0CALL   :Hello number " + n + "{" + mm + "}"); break;
      case 4: lines.push_back(call + ">APRS:@1145" + mm + "h3859.11N/07701.50W_220/004g005t077r000p001P002h50b10132"); break;
      case 5: lines.push_back(call + ">APRS:;EVENT" + std::to_string(i % 5) + "    *092345z38" + mm +
                              ".11N/07701.50W>Field day site"); break;
      case 6: lines.push_back(call + ">APRS:)AID#" + std::to_string(i % 5) + "!3858.00N/07702.00W+First aid"); break;
      case 7: lines.push_back("W1GATE>APRS,TCPIP*:}" + call + ">APRS,TCPIP,W1GATE*:!3859.11N/07701.50W-home"); break;
      case 8: lines.push_back(call + ">APRS::BLN" + std::to_string(i % 10) + "     :Bulletin text " + n); break;
      case 9: lines.push_back(call + ">APRS:>Net tonight 8pm on 145." + n); break;
    }
  }
  return lines;
}

void FillTables(int capacity) {
  tables.ownCall = "N0CALL";
  ResetTables();
  ResizeTables(capacity);
  tables.positTable[0].Put(26, "3859.11N/07701.50W-");
  for (int i = 1; i < tables.positCapacity; ++i) {
    std::string call = PadTo("ST" + std::to_string(100 + i), 10);
    int p = AddPosit(call);
    tables.positTable[p].Put(18, "!******/3859.11N/07701.50W>090/045/full");
    AppendAll(tables.latestTable[AddLatest(call, "NEW")]);
  }
}

void Run(benchmark::State& state, bool monitor, bool today = false, int capacity = kPositCapacity) {
  SetBackend(&backend);
  ResetSettings();
  ResetLoopState();
  ResetDecode();
  ResetNmea();
  MakeTimeStamp();
  FillTables(capacity);
  decode.monitorSuspended = !monitor;
  std::vector<std::string> lines = today ? CurrentCapture() : Capture();
  currentForms.source = today ? LineSource::Feed : LineSource::TextTnc;
  size_t next = 0;
  int taken = 0;
  for (auto _ : state) {
    // The inbox would fill and reject; keep it as a busy station keeps it.
    if (received.inCount > 15) ResetReceivedMessages();
    const std::string& line = lines[next];
    next = next + 1 == lines.size() ? 0 : next + 1;
    nmea.storeNow = false;
    decode.lineTag = "Hrd:";
    decode.remainder.clear();
    DoRcvPkt(line);
    if (nmea.storeNow && tables.currentStation >= 0) StorePosit(tables.currentStation, decode.record);
    TakeSent(1);
    // The main loop takes up to 100 lines a pass and then draws the monitor.
    if (++taken == 100) {
      SettleScreen();
      taken = 0;
    }
  }
  state.SetItemsProcessed(state.iterations());
  ResizeTables(kPositCapacity);
  SetBackend(nullptr);
}
// The bottom-row monitor drawn for every line (the packet and its tag).
void BM_DecodeAndStore(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_DecodeAndStore);
// The decoder and the store alone (no monitor drawing).
void BM_DecodeAndStoreNoMonitor(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_DecodeAndStoreNoMonitor);
// A mixed capture of today's forms, each translated before it is decoded.
void BM_DecodeCurrentForms(benchmark::State& state) { Run(state, false, true); }
BENCHMARK(BM_DecodeCurrentForms);
// The same capture with tables of the given size, full: 79 as classic, and
// 100,000 stations as a feed fills them (stations found through the index).
void BM_DecodeAndStoreTableSize(benchmark::State& state) {
  Run(state, false, false, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_DecodeAndStoreTableSize)->Arg(79)->Arg(100000);
// The same with the bottom-row monitor drawn, as the main loop draws it.
void BM_DecodeAndStoreTableSizeMonitor(benchmark::State& state) {
  Run(state, true, false, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_DecodeAndStoreTableSizeMonitor)->Arg(79)->Arg(100000);

}  // namespace
