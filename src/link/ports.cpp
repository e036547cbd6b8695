// Opening the two ports, gathering the TNC's bytes into lines, and the
// short waits that pace commands to the TNC.
#include "link/ports.h"

#include <algorithm>
#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/current_forms.h"
#include "link/backlog.h"
#include "link/channel_ports.h"
#include "link/feed_port.h"
#include "link/tnc.h"
#include "link/tnc_driver.h"
#include "link/sim_port.h"
#include "link/transmit_set.h"
#include "maps/view.h"
#include "platform/clock.h"
#include "platform/key_wait.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "transmit/own_report.h"

LinkState tncLink;

namespace {

// A line that never ends is delivered once it holds this much, so a TNC
// sending without carriage returns cannot grow the buffer without bound.
constexpr std::size_t kMaxLineBytes = 4096;

// A port that fails, goes away or comes back. The notice box holds only 20
// characters and the timer area overwrites it at the next step, so the whole
// text, with the port's name, also stands on the row the quit dialog uses
// for its missing-file message. The port may fail in the middle of other
// output (a read inside a dialog), so the cursor and colours are put back.
void PortNotice(std::string_view text) {
  int row = screen.cursorRow, col = screen.cursorCol, fg = screen.fg, bg = screen.bg;
  bool back = text.find("is back") != std::string_view::npos;
  ShowNotice(back ? " Port is back " : " Port failed ", back ? 10 : 12);
  Locate(display.bottomRow - 4, 2);
  Colour(back ? 10 : 12, 0);
  Print(PadTo(Left(text, 78), 78));
  Colour(fg, bg);
  screen.cursorRow = row;
  screen.cursorCol = col;
}

// Leading line feeds and other controls go; STX starts ARNAV data and stays.
void DropLeadingControls(std::string& line) {
  std::size_t drop = 0;
  while (drop < line.size() && static_cast<unsigned char>(line[drop]) < 32 && line[drop] != 2)
    ++drop;
  line.erase(0, drop);
}

// A lost port came back: the TNC is set up again, the feed beside it logs
// in again.
void PortBack(int port) {
  if (port == kPortFeed) FeedPortBack();
  else TncLinkBack(port);
}

}  // namespace

void ResetLinkState() { tncLink = LinkState{}; }

std::string PortOpenText(const std::string& name, const std::string& rate) {
  std::string text = name;
  if (text.empty() || text.back() != ':') text += ':';
  return text + (rate.empty() ? std::string("9600") : rate) + ",N,8,1,CS0,DS0,CD0";
}

bool SecondPortWanted() {
  return cfg.wxOn || cfg.gpsOn || cfg.dfOn != 0 || cfg.port2Dev600 || cfg.mouseOn ||
         cfg.otherDev;
}

void OpenTncPort() {
  // Ports 3 and 4 are reached by their own device names here,
  // so no driver address is moved.
  if (!cfg.tncOn && PortOpen(kPortTnc)) ClosePort(kPortTnc);
  if (cfg.tncOn) {
    // A KISS TNC or the feed speaks its own protocol on the port.
    std::string portName = cfg.tncPortName;
    std::string upper = Upper(portName);
    if (upper.size() >= 4 && upper.compare(0, 3, "COM") == 0 && upper[3] >= '1' && upper[3] <= '4')
      portName = ComDevice(upper[3] - '0');
    std::string kind = TncKindForPort(portName);
    SelectTncDriver(kind);
    currentForms.source = kind == "kiss" ? LineSource::Kiss : kind == "feed" ? LineSource::Feed : LineSource::TextTnc;
    // A feed server may come up later: its port keeps trying (and the
    // login goes out when it is made); a TNC that fails is told and stays
    // closed.
    if (kind == "feed")
      OpenPortKeepTrying(kPortTnc, PortOpenText(cfg.tncPortName, cfg.tncBaud), kTncBufferBytes);
    else
      OpenPort(kPortTnc, PortOpenText(cfg.tncPortName, cfg.tncBaud), kTncBufferBytes);
    if (options.tncSim && UsingMemoryPorts() && PortOpen(kPortTnc) &&
        !PortTncSim(kPortTnc))
      AttachTncSim(kPortTnc, TncSimOptions{});
    InitTnc();
  }
}

void OpenPorts() {
  // The view at opening is the one the End key goes back to.
  RememberHomeView();
  SetPortNoticeHandler(PortNotice);
  SetPortBackHandler(PortBack);
  RegisterSimTransport();
  RegisterChannelTransports();
  SetKeyWaitHook(PumpBacklog);
  OpenTncPort();
  // The network feed beside the TNC, on a port of its own.
  OpenFeedPort();
  // The second port's device.
  if (SecondPortWanted() && !cfg.port2Name.empty() && Upper(cfg.port2Name) != "NONE")
    OpenPort(kPortSecond, PortOpenText(cfg.port2Name, cfg.port2Dev600 ? "600" : cfg.port2Baud),
             kSecondBufferBytes);
  // First beacon and first report two seconds from now, once both ports are
  // open.
  double now = Seconds();
  xmt.nextBeaconTime = now + 2;
  report.nextPositTime = now + 2;
  // White on black for what follows.
  if (screen.mode == ScreenMode::Main || screen.mode == ScreenMode::Reduced) Colour(15, 0);
}

