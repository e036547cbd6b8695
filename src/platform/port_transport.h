// What a port transport does: the one seam between the serial port services
// (platform/serial.h) and the ways bytes reach a device.
//
// Each transport lives in its own file (serial_device.cpp, serial_tty.cpp,
// serial_tcp.cpp, serial_memory.cpp; the TNC simulator registers its own
// from link/) and is chosen by the start of the port's target text: the
// first registered transport whose prefix matches opens it ("tcp:", "sim:";
// an empty prefix matches every target). When a transport refuses a target
// without a reason (a termios tty asked to open something that is no
// terminal) the next matching one is tried and the earlier reason stands.
//
// The port layer keeps the receive buffer, the lost-and-reopened cycle, the
// modem levels last driven, the counts and the faults; a transport only
// moves bytes. Adding a transport is a new file with one PortTransport and
// one RegisterPortTransport call.
#pragma once
#include <memory>
#include <string>
#include <string_view>

// One open connection of a transport.
struct PortLink {
  virtual ~PortLink() = default;
  // Takes up to max received bytes without blocking: the count, 0 when
  // nothing waits, -1 when the device went away.
  virtual int Read(char* buf, int max) = 0;
  // Hands every byte on (giving up after a short time-out); false when the
  // device went away.
  virtual bool Write(std::string_view bytes) = 0;
  virtual void SetModemLines(bool /*dtr*/, bool /*rts*/) {}
  // The DSR level sensed: 1 or 0, -1 when the transport cannot sense it.
  virtual int Dsr() { return -1; }
  // A descriptor that becomes readable when bytes arrive, or -1.
  virtual int PollFd() const { return -1; }
  // Seconds until an in-process link has bytes to deliver, or a large value.
  virtual double NextEventIn() { return 1e9; }
  // A connection still being made (TCP): Connecting() is true until
  // FinishConnect() says 1 (made) or -1 (failed); 0 means not yet.
  virtual bool Connecting() const { return false; }
  virtual int FinishConnect() { return 1; }
  // In-process links keep what was sent for TakeSent and its responder.
  virtual bool KeepsSent() const { return false; }
  // Bytes the far end fed in directly (memory ports): they go into the
  // receive buffer as they come and are not read through Read.
  virtual bool FedDirectly() const { return false; }
  // True for a network link: when it is lost, the attempts to make it
  // again come at growing intervals.
  virtual bool BacksOff() const { return false; }
  // How a lost link is described in the notice ("went away").
  virtual const char* LostText() const { return "went away"; }
};

// What a transport is asked to open.
struct PortTarget {
  std::string target;  // after the COM mapping: "/dev/ttyUSB0", "tcp:host:8001"
  int rate = 9600;
  bool dtr = true, rts = true;
  double waitSeconds = 0;  // how long a connection may take to be made (0: finish later)
};

struct PortTransport {
  const char* name;    // "tcp", "device" ... (for notes and tests)
  const char* prefix;  // matched without regard to case; "" matches everything
  // True when the link runs inside TRAQ (the simulator): such a transport
  // is also used while the in-memory ports stand in for the real ones.
  bool inProcess;
  // Opens the target; null with a reason when it cannot, null with an
  // empty reason when the target is not for this transport after all.
  std::unique_ptr<PortLink> (*open)(const PortTarget& target, std::string& why);
};

// Adds a transport after those already known (once per transport).
void RegisterPortTransport(const PortTransport* transport);
// The transport that would open a target ("" when none).
std::string PortTransportName(std::string_view target);
// The link behind port n (null when closed or lost): lets the module that
// registered a transport reach its own link.
PortLink* PortLinkOf(int n);
// Puts a link behind an open port in place of the one it has (the TNC
// simulator attached to an in-memory port).
void ReplacePortLink(int n, std::unique_ptr<PortLink> link);

// The transports of the platform, each in its own file.
extern const PortTransport kDeviceTransport;
extern const PortTransport kTtyTransport;
extern const PortTransport kTcpTransport;
extern const PortTransport kGpsdTransport;  // a GPS daemon's NMEA stream
extern const PortTransport kMemoryTransport;
