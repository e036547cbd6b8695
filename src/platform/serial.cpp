// Serial ports: the port table, the receive buffers, the lost-and-reopened
// cycle and the counts, over the transports of port_transport.h (one file
// each). Every transport reads without blocking into the port's own receive
// buffer, so the main loop sees the DOS driver's behaviour: bytes wait until
// polled. Only what fits the buffer is taken; the rest waits in the
// operating system's buffer (or the simulator's), so a busy loop delays
// lines but never loses them.
#include "platform/serial.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/fault.h"
#include "platform/port_transport.h"

namespace {

constexpr int kMaxPort = 4;
double reopenSeconds = 5;
// A network link that keeps failing is tried less and less often, up to
// this many times the first wait (a minute), so a server that is down or
// refuses TRAQ is not hammered; a link that stayed up this long starts
// again from the first wait when it is lost.
constexpr double kBackOffLimit = 12;
constexpr double kSteadySeconds = 60;
constexpr std::size_t kSentKeep = 1 << 20;  // in-memory bytes kept for TakeSent

struct Port {
  bool open = false;
  std::string name;          // as opened: "COM1", "/dev/pts/3", "tcp:host:8001"
  std::string target;        // what it stands for after the COM mapping
  int rate = 9600;
  std::size_t bufferBytes = 2048;
  std::string rx;            // receive buffer
  std::string sent;          // in-process links: bytes sent
  bool dtr = true, rts = true, dsr = true;
  void (*responder)(int, std::string_view) = nullptr;
  std::unique_ptr<PortLink> link;  // null while lost
  bool lost = false;         // went away; reopened every few seconds
  double retryAt = 0;
  bool backsOff = false;     // the lost link was a network one: waits grow
  int failures = 0;          // attempts in a row that failed (or did not last)
  double upSince = 0;        // when the link was last made
  long reconnects = 0;       // times a lost link came back
  long bytesSent = 0;
  long linesRead = 0;        // carriage returns handed to TRAQ
  long bytesDropped = 0;     // bytes fed in that found the buffer full
};

Port ports[kMaxPort + 1];
std::string comDevices[kMaxPort + 1] = {"", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2",
                                        "/dev/ttyS3"};
bool memoryPorts = false;
void (*noticeHandler)(std::string_view) = nullptr;
void (*backHandler)(int) = nullptr;
void (*writeWatch)(int, std::string_view) = nullptr;

// The transports in the order they are tried: those with a prefix before
// those that take any target.
std::vector<const PortTransport*>& Transports() {
  static std::vector<const PortTransport*> table = {&kTcpTransport, &kGpsdTransport,
                                                    &kDeviceTransport, &kTtyTransport};
  return table;
}

bool Valid(int n) { return n >= 1 && n <= kMaxPort; }

double RealNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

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

// The transports that may open a target: those whose prefix it starts with,
// or, when none has, those that take any target.
std::vector<const PortTransport*> Candidates(std::string_view target) {
  std::vector<const PortTransport*> out;
  for (const PortTransport* t : Transports())
    if (*t->prefix && StartsWithNoCase(target, t->prefix)) out.push_back(t);
  if (out.empty())
    for (const PortTransport* t : Transports())
      if (!*t->prefix) out.push_back(t);
  return out;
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

// Opens the port's target with the first transport that takes it. While
// in-memory ports stand in for the devices, only in-process transports
// (the simulator) are used as themselves.
std::unique_ptr<PortLink> OpenLink(const Port& p, std::string& why, double wait) {
  PortTarget t{p.target, p.rate, p.dtr, p.rts, wait};
  std::vector<const PortTransport*> candidates = Candidates(p.target);
  if (memoryPorts && (candidates.empty() || !candidates.front()->inProcess))
    return kMemoryTransport.open(t, why);
  for (const PortTransport* transport : candidates) {
    std::string reason;
    std::unique_ptr<PortLink> link = transport->open(t, reason);
    if (link) return link;
    if (!reason.empty()) why = reason;
  }
  if (why.empty()) why = "no device";
  return nullptr;
}

// Seconds until the next attempt to reopen: the same few seconds each time
// for a device, growing with each failure in a row for a network link.
double RetryDelay(const Port& p) {
  if (!p.backsOff) return reopenSeconds;
  double delay = reopenSeconds;
  for (int i = 0; i < p.failures && delay < reopenSeconds * kBackOffLimit; ++i) delay *= 2;
  return delay < reopenSeconds * kBackOffLimit ? delay : reopenSeconds * kBackOffLimit;
}

void RetryLater(Port& p) {
  p.link.reset();
  p.lost = true;
  p.retryAt = RealNow() + RetryDelay(p);
  ++p.failures;
}

void Back(int n) {
  Port& p = ports[n];
  p.lost = false;
  p.upSince = RealNow();
  ++p.reconnects;
  Notice(" Port " + ShownName(p) + " is back ");
  if (backHandler) backHandler(n);
}

void MarkLost(int n, const char* what) {
  Port& p = ports[n];
  if (p.lost) return;
  std::string text = what;
  p.backsOff = p.link && p.link->BacksOff();
  // A link that did not last counts as one more failure in a row.
  if (RealNow() - p.upSince >= kSteadySeconds) p.failures = 0;
  p.link.reset();
  p.lost = true;
  double delay = RetryDelay(p);
  p.retryAt = RealNow() + delay;
  ++p.failures;
  if (p.backsOff)
    Notice(" Port " + ShownName(p) + " " + text + "; reconnecting in " +
           std::to_string(static_cast<long>(delay + 0.5)) + " s, then less often ");
  else
    Notice(" Port " + ShownName(p) + " " + text + "; reopening every 5 s ");
  ReportFault(kFaultDeviceIo, ShownName(p));  // reported once; the reopening is ours
}

// Reopens a lost port when its time has come, and finishes a pending
// connection.
void Service(int n) {
  Port& p = ports[n];
  if (p.link && p.link->Connecting()) {
    int made = p.link->FinishConnect();
    if (made == 0) return;
    if (made < 0) {
      RetryLater(p);
      return;
    }
    if (p.lost) Back(n);
    return;
  }
  if (!p.lost || RealNow() < p.retryAt) return;
  std::string why;
  std::unique_ptr<PortLink> link = OpenLink(p, why, 0);
  if (!link) {
    RetryLater(p);
    return;
  }
  p.link = std::move(link);
  if (p.link->Connecting()) return;  // finished by a later call
  Back(n);
}

// Takes received bytes into the buffer while there is room.
void Pump(int n) {
  Port& p = ports[n];
  if (!p.open) return;
  Service(n);
  if (!p.link || p.link->Connecting()) return;
  char buf[4096];
  for (int rounds = 0; rounds < 64; ++rounds) {
    std::size_t room = p.rx.size() < p.bufferBytes ? p.bufferBytes - p.rx.size() : 0;
    if (room == 0) break;  // the rest waits where it is
    int want = static_cast<int>(room < sizeof buf ? room : sizeof buf);
    int got = p.link->Read(buf, want);
    if (got < 0) {
      MarkLost(n, p.link->LostText());
      return;
    }
    if (got == 0) break;
    p.rx.append(buf, static_cast<std::size_t>(got));
    if (got < want) break;
  }
}

void KeepSent(Port& p, std::string_view text) {
  p.sent.append(text);
  if (p.sent.size() > kSentKeep) p.sent.erase(0, p.sent.size() - kSentKeep);
}

}  // namespace

void RegisterPortTransport(const PortTransport* transport) {
  auto& table = Transports();
  for (const PortTransport* t : table)
    if (t == transport) return;
  // Prefixed transports go before those that take any target.
  auto at = table.begin();
  if (*transport->prefix)
    while (at != table.end() && *(*at)->prefix) ++at;
  else
    at = table.end();
  table.insert(at, transport);
}

std::string PortTransportName(std::string_view target) {
  std::vector<const PortTransport*> candidates = Candidates(target);
  if (memoryPorts && (candidates.empty() || !candidates.front()->inProcess))
    return kMemoryTransport.name;
  return candidates.empty() ? std::string() : candidates.front()->name;
}

PortLink* PortLinkOf(int n) { return Valid(n) && ports[n].open ? ports[n].link.get() : nullptr; }

void ReplacePortLink(int n, std::unique_ptr<PortLink> link) {
  if (!Valid(n) || !ports[n].open) return;
  ports[n].link = std::move(link);
  ports[n].lost = false;
}

void SetComDevice(int com, std::string_view path) {
  if (Valid(com)) comDevices[com] = std::string(path);
}

std::string ComDevice(int com) { return Valid(com) ? comDevices[com] : std::string(); }

bool OpenPort(int n, std::string_view portText, int bufferBytes) {
  if (!Valid(n)) return false;
  Port& p = ports[n];
  // Bytes fed to an in-memory port before it opens stay waiting.
  std::string keptRx = !p.open && memoryPorts ? p.rx : std::string();
  ClosePort(n);
  p.rx = keptRx;
  ParsePortText(portText, p.name, p.rate);
  p.target = Resolve(p.name);
  p.bufferBytes = static_cast<std::size_t>(bufferBytes > 16 ? bufferBytes : 16);
  p.dtr = p.rts = true;
  p.bytesSent = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string why;
    p.link = OpenLink(p, why, 3);
    if (p.link) {
      p.open = true;
      p.failures = 0;
      p.upSince = RealNow();
      return true;
    }
    Notice(" Cannot open port " + ShownName(p) + ": " + why + " ");
    if (ReportFault(kFaultDeviceIo, ShownName(p)) != FaultAction::Retry) break;
  }
  return false;
}

