// The KISS TNC: a soundcard TNC program or a hardware TNC in KISS mode.
// Frames instead of text lines and no command mode: received UI frames are
// handed on as the monitor lines a text-mode TNC prints, each information
// text goes out as one UI frame from the own call to the UNPROTO
// destination over the path, and the set-up sends only the KISS
// parameters. The destination and path come from the UN commands TRAQ
// gives every kind.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/channel_settings.h"
#include "link/backlog.h"
#include "link/channel_ports.h"
#include "link/kiss.h"
#include "link/ports.h"
#include "link/tnc.h"
#include "link/tnc_driver.h"
#include "link/transmit_set.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "stations/tables.h"

namespace {

struct KissState {
  KissDecoder decoder;
  std::string via;     // the path last set (" VIA RELAY,WIDE" or empty)
  long framesSent = 0;
} kiss;

std::string OwnCall() {
  if (tables.positTable.empty()) return RTrim(tables.ownCall);
  return RTrim(tables.positTable[0].Mid(1, 9));
}

// The destination of the UN command ("UN TRAQ" -> "TRAQ").
std::string Destination() {
  std::string d = Trim(tnc.unprotoCmd);
  if (Upper(Left(d, 3)) == "UN ") d = Trim(d.substr(3));
  return d.empty() ? "TRAQ" : d;
}

}  // namespace

// Takes what waits on the port and turns whole frames into monitor lines
// in the line buffer the TNC line loop reads.
void KissPump() {
  int waiting = BytesWaiting(kPortTnc);
  if (waiting <= 0) return;
  std::vector<std::string> frames;
  // Frame bytes are no text: the lines counted are the frames that became
  // monitor lines.
  kiss.decoder.Feed(ReadPortBytes(kPortTnc, waiting), frames);
  long lines = 0;
  std::string text;
  for (const std::string& frame : frames) {
    std::string line;
    if (UiFrameToMonitorLine(frame, line)) {
      text += line + '\r';
      ++lines;
    }
  }
  AddPortLines(kPortTnc, lines);
  // Bounded as the text-mode TNC's lines are while a prompt holds the loop.
  AppendBounded(tncLink.tncBuffer, text);
}

namespace {

void SetUp() {
  kiss.via = xmt.lastVia;
  TncPortWrite(KissParameters(channel.kissTxDelay, channel.kissPersist, channel.kissSlotTime));
}

std::string ReadLine() {
  double start = Seconds();
  for (;;) {
    KissPump();
    std::size_t cr = tncLink.tncBuffer.find('\r');
    if (cr != std::string::npos) {
      std::string line = tncLink.tncBuffer.substr(0, cr);
      tncLink.tncBuffer.erase(0, cr + 1);
      return line;
    }
    double elapsed = std::fabs(Seconds() - start);
    if (elapsed >= 1 - 1e-9) return "";
    if (BytesWaiting(kPortTnc) <= 0) Sleep(std::min(0.01, 1 - elapsed));
  }
}

// The main loop's monitor lines: whole frames already turned into lines.
bool LineWaiting() {
  KissPump();
  return tncLink.tncBuffer.find('\r') != std::string::npos;
}

bool TakeLine(std::string& line) {
  KissPump();
  std::size_t cr = tncLink.tncBuffer.find('\r');
  if (cr == std::string::npos) return false;
  line = tncLink.tncBuffer.substr(0, cr);
  tncLink.tncBuffer.erase(0, cr + 1);
  return true;
}

void Drain() {
  KissPump();
  tncLink.tncBuffer.clear();
}

void SendInfo(std::string_view via, std::string_view text) {
  Ax25Address source, dest;
  if (!ParseAx25Address(OwnCall(), source) || !ParseAx25Address(Destination(), dest)) return;
  std::vector<Ax25Address> path;
  std::string list = Trim(via);
  if (Upper(Left(list, 4)) == "VIA ") list = Trim(list.substr(4));
  std::size_t at = 0;
  while (!list.empty() && at <= list.size() && path.size() < kMaxDigipeaters) {
    std::size_t comma = list.find(',', at);
    std::string part = Trim(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    Ax25Address a;
    if (!part.empty() && ParseAx25Address(part, a)) path.push_back(a);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  TncPortWrite(KissFrame(0, EncodeUiFrame(source, dest, path, text)));
  ++kiss.framesSent;
}

void Nothing() {}
bool PromptCame() { return true; }
void IgnoreCommand(std::string_view) {}
void SetPath(std::string_view via) { kiss.via = std::string(via); }
std::string HeldPath() { return "UNPROTO " + Destination() + kiss.via; }

}  // namespace

const TncDriver kKissTnc{
    "kiss",     SetUp,         ReadLine, LineWaiting, TakeLine, Drain,   SendInfo, nullptr, Nothing,
    PromptCame, IgnoreCommand, Nothing,  Nothing, SetPath,  HeldPath, Nothing,
};
