// libFuzzer target: arbitrary monitor lines through the decoder and the
// store, as the main loop's TNC line loop runs them, on full tables.
//
// Input: the first byte picks filters and modes, the rest is split at line
// feeds into monitor lines. A line that begins with a tab is taken as a KISS
// or feed line (today's longer fields), and every line's text also goes to
// the translator of today's forms directly, whatever its header.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/display.h"
#include "core/keys.h"
#include "core/loop.h"
#include "core/settings.h"
#include "decode/current_forms.h"
#include "decode/dx.h"
#include "decode/messages.h"
#include "decode/packet.h"
#include "link/transmit_set.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "decode/rx_line.h"
#include "fuzz_input.h"
#include "test_backend.h"
#include "transmit/channel_modes.h"
#include "transmit/own_report.h"
#include "link/feed_port.h"
#include "platform/script.h"

namespace {

TestBackend backend;

void BuildFullTables() {
  tables.ownCall = "N0CALL";
  ResetTables();
  tables.positTable[0].Put(26, "3859.11N/07701.50W-");
  for (int i = 1; i < tables.positCapacity; ++i) {
    std::string call = "ST" + std::to_string(100 + i);
    int p = AddPosit(PadTo(call, 10));
    tables.positTable[p].Put(18, "!******/3859.11N/07701.50W>090/045/full");
    int l = AddLatest(PadTo(call, 10), "NEW");
    AppendAll(tables.latestTable[l]);
  }
  for (int i = 1; i <= kBulletinMax; ++i)
    tables.bulletinTable[i].Assign("ST" + std::to_string(100 + i) + "> BLN1  :bulletin");
  tables.bulletinCount = kBulletinMax;
  for (int i = 1; i <= kTrafficLast; ++i)
    tables.trafficTable[i].Assign("ST100>ST101:message " + std::to_string(i));
  tables.trafficSlot = kTrafficLast;
  ResetReceivedMessages();
  for (int i = 1; i <= kMaxInMsgs; ++i) received.inMsgs[i] = "ST100    :message " + std::to_string(i);
  received.inCount = kMaxInMsgs;
}

// Full tables are built once and copied in for every input.
StationTables fullTables;
ReceivedMessages fullInbox;

void FillTables() {
  tables = fullTables;
  received = fullInbox;
}

void Setup() {
  OpenFuzzPorts(backend);
  MakeTimeStamp();
  // The call-sign prefixes of the DX spots, read once from the shipped file.
  std::string dir = StationDir();
  SetStationDir(TRAQ_DATA_DIR);
  LoadDxCalls();
  SetStationDir(dir);
  BuildFullTables();
  fullTables = tables;
  fullInbox = received;
}

void Modes(uint8_t bits) {
  ResetSettings();
  ResetLoopState();
  ResetDisplayGeometry();
  ResetKeyState();
  ResetChannelModes();
  ResetDecode();
  ResetNmea();
  ResetTransmitState();
  report = ReportState{};
  cfg.directFilter = bits & 1;
  cfg.gdsqFilter = bits & 2;
  cfg.otherBcnsFilter = !(bits & 4);
  cfg.aeaTnc = bits & 8;
  cfg.spmMode = bits & 16;
  cfg.arnavOn = bits & 16;
  cfg.dxMode = bits & 32;
  cfg.ignoreMode = (bits & 0xC0) == 0x40;
  cfg.altNetMode = (bits & 0xC0) == 0x80;
  cfg.gameMode = (bits & 0xC0) == 0xC0;
  cfg.masterSlave = (bits & 0x41) == 0x41 ? 1 : (bits & 0x81) == 0x81 ? -1 : 0;
  cfg.junkFilter = bits & 0x20;
  cfg.hfGateFilter = bits & 0x10;
  modes.spaceMode = bits & 0x04;
  modes.mscatterMode = bits & 0x02;
  cfg.cwOn = bits & 0x08;
  // The screens that decoding draws on: the VIEW lines, the live LATEST
  // list, the DX spots of the ALL list and the telemetry page.
  keys.screenMode = (bits & 0x30) == 0x30   ? "VIEW"
                    : (bits & 0x28) == 0x28 ? "LSL"
                    : (bits & 0x24) == 0x24 ? "ALL"
                    : (bits & 0x0A) == 0x0A ? "TLM"
                                            : "OTHR";
  cfg.dxSpotFilter = static_cast<float>(bits & 3);
  cfg.cwDxFreq = bits & 0x40;
  if (bits & 0x80) tables.pendingStation = 5;
}

// One line as the TNC line loop takes it: decode, store, then any remainder.
void Line(std::string line) {
  currentForms.source = LineSource::TextTnc;
  if (!line.empty() && line[0] == '\t') {
    line.erase(0, 1);
    currentForms.source = LineSource::Feed;
  }
  {
    FormResult result;
    std::string info = line;
    FormClock clock;
    clock.utcDays = 20000;
    clock.utcSeconds = 43200;
    TranslateInfo(line.substr(0, std::min<size_t>(line.size(), 6)), info, clock, result);
  }
  // Beside a TNC, the feed's lines and the radio's meet in the copy filter;
  // a feed line is decoded as one heard there.
  bool fromFeed = currentForms.source == LineSource::Feed;
  feedPort.open = true;
  HidePasscode(line);
  if (ChannelCopy(line, fromFeed)) return;
  feedPort.lineInHand = fromFeed;
  for (int guard = 0; guard < 4; ++guard) {
    RxLine(line);
    std::string next;
    next.swap(decode.remainder);
    if (next.empty() || next.size() >= line.size()) break;
    line = std::move(next);
  }
  feedPort.lineInHand = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  FillTables();
  Modes(data[0]);
  ForEachLine(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1),
              [](std::string line) { Line(std::move(line)); });
  TakeSent(1);
  TakeSent(2);
  return 0;
}
