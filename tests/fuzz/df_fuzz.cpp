// libFuzzer target: arbitrary bytes as the output of a DF unit on the
// second port (either unit type), as the number unit's fields in bursts cut
// anywhere, as typed bearing and PHG answers, and as station records read
// for plotting and given a PHG text.
//
// Input: the first byte picks the unit, the heading and the refresh period;
// the rest is the unit's output, and its lines are also the answers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/reset.h"
#include "core/settings.h"
#include "df/df_unit.h"
#include "df/phg.h"
#include "platform/backend.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "sources/nmea.h"
#include "stations/tables.h"
#include "fuzz_input.h"
#include "test_backend.h"

namespace {

TestBackend backend;

void Setup() { OpenFuzzPorts(backend); }

std::vector<std::string> Lines(const std::string& all) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  ResetAllState();
  tables.positTable[0].Assign("N0CALL-9  101200 @101200/3854.00N/07702.00W>000/000/mobile");
  uint8_t bits = data[0];
  cfg.dfOn = (bits & 1) ? 99 : -1;
  nmea.ownHeading = static_cast<float>((bits >> 1) & 7) * 60;  // 0 (none) to 420
  cfg.devRefresh = static_cast<float>(bits >> 4) - 2;          // -2 to 13
  cfg.beepsOff = true;
  std::string all(reinterpret_cast<const char*>(data + 1), size - 1);

  // The unit's output as it arrives on the port, in one read.
  FeedPort(2, all);
  Record own = tables.positTable[0];
  ReadDfUnit(own, 30, 2);
  if (own.Length() != 80) __builtin_trap();

  // The number unit's fields in bursts cut at every line.
  std::string tail;
  for (const std::string& line : Lines(all)) {
    DfReadings r = DfNumbers(line, cfg.devRefresh, tail);
    if (DfResult(r, nmea.ownHeading).size() > 7) __builtin_trap();
    if (tail.size() > 17) __builtin_trap();
    DfReadings l = DfLetters(line, cfg.devRefresh);
    if (DfResult(l, nmea.ownHeading).size() > 7) __builtin_trap();
  }

  // Lines as typed answers and as records from the channel.
  std::vector<std::string> lines = Lines(all);
  lines.resize(std::max<size_t>(lines.size(), 5));
  bool noHeading = false;
  if (TrueBearing(lines[0], noHeading).size() != 3) __builtin_trap();
  for (int mode = 0; mode <= 1; ++mode)
    if (PhgCode(mode, lines[1], lines[2], lines[3], lines[4]).size() != 4) __builtin_trap();
  if (OwnCallSuffix(lines[0]).size() != 3) __builtin_trap();
  for (const std::string& line : lines) {
    Record r(80, line);
    PhgFields f = ReadPhgFields(r, r.At(44));
    (void)f;
    PutPhgText(r, "PHG", "3130");
    if (r.Length() != 80) __builtin_trap();
  }
  return 0;
}
