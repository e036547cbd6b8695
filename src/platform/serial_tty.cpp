// A terminal that libserialport will not take (a pseudo-terminal): raw
// mode through termios. Tried after the device transport; a target that is
// no terminal is left to the reason the device transport gave.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fd_link.h"

namespace {

speed_t TermiosSpeed(int rate) {
  switch (rate) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
  }
}

struct TtyLink : FdLink {
  // A pseudo-terminal has no modem lines; the port layer remembers the levels.
  void SetModemLines(bool dtr, bool rts) override {
    int bits = TIOCM_DTR;
    ioctl(fd, dtr ? TIOCMBIS : TIOCMBIC, &bits);
    bits = TIOCM_RTS;
    ioctl(fd, rts ? TIOCMBIS : TIOCMBIC, &bits);
  }
  int Dsr() override {
    int bits = 0;
    if (ioctl(fd, TIOCMGET, &bits) != 0) return -1;
    return (bits & TIOCM_DSR) != 0 ? 1 : 0;
  }
};

std::unique_ptr<PortLink> OpenTty(const PortTarget& t, std::string& why) {
  if (t.target.empty()) {
    why.clear();  // the device transport has said there is none
    return nullptr;
  }
  int fd = ::open(t.target.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  if (!isatty(fd)) {
    ::close(fd);
    why.clear();  // not a terminal: the device transport's reason stands
    return nullptr;
  }
  termios tio{};
  if (tcgetattr(fd, &tio) == 0) {
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~CRTSCTS;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, TermiosSpeed(t.rate));
    cfsetospeed(&tio, TermiosSpeed(t.rate));
    tcsetattr(fd, TCSANOW, &tio);
  }
  auto link = std::make_unique<TtyLink>();
  link->fd = fd;
  return link;
}

}  // namespace

const PortTransport kTtyTransport{"tty", "", false, OpenTty};
