// The timed transmit set of the periodic step, the beacon with its decaying
// interval, the object sweep, the XMT menu, the beacon text, the pending
// query, and SendInfo, through which every information text goes out.
#include "link/transmit_set.h"

#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "core/settings.h"
#include "core/vars.h"
#include "link/paths.h"
#include "link/ports.h"
#include "link/tnc.h"
#include "link/tnc_driver.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "stations/lists.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "transmit/channel_modes.h"
#include "transmit/messages.h"
#include "transmit/objects.h"
#include "transmit/own_report.h"

// Sends the station's outgoing traffic through the attached TNC driver. TransmitSet runs the
// beacon, own report, object and message steps in that order, while XmtMenu starts one of them or
// the whole set by hand, putting "X" in keys.commandKey to force steps that are not yet due. The
// shared state here holds the schedule and lastVia, which must match the path the TNC was last
// given because SendInfo passes it along with a packet. Code that changes the path therefore does
// so before it calls SendInfo.
TransmitState xmt;

namespace {

// Record 0 of both tables is the own station. BeaconStep and EnterBeaconText index both, so either
// table being empty rules them out.
bool HaveOwnRecords() { return !tables.positTable.empty() && !tables.latestTable.empty(); }

std::string OwnCall() {
  if (tables.positTable.empty()) return RTrim(tables.ownCall);
  return RTrim(posit::Call(tables.positTable[0]));
}

}  // namespace

// Assigns in place, so the member addresses held in kTransmitSetVars stay valid.
void ResetTransmitState() { xmt = TransmitState{}; }

void SendInfo(std::string_view text, InfoForm form) {
  // An information text is printable. A control byte inside it would act on
  // the TNC in converse mode (Ctrl-C enters command mode, a carriage return
  // ends the packet early), so text that came in from the channel, such as
  // a relayed object, could otherwise send commands to the TNC.
  std::string line;
  line.reserve(text.size());
  for (char c : text) {
    // Through unsigned char, bytes from 128 up count as large values and pass the test; as a
    // signed char they would be negative and be dropped with the control bytes.
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 32 && u != 127) line += c;
  }
  // It goes over the path the TNC was last brought to.
  if (form == InfoForm::Packet || !Tnc().sendAmtor)
    Tnc().sendInfo(xmt.lastVia, line);
  else
    Tnc().sendAmtor(line, form == InfoForm::AmtorLine);
  report.lastXmtTime = Seconds();
}

void TransmitSet() {
  double now = Seconds();
  // Midnight: the time of day started again, so every next time does too.
  if (now < xmt.lastTransmitSetTime) {
    // Times are seconds of the day, so a beacon due at 86390 would otherwise wait nearly a whole
    // day. With an interval of 120 it is now due at 120.
    xmt.nextBeaconTime = xmt.beaconInterval;
    report.nextPositTime = report.positInterval;
    std::size_t n = std::min(tables.nextXmtTime.size(), tables.xmtInterval.size());
    for (std::size_t i = 0; i < n; ++i) tables.nextXmtTime[i] = tables.xmtInterval[i];
    RestartMsgTimes();
  }
  xmt.lastTransmitSetTime = now;
  if (cfg.autoXmt || keys.commandKey == "X") {
    BeaconStep();
    OwnPosit();
    ObjectSweep();
    MessageStep();
  }
  // Cleared even when nothing was sent, so one "X" forces one set only.
  keys.commandKey.clear();
}

void BeaconStep() {
  double now = Seconds();
  bool forced = keys.commandKey == "X";
  if (!(xmt.nextBeaconTime < now || forced)) return;
  if (cfg.amtorMode) {
    AmtorBeacon();
  } else if (cfg.masterSlave != -1 && HaveOwnRecords()) {
    // Mid counts from 1. Space mode sends from character 26 and stays in converse mode; the other
    // branch sends from character 18 after a command exchange.
    const Record& own = tables.latestTable[0];
    if (modes.spaceMode) {
      SendInfo(own.Mid(26));  // trailing blanks and all
    } else {
      Tnc().enterCommands();
      TncPause(0.02);
      AnnounceSend();
      CommandModeExchange();
      CommandAndDiscard("MYCALL " + OwnCall());
      Tnc().sendCommand("D");
      TncPause(0.02);
      Tnc().dropReply();
      if (!report.beaconTextCmd.empty()) {
        // The swap empties the stored command before it is sent, so it goes out with one beacon
        // only.
        std::string command;
        command.swap(report.beaconTextCmd);
        CommandAndDiscard(command);
      }
      Tnc().sendCommand(tnc.unprotoCmd + cfg.unprotoVia);
      TncPause(0.05);
      // The TNC has just been given this path directly, without PathSwitch, so lastVia is brought
      // into line here.
      xmt.lastVia = cfg.unprotoVia;
      // The text must wait until command mode is left, or the TNC would read it as a command.
      Tnc().leaveCommands();
      TncPause(0.1);
      SendInfo(RTrim(tables.latestTable[0].Mid(18)));
    }
  }
  // The interval grows before it is used: from 8 it goes to 18, 38, 78 and on up to twice
  // maxPeriod. A forced beacon leaves the schedule alone.
  if (!forced) {
    float cap = 2 * cfg.maxPeriod;
    xmt.beaconInterval = std::min(2 * xmt.beaconInterval + 2, cap);
    xmt.nextBeaconTime = now + xmt.beaconInterval;
  }
}

