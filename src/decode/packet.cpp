#include "decode/packet.h"

#include <cmath>

#include "core/keys.h"
#include "core/recover.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/columns.h"
#include "decode/compressed.h"
#include "decode/current_forms.h"
#include "decode/dx.h"
#include "decode/messages.h"
#include "decode/reports.h"
#include "link/ports.h"
#include "link/shared_port.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/text.h"
#include "sources/arnav.h"
#include "sources/nmea.h"
#include "stations/tables.h"

DecodeState decode;

namespace {

constexpr char kStx = 2, kEtx = 3;

std::string OwnRecordText(Field f) {
  return tables.positTable.empty() ? std::string() : tables.positTable[0].Mid(f);
}

// An ARNAV block starts with STX at column 1 or right after an ETX, within
// the first 7 columns; 0 when the line holds none.
int ArnavStart(const std::string& line) {
  for (int p = 1; p < 8; ++p)
    if (CharAt(line, p) == kStx && (p == 1 || CharAt(line, p - 1) == kEtx)) return p;
  return 0;
}

// Lines from the devices that share the TNC's serial line. True when the
// line was one of them (it is then not a packet).
bool DeviceLine(std::string& line) {
  if (cfg.spmMode) {
    if (nmea.pendingTime == 0 && CharAt(line, 1) == '$' && CharAt(line, 7) == ',') {
      tables.currentStation = 0;
      // Each own sentence starts a reading cycle of its own.
      nmea.fixTaken = false;
      nmea.cycleComplete = false;
      NmeaInput(line, 0, OwnRecordText(posit::kKey), decode.record);
      return true;
    }
    int stx = cfg.arnavOn ? ArnavStart(line) : 0;
    if (stx > 0) {
      line = OwnRecordText(posit::kCall) + ">TRAQ:" + Mid(line, stx);
      decode.colonPos = 15;
      std::string waypoint;
      ArnavInput(line, decode.colonPos, waypoint);
      decode.remainder = waypoint;
      decode.record.Assign(OwnRecordText(posit::kStored) + Mid(line, decode.colonPos + 1));
      tables.currentStation = 0;
      nmea.storeNow = true;
      decode.lineTag = "ARN:" + decode.record.Text();
      return true;
    }
  }
  int pending = tables.pendingStation;
  if (pending >= 0 && pending < static_cast<int>(tables.positTable.size()) &&
      HasAt(line, 4, "VTG,")) {
    decode.lineTag = "LN2:";
    tables.currentStation = pending;
    NmeaInput(line, 0, posit::Key(tables.positTable[pending]), decode.record);
    return true;
  }
  return false;
}

// The first decoder that applies to the information field takes it; queries,
// the SSID symbol table and pings say nothing about the sender's position.
void Dispatch(std::string& line) {
  DecodeState& d = decode;
  std::string info = Mid(line, d.colonPos + 1);
  char type = CharAt(info, 1);
  if (Upper(Left(info, 6)) == "?TRAQ?") {
    ViewMark(4);
    AnswerQuery(line, true);
  } else if (StartsWith(info, "?WX?")) {
    WeatherQuery();
  } else if (StartsWith(info, "!TRAQ1<") && info.size() == 24) {
    d.ssidSymbols = Mid(info, 8, 17);
  } else if (StartsWith(info, "Ping! ")) {
    double now = Seconds();
    if (std::fabs(now - d.lastPingTime) > 15 && !cfg.beepsOff) {
      for (double f : {1000.0, 2500.0, 1500.0, 3000.0}) Tone(f, 2);
    }
    d.lastPingTime = now;
  } else if ((type == '*' && info.size() == 14) || type == '#') {
    RemoteWeather(line);
  } else {
    DecodeReport(line);
  }
}

// The header check and the decoders, for a line heard here or carried
// inside a third-party packet.
void DecodePacketLine(std::string& line) {
  DecodeState& d = decode;
  // A packet heard elsewhere and passed on ("}" + its whole monitor line) is
  // decoded as if heard; the line as received stays in the VIEW buffer.
  std::string inner = ThirdPartyLine(line);
  if (!inner.empty() && currentForms.thirdPartyDepth < 2) {
    ++currentForms.thirdPartyDepth;
    DecodePacketLine(inner);
    --currentForms.thirdPartyDepth;
    return;
  }
  ParseHeader(line);
  if (d.acceptFlag == 0) return;
  FindPosit(d.sourceCall);
  // ARNAV data and compressed positions are rewritten into plain reports,
  // today's forms into the classic ones, before the dispatch reads the
  // information field.
  if (CharAt(line, d.colonPos + 1) == kStx && cfg.arnavOn) ArnavInput(line, d.colonPos, d.remainder);
  if (d.acceptFlag == 99) Ctraq(Mid(line, d.gtPos + 2, 6), line, d.colonPos);
  currentForms.last = FormResult{};
  bool translated = d.acceptFlag != 99 && TranslateCurrentForm(line, d.gtPos, d.colonPos);
  d.infoType = Mid(line, d.colonPos + 1, 1);
  Dispatch(line);
  if (translated) AfterCurrentForm();
}

}  // namespace

