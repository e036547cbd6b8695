/*
 * Reads only after a zero-wait poll and writes in a loop under one deadline; both take EAGAIN and
 * EINTR as passing, other errors as failure.
 */
#include "platform/fd_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

constexpr double kWriteTimeout = 2;  // a stuck TNC never hangs TRAQ

double RealNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

FdLink::~FdLink() { ::close(fd); }

int FdLink::Read(char* buf, int max) {
  pollfd pfd{fd, POLLIN, 0};
  if (poll(&pfd, 1, 0) <= 0) return 0;
  // Hang-up or error with nothing left to read; bytes still waiting set POLLIN too and are read
  // first.
  if (!(pfd.revents & POLLIN)) return -1;
  ssize_t got = ::read(fd, buf, static_cast<size_t>(max));
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
  // End of file gives -1, since 0 tells the caller that nothing waits.
  return got <= 0 ? -1 : static_cast<int>(got);
}

bool FdLink::Write(std::string_view text) {
  double deadline = RealNow() + kWriteTimeout;
  while (!text.empty()) {
    ssize_t put = socket ? ::send(fd, text.data(), text.size(), MSG_NOSIGNAL)
                         : ::write(fd, text.data(), text.size());
    if (put > 0) {
      text.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    double left = deadline - RealNow();
    // True here means no link error, not that all was sent.
    if (left <= 0) return true;  // a stuck TNC: the rest is dropped
    pollfd pfd{fd, POLLOUT, 0};
    // Rounded up: 0.4 ms left would truncate to 0 and spin until the deadline.
    poll(&pfd, 1, static_cast<int>(left * 1000) + 1);
  }
  return true;
}
