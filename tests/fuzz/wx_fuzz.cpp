// libFuzzer target: arbitrary bytes as the weather station's data lines,
// read from the second port into the own record, as other stations' data
// heard in packets, and as weather-service observation lines.
//
// Input: the first byte picks the rain units and the clock's minute, the
// rest is the bytes of the port (and, split at line feeds, the lines).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/reset.h"
#include "core/settings.h"
#include "platform/backend.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "fuzz_input.h"
#include "test_backend.h"
#include "weather/wx_alarm.h"
#include "weather/wx_station.h"

namespace {

TestBackend backend;

void Setup() { OpenFuzzPorts(backend, 2400); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  ResetAllState();
  MakeTimeStamp();
  tables.ownCall = "N0CALL";
  ResetTables();
  const float units[] = {0, 10, 100, 99, 1, 7, -10, 1e-30f};
  cfg.rainUnits = units[data[0] & 7];
  cfg.wxWind = (data[0] & 8) ? 0 : 20;
  std::string all(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    std::string comment;
    ParseUltimeter(line, comment, cfg.rainUnits);
    ParseUltimeter(":" + line, comment, 99);
    (void)UltimeterComment(line, cfg.rainUnits, (data[0] >> 4) * 4, data[0] % 24);
    (void)NwsWeatherText(line);
    Record rec(posit::kLength, line);
    int colour = 9;
    WxAlarmCheck(rec, colour);
    if (colour != 9 && colour != 12) std::abort();
    start = end + 1;
  }
  // The same bytes as they come from the station on the second port.
  FeedPort(2, all);
  for (int i = 0; i < 3; ++i) {
    Record own = tables.positTable[0];
    ReadWxStation(own);
    if (own.Length() != posit::kLength) std::abort();
  }
  return 0;
}
