// Serial devices through libserialport: 8N1, no flow control, DTR and RTS
// as the port layer last drove them (on, as the DOS driver leaves them).
#include <libserialport.h>
#include <poll.h>

#include "platform/port_transport.h"

namespace {

constexpr unsigned kWriteTimeoutMs = 2000;  // a stuck TNC never hangs TRAQ

// OpenDevice hands the port over only once it is open and configured, and from then on the link
// owns it: the destructor closes the port before freeing it. Until that point OpenDevice has to
// release it on each error path.
struct DeviceLink : PortLink {
  sp_port* sp = nullptr;
  ~DeviceLink() override {
    sp_close(sp);
    sp_free_port(sp);
  }
  int Read(char* buf, int max) override {
    int fd = -1;
    sp_get_port_handle(sp, &fd);
    pollfd pfd{fd, POLLIN, 0};
    // The zero timeout makes this a mere look. When a hang-up comes together with POLLIN, reading
    // goes on, so bytes that arrived before the loss are still delivered; -1 is given here only
    // once no input is left.
    if (fd >= 0 && poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) &&
        !(pfd.revents & POLLIN))
      return -1;
    int waiting = sp_input_waiting(sp);
    if (waiting < 0) return -1;
    if (waiting == 0) return 0;
    int got = sp_nonblocking_read(sp, buf, static_cast<size_t>(waiting < max ? waiting : max));
    return got < 0 ? -1 : got;
  }
  bool Write(std::string_view bytes) override {
    // libserialport takes a timeout of 0 as waiting without limit, so kWriteTimeoutMs must stay
    // above 0.
    return sp_blocking_write(sp, bytes.data(), bytes.size(), kWriteTimeoutMs) >= 0;
  }
  void SetModemLines(bool dtr, bool rts) override {
    sp_set_dtr(sp, dtr ? SP_DTR_ON : SP_DTR_OFF);
    sp_set_rts(sp, rts ? SP_RTS_ON : SP_RTS_OFF);
  }
  int Dsr() override {
    sp_signal signals{};
    // -1 means the level could not be read, which is distinct from 0 for DSR off.
    if (sp_get_signals(sp, &signals) != SP_OK) return -1;
    return (signals & SP_SIG_DSR) != 0 ? 1 : 0;
  }
  int PollFd() const override {
    int fd = -1;
    sp_get_port_handle(sp, &fd);
    return fd;
  }
};

std::unique_ptr<PortLink> OpenDevice(const PortTarget& t, std::string& why) {
  if (t.target.empty()) {
    why = "no device";
    return nullptr;
  }
  sp_port* sp = nullptr;
  if (sp_get_port_by_name(t.target.c_str(), &sp) != SP_OK) {
    why = "no such device";
    return nullptr;
  }
  if (sp_open(sp, SP_MODE_READ_WRITE) != SP_OK) {
    char* msg = sp_last_error_message();
    // The message belongs to libserialport and is copied into why before it is freed.
    why = msg ? msg : "cannot open";
    if (msg) sp_free_error_message(msg);
    sp_free_port(sp);
    return nullptr;
  }
  bool ok = sp_set_baudrate(sp, t.rate) == SP_OK && sp_set_bits(sp, 8) == SP_OK &&
            sp_set_parity(sp, SP_PARITY_NONE) == SP_OK && sp_set_stopbits(sp, 1) == SP_OK &&
            sp_set_flowcontrol(sp, SP_FLOWCONTROL_NONE) == SP_OK;
  if (!ok) {
    why = "cannot set the line parameters";
    sp_close(sp);
    sp_free_port(sp);
    return nullptr;
  }
  auto link = std::make_unique<DeviceLink>();
  link->sp = sp;
  // Driven after sp_set_flowcontrol, which can itself change how DTR and RTS are set, so the
  // levels from t are the ones that stand.
  link->SetModemLines(t.dtr, t.rts);
  return link;
}

}  // namespace

const PortTransport kDeviceTransport{"device", "", false, OpenDevice};
