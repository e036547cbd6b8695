// The far ends of real links for the port tests: a TCP listener on a free
// loopback port, a pseudo-terminal in raw mode, and a wait that keeps the
// ports polled while a link is lost or comes back.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tool_args.h"  // OpenRawPty, shared with the simulators

// Listens on 127.0.0.1 at a port the system chose; Target() is the port
// text TRAQ opens it by.
struct LoopbackListener {
  int fd = -1;
  int port = 0;
  LoopbackListener() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || listen(fd, 2) != 0)
      return;
    port = ntohs(addr.sin_port);
  }
  ~LoopbackListener() { ::close(fd); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  bool Ok() const { return port != 0; }
  std::string Target() const { return "tcp:127.0.0.1:" + std::to_string(port); }
  // The next connection, waiting up to tries x ms and running step (a
  // poll of TRAQ's port, so that it reconnects) before each wait; -1 when
  // none came.
  int Accept(int tries, int ms, const std::function<void()>& step) const {
    for (int i = 0; i < tries; ++i) {
      step();
      pollfd pfd{fd, POLLIN, 0};
      if (poll(&pfd, 1, ms) > 0) return ::accept(fd, nullptr, nullptr);
    }
    return -1;
  }
};

// A pseudo-terminal whose terminal end is raw, as a TNC's serial line is.
struct RawPty {
  int master = -1, slave = -1;
  std::string name;
  bool Open() { return OpenRawPty(master, slave, name); }
};

// Runs step every ms until done() holds, tries times at most; done() at the end.
inline bool PollUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      int tries = 50, int ms = 10) {
  for (int i = 0; i < tries && !done(); ++i) {
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  return done();
}
