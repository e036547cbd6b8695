// The header of a monitor line: source, destination, path, the filters and
// the operating modes that decide whether the information field is decoded.
#include <array>

#include "core/display.h"
#include "core/keys.h"
#include "core/settings.h"
#include "decode/columns.h"
#include "decode/current_forms.h"
#include "decode/messages.h"
#include "decode/packet.h"
#include "link/transmit_set.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "transmit/channel_modes.h"
#include "transmit/own_report.h"
#include "link/feed_port.h"

namespace {

constexpr int kGpsPort = 2;

// Destination prefixes of the station reports this program reads. "TR" is
// the destination this program itself sends to ("UN TRAQ"): without it the
// default filter would drop every other TRAQ station's reports.
constexpr std::array<std::string_view, 15> kPrefixes = {
    "AP", "BE", "MA", "ID", "CQ", "DF", "SK", "QS", "GP", "WX", "SP", "TE", "DR", "QT", "TR"};

bool KnownPrefix(std::string_view prefix) {
  for (std::string_view p : kPrefixes)
    if (p == prefix) return true;
  return false;
}

std::string OwnRecordCall(Field f) {
  return tables.positTable.empty() ? std::string() : tables.positTable[0].Mid(f);
}

// The own packet heard back: in Space mode the first digipeat is the goal.
void OwnPacketHeard() {
  decode.lineTag = "My:";
  // The feed beside the TNC brings the own packet back from the network:
  // that says nothing of the digipeaters.
  if (HeardOnFeedBeside()) return;
  double now = Seconds();
  decode.lastDigiTime = now;
  ViewMark(13);
  if (!modes.spaceMode) return;
  modes.spaceSuccess = true;
  modes.spaceSuccessTime = now;
  int row = display.bottomRow - 2;
  Locate(row, 1);
  Print(" CONGRATS!!!   YOUR PACKET WAS DIGIPEATED!!   EVERYONE ELSE SHOULD SEE YOU TOO! ");
  FrameRow(row, 13);
  if (!cfg.beepsOff) {
    for (int i = 0; i < 5; ++i) {
      Tone(800, 2);
      Tone(1600, 2);
    }
  }
  report.positInterval = cfg.maxPeriod;
  xmt.beaconInterval = cfg.maxPeriod;
  report.nextPositTime = now + cfg.maxPeriod;
  xmt.nextBeaconTime = now + cfg.maxPeriod;
}

}  // namespace

