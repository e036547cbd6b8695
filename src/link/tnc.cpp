// TNC set-up at start and after each mode change, the UNPROTO destination,
// the operator's settings put back at quit, and the command-mode exchange.
#include "link/tnc.h"

#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "core/recover.h"
#include "core/settings.h"
#include "core/vars.h"
#include "link/ports.h"
#include "link/transmit_set.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "transmit/channel_modes.h"
#include "transmit/messages.h"

TncState tnc;

namespace {

// The command files are read through this file number (the quit sequence
// uses the same one for RESTORE.TNC; the two never overlap).
constexpr int kCommandFile = 3;

void Line(const std::string& text) {
  Send(kPortTnc, text + "\r");
  TncPause(0.02);
}

std::string OwnCall() {
  if (tables.positTable.empty()) return RTrim(tables.ownCall);
  return RTrim(tables.positTable[0].Mid(1, 9));
}

// Maidenhead locator of the own station: the grid-square field when the
// own record carries one, otherwise computed from its position text.
std::string OwnGridSquare() {
  if (tables.positTable.empty()) return "JJ55LL";
  const Record& own = tables.positTable[0];
  if (own.At(25) == ']') return own.Mid(19, 6);
  double lat = Val(own.Mid(26, 2)) + Val(own.Mid(28, 5)) / 60;
  double lon = Val(own.Mid(35, 3)) + Val(own.Mid(38, 5)) / 60;  // west positive
  if (own.At(33) == 'S') lat = -lat;
  if (own.At(43) == 'E') lon = -lon;
  double e = 180 - lon;  // degrees east of 180 W
  double n = lat + 90;
  if (!(e >= 0 && e < 360 && n >= 0 && n < 180)) return "JJ55LL";
  std::string loc;
  loc += static_cast<char>('A' + static_cast<int>(e / 20));
  loc += static_cast<char>('A' + static_cast<int>(n / 10));
  loc += static_cast<char>('0' + static_cast<int>(std::fmod(e, 20) / 2));
  loc += static_cast<char>('0' + static_cast<int>(std::fmod(n, 10)));
  loc += static_cast<char>('a' + static_cast<int>(std::fmod(e, 2) * 12));
  loc += static_cast<char>('a' + static_cast<int>(std::fmod(n, 1) * 24));
  return loc;
}

}  // namespace

void ResetTncState() { tnc = TncState{}; }

std::string UnprotoDestination() {
  std::string dest = cfg.ignoreMode ? "UN SPCL" : "UN TRAQ";
  if (cfg.altNetMode) dest = "UN ALTNET";
  if (cfg.gridSquareMode) dest = "UN QTH";
  if (modes.mscatterMode || modes.spaceMode) {
    dest = "UN " + OwnGridSquare();
    if (modes.mscatterMode && PendingMessageCount() > 0)
      dest = "UN " + Mid(PendingMessageLine(), 4, 6);
  }
  if (cfg.gameMode) dest = "UN GAME";
  return dest;
}

