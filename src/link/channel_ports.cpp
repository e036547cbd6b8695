// The port transports of today's equipment: "kiss:DEVICE*SPEED" (a KISS
// TNC on a serial device), "kiss-tcp:HOST:PORT" (a KISS TNC program over
// TCP) and "feed:HOST:PORT" (a network feed server). Each moves bytes as
// the serial and TCP transports do; the TNC kind chosen for the port
// speaks the protocol.
#include "link/channel_ports.h"

#include <cstdlib>

#include "link/ports.h"
#include "link/sim_port.h"
#include "platform/port_transport.h"
#include "platform/serial.h"
#include "platform/text.h"

namespace {

std::unique_ptr<PortLink> OpenKissDevice(const PortTarget& t, std::string& why) {
  PortTarget device = t;
  std::string arg = t.target.substr(5);  // after "kiss:"
  std::size_t star = arg.rfind('*');
  if (star != std::string::npos) {
    int speed = std::atoi(arg.c_str() + star + 1);
    if (speed > 0) device.rate = speed;
    arg = arg.substr(0, star);
  }
  if (arg.empty()) {
    why = "expected kiss:DEVICE*SPEED";
    return nullptr;
  }
  device.target = arg;
  auto link = kDeviceTransport.open(device, why);
  if (!link && why.empty()) link = kTtyTransport.open(device, why);
  return link;
}

std::unique_ptr<PortLink> OpenOverTcp(const PortTarget& t, std::size_t prefix, std::string& why) {
  PortTarget tcp = t;
  tcp.target = "tcp:" + t.target.substr(prefix);
  return kTcpTransport.open(tcp, why);
}

std::unique_ptr<PortLink> OpenKissTcp(const PortTarget& t, std::string& why) { return OpenOverTcp(t, 9, why); }
// A feed server may end its lines with LF alone; the TNC line reader splits
// at CR. Each LF that does not follow a CR becomes a CR on the way in (one
// after a CR is left for the reader to drop as it drops a TNC's).
struct FeedLink : PortLink {
  std::unique_ptr<PortLink> tcp;
  bool afterCr = false;
  explicit FeedLink(std::unique_ptr<PortLink> link) : tcp(std::move(link)) {}
  int Read(char* buf, int max) override {
    int n = tcp->Read(buf, max);
    for (int i = 0; i < n; ++i) {
      if (buf[i] == '\n') {
        if (!afterCr) buf[i] = '\r';
        afterCr = false;
      } else {
        afterCr = buf[i] == '\r';
      }
    }
    return n;
  }
  bool Write(std::string_view bytes) override { return tcp->Write(bytes); }
  int PollFd() const override { return tcp->PollFd(); }
  bool Connecting() const override { return tcp->Connecting(); }
  int FinishConnect() override { return tcp->FinishConnect(); }
  bool BacksOff() const override { return tcp->BacksOff(); }
  const char* LostText() const override { return tcp->LostText(); }
};

std::unique_ptr<PortLink> OpenFeed(const PortTarget& t, std::string& why) {
  auto link = OpenOverTcp(t, 5, why);
  if (!link) return link;
  return std::make_unique<FeedLink>(std::move(link));
}

const PortTransport kKissTcpTransport{"kiss-tcp", "kiss-tcp:", false, OpenKissTcp};
const PortTransport kKissTransport{"kiss", "kiss:", false, OpenKissDevice};
const PortTransport kFeedTransport{"feed", "feed:", false, OpenFeed};

}  // namespace

void RegisterChannelTransports() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPortTransport(&kKissTcpTransport);
  RegisterPortTransport(&kKissTransport);
  RegisterPortTransport(&kFeedTransport);
}

std::string TncKindForPort(std::string_view portName) {
  std::string n = Upper(portName);
  if (n.rfind("KISS-TCP:", 0) == 0 || n.rfind("KISS:", 0) == 0) return "kiss";
  if (n.rfind("FEED:", 0) == 0) return "feed";
  return "text";
}

bool PortTextAnswer(std::string_view answer) {
  std::string a = Trim(answer);
  if (a.empty() || a.size() > 120) return false;
  for (char c : a)
    if (static_cast<unsigned char>(c) < 32 || c == '"' || c == ',') return false;
  std::string u = Upper(a);
  if (a[0] == '/') return a.size() > 1;
  for (const char* prefix : {"TCP:", "KISS:", "KISS-TCP:", "FEED:", "SIM:"})
    if (u.rfind(prefix, 0) == 0) return true;
  return false;
}

bool CheckPortText(std::string_view text, std::string& why) {
  RegisterSimTransport();
  RegisterChannelTransports();
  return ProbePort(PortOpenText(Trim(text), "9600"), why);
}