void ParseHeader(const std::string& line) {
  DecodeState& d = decode;
  d.acceptFlag = 0;
  d.lineTag = "To?";
  d.infoType.clear();
  d.destPrefix.clear();
  // The source is 3 to 9 characters before the first ">" from column 4.
  d.gtPos = InStr(line, ">", 4) - 1;
  if (d.gtPos < 3 || d.gtPos > 9) {
    d.lineTag = "No>:";
    return;
  }
  // A "*" directly before the ">" marks the source as digipeated: drop it.
  int star = InStr(line, "*");
  std::string source = Left(line, star == d.gtPos ? d.gtPos - 1 : d.gtPos);
  // The direct-only filter drops anything with a "*" after the source.
  if (cfg.directFilter && star > d.gtPos + 1) {
    d.lineTag = "Via?";
    return;
  }
  d.sourceCall = PadTo(source, posit::kKey.len);
  // The own packet heard back is not decoded again, unless this station
  // works in a network (master or slave).
  if (d.sourceCall == OwnRecordCall(posit::kKey) && cfg.masterSlave == 0) {
    OwnPacketHeard();
    return;
  }
  // A header ends at its ":"; an information field shorter than 3 characters
  // carries nothing, except a locator in the destination in grid-square mode.
  d.colonPos = InStr(line, ":", 7);
  if (!(d.colonPos >= 7 && (Len(line) >= d.colonPos + 3 || cfg.gdsqFilter))) {
    d.lineTag = "Hdr?";
    return;
  }
  // The HF gate filter drops what came through an HF gateway.
  if (cfg.hfGateFilter && InStr(line, "GATE", d.gtPos) > 0) {
    d.lineTag = "GFL*";
    ViewMark(12);
    return;
  }
  // AEA monitor lines separate the path with ">": the destination is the
  // element written last before the ":".
  if (cfg.aeaTnc) {
    for (int p = InStr(line, ">", 4); p > 0 && p < d.colonPos; p = InStr(line, ">", p + 3))
      d.gtPos = p - 1;
  }
  std::string dest = Mid(line, d.gtPos + 2, d.colonPos - d.gtPos - 2);
  std::string info = Mid(line, d.colonPos + 1);
  d.destPrefix = Left(dest, 2);
  d.infoType = Left(info, 1);
  // Addressed to this station: kept as a received message, not acknowledged.
  std::string own = RTrim(OwnRecordCall(posit::kCall));
  // Without an own call every destination would "begin" with it.
  if (!own.empty() && StartsWith(dest, own))
    StoreMessage(line, Left(d.sourceCall, 9) + Left(info, 67));
  // DGPS corrections heard on the channel go on to the own GPS when asked.
  if (StartsWith(dest, "DGPS")) {
    ShowNotice(" DGPS ACTIVE ON FREQ", 11);
    if (cfg.dgpsOpt && cfg.gpsOn) Send(kGpsPort, info + "\r\n");
    if (CharAt(info, 20) == '.') d.acceptFlag = 1;
  }
  // Which packets pass: the known destinations, then the modes, each of which
  // decides alone, in this order, so the last one set wins. A tracker's
  // destination-coded report carries its latitude in the destination, which
  // is then no destination to filter on.
  if (KnownPrefix(d.destPrefix) || DestinationCoded(dest, info)) d.acceptFlag = 1;
  if (cfg.gdsqFilter) d.acceptFlag = 1;
  // The modes read only their own traffic.
  if (cfg.ignoreMode) {
    d.acceptFlag = 0;
    if (StartsWith(dest, "SPCL") || Upper(Mid(info, 10, 4)) == ":ACK") d.acceptFlag = 1;
  }
  if (cfg.altNetMode) {
    d.acceptFlag = 0;
    if (d.destPrefix == "AL") d.acceptFlag = 1;
  }
  if (cfg.gameMode) {
    d.acceptFlag = 0;
    if (d.destPrefix == "GA") {
      d.acceptFlag = 1;
      Locate(2, 35);
      Print("His #" + Mid(info, 34, 4));
      Box(34 * 8, display.rowHeight, 34 * 8 + 9 * 8, 2 * display.rowHeight, 14);
    }
  }
  // With the filter of other beacons off, everything passes.
  if (!cfg.otherBcnsFilter) d.acceptFlag = 1;
  // A compressed position: byte 28, then six payload characters.
  if (CharAt(info, 1) == 28 && (Len(info) == 7 || CharAt(info, 8) == '*')) d.acceptFlag = 99;
  if (d.acceptFlag != 0) d.lineTag = "QZV";
}

// "TRAQ DE " + call (columns 9-14) + SSID (15) + the report, with the
// hemispheres written as "'" / "," and ")" / "(".
std::string TraqDeLine(const std::string& line) {
  int s = 0, b = 17;
  std::string prefix;
  char c16 = CharAt(line, 16);
  if (c16 == '!') s = 17;
  if (c16 == '/') {
    s = 24;
    b = 24;
    bool digits = true;
    for (int col = 17; col <= 22; ++col)
      if (static_cast<unsigned char>(CharAt(line, col)) > '9') digits = false;
    if (digits) prefix = "@" + Mid(line, 17, 6) + "z";
  }
  std::string latHemi, lonHemi;
  if (s != 0) {
    char h = CharAt(line, s + 7);
    if (h == '\'') latHemi = "N/";
    if (h == ',') latHemi = "S/";
    h = CharAt(line, s + 16);
    if (h == ')') lonHemi = "E";
    if (h == '(') lonHemi = "W";
  }
  std::string report;
  if (s != 0 && !latHemi.empty() && !lonHemi.empty()) {
    report = Mid(line, s, 7) + latHemi + Mid(line, s + 8);
    if (report.size() >= 18) report[17] = lonHemi[0];
    if (prefix.empty()) prefix = "!";
  } else {
    report = Mid(line, b);
  }
  std::string call;
  for (char c : Mid(line, 9, 6))
    if (c != ' ') call += c;
  // A call without SSID leaves column 15 blank: "-" and a blank would make
  // another station of it (and put a blank into the call).
  char ssid = CharAt(line, 15);
  if (ssid != ' ' && ssid != '\0') call += "-" + std::string(1, ssid);
  return call + ">TRAQ:" + prefix + report;
}