bool ProbePort(std::string_view portText, std::string& why) {
  Port probe;
  ParsePortText(portText, probe.name, probe.rate);
  probe.target = Resolve(probe.name);
  why.clear();
  std::unique_ptr<PortLink> link = OpenLink(probe, why, 3);
  if (!link) return false;
  // A connection still being made after the wait is no answer.
  if (link->Connecting() && link->FinishConnect() != 1) {
    why = "no answer";
    return false;
  }
  return true;
}

bool OpenPortKeepTrying(int n, std::string_view portText, int bufferBytes) {
  if (OpenPort(n, portText, bufferBytes)) return true;
  if (!Valid(n) || ports[n].name.empty()) return false;
  // Open but lost: the reopening cycle takes it from here, as for a link
  // that went away, waiting longer after each attempt that fails.
  Port& p = ports[n];
  p.open = true;
  p.lost = true;
  p.backsOff = true;
  p.failures = 0;
  p.retryAt = RealNow() + RetryDelay(p);
  p.failures = 1;
  return false;
}

void ClosePort(int n) {
  if (!Valid(n)) return;
  Port& p = ports[n];
  p.link.reset();
  p.open = false;
  p.lost = false;
  p.rx.clear();
}

bool PortOpen(int n) { return Valid(n) && ports[n].open; }

