// Serial ports: libserialport devices, pseudo-terminals through termios,
// TCP connections, the in-process TNC simulator and in-memory ports, all
// behind the same few calls. Every transport reads without blocking into
// the port's own receive buffer, so the main loop sees the DOS driver's
// behaviour: bytes wait until polled, and a full buffer loses bytes (69).
#include "platform/serial.h"

#include <fcntl.h>
#include <libserialport.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "core/recover.h"
#include "link/tnc_sim.h"
#include "platform/backend.h"
#include "platform/fault.h"
#include "platform/files.h"

namespace {

enum class Kind { Closed, Memory, Device, Tty, Tcp, Sim };

constexpr int kMaxPort = 4;
double reopenSeconds = 5;
constexpr double kWriteTimeout = 2;        // a stuck TNC never hangs TRAQ
constexpr std::size_t kSentKeep = 1 << 20; // in-memory bytes kept for TakeSent

struct Port {
  Kind kind = Kind::Closed;
  std::string name;          // as opened: "COM1", "/dev/pts/3", "tcp:host:8001"
  std::string target;        // what it stands for after the COM mapping
  int rate = 9600;
  std::size_t bufferBytes = 2048;
  std::string rx;            // receive buffer
  std::string simPending;    // simulator output not yet in the buffer
  std::string sent;          // in-memory and simulated ports: bytes sent
  bool dtr = true, rts = true, dsr = true;
  void (*responder)(int, std::string_view) = nullptr;
  std::unique_ptr<TncSim> sim;
  sp_port* sp = nullptr;
  int fd = -1;
  bool lost = false;         // went away; reopened every few seconds
  bool connecting = false;   // a TCP reconnection in progress
  double retryAt = 0;
  long bytesSent = 0;
};

Port ports[kMaxPort + 1];
std::string comDevices[kMaxPort + 1] = {"", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2",
                                        "/dev/ttyS3"};
bool memoryPorts = false;
void (*noticeHandler)(std::string_view) = nullptr;

bool Valid(int n) { return n >= 1 && n <= kMaxPort; }

double RealNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The simulator runs on TRAQ's clock, so it is virtual when headless.
double SimNow() { return CurrentBackend().Now(); }

void Notice(const std::string& text) {
  if (noticeHandler) noticeHandler(text);
}

std::string ShownName(const Port& p) {
  if (p.target.empty() || p.target == p.name) return p.name;
  return p.name + "=" + p.target;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i], b = prefix[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

// "COM1:9600,N,8,1,CS0,DS0,CD0" -> name "COM1", rate 9600. The name is
// everything before the last ":" ahead of the first ","; without a rate
// the whole head is the name.
void ParsePortText(std::string_view portText, std::string& name, int& rate) {
  std::string_view head = portText.substr(0, portText.find(','));
  rate = 9600;
  std::size_t colon = head.rfind(':');
  if (colon == std::string_view::npos) {
    name = std::string(head);
    return;
  }
  std::string_view tail = head.substr(colon + 1);
  bool digits = !tail.empty();
  for (char c : tail) digits = digits && c >= '0' && c <= '9';
  if (tail.empty()) {
    name = std::string(head.substr(0, colon));
  } else if (digits && tail.size() <= 7) {
    name = std::string(head.substr(0, colon));
    rate = std::stoi(std::string(tail));
  } else {
    name = std::string(head);
  }
}

// COM1..COM4 go through their mapping (once: a mapping to another COM name
// is taken as a path).
std::string Resolve(const std::string& name) {
  if (name.size() == 4 && StartsWithNoCase(name, "COM") && name[3] >= '1' && name[3] <= '4')
    return comDevices[name[3] - '0'];
  return name;
}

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

void CloseHandles(Port& p) {
  if (p.sp) {
    sp_close(p.sp);
    sp_free_port(p.sp);
    p.sp = nullptr;
  }
  if (p.fd >= 0) {
    ::close(p.fd);
    p.fd = -1;
  }
  p.connecting = false;
}

// A serial device through libserialport: 8N1, no flow control, DTR and RTS
// on as the DOS driver leaves them.
bool OpenDevice(Port& p, std::string& why) {
  sp_port* sp = nullptr;
  if (sp_get_port_by_name(p.target.c_str(), &sp) != SP_OK) {
    why = "no such device";
    return false;
  }
  if (sp_open(sp, SP_MODE_READ_WRITE) != SP_OK) {
    char* msg = sp_last_error_message();
    why = msg ? msg : "cannot open";
    if (msg) sp_free_error_message(msg);
    sp_free_port(sp);
    return false;
  }
  bool ok = sp_set_baudrate(sp, p.rate) == SP_OK && sp_set_bits(sp, 8) == SP_OK &&
            sp_set_parity(sp, SP_PARITY_NONE) == SP_OK && sp_set_stopbits(sp, 1) == SP_OK &&
            sp_set_flowcontrol(sp, SP_FLOWCONTROL_NONE) == SP_OK;
  if (!ok) {
    why = "cannot set the line parameters";
    sp_close(sp);
    sp_free_port(sp);
    return false;
  }
  sp_set_dtr(sp, p.dtr ? SP_DTR_ON : SP_DTR_OFF);
  sp_set_rts(sp, p.rts ? SP_RTS_ON : SP_RTS_OFF);
  p.sp = sp;
  p.kind = Kind::Device;
  return true;
}

// A terminal that libserialport will not take (a pseudo-terminal): raw
// mode through termios.
bool OpenTty(Port& p, std::string& why) {
  int fd = ::open(p.target.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  if (!isatty(fd)) {
    ::close(fd);
    why = "not a terminal";
    return false;
  }
  termios tio{};
  if (tcgetattr(fd, &tio) == 0) {
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~CRTSCTS;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, TermiosSpeed(p.rate));
    cfsetospeed(&tio, TermiosSpeed(p.rate));
    tcsetattr(fd, TCSANOW, &tio);
  }
  p.fd = fd;
  p.kind = Kind::Tty;
  return true;
}

bool SplitHostPort(const std::string& target, std::string& host, std::string& service) {
  std::string rest = target.substr(4);  // after "tcp:"
  std::size_t colon = rest.rfind(':');
  if (colon == std::string::npos || colon + 1 >= rest.size()) return false;
  host = rest.substr(0, colon);
  service = rest.substr(colon + 1);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  if (host.empty()) host = "127.0.0.1";
  return true;
}

// Starts a connection; with waitSeconds > 0 waits that long for it.
bool OpenTcp(Port& p, std::string& why, double waitSeconds) {
  std::string host, service;
  if (!SplitHostPort(p.target, host, service)) {
    why = "expected tcp:HOST:PORT";
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (rc != 0 || !found) {
    why = gai_strerror(rc);
    return false;
  }
  int fd = -1;
  bool pending = false;
  for (addrinfo* a = found; a; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    if (errno == EINPROGRESS) {
      pending = true;
      break;
    }
    why = std::strerror(errno);
    ::close(fd);
    fd = -1;
  }
  freeaddrinfo(found);
  if (fd < 0) {
    if (why.empty()) why = "cannot connect";
    return false;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  p.fd = fd;
  p.kind = Kind::Tcp;
  p.connecting = pending;
  if (pending && waitSeconds > 0) {
    pollfd pfd{fd, POLLOUT, 0};
    if (poll(&pfd, 1, static_cast<int>(waitSeconds * 1000)) <= 0) {
      why = "no answer";
      CloseHandles(p);
      return false;
    }
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      why = std::strerror(err);
      CloseHandles(p);
      return false;
    }
    p.connecting = false;
  }
  return true;
}

// The "sim:FILE*SPEED" port: the capture is a station file name.
bool OpenSim(Port& p, std::string& why) {
  std::string arg = p.target.substr(4);
  TncSimOptions options;
  options.digiEcho = true;
  std::size_t star = arg.rfind('*');
  if (star != std::string::npos) {
    double speed = std::atof(arg.c_str() + star + 1);
    if (speed > 0) options.speed = speed;
    arg = arg.substr(0, star);
  }
  if (!arg.empty()) options.capturePath = ResolvePath(arg);
  auto sim = std::make_unique<TncSim>();
  if (!TncSimStart(*sim, options, SimNow(), &why)) return false;
  p.sim = std::move(sim);
  p.kind = Kind::Sim;
  return true;
}

bool OpenTarget(Port& p, std::string& why, double tcpWait) {
  if (StartsWithNoCase(p.target, "sim:")) return OpenSim(p, why);
  if (memoryPorts) {
    p.kind = Kind::Memory;
    return true;
  }
  if (StartsWithNoCase(p.target, "tcp:")) return OpenTcp(p, why, tcpWait);
  if (p.target.empty()) {
    why = "no device";
    return false;
  }
  std::string deviceWhy;
  if (OpenDevice(p, deviceWhy)) return true;
  if (OpenTty(p, why)) return true;
  if (why == "not a terminal") why = deviceWhy;
  return false;
}

void MarkLost(int n, const char* what) {
  Port& p = ports[n];
  if (p.lost) return;
  CloseHandles(p);
  p.lost = true;
  p.retryAt = RealNow() + reopenSeconds;
  recover.fileName = ShownName(p);
  Notice(" Port " + ShownName(p) + " " + what + "; reopening every 5 s ");
  ReportFault(kFaultDeviceIo);  // reported once; the reopening is ours
}

// Reopens a lost port when its time has come, and finishes a pending TCP
// connection.
void Service(int n) {
  Port& p = ports[n];
  if (p.kind == Kind::Tcp && p.connecting && p.fd >= 0) {
    pollfd pfd{p.fd, POLLOUT, 0};
    if (poll(&pfd, 1, 0) <= 0) return;
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      CloseHandles(p);
      p.lost = true;
      p.retryAt = RealNow() + reopenSeconds;
      return;
    }
    p.connecting = false;
    if (p.lost) {
      p.lost = false;
      Notice(" Port " + ShownName(p) + " is back ");
    }
    return;
  }
  if (!p.lost || RealNow() < p.retryAt) return;
  p.retryAt = RealNow() + reopenSeconds;
  std::string why;
  if (!OpenTarget(p, why, 0)) return;
  if (p.kind == Kind::Tcp && p.connecting) return;  // finished by a later call
  p.lost = false;
  Notice(" Port " + ShownName(p) + " is back ");
}

// Appends received bytes to the buffer; what does not fit is lost (69).
void Store(int n, const char* data, std::size_t count, bool& overflow) {
  Port& p = ports[n];
  std::size_t room = p.rx.size() < p.bufferBytes ? p.bufferBytes - p.rx.size() : 0;
  if (count > room) {
    overflow = true;
    count = room;
  }
  p.rx.append(data, count);
}

void Pump(int n) {
  Port& p = ports[n];
  if (p.kind == Kind::Closed) return;
  Service(n);
  if (p.lost || p.connecting) return;
  bool overflow = false;
  char buf[4096];
  switch (p.kind) {
    case Kind::Memory:
      if (p.sim) {
        std::string out = TncSimPoll(*p.sim, SimNow());
        Store(n, out.data(), out.size(), overflow);
      }
      break;
    case Kind::Sim: {
      // The simulator waits for room as a TNC with flow control would.
      p.simPending += TncSimPoll(*p.sim, SimNow());
      std::size_t room = p.rx.size() < p.bufferBytes ? p.bufferBytes - p.rx.size() : 0;
      std::size_t take = std::min(room, p.simPending.size());
      p.rx.append(p.simPending, 0, take);
      p.simPending.erase(0, take);
      break;
    }
    case Kind::Device: {
      int fd = -1;
      sp_get_port_handle(p.sp, &fd);
      pollfd pfd{fd, POLLIN, 0};
      if (fd >= 0 && poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) &&
          !(pfd.revents & POLLIN)) {
        MarkLost(n, "went away");
        return;
      }
      for (int rounds = 0; rounds < 64; ++rounds) {
        int waiting = sp_input_waiting(p.sp);
        if (waiting < 0) {
          MarkLost(n, "went away");
          return;
        }
        if (waiting == 0) break;
        int got = sp_nonblocking_read(p.sp, buf, std::min<int>(waiting, sizeof buf));
        if (got < 0) {
          MarkLost(n, "went away");
          return;
        }
        if (got == 0) break;
        Store(n, buf, static_cast<std::size_t>(got), overflow);
      }
      break;
    }
    case Kind::Tty:
    case Kind::Tcp:
      for (int rounds = 0; rounds < 64; ++rounds) {
        pollfd pfd{p.fd, POLLIN, 0};
        if (poll(&pfd, 1, 0) <= 0) break;
        if (!(pfd.revents & POLLIN)) {
          MarkLost(n, p.kind == Kind::Tcp ? "connection lost" : "went away");
          return;
        }
        ssize_t got = p.kind == Kind::Tcp ? ::recv(p.fd, buf, sizeof buf, 0)
                                          : ::read(p.fd, buf, sizeof buf);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        if (got <= 0) {
          MarkLost(n, p.kind == Kind::Tcp ? "connection lost" : "went away");
          return;
        }
        Store(n, buf, static_cast<std::size_t>(got), overflow);
        if (static_cast<std::size_t>(got) < sizeof buf) break;
      }
      break;
    case Kind::Closed:
      break;
  }
  if (overflow) {
    recover.fileName = ShownName(p);
    ReportFault(kFaultBufferOverflow);  // the lost bytes cannot be fetched again
  }
}

void KeepSent(Port& p, std::string_view text) {
  p.sent.append(text);
  if (p.sent.size() > kSentKeep) p.sent.erase(0, p.sent.size() - kSentKeep);
}

// Writes everything or gives up after the write time-out.
bool WriteAll(int n, std::string_view text) {
  Port& p = ports[n];
  double deadline = RealNow() + kWriteTimeout;
  while (!text.empty()) {
    ssize_t put = p.kind == Kind::Tcp ? ::send(p.fd, text.data(), text.size(), MSG_NOSIGNAL)
                                      : ::write(p.fd, text.data(), text.size());
    if (put > 0) {
      text.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    double left = deadline - RealNow();
    if (left <= 0) return true;  // a stuck TNC: the rest is dropped
    pollfd pfd{p.fd, POLLOUT, 0};
    poll(&pfd, 1, static_cast<int>(left * 1000) + 1);
  }
  return true;
}

}  // namespace

void SetComDevice(int com, std::string_view path) {
  if (Valid(com)) comDevices[com] = std::string(path);
}

std::string ComDevice(int com) { return Valid(com) ? comDevices[com] : std::string(); }

bool OpenPort(int n, std::string_view portText, int bufferBytes) {
  if (!Valid(n)) return false;
  Port& p = ports[n];
  // Bytes fed to an in-memory port before it opens stay waiting.
  std::string keptRx = p.kind == Kind::Closed && memoryPorts ? p.rx : std::string();
  ClosePort(n);
  p.rx = keptRx;
  ParsePortText(portText, p.name, p.rate);
  p.target = Resolve(p.name);
  p.bufferBytes = static_cast<std::size_t>(bufferBytes > 16 ? bufferBytes : 16);
  p.dtr = p.rts = true;
  p.bytesSent = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string why;
    if (OpenTarget(p, why, 3)) return true;
    CloseHandles(p);
    p.kind = Kind::Closed;
    recover.fileName = ShownName(p);
    Notice(" Cannot open port " + ShownName(p) + ": " + why + " ");
    if (ReportFault(kFaultDeviceIo) != FaultAction::Retry) break;
  }
  return false;
}

