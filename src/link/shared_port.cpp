/*
 * Reads NMEA sentences from a GPS on the second port, switches the TNC port's line between TNC and
 * GPS through DTR, and runs two blocking terminals for the operator. The reader and the switch are
 * meant to be called again and again: they return at once until cfg.devRefresh seconds have passed
 * since nmea.lastGpsTime, which both share as the start of the interval. Bytes gather in
 * sharedPort.gpsBuffer, ReadGpsLine cuts lines from it, and NmeaInput decodes them into a record
 * that is then stored for station 0. Each terminal loop polls the port and the keyboard in turn
 * until its exit key.
 */
#include "link/shared_port.h"

#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "core/loop_state.h"
#include "core/seams.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/columns.h"
#include "link/ports.h"
#include "link/tnc_driver.h"
#include "maps/draw.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/tables.h"

SharedPortState sharedPort;

namespace {

constexpr int kTnc = kPortTnc, kGps = kPortSecond;
// A sentence without a carriage return is handed on once the buffer holds this much, so the buffer
// cannot grow without bound. It also caps each read from the port.
constexpr size_t kMaxGpsLine = 255;
constexpr char kEsc[] = "\x1b";

// An extended key arrives as two characters, a zero byte and then the scan code.
bool ExtendedKey(const std::string& key, unsigned char scan) {
  return key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == scan;
}

// Received bytes as the terminal shows them: a carriage return ends the
// line, a line feed after it is dropped, a backspace steps back.
void ShowReceived(std::string_view text) {
  for (char c : text) {
    if (c == '\r') {
      PrintLine("");
    } else if (c == '\n') {
      continue;
    } else if (c == '\b') {
      int row = screen.cursorRow, col = screen.cursorCol;
      if (col > 1) Locate(row, col - 1);
    } else {
      Print(std::string_view(&c, 1));
    }
  }
}

// Interrupts the TNC with Ctrl-C before the commands, and pauses after each one so the next is not
// sent too soon. A connect notice also gets K, after a longer pause.
void FlowOn(std::string_view notice) {
  TncPortWrite("\x03");
  TncPause(0.1);
  ClearScreen();
  Locate(1, 1);
  PrintLine(notice);
  PrintLine("");
  Locate(3, 1);
  for (const char* cmd : {"FLOW on", "BK off", "Echo ON"}) {
    TncPortWrite(std::string(cmd) + "\r");
    TncPause(0.02);
  }
  if (StartsWith(notice, "*** CONN")) {
    TncPause(0.2);
    TncPortWrite("K\r");
  }
  // The hint on the bottom row moves the cursor, so it is put back where received text is to
  // continue.
  int row = screen.cursorRow, col = screen.cursorCol;
  PrintAt(display.bottomRow, 1, "***  TRAQ is suspended.   Hit F8 to toggle HSP.   To restore TRAQ, hit ESC  ***");
  Locate(row, col);
}

// The next key, or empty after a short wait for one (the window waits for
// events, the script takes its next command meanwhile).
std::string PollKey() {
  std::string key = ReadKey();
  if (!key.empty()) return key;
  CurrentBackend().WaitForKey(0.05);
  return ReadKey();
}

// The notice box, remembered for the script.
void Notice(std::string_view text, int colour) {
  sharedPort.lastNotice = std::string(text);
  ShowNotice(text, colour);
}

bool MainOrReduced() { return screen.mode == ScreenMode::Main || screen.mode == ScreenMode::Reduced; }

}  // namespace

void SharedPortNotice(std::string_view text, int colour) { Notice(text, colour); }

void ResetSharedPort() { sharedPort = SharedPortState{}; }

// Both modem lines are driven by one call, so setting either one reads the other back and passes
// it on unchanged.
constexpr VarEntry kSharedPortVars[] = {
    {"terminalState", &sharedPort.terminalState},
    {"hspToggleTime", &sharedPort.hspToggleTime},
    {"lastGpsLine", &sharedPort.lastGpsLine},
    {"gpsLinesRead", &sharedPort.gpsLinesRead},
    {"hspNotice", &sharedPort.lastNotice},
    // The TNC port's modem lines as driven: DTR off puts the GPS on the line.
    {"tncDtr", [] { return std::string(TncDtr() ? "-1" : "0"); },
     [](std::string_view t) { SetTncModemLines(t == "1" || t == "-1" || t == "true", TncRts()); }},
    {"tncRts", [] { return std::string(TncRts() ? "-1" : "0"); },
     [](std::string_view t) { SetTncModemLines(TncDtr(), t == "1" || t == "-1" || t == "true"); }},
};
void RegisterSharedPortVars() { RegisterVars(kSharedPortVars); }