std::string PortName(int n) { return Valid(n) ? ports[n].name : std::string(); }
int PortRate(int n) { return Valid(n) ? ports[n].rate : 0; }
long PortBytesSent(int n) { return Valid(n) ? ports[n].bytesSent : 0; }
long PortLinesRead(int n) { return Valid(n) ? ports[n].linesRead : 0; }
long PortBytesDropped(int n) { return Valid(n) ? ports[n].bytesDropped : 0; }
void SetPortReopenSeconds(double seconds) { reopenSeconds = seconds; }

int BytesWaiting(int n) {
  if (!PortOpen(n)) return 0;
  Pump(n);
  return static_cast<int>(ports[n].rx.size());
}

std::string ReadPortBytes(int n, int count) {
  if (!PortOpen(n) || count <= 0) return {};
  Port& p = ports[n];
  if (p.rx.size() < static_cast<std::size_t>(count)) Pump(n);
  std::size_t take = std::min(p.rx.size(), static_cast<std::size_t>(count));
  std::string out = p.rx.substr(0, take);
  p.rx.erase(0, take);
  return out;
}

std::string ReadBytes(int n, int count) {
  std::string out = ReadPortBytes(n, count);
  if (!out.empty())
    for (char c : out) ports[n].linesRead += c == '\r';
  return out;
}