void ClosePort(int n) {
  if (!Valid(n)) return;
  Port& p = ports[n];
  CloseHandles(p);
  p.kind = Kind::Closed;
  p.sim.reset();
  p.lost = false;
  p.rx.clear();
  p.simPending.clear();
}

bool PortOpen(int n) { return Valid(n) && ports[n].kind != Kind::Closed; }

std::string PortName(int n) { return Valid(n) ? ports[n].name : std::string(); }
int PortRate(int n) { return Valid(n) ? ports[n].rate : 0; }
long PortBytesSent(int n) { return Valid(n) ? ports[n].bytesSent : 0; }
void SetPortReopenSeconds(double seconds) { reopenSeconds = seconds; }

int BytesWaiting(int n) {
  if (!PortOpen(n)) return 0;
  Pump(n);
  return static_cast<int>(ports[n].rx.size());
}

std::string ReadBytes(int n, int count) {
  if (!PortOpen(n) || count <= 0) return {};
  Port& p = ports[n];
  if (p.rx.size() < static_cast<std::size_t>(count)) Pump(n);
  std::size_t take = std::min(p.rx.size(), static_cast<std::size_t>(count));
  std::string out = p.rx.substr(0, take);
  p.rx.erase(0, take);
  return out;
}

void Send(int n, std::string_view text) {
  if (!PortOpen(n) || text.empty()) return;
  Port& p = ports[n];
  p.bytesSent += static_cast<long>(text.size());
  switch (p.kind) {
    case Kind::Memory: {
      KeepSent(p, text);
      if (p.sim) {
        std::string out = TncSimInput(*p.sim, text, SimNow());
        bool overflow = false;
        Store(n, out.data(), out.size(), overflow);
      }
      if (p.responder) p.responder(n, text);
      break;
    }
    case Kind::Sim:
      KeepSent(p, text);
      p.simPending += TncSimInput(*p.sim, text, SimNow());
      break;
    case Kind::Device: {
      Service(n);
      if (p.lost) return;
      int put = sp_blocking_write(p.sp, text.data(), text.size(),
                                  static_cast<unsigned>(kWriteTimeout * 1000));
      if (put < 0) MarkLost(n, "went away");
      break;
    }
    case Kind::Tty:
    case Kind::Tcp:
      Service(n);
      if (p.lost || p.connecting) return;
      if (!WriteAll(n, text)) MarkLost(n, p.kind == Kind::Tcp ? "connection lost" : "went away");
      break;
    case Kind::Closed:
      break;
  }
}