std::string ReadTncLine() {
  double start = Seconds();
  std::string line;
  for (;;) {
    // A hair's tolerance: a second made of many small waits on a virtual
    // clock may fall short of 1 by rounding and would cost one more poll.
    double elapsed = std::fabs(Seconds() - start);
    if (elapsed >= 1 - 1e-9) {
      line.swap(tncLink.tncBuffer);
      tncLink.tncBuffer.clear();
      break;
    }
    std::size_t cr = tncLink.tncBuffer.find('\r');
    if (cr != std::string::npos) {
      line = tncLink.tncBuffer.substr(0, cr);
      tncLink.tncBuffer.erase(0, cr + 1);
      break;
    }
    if (tncLink.tncBuffer.size() >= kMaxLineBytes) {
      line.swap(tncLink.tncBuffer);
      tncLink.tncBuffer.clear();
      break;
    }
    int waiting = BytesWaiting(kPortTnc);
    if (waiting > 0) {
      tncLink.tncBuffer += ReadBytes(kPortTnc, waiting);
    } else {
      Sleep(std::min(0.01, 1 - elapsed));  // never past the second
    }
  }
  tncLink.partialSince = 0;
  DropLeadingControls(line);
  return line;
}

namespace {

bool PartialDue() {
  if (tncLink.tncBuffer.empty()) return false;
  if (tncLink.tncBuffer.size() >= kMaxLineBytes) return true;
  return tncLink.partialSince != 0 && std::fabs(Seconds() - tncLink.partialSince) >= 1 - 1e-9;
}

}  // namespace

bool TncLineWaiting() {
  if (tncLink.tncBuffer.find('\r') != std::string::npos) return true;
  int waiting = BytesWaiting(kPortTnc);
  if (waiting > 9) return true;
  return !tncLink.tncBuffer.empty() && (waiting > 0 || PartialDue());
}

bool TakeTncLine(std::string& line) {
  std::size_t cr = tncLink.tncBuffer.find('\r');
  if (cr == std::string::npos && tncLink.tncBuffer.size() < kMaxLineBytes) {
    int waiting = BytesWaiting(kPortTnc);
    if (waiting > 0) {
      if (tncLink.partialSince == 0) tncLink.partialSince = Seconds();
      tncLink.tncBuffer += ReadBytes(kPortTnc, waiting);
      cr = tncLink.tncBuffer.find('\r');
    }
  }
  if (cr != std::string::npos) {
    line = tncLink.tncBuffer.substr(0, cr);
    tncLink.tncBuffer.erase(0, cr + 1);
    // The start of a line after it waits for more bytes, as a prompt
    // without a line end waits for the command exchange that reads it.
    tncLink.partialSince = 0;
  } else if (PartialDue()) {
    line.swap(tncLink.tncBuffer);
    tncLink.tncBuffer.clear();
    tncLink.partialSince = 0;
  } else {
    return false;
  }
  DropLeadingControls(line);
  return true;
}

void DrainTnc() {
  if (!cfg.tncOn) return;
  TncPause(0.02);
  int waiting = BytesWaiting(kPortTnc);
  if (waiting > 0) ReadBytes(kPortTnc, waiting);
}

void TncPause(double seconds) {
  if (seconds < 0.1) {
    const std::string& baud = cfg.tncBaud;
    double rate = Val(baud);
    if (baud == "4800") seconds *= 2;
    else if (baud == "2400") seconds *= 4;
    else if (rate > 0 && rate <= 1200) seconds *= 8;
  }
  Wait(seconds);
}

void Wait(double seconds) {
  double start = Seconds();
  for (int guard = 0; guard < 100000; ++guard) {
    double now = Seconds();
    if (now < start) start = now;  // midnight: the wait starts again
    double left = start + seconds - now;
    // Below a microsecond the clock (virtual ones too) would not move.
    if (left <= 1e-6) return;
    Sleep(left);
  }
}

void SetTncModemLines(bool dtr, bool rts) { ModemControl(kPortTnc, dtr, rts); }
bool TncDtr() { return PortDtr(kPortTnc); }
bool TncRts() { return PortRts(kPortTnc); }
bool TncDsr() { return ModemStatus(kPortTnc); }

constexpr VarEntry kLinkVars[] = {
    {"tncBuffer", &tncLink.tncBuffer},
    // Lines (carriage returns) taken from each port, and bytes lost to a
    // full receive buffer (fed in-memory ports only: a device's bytes wait
    // in the operating system's buffer until there is room).
    {"linesTaken1", [] { return std::to_string(PortLinesRead(kPortTnc)); }},
    {"linesTaken2", [] { return std::to_string(PortLinesRead(kPortSecond)); }},
    {"bytesDropped1", [] { return std::to_string(PortBytesDropped(kPortTnc)); }},
    {"bytesDropped2", [] { return std::to_string(PortBytesDropped(kPortSecond)); }},
    // Times a lost link came back (a TCP TNC, the feed).
    {"reconnects1", [] { return std::to_string(PortReconnects(kPortTnc)); }},
};

void RegisterLinkVars() {
  RegisterVars(kLinkVars);
  RegisterTncVars();
}
