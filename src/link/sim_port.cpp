// The "sim:" port transport: the TNC simulator inside TRAQ. It holds what
// the simulated TNC printed until the port has room for it, as a TNC with
// flow control would, so nothing it prints is lost.
#include "link/sim_port.h"

#include <cstdlib>
#include <memory>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/port_transport.h"

namespace {

double SimNow() { return CurrentBackend().Now(); }

struct SimLink : PortLink {
  TncSim sim;
  std::string pending;  // printed by the simulator, not yet taken
  int Read(char* buf, int max) override {
    pending += TncSimPoll(sim, SimNow());
    std::size_t take = std::min(pending.size(), static_cast<std::size_t>(max));
    pending.copy(buf, take);
    pending.erase(0, take);
    return static_cast<int>(take);
  }
  bool Write(std::string_view bytes) override {
    pending += TncSimInput(sim, bytes, SimNow());
    return true;
  }
  double NextEventIn() override {
    if (!pending.empty()) return 0;
    return TncSimNextEvent(sim, SimNow());
  }
  bool KeepsSent() const override { return true; }
};

// "sim:FILE*SPEED": the capture is a station file name.
std::unique_ptr<PortLink> OpenSim(const PortTarget& t, std::string& why) {
  std::string arg = t.target.substr(4);
  TncSimOptions options;
  options.digiEcho = true;
  std::size_t star = arg.rfind('*');
  if (star != std::string::npos) {
    double speed = std::atof(arg.c_str() + star + 1);
    if (speed > 0) options.speed = speed;
    arg = arg.substr(0, star);
  }
  if (!arg.empty()) options.capturePath = ResolvePath(arg);
  auto link = std::make_unique<SimLink>();
  if (!TncSimStart(link->sim, options, SimNow(), &why)) return nullptr;
  return link;
}

const PortTransport kSimTransport{"sim", "sim:", true, OpenSim};

}  // namespace

void RegisterSimTransport() { RegisterPortTransport(&kSimTransport); }

void AttachTncSim(int n, const TncSimOptions& options) {
  auto link = std::make_unique<SimLink>();
  TncSimStart(link->sim, options, SimNow());
  ReplacePortLink(n, std::move(link));
}

TncSim* PortTncSim(int n) {
  auto* link = dynamic_cast<SimLink*>(PortLinkOf(n));
  return link ? &link->sim : nullptr;
}