std::string ReadGpsLine() {
  double start = Seconds();
  for (;;) {
    std::string& buf = sharedPort.gpsBuffer;
    size_t cr = buf.find('\r');
    if (cr != std::string::npos || buf.size() >= kMaxGpsLine || std::fabs(Seconds() - start) >= 1 - 1e-9) {
      // With "$GPGGA,1" and a carriage return in the buffer, cr is 8: the line is those 8
      // characters and 9 are erased, so the return itself goes too. Without a return, just what
      // was taken is erased.
      size_t take = cr != std::string::npos ? cr : std::min(buf.size(), kMaxGpsLine);
      std::string line = buf.substr(0, take);
      buf.erase(0, cr != std::string::npos ? cr + 1 : take);
      return line;
    }
    int waiting = BytesWaiting(kGps);
    if (waiting > 0) buf += ReadBytes(kGps, std::min<int>(waiting, static_cast<int>(kMaxGpsLine)));
    else Sleep(0.01);
  }
}

void GpsPortReader() {
  // Bytes already moved into gpsBuffer count as well, or the start of a sentence held there would
  // be overlooked.
  auto waiting = [] { return BytesWaiting(kGps) + static_cast<int>(sharedPort.gpsBuffer.size()); };
  if (waiting() <= 40) return;
  if (std::fabs(Seconds() - nmea.lastGpsTime) <= cfg.devRefresh) {
    // Between cycles the receiver keeps talking: the oldest sentences go
    // before the receive buffer overflows.
    while (BytesWaiting(kGps) > 500) ReadBytes(kGps, 250);
    return;
  }
  nmea.lastGpsTime = Seconds();
  Notice(" Getting NMEA fix... ", 10);
  // The oldest bytes go in steps of 250 so that the fix is recent: 1000 waiting become 750, then
  // 500, where the loop stops.
  while (BytesWaiting(kGps) > 500) {
    ReadBytes(kGps, 250);
    sharedPort.gpsBuffer.clear();  // what was left of a line is cut now
  }
  nmea.cycleComplete = false;
  nmea.fixTaken = false;
  double start = Seconds();
  // The time is checked between lines, and ReadGpsLine may itself wait up to a second, so the loop
  // can run somewhat past 3 seconds.
  while (!nmea.cycleComplete && std::fabs(Seconds() - start) <= 3 && waiting() >= 40) {
    std::string line = ReadGpsLine();
    // The line feed that follows a carriage return is left at the head of the next line and is
    // taken off here.
    if (!line.empty() && static_cast<unsigned char>(line[0]) < ' ') line.erase(0, 1);
    if (line.empty()) continue;
    sharedPort.lastGpsLine = line;
    ++sharedPort.gpsLinesRead;
    tables.currentStation = 0;
    // Cleared before each sentence, so a request left from an earlier one cannot store this fresh
    // record.
    nmea.storeNow = false;
    Record record(80);
    std::string own = tables.positTable.empty() ? std::string(10, ' ') : tables.positTable[0].Mid(1, 10);
    NmeaInput(line, 0, own, record);
    if (nmea.storeNow) {
      if (seams.store) seams.store(0, record);
      else StorePosit(0, record);
      nmea.storeNow = false;
    }
  }
  if (seams.periodicTasks) seams.periodicTasks();
}

void SharedPortSwitch() {
  if (!cfg.hspMode || cfg.offGps) return;
  double now = Seconds();
  // The absolute difference keeps this working when the clock restarts at midnight: the jump
  // counts as time passed instead of blocking the switch for hours.
  if (std::fabs(now - nmea.lastGpsTime) > cfg.devRefresh && TncDtr()) HspSwitch(true);
  // A GPS that gives no fix must not keep the TNC off the line. Switched at 100, the port goes
  // back on the first call after 102.2. A switch made just above does not time out in the same
  // call, as its toggle time is fresh.
  if (!TncDtr() && std::fabs(now - sharedPort.hspToggleTime) > 2.2) {
    HspSwitch(false);
    Notice(" HSP PORT TIME OUT...", 14);
  }
}

void HspSwitch(bool toGps) {
  if (toGps) {
    SetTncModemLines(false, TncRts());
    sharedPort.hspToggleTime = Seconds();
    Notice(" Toggling for NMEA...", 10);
  } else {
    SetTncModemLines(true, true);
    Notice(" HSP returned to TNC...", 12);
    // Restarts the refresh interval, so the TNC keeps the line for cfg.devRefresh seconds before
    // the next switch.
    nmea.lastGpsTime = Seconds();
  }
}

