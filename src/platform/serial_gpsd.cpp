// A GPS served by a GPS daemon: "gpsd:HOST:PORT" ("gpsd:HOST" and "gpsd"
// alone mean port 2947 and 127.0.0.1). The connection is made as for a TCP
// port; once it stands, the daemon is asked to stream the receiver's NMEA
// sentences, and only those reach TRAQ: the daemon's own reports (JSON
// objects, one a line) are dropped, so the second port reads as a serial
// GPS would.
#include <string>

#include "platform/port_transport.h"

namespace {

constexpr char kWatch[] = "?WATCH={\"enable\":true,\"nmea\":true}\n";
constexpr size_t kMaxLine = 1024;  // longer is no sentence: dropped

struct GpsdLink : PortLink {
  std::unique_ptr<PortLink> tcp;
  bool watching = false;
  std::string line;   // the daemon's current line
  std::string ready;  // sentences waiting to be read

  bool Watch() {
    if (watching || tcp->Connecting()) return true;
    watching = true;
    return tcp->Write(kWatch);
  }
  int Read(char* buf, int max) override {
    if (!Watch()) return -1;
    if (ready.empty()) {
      char chunk[512];
      int got = tcp->Read(chunk, sizeof chunk);
      if (got < 0) return -1;
      for (int i = 0; i < got; ++i) {
        char c = chunk[i];
        if (line.size() < kMaxLine) line += c;
        if (c != '\n') continue;
        // A sentence starts with "$" (or "!" for the encapsulated kinds).
        if (!line.empty() && (line[0] == '$' || line[0] == '!') && line.size() < kMaxLine) {
          if (line.size() < 2 || line[line.size() - 2] != '\r') line.insert(line.size() - 1, "\r");
          ready += line;
        }
        line.clear();
      }
    }
    int n = static_cast<int>(std::min<size_t>(ready.size(), static_cast<size_t>(max)));
    ready.copy(buf, static_cast<size_t>(n));
    ready.erase(0, static_cast<size_t>(n));
    return n;
  }
  bool Write(std::string_view bytes) override { return tcp->Write(bytes); }
  int PollFd() const override { return tcp->PollFd(); }
  bool Connecting() const override { return tcp->Connecting(); }
  int FinishConnect() override {
    int made = tcp->FinishConnect();
    if (made == 1 && !Watch()) return -1;
    return made;
  }
  const char* LostText() const override { return "connection lost"; }
};

std::unique_ptr<PortLink> OpenGpsd(const PortTarget& t, std::string& why) {
  std::string rest;
  if (t.target.size() == 4) rest = "";
  else if (t.target.size() > 4 && t.target[4] == ':') rest = t.target.substr(5);
  else return nullptr;  // a name that only starts like ours ("gpsdev")
  std::string host = rest, port = "2947";
  std::size_t colon = rest.rfind(':');
  if (colon != std::string::npos && rest.find(']', colon) == std::string::npos) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
  }
  if (host.empty()) host = "127.0.0.1";
  if (port.empty()) port = "2947";
  PortTarget tcpTarget = t;
  tcpTarget.target = "tcp:" + host + ":" + port;
  auto tcp = kTcpTransport.open(tcpTarget, why);
  if (!tcp) return nullptr;
  auto link = std::make_unique<GpsdLink>();
  link->tcp = std::move(tcp);
  if (!link->Watch()) {
    why = "the daemon took no watch command";
    return nullptr;
  }
  return link;
}

}  // namespace

const PortTransport kGpsdTransport{"gpsd", "gpsd", false, OpenGpsd};