void ObjectSweep() {
  objects.nextObjTime = Seconds() + 600;
  objects.objPending = false;
  // Starts at 1 to pass over the own record, and stops at the smaller of the count and the last
  // index. An empty table gives -1 and no pass at all.
  int last = std::min<int>(tables.positCount, static_cast<int>(tables.positTable.size()) - 1);
  for (int i = 1; i <= last; ++i) ObjSend(i, posit::Type(tables.positTable[i]));
}

void XmtMenu() {
  std::string answer =
      MenuPrompt("XMT WHICH PACKET:  All,  Beacon, bUlletin,  Messages,  Posit,  Objects");
  // Just after midnight the difference is negative; its absolute value is large, so the menu is
  // not blocked. With 3 seconds gone the notice asks for 5 more, and a refused try does not
  // restart the wait.
  long d = IntPart(std::fabs(Seconds() - xmt.lastManualXmtTime));
  if (d <= 8) {
    ShowPrompt(" XMT aborted.  You are transmitting too rapidly.  (Wait" +
                   NumText(static_cast<float>(8 - d)) + " secs)...",
               14);
    return;
  }
  keys.commandKey = "X";
  if (answer == "A") {
    if (!cfg.gridSquareMode && !modes.spaceMode) TransmitSet();
  } else if (answer == "B") {
    BeaconStep();
  } else if (answer == "M" || answer == "U") {
    SendMsgs(answer);
  } else if (answer == "P") {
    OwnPosit();
  } else if (answer == "O") {
    ObjectSweep();
  }
  if (!answer.empty()) {
    ShowPrompt(" Transmitting...", 14);
    TncPause(1);
    ShowPrompt("", 0);
  }
  xmt.lastManualXmtTime = Seconds();
}

void ShowBeaconText() {
  if (tables.latestTable.empty()) return;
  const Record& own = tables.latestTable[0];
  Locate(display.bottomRow - 1, 1);
  Print(" Beacon Text is: " + Left(own.Mid(18), 63));
  Locate(display.bottomRow, 1);
  // The first row shows 63 characters from 18, so this one goes on at 81.
  Print(own.Mid(81, 46) + Spaces(26));
  FrameRow(display.bottomRow - 1, 10);
  FrameRow(display.bottomRow, 10);
}

void EnterBeaconText() {
  if (!HaveOwnRecords()) return;
  ShowBeaconText();
  ClearInputArea();
  std::string answer = InputLine("Enter BText (or NONE) ? ");
  // An empty answer keeps the old text; NONE stores an empty one.
  if (answer.empty()) return;
  if (Upper(answer) == "NONE") answer.clear();
  Record& own = tables.latestTable[0];
  own.PutField(latest::kStored, posit::Call(tables.positTable[0]) + " " + stamps.timeStamp7);
  if (own.At(latest::kBeaconLocatorEnd) != ']') own.PutField(latest::kBeaconHeader, stamps.stampField);
  own.PutField(latest::kBeaconText, answer);
  if (cfg.gridSquareMode) {
    Record& ownRecord = tables.positTable[0];
    ownRecord.PutField(posit::kRest, answer);
  }
  FrameRow(display.bottomRow - 2, 0);
  ShowBeaconText();
  // Makes the new text due at once and starts the growth of the interval over, so it is repeated
  // often at first.
  xmt.beaconInterval = 8;
  xmt.nextBeaconTime = Seconds();
  ListLine(own, " Bcn");
  if (!cfg.dxMode) AppendAll(own);
}

void SendPendingQuery() {
  if (xmt.queryCount <= 0) return;
  AnnounceSend();
  xmt.wantedVia = cfg.unprotoVia;
  // PathSwitch reads wantedVia and must run before SendInfo, which sends over the path then in
  // force. Each call sends one query, so a count of 3 takes three calls.
  PathSwitch();
  SendInfo(xmt.queryText);
  xmt.queryCount -= 1;
}

constexpr VarEntry kTransmitSetVars[] = {
    {"lastVia", &xmt.lastVia},
    {"wantedVia", &xmt.wantedVia},
    {"alternatePathName", &xmt.alternatePathName},
    {"beaconInterval", &xmt.beaconInterval},
    {"nextBeaconTime", &xmt.nextBeaconTime},
    {"lastManualXmtTime", &xmt.lastManualXmtTime},
    {"lastAnnounceTime", &xmt.lastAnnounceTime},
    {"lastTransmitSetTime", &xmt.lastTransmitSetTime},
    {"queryText", &xmt.queryText},
    {"queryCount", &xmt.queryCount},
};

void RegisterTransmitSetVars() {
  RegisterVars(kTransmitSetVars);
}
