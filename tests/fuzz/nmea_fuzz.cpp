// libFuzzer target: arbitrary bytes as GPS sentences, through the NMEA
// reader as the own receiver, as sentences inside other stations' packets,
// as replayed log lines, as ARNAV record lines, and as the raw bytes of the
// second port read by the GPS-port reader.
//
// Input: the first byte picks the GPS options, the rest is split at line
// feeds into lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/reset.h"
#include "core/settings.h"
#include "link/shared_port.h"
#include "platform/backend.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "sources/arnav.h"
#include "sources/nmea.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "fuzz_input.h"
#include "test_backend.h"

namespace {

TestBackend backend;

void Setup() {
  OpenFuzzPorts(backend);
}

void Options(uint8_t bits) {
  ResetAllState();
  MakeTimeStamp();
  tables.ownCall = "N0CALL";
  ResetTables();
  tables.positTable[0].Put(26, "3859.11N/07701.50W-");
  cfg.ggaOpt = bits & 1;
  cfg.pdcMode = bits & 2;
  cfg.refLat = (bits & 4) ? 38.98f : 0;
  cfg.refLong = 77.02f;
  cfg.qrtMode = bits & 8;
  cfg.timeSync = bits & 16;
  cfg.hspMode = cfg.spmMode = bits & 32;
  cfg.utcClock = bits & 64;
  cfg.zoneOffset = (bits & 128) ? 10 : -5;
  cfg.gpsOn = true;
  cfg.devRefresh = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  Options(data[0]);
  std::string all(reinterpret_cast<const char*>(data + 1), size - 1);
  ForEachLine(all, [](const std::string& line) {
    Record record(80);
    std::string own = line;
    NmeaInput(own, 0, "N0CALL    ", record);
    std::string packet = "W1XYZ>GPS:" + line;
    NmeaInput(packet, 10, "W1XYZ     ", record);
    std::string replay = line;
    NmeaReplayLine(replay);
    ArnavBlock block;
    ArnavRecord(line, block);
    (void)ArnavReport(block, '/');
  });
  // The same bytes as they come from a GPS on the second port.
  FeedPort(2, all);
  GpsPortReader();
  return 0;
}
