// A link over an open file descriptor (a terminal or a socket): reading
// what waits without blocking, and writing everything with a short
// time-out so that a stuck device never hangs TRAQ.
#pragma once
#include "platform/port_transport.h"

struct FdLink : PortLink {
  int fd = -1;
  // A socket is written with send() so that a peer that went away gives
  // an error rather than a signal.
  bool socket = false;
  ~FdLink() override;
  int Read(char* buf, int max) override;
  bool Write(std::string_view bytes) override;
  int PollFd() const override { return fd; }
};