void ModemControl(int n, bool dtr, bool rts) {
  if (!Valid(n)) return;
  Port& p = ports[n];
  p.dtr = dtr;
  p.rts = rts;
  if (p.kind == Kind::Device && p.sp) {
    sp_set_dtr(p.sp, dtr ? SP_DTR_ON : SP_DTR_OFF);
    sp_set_rts(p.sp, rts ? SP_RTS_ON : SP_RTS_OFF);
  } else if (p.kind == Kind::Tty && p.fd >= 0) {
    // A pseudo-terminal has no modem lines; the levels are only remembered.
    int bits = TIOCM_DTR;
    ioctl(p.fd, dtr ? TIOCMBIS : TIOCMBIC, &bits);
    bits = TIOCM_RTS;
    ioctl(p.fd, rts ? TIOCMBIS : TIOCMBIC, &bits);
  }
}

bool ModemStatus(int n) {
  if (!Valid(n)) return false;
  Port& p = ports[n];
  if (p.kind == Kind::Device && p.sp) {
    sp_signal signals{};
    if (sp_get_signals(p.sp, &signals) == SP_OK) return (signals & SP_SIG_DSR) != 0;
  } else if (p.kind == Kind::Tty && p.fd >= 0) {
    int bits = 0;
    if (ioctl(p.fd, TIOCMGET, &bits) == 0) return (bits & TIOCM_DSR) != 0;
  }
  return p.dsr;
}

