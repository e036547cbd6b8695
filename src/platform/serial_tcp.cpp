// A TNC reached over the network: "tcp:HOST:PORT". The connection is made
// without blocking; at opening the port layer waits a few seconds for it,
// when reopening a lost one it is finished by later polls.
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fd_link.h"

namespace {

// A TCP stream whose connect may still be under way. OpenTcp sets connecting when the system
// answers EINPROGRESS, and only a successful Await clears it, called either at opening or through
// FinishConnect.
struct TcpLink : FdLink {
  bool connecting = false;
  TcpLink() { socket = true; }
  // No descriptor is offered before the connection stands, so an idle backend does not poll a
  // half-made socket.
  int PollFd() const override { return connecting ? -1 : fd; }
  bool Connecting() const override { return connecting; }
  // Waits up to seconds for the connection: 1 made, 0 not yet, -1 failed.
  int Await(double seconds, std::string* why) {
    // A socket turns writable when its connect ends, whether it succeeded or failed, so SO_ERROR
    // below has to tell the two apart. A wait of 2.5 seconds becomes 2500 ms; 0 returns at once.
    pollfd pfd{fd, POLLOUT, 0};
    if (poll(&pfd, 1, static_cast<int>(seconds * 1000)) <= 0) {
      if (why) *why = "no answer";
      return 0;
    }
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      if (why) *why = std::strerror(err);
      return -1;
    }
    connecting = false;
    return 1;
  }
  int FinishConnect() override { return connecting ? Await(0, nullptr) : 1; }
  bool BacksOff() const override { return true; }
  const char* LostText() const override { return "connection lost"; }
};

// The last colon splits host from port, so "tcp:[::1]:8001" gives "::1" and "8001", its brackets
// removed for getaddrinfo, and "tcp::8001" gives 127.0.0.1. The target must already start with
// "tcp:"; a missing or empty port is refused.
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

std::unique_ptr<PortLink> OpenTcp(const PortTarget& t, std::string& why) {
  std::string host, service;
  if (!SplitHostPort(t.target, host, service)) {
    why = "expected tcp:HOST:PORT";
    return nullptr;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (rc != 0 || !found) {
    why = gai_strerror(rc);
    return nullptr;
  }
  int fd = -1;
  bool pending = false;
  // Addresses are tried in the resolver's order. The first that connects or is in progress ends
  // the loop; one that fails at once is closed and leaves its error in why.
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
    // A failing socket() call records no reason, so why can still be empty here.
    if (why.empty()) why = "cannot connect";
    return nullptr;
  }
  int one = 1;
  // Short writes go out at once instead of being held back to be joined with later ones.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  auto link = std::make_unique<TcpLink>();
  link->fd = fd;
  link->connecting = pending;
  // With waitSeconds above 0, a connection not made in that time fails the opening, and Await has
  // filled why. With 0 the link is returned still connecting, and FinishConnect must complete it.
  if (pending && t.waitSeconds > 0 && link->Await(t.waitSeconds, &why) != 1) return nullptr;
  return link;
}

}  // namespace

const PortTransport kTcpTransport{"tcp", "tcp:", false, OpenTcp};
