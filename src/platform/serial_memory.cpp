// In-memory ports, which stand in for every device while the headless
// backend runs without --realtime: bytes fed in arrive as if received (they
// go straight into the receive buffer, so a full buffer loses them as a UART
// would), bytes sent are kept for TakeSent and shown to the responder.
#include "platform/port_transport.h"

namespace {

struct MemoryLink : PortLink {
  int Read(char*, int) override { return 0; }
  bool Write(std::string_view) override { return true; }
  bool KeepsSent() const override { return true; }
  bool FedDirectly() const override { return true; }
};

std::unique_ptr<PortLink> OpenMemory(const PortTarget&, std::string&) {
  return std::make_unique<MemoryLink>();
}

}  // namespace

const PortTransport kMemoryTransport{"memory", "", false, OpenMemory};