bool PortDtr(int n) { return Valid(n) && ports[n].dtr; }
bool PortRts(int n) { return Valid(n) && ports[n].rts; }

int PortPollFd(int n) {
  if (!PortOpen(n)) return -1;
  Port& p = ports[n];
  if (p.kind == Kind::Device && p.sp) {
    int fd = -1;
    sp_get_port_handle(p.sp, &fd);
    return fd;
  }
  if ((p.kind == Kind::Tty || p.kind == Kind::Tcp) && !p.connecting) return p.fd;
  return -1;
}

double PortNextEventIn(int n) {
  if (!PortOpen(n)) return 1e9;
  Port& p = ports[n];
  if (!p.sim) return p.lost ? reopenSeconds : 1e9;
  if (!p.simPending.empty()) return 0;
  return TncSimNextEvent(*p.sim, SimNow());
}

void SetPortNoticeHandler(void (*handler)(std::string_view text)) { noticeHandler = handler; }

void UseMemoryPorts(bool on) { memoryPorts = on; }
bool UsingMemoryPorts() { return memoryPorts; }

void FeedPort(int n, std::string_view bytes) {
  if (!Valid(n)) return;
  bool overflow = false;
  Store(n, bytes.data(), bytes.size(), overflow);
  if (overflow) {
    recover.fileName = ShownName(ports[n]);
    ReportFault(kFaultBufferOverflow);
  }
}

std::string TakeSent(int n) {
  if (!Valid(n)) return {};
  std::string out;
  out.swap(ports[n].sent);
  return out;
}

void SetPortResponder(int n, void (*responder)(int port, std::string_view sent)) {
  if (Valid(n)) ports[n].responder = responder;
}

void SetPortDsr(int n, bool dsr) {
  if (Valid(n)) ports[n].dsr = dsr;
}

void AttachTncSim(int n, const TncSimOptions& options) {
  if (!Valid(n)) return;
  auto sim = std::make_unique<TncSim>();
  TncSimStart(*sim, options, SimNow());
  ports[n].sim = std::move(sim);
}

TncSim* PortTncSim(int n) { return Valid(n) ? ports[n].sim.get() : nullptr; }

void ResetPorts() {
  reopenSeconds = 5;
  for (int n = 1; n <= kMaxPort; ++n) {
    ClosePort(n);
    Port& p = ports[n];
    p.sent.clear();
    p.responder = nullptr;
    p.dsr = true;
    p.dtr = p.rts = true;
    p.name.clear();
    p.target.clear();
  }
}