void TerminalMode(std::string_view kind, std::string_view notice) {
  if (!PortOpen(kTnc)) return;
  sharedPort.terminalState = "TNCcomms";
  bool hsp = kind == "G";
  HspSwitch(hsp);
  if (StartsWith(notice, "*** CONN")) {
    if (!cfg.beepsOff)
      for (int i = 0; i < 3; ++i)
        for (double f : {200.0, 700.0, 1500.0}) Tone(f, 3);
    FlowOn(notice);
  } else if (StartsWith(notice, "Entering")) {
    FlowOn(notice);
  }
  TncPause(0.01);
  // Both the gathered bytes and those still in the port are dropped, so the terminal does not open
  // with old monitor text.
  tncLink.tncBuffer.clear();
  while (BytesWaiting(kTnc) > 0) ReadBytes(kTnc, BytesWaiting(kTnc));
  if (MainOrReduced()) Colour(15, 1);
  // Idle seconds allowed: a bandFactor of 1 gives 240. Keys renew the deadline, received text does
  // not.
  const double limit = 120 + 120 * loop.bandFactor;
  double deadline = Seconds() + limit;
  if (!StartsWith(notice, "*** CONN") && !StartsWith(notice, "Entering")) Locate(1, 1);
  bool altX = false, lastBackspace = false;
  for (;;) {
    int waiting = BytesWaiting(kTnc);
    if (waiting > 0) {
      std::string text = ReadBytes(kTnc, waiting);
      // A lone backslash right after a typed backspace is taken as the TNC's echo of it and not
      // shown, since the erasing is done on screen below.
      if (!(text == "\\" && lastBackspace)) ShowReceived(text);
    }
    std::string key = PollKey();
    if (!key.empty()) {
      deadline = Seconds() + limit;
      if (key == kEsc) break;
      if (key.size() == 2 && key[0] == '\0' && key[1] == 45) {  // Alt-X
        altX = true;
        break;
      }
      TncPortWrite(key);
      lastBackspace = key == "\b";
      if (ExtendedKey(key, 66)) {  // F8
        hsp = !hsp;
        HspSwitch(hsp);
      }
      if (key == "\b") {
        int row = screen.cursorRow, col = screen.cursorCol;
        if (col > 1) {
          Locate(row, col - 1);
          Print(std::string(1, static_cast<char>(22)));
          Locate(row, col - 1);
        }
      }
    } else if (Seconds() > deadline || std::fabs(Seconds() - deadline) > 2 * limit) {
      break;  // left idle (or the clock jumped): as if Esc
    }
  }
  if (MainOrReduced()) {
    if (mapDraw.tint) Colour(8, 15);
    else Colour(15, 0);
  }
  // Alt-X leaves without these commands, so the TNC stays as the operator set it. Otherwise echo
  // and flow control are turned off again, and CONV comes last because the others need command
  // mode.
  if (!altX) {
    TncPortWrite("\x03");
    TncPause(0.02);
    TncPortWrite("Echo OFF\r");
    TncPause(0.02);
    TncPortWrite("FLOW off\r");
    TncPause(0.02);
    TncPortWrite("MCON off\r");
    TncPause(0.02);
    TncPortWrite("D\r");
    TncPortWrite("CONV\r");
  }
  ClearScreen();
  ResumedNotice();
  if (kind == "G") HspSwitch(false);
  sharedPort.terminalState.clear();
}

void DeviceTerminal() {
  bool device = cfg.gpsOn || cfg.wxOn || cfg.dfOn != 0;
  if (!device || !PortOpen(kGps)) {
    PrintLine("COMM port not activated for that device...");
    return;
  }
  const int row = display.bottomRow;
  ClearScreen();
  PrintAt(row, 41, "[ ***  Hit ESC to return to TRAQ *** ]");
  Locate(row - 1, 1);
  bool typing = false;
  int col = 1, outRow = row - 1, outCol = 1;
  for (;;) {
    // While a line is being typed, received bytes stay in the port, so output cannot move the
    // cursor away from the entry. They are shown after Enter.
    if (!typing) {
      int waiting = BytesWaiting(kGps);
      if (waiting > 0) {
        Locate(outRow, outCol);
        ShowReceived(ReadBytes(kGps, waiting));
        outRow = screen.cursorRow;
        outCol = screen.cursorCol;
      }
    }
    std::string key = PollKey();
    if (key.empty()) continue;
    if (key == kEsc) break;
    if (key.size() != 1) continue;  // extended keys mean nothing to a device
    if (!typing) {
      PrintAt(row, 1, Spaces(40));
      typing = true;
      col = 1;
    }
    if (key == "\r") {
      Send(kGps, "\r\n");
      typing = false;
      outRow = row - 1;
      outCol = 1;
      Locate(outRow, outCol);
      continue;
    }
    // Each key goes out at once, not at Enter. The echo stops after column 40 to spare the hint
    // that starts at 41, but further keys are still sent.
    Send(kGps, key);
    if (col <= 40) PrintAt(row, col++, key);
  }
  ClearScreen();
  PrintLine("Enter next TRAQ command...");
}