void InitTnc() {
  ShowNotice(" * Initializing TNC *", 14);
  tnc.unprotoCmd = UnprotoDestination();
  Send(kPortTnc, "\x03\x03\x03");
  TncPause(1.2);

  // The operator's command file; a missing one is reported and skipped.
  recover.fileName = cfg.aeaTnc ? "initAEA.tnc" : "initTAPR.tnc";
  if (OpenFile(kCommandFile, "SYSTEM\\" + recover.fileName, FileMode::Read)) {
    for (int guard = 0; guard < 10000 && !AtEnd(kCommandFile); ++guard) {
      std::string text = ReadLine(kCommandFile);
      if (recover.lastError == kFaultPastEnd) break;
      if (!text.empty() && text[0] == '*') continue;
      Line(text);
    }
    Close(kCommandFile);
  }

  Line(tnc.unprotoCmd + xmt.lastVia);
  Line("MYCALL " + OwnCall());
  if (cfg.hfBand) {
    if (cfg.kamTnc) Line("~a");
    if (cfg.aeaTnc) {
      Line("HBAUD 300");
      Line("VHF off");
    }
    Line("MAX 1");
    Line("AX25 off");
    Line("TXD 50");
    if (cfg.alias != "ECHO/WIDE") cfg.alias = cfg.kamTnc ? "ECHO/RELAY" : "ECHO";
  } else {
    if (cfg.kamTnc) Line("|a");
    if (cfg.aeaTnc) {
      Line("HBAUD 1200");
      Line("VHF on");
    }
  }
  if (modes.mscatterMode) {
    Send(kPortTnc, "FULL ON\r\r\n");
    TncPause(0.02);
  }
  Line("MYA " + cfg.alias);
  Line("conv");
  ShowNotice(" ", 14);

  // A station that is itself a RELAY or ECHO digipeater does not ask for WIDE.
  if ((cfg.alias == "RELAY" || cfg.alias == "ECHO" || cfg.alias == "ECHO/RELAY") &&
      !tables.positTable.empty()) {
    Record& own = tables.positTable[0];
    if (Upper(own.Mid(45, 4)) == "WIDE") own.Put(45, "....");
    if (Upper(own.Mid(53, 4)) == "WIDE") own.Put(53, "....");
  }
}

void RestoreTnc() {
  // A station without a TNC has no beacon to set and nothing to restore:
  // asking the operator about one would only hold up the quit.
  if (!cfg.tncOn) return;
  Send(kPortTnc, "\x03");
  if (!cfg.beepsOff) Beep();
  int row = display.bottomRow - 12 > 0 ? display.bottomRow - 12 : 1;
  Locate(row, 1);
  PrintLine("TRAQ has enabled your TNC BEACON (with your position) every 20 mins (B E 120)");
  std::string answer =
      InputLine("To SILENCE your BEACON, enter 0.  Or enter a new value (if not 120)          ");
  answer = Trim(answer);
  if (answer.empty()) answer = "120";
  if (cfg.kamTnc && answer == "120") answer = "20";  // the KAM counts minutes
  Line("B E " + answer);
  if (InStr(cfg.unprotoVia, "GATE") > 0) Line("UN TRAQ VIA RELAY");
  Locate(row + 3, 1);
  PrintLine(" TRAQ  has modified these TNC parameters:  ECHO, MCOM, BK, MSTAMP, FLOW, AUTOLF ");
  PrintLine(" HEADERLINE, LFADD, SCRN plus any other ones you add to the SYSTEM\\InitTAPR.TNC ");
  PrintLine(" file.   It will restore the ones that YOU set in the  SYSTEM\\RESTORE.TNC file. ");
  PrintLine(" For AEA TNC's,  use InitAEA.TNC  and be sure to read the  README\\AEA.txt file. ");
  if (FileOpen(kRestoreTncFile)) {
    bool first = true;
    for (int guard = 0; guard < 10000 && !AtEnd(kRestoreTncFile); ++guard) {
      std::string text = ReadLine(kRestoreTncFile);
      if (recover.lastError == kFaultPastEnd) break;
      if (first) {
        first = false;  // the title line
        continue;
      }
      // Comment lines follow the rule of every command file.
      if (!text.empty() && text[0] == '*') continue;
      Line(text);
    }
  }
  Send(kPortTnc, std::string(cfg.aeaTnc ? "ALFD ON" : "AUTOLF ON") + "\r\r\n");
  TncPause(0.02);
}

bool CommandModeExchange() {
  std::string line = ReadTncLine();
  if (line.empty()) {
    Send(kPortTnc, "\r");
    TncPause(0.02);
    line = ReadTncLine();
  }
  bool prompt = Right(line, 4) == "cmd:";
  if (!prompt) ShowNotice(" TNC not responding ", 12);
  return prompt;
}

void CommandAndDiscard(const std::string& command) {
  Send(kPortTnc, command + "\r");
  ReadTncLine();
}

constexpr VarEntry kTncVars[] = {{"unprotoCmd", &tnc.unprotoCmd}};
void RegisterTncVars() { RegisterVars(kTncVars); }