void ResetDecode() {
  decode = DecodeState{};
  ResetCurrentForms();
}

void DoRcvPkt(const std::string& received) {
  DecodeState& d = decode;
  recover.diagText = "In DoRcvPkt";
  d.lineTag = "Hrd:";
  std::string line = received;
  // TNC prompts left in front of a monitor line.
  if (StartsWith(line, "pms:")) line.erase(0, 4);
  for (int p = InStr(line, "cmd:"); p >= 1 && p <= 8; p = InStr(line, "cmd:"))
    line.erase(0, static_cast<size_t>(p + 3));
  d.shownLine = line;
  // Shown as received, before anything below may drop it.
  if (keys.screenMode == screens::kView) PrintViewLine(line);
  if (Len(line) > 12 && TncDtr()) ShowLine(6, line);
  // A station connected to the TNC: the operator takes over.
  if (StartsWith(line, "*** CON")) {
    TerminalMode("T", line);
    recover.diagText = "Finished DoRcvPkt";
    return;
  }
  if (LineTooLong(line, currentForms.source)) {
    d.lineTag = "Long";
  } else if (Mid(line, 46, 2) == "Z " && DxListingLine(line)) {
    // consumed by the DX-cluster mail listing
  } else if (!DeviceLine(line)) {
    // The other beacon layout becomes a normal packet line first.
    if (StartsWith(line, "TRAQ DE")) {
      line = TraqDeLine(line);
      d.shownLine = line;
    }
    DecodePacketLine(line);
  }
  // The tag goes beside the line shown above, whatever became of it.
  if (Len(line) > 12) ShowLine(2, d.lineTag);
  recover.diagText = "Finished DoRcvPkt";
}

constexpr VarEntry kDecodeVars[] = {
    {"lineTag", &decode.lineTag},
    {"acceptFlag", &decode.acceptFlag},
    {"gtPos", &decode.gtPos},
    {"colonPos", &decode.colonPos},
    {"sourceCall", &decode.sourceCall},
    {"destPrefix", &decode.destPrefix},
    {"infoType", &decode.infoType},
    {"ssidSymbols", &decode.ssidSymbols},
    {"lastDigiTime", &decode.lastDigiTime},
    {"lastPingTime", &decode.lastPingTime},
    {"monitorSuspended", &decode.monitorSuspended},
    {"positionBase", &decode.positionBase},
    {"repeatedText", &decode.repeatedText},
    {"remainder", &decode.remainder},
    {"record", [] { return decode.record.Text(); },
     [](std::string_view text) { decode.record.Assign(text); }},
};

void RegisterDecodeVars() {
  RegisterVars(kDecodeVars);
  RegisterReceivedMessageVars();
  RegisterCurrentFormVars();
}