long PortReconnects(int n) { return Valid(n) ? ports[n].reconnects : 0; }

void AddPortLines(int n, long lines) {
  if (Valid(n)) ports[n].linesRead += lines;
}

bool PortLost(int n) { return PortOpen(n) && (ports[n].lost || !ports[n].link); }

void ServicePort(int n) {
  if (PortOpen(n)) Service(n);
}

void Send(int n, std::string_view text) {
  if (!PortOpen(n) || text.empty()) return;
  Port& p = ports[n];
  if (writeWatch) writeWatch(n, text);
  p.bytesSent += static_cast<long>(text.size());
  if (p.link && p.link->KeepsSent()) {
    KeepSent(p, text);
    p.link->Write(text);
    if (p.responder) p.responder(n, text);
    return;
  }
  Service(n);
  if (!p.link || p.link->Connecting()) return;
  if (!p.link->Write(text)) MarkLost(n, p.link->LostText());
}

void ModemControl(int n, bool dtr, bool rts) {
  if (!Valid(n)) return;
  Port& p = ports[n];
  p.dtr = dtr;
  p.rts = rts;
  if (p.open && p.link) p.link->SetModemLines(dtr, rts);
}

bool ModemStatus(int n) {
  if (!Valid(n)) return false;
  Port& p = ports[n];
  if (p.open && p.link) {
    int dsr = p.link->Dsr();
    if (dsr >= 0) return dsr != 0;
  }
  return p.dsr;
}

bool PortDtr(int n) { return Valid(n) && ports[n].dtr; }
bool PortRts(int n) { return Valid(n) && ports[n].rts; }

int PortPollFd(int n) {
  if (!PortOpen(n) || !ports[n].link) return -1;
  return ports[n].link->PollFd();
}

double PortNextEventIn(int n) {
  if (!PortOpen(n)) return 1e9;
  Port& p = ports[n];
  if (!p.link) return p.lost ? std::max(0.0, p.retryAt - RealNow()) : 1e9;
  return p.link->NextEventIn();
}

void SetPortNoticeHandler(void (*handler)(std::string_view text)) { noticeHandler = handler; }
void SetPortBackHandler(void (*handler)(int port)) { backHandler = handler; }
void SetPortWriteWatch(void (*watch)(int port, std::string_view bytes)) { writeWatch = watch; }

void UseMemoryPorts(bool on) { memoryPorts = on; }
bool UsingMemoryPorts() { return memoryPorts; }

void FeedPort(int n, std::string_view bytes) {
  if (!Valid(n)) return;
  Port& p = ports[n];
  std::size_t room = p.rx.size() < p.bufferBytes ? p.bufferBytes - p.rx.size() : 0;
  std::size_t take = bytes.size() < room ? bytes.size() : room;
  p.rx.append(bytes.data(), take);
  if (take < bytes.size()) {
    p.bytesDropped += static_cast<long>(bytes.size() - take);
    ReportFault(kFaultBufferOverflow, ShownName(p));  // the lost bytes cannot be fetched again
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

void ResetPorts() {
  reopenSeconds = 5;
  writeWatch = nullptr;
  backHandler = nullptr;  // OpenPorts installs the TNC's again
  for (int n = 1; n <= kMaxPort; ++n) {
    ClosePort(n);
    Port& p = ports[n];
    p.sent.clear();
    p.responder = nullptr;
    p.dsr = true;
    p.dtr = p.rts = true;
    p.name.clear();
    p.target.clear();
    p.linesRead = p.bytesDropped = 0;
    p.failures = 0;
    p.backsOff = false;
    p.reconnects = 0;
  }
}
