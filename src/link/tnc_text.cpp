// The text-mode TNC (TNC-2 type, AEA, KAM): commands after Ctrl-C, packets
// as lines in converse mode ("conv"), the outgoing path set by the UNPROTO
// command, and command echoes read and dropped so that they never reach the
// monitor decoder.
#include <string>
#include <vector>

#include "core/keys.h"
#include "core/display.h"
#include "core/recover.h"
#include "core/settings.h"
#include "link/ports.h"
#include "link/tnc.h"
#include "link/tnc_driver.h"
#include "link/transmit_set.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "transmit/channel_modes.h"

namespace {

// The command files are read through this file number (the quit sequence
// uses the same one for RESTORE.TNC; the two never overlap).
constexpr int kCommandFile = 3;

// One command line, paced.
void Line(const std::string& text) {
  TncPortWrite(text + "\r");
  TncPause(0.02);
}

std::string OwnCall() {
  if (tables.positTable.empty()) return RTrim(tables.ownCall);
  return RTrim(tables.positTable[0].Mid(1, 9));
}

void SetUp() {
  TncPortWrite("\x03\x03\x03");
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
  } else {
    if (cfg.kamTnc) Line("|a");
    if (cfg.aeaTnc) {
      Line("HBAUD 1200");
      Line("VHF on");
    }
  }
  if (modes.mscatterMode) {
    TncPortWrite("FULL ON\r\r\n");
    TncPause(0.02);
  }
  Line("MYA " + cfg.alias);
  Line("conv");
}

void SendInfoLine(std::string_view, std::string_view text) {
  std::string line = std::string(text) + '\r';
  TncPortWrite(line);
  TncPause(0.02);
  if (cfg.twoPort) {
    // The same text once more on the TNC's other radio port.
    TncPortWrite(cfg.hfBand ? "|a" : "~a");
    TncPortWrite(line);
    TncPause(0.02);
    TncPortWrite(cfg.hfBand ? "~a" : "|a");
  }
}

// AMTOR (FEC) broadcast: the text, then Ctrl-C T (transmit) and Ctrl-C E
// (end).
void SendAmtor(std::string_view text, bool endLine) {
  TncPortWrite("\r" + std::string(text) + (endLine ? "\r" : "") + "\x03" "T\x03" "E");
}

void EnterCommands() { TncPortWrite("\x03"); }

void SendCommand(std::string_view command) { TncPortWrite(std::string(command) + "\r"); }


void LeaveCommands() { TncPortWrite("conv\r"); }

// A monitor line the TNC printed while TRAQ waited for a prompt or an echo
// (a busy channel goes on in command mode): it is a packet like any other.
bool LooksLikeMonitorLine(const std::string& line) {
  std::size_t gt = line.find('>');
  if (gt == std::string::npos || gt < 2 || gt > 10) return false;
  return line.find(':', gt) != std::string::npos && Right(line, 4) != "cmd:";
}

// Puts monitor lines read during a command exchange back in front of what
// the line buffer holds, so that the main loop decodes them in their order.
void HandBack(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  std::string front;
  for (const std::string& line : lines) front += line + '\r';
  tncLink.tncBuffer.insert(0, front);
}

// The next line that is not a monitor line (those are kept for the decoder).
std::string ReadReply(std::vector<std::string>& kept) {
  for (int guard = 0; guard < 64; ++guard) {
    std::string line = ReadTncLine();
    if (!LooksLikeMonitorLine(line)) return line;
    kept.push_back(line);
  }
  return {};
}

bool AwaitPrompt() {
  std::vector<std::string> kept;
  std::string line = ReadReply(kept);
  if (line.empty()) {
    TncPortWrite("\r");
    TncPause(0.02);
    line = ReadReply(kept);
  }
  HandBack(kept);
  bool prompt = Right(line, 4) == "cmd:";
  if (!prompt) ShowNotice(" TNC not responding ", 12);
  return prompt;
}

void DropReply() {
  std::vector<std::string> kept;
  ReadReply(kept);
  HandBack(kept);
}

void SetPath(std::string_view via) {
  TncPortWrite("\x03");
  TncPause(0.1);
  TncPortWrite(tnc.unprotoCmd + std::string(via) + "\r");
  TncPause(0.1);
  TncPause(0.005 * static_cast<double>(via.size()));
  TncPortWrite("conv\r");
  TncPause(0.1);
  TncPause(0.1);
  DrainTnc();
}

std::string HeldPath() {
  TncPortWrite("UN \r");
  std::string line = ReadTncLine();
  if (line.size() < 8) line = ReadTncLine();
  return line;
}

void Restore() {
  TncPortWrite("\x03");
  if (!cfg.beepsOff) Beep();
  int row = display.bottomRow - 12 > 0 ? display.bottomRow - 12 : 1;
  Locate(row, 1);
  // A TNC beacon of a position never set would tell the channel, every 20
  // minutes after TRAQ has closed, that the station stands at 0 N 0 W.
  if (OwnPositionSet()) {
    PrintLine("TRAQ has enabled your TNC BEACON (with your position) every 20 mins (B E 120)");
    std::string answer =
        InputLine("To SILENCE your BEACON, enter 0.  Or enter a new value (if not 120)          ");
    answer = Trim(answer);
    if (answer.empty()) answer = "120";
    if (cfg.kamTnc && answer == "120") answer = "20";  // the KAM counts minutes
    Line("B E " + answer);
  } else {
    PrintLine("TRAQ has NOT enabled your TNC BEACON: your own position is not set yet");
    PrintLine("");
  }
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
  TncPortWrite(std::string(cfg.aeaTnc ? "ALFD ON" : "AUTOLF ON") + "\r\r\n");
  TncPause(0.02);
}

}  // namespace

const TncDriver kTextTnc{
    "text",      SetUp,       ReadTncLine, TncLineWaiting, TakeTncLine, DrainTnc, SendInfoLine,
    SendAmtor,   EnterCommands,
    AwaitPrompt, SendCommand, DropReply,   LeaveCommands, SetPath, HeldPath,  Restore,
};
