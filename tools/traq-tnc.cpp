// traq-tnc: a TNC-2 type TNC for TRAQ to talk to, without a radio.
//
// It serves a pseudo-terminal (printing its path as the first line of its
// output) or a TCP port (printing "tcp:HOST:PORT"), answers TRAQ's commands,
// logs each converse-mode line as a transmitted packet, and prints monitor
// lines replayed from a capture file. See docs/tnc-simulator.md.
//
// With --kiss it is a KISS TNC instead: the monitor lines go out as KISS
// frames of AX.25 UI frames, and each frame TRAQ sends is logged as the
// packet it carries. With --feed it is a network feed server: it checks the
// login line TRAQ sends first, then serves the monitor lines as text lines
// (CR LF) after a "#" comment, and logs what TRAQ sends it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "link/kiss.h"
#include "link/tnc_sim.h"
#include "platform/fault.h"
#include "platform/script.h"
#include "platform/serial.h"
#include "tool_args.h"

namespace {

struct Options {
  int tcpPort = -1;
  std::string bind = "127.0.0.1";
  TncSimOptions sim;
  double connectAfter = -1;
  std::string connectCall = "N0CALL";
  double rate = 0;         // synthetic monitor lines per second
  double duration = 0;     // 0: until ended
  std::string rawPath;     // every byte received
  std::string logPath;     // the log (default: standard error)
  bool measure = false;
  bool quiet = false;
  bool kiss = false;       // KISS frames instead of text lines
  bool feed = false;       // a network feed server
  std::string passcode;    // the feed's expected passcode (empty: any)
  double dropAfter = -1;   // the feed drops its first connection this long after the login
  bool replayOnConnect = false;  // the capture starts with the first connection (feed: login)
};

// The byte forms of the KISS TNC and the feed server around the text-mode
// simulator: what TRAQ sends is read back into packets (and the login),
// the simulator's monitor lines are put into frames or feed lines.
struct Framing {
  bool kiss = false, feed = false;
  KissDecoder decoder;
  std::string feedIn;      // the feed's bytes from TRAQ not yet a line
  bool loggedIn = false;
  std::string passcode;    // expected; empty takes any
  double loginTime = -1;   // when the last login came
  std::string monitorOut;  // the simulator's output not yet a whole line
};

volatile sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Usage() {
  std::fprintf(stderr,
               "usage: traq-tnc [--tcp PORT] [--bind ADDR] [--capture FILE] [--speed X]\n"
               "                [--once] [--digi [SECONDS]] [--connect-after SECONDS CALL]\n"
               "                [--rate LINES_PER_S] [--duration SECONDS] [--raw FILE]\n"
               "                [--log FILE] [--quiet] [--measure] [--kiss | --feed]\n"
               "                [--passcode CODE] [--drop-after SECONDS] [--replay-on-connect]\n"
               "Serves a pseudo-terminal (its path is printed) or, with --tcp, a TCP port\n"
               "(0 picks a free one; \"tcp:HOST:PORT\" is printed). Standard input takes\n"
               "\"connect CALL\", \"line TEXT\" (print a monitor line) and \"quit\".\n");
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "traq-tnc: %s needs %s\n", a.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    const char* v = nullptr;
    if (a == "--tcp") {
      if (!(v = next("a port"))) return false;
      o.tcpPort = std::atoi(v);
    } else if (a == "--bind") {
      if (!(v = next("an address"))) return false;
      o.bind = v;
    } else if (a == "--capture") {
      if (!(v = next("a file"))) return false;
      o.sim.capturePath = v;
    } else if (a == "--speed") {
      if (!(v = next("a factor"))) return false;
      o.sim.speed = std::atof(v);
      if (o.sim.speed <= 0) return false;
    } else if (a == "--once") {
      o.sim.loop = false;
    } else if (a == "--digi") {
      o.sim.digiEcho = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') o.sim.digiDelay = std::atof(argv[++i]);
    } else if (a == "--connect-after") {
      if (!(v = next("seconds and a call"))) return false;
      o.connectAfter = std::atof(v);
      if (!(v = next("a call"))) return false;
      o.connectCall = v;
    } else if (a == "--rate") {
      if (!(v = next("lines per second"))) return false;
      o.rate = std::atof(v);
    } else if (a == "--duration") {
      if (!(v = next("seconds"))) return false;
      o.duration = std::atof(v);
    } else if (a == "--raw") {
      if (!(v = next("a file"))) return false;
      o.rawPath = v;
    } else if (a == "--log") {
      if (!(v = next("a file"))) return false;
      o.logPath = v;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--measure") {
      o.measure = true;
    } else if (a == "--kiss") {
      o.kiss = true;
    } else if (a == "--feed") {
      o.feed = true;
    } else if (a == "--passcode") {
      if (!(v = next("a passcode"))) return false;
      o.passcode = v;
    } else if (a == "--replay-on-connect") {
      o.replayOnConnect = true;
    } else if (a == "--drop-after") {
      if (!(v = next("seconds"))) return false;
      o.dropAfter = std::atof(v);
    } else {
      std::fprintf(stderr, "traq-tnc: unknown option %s\n", a.c_str());
      return false;
    }
  }
  return true;
}

FILE* logFile = stderr;
bool quietLog = false;

void Log(const std::string& text) {
  if (quietLog) return;
  std::fprintf(logFile, "%s\n", text.c_str());
  std::fflush(logFile);
}

// Bytes for the other side, written as it takes them.
struct Outbox {
  std::string pending;
  long dropped = 0;
  void Add(const std::string& bytes) {
    pending += bytes;
    // A reader that never reads must not make us grow without bound.
    if (pending.size() > (1u << 22)) {
      dropped += static_cast<long>(pending.size());
      pending.clear();
    }
  }
  void Flush(int fd) {
    while (fd >= 0 && !pending.empty()) {
      ssize_t put = ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (put < 0 && errno == ENOTSOCK) put = ::write(fd, pending.data(), pending.size());
      if (put <= 0) return;
      pending.erase(0, static_cast<std::size_t>(put));
    }
  }
};

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// A synthetic monitor line for the throughput figure: a plain position report.
std::string SyntheticLine(long n) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "N%ldXY-%ld>TRAQ,RELAY*,WIDE:!3854.%02ldN/07702.%02ldW>rate test %ld",
                n % 10, n % 16, n % 100, (n / 100) % 100, n);
  return buf;
}

// Reads the pseudo-terminal the way TRAQ does (through its serial code)
// and counts the lines that arrive.
struct Measure {
  std::atomic<long> lines{0};
  std::atomic<long> bytes{0};
  std::atomic<bool> stop{false};
  std::atomic<int> overflows{0};
};
Measure* measureState = nullptr;
FaultAction CountFault(int number) {
  if (measureState && number == kFaultBufferOverflow) ++measureState->overflows;
  return FaultAction::Skip;
}

void MeasureReader(std::string path, Measure* m) {
  SetFaultHandler(CountFault);
  if (!OpenPort(1, path + ":9600,N,8,1,CS0,DS0,CD0", 2048)) {
    std::fprintf(stderr, "traq-tnc: the reader cannot open %s\n", path.c_str());
    return;
  }
  while (!m->stop) {
    int waiting = BytesWaiting(1);
    if (waiting <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    std::string got = ReadBytes(1, waiting);
    m->bytes += static_cast<long>(got.size());
    for (char c : got)
      if (c == '\r') ++m->lines;
  }
  ClosePort(1);
}

}  // namespace

// A login line "user CALL pass CODE vers NAME VERSION [filter FILTER]":
// the call and code, or false when the line is not one.
bool ReadLogin(const std::string& line, std::string& call, std::string& code) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  if (words.size() < 6 || words[0] != "user" || words[2] != "pass" || words[4] != "vers") return false;
  call = words[1];
  code = words[3];
  return true;
}

// What TRAQ sent: for the text-mode TNC the simulator's input; for the KISS
// TNC and the feed server the packets, logged here.
std::string FromTraq(Framing& f, TncSim& sim, std::string_view bytes, double now) {
  if (f.kiss) {
    std::vector<std::string> frames;
    f.decoder.Feed(bytes, frames);
    for (const std::string& frame : frames) {
      std::string line;
      if (UiFrameToMonitorLine(frame, line)) {
        Log("tx:  " + line);
        ++sim.packetsSent;
      } else {
        Log("frame ignored (" + std::to_string(frame.size()) + " bytes, no UI frame)");
      }
    }
    // Parameter frames (TXDELAY, persistence, slot time) carry no packet.
    return "";
  }
  if (f.feed) {
    f.feedIn.append(bytes);
    std::string reply;
    size_t nl;
    while ((nl = f.feedIn.find('\n')) != std::string::npos) {
      std::string line = f.feedIn.substr(0, nl);
      f.feedIn.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!f.loggedIn) {
        std::string call, code;
        if (ReadLogin(line, call, code)) {
          f.loggedIn = true;
          f.loginTime = now;
          // The passcode is checked, never written to the log.
          Log("login: " + HidePasscode(line));
          bool verified = code != "-1" && (f.passcode.empty() || code == f.passcode);
          if (code == "-1")
            Log("passcode: none (receive only)");
          else
            Log(verified ? "passcode: accepted" : "passcode: wrong");
          reply += "# logresp " + call + (verified ? " verified" : " unverified") + ", server traq-tnc\r\n";
        } else {
          Log("bad login line: " + line);
          reply += "# expected a login line\r\n";
        }
        continue;
      }
      Log("tx:  " + line);
      ++sim.packetsSent;
    }
    return reply;
  }
  return TncSimInput(sim, bytes, now);
}

// The simulator's output to TRAQ: unchanged for the text-mode TNC; whole
// monitor lines as KISS frames or feed lines (prompts and partial output
// have no place in either).
std::string ToTraq(Framing& f, const std::string& text) {
  if (!f.kiss && !f.feed) return text;
  if (f.feed && !f.loggedIn) return "";  // the server serves once the login came
  f.monitorOut += text;
  std::string out;
  size_t cr;
  while ((cr = f.monitorOut.find('\r')) != std::string::npos) {
    std::string line = f.monitorOut.substr(0, cr);
    f.monitorOut.erase(0, cr + 1);
    while (!line.empty() && (line[0] == '\n' || line[0] == '\r')) line.erase(0, 1);
    if (line.find('>') == std::string::npos || line.find(':') == std::string::npos) continue;
    if (f.feed) {
      out += line + "\r\n";
    } else {
      std::string frame;
      if (MonitorLineToUiFrame(line, frame)) out += KissFrame(0, frame);
    }
  }
  return out;
}

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    Usage();
    return 2;
  }
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  signal(SIGPIPE, SIG_IGN);
  quietLog = o.quiet;
  if (!o.logPath.empty()) {
    logFile = std::fopen(o.logPath.c_str(), "a");
    if (!logFile) {
      std::fprintf(stderr, "traq-tnc: cannot write %s\n", o.logPath.c_str());
      return 1;
    }
  }
  FILE* raw = nullptr;
  if (!o.rawPath.empty()) {
    raw = std::fopen(o.rawPath.c_str(), "wb");
    if (!raw) {
      std::fprintf(stderr, "traq-tnc: cannot write %s\n", o.rawPath.c_str());
      return 1;
    }
  }

  TncSim sim;
  std::string error;
  double start = Now();
  if (!TncSimStart(sim, o.sim, start, &error)) {
    std::fprintf(stderr, "traq-tnc: %s\n", error.c_str());
    return 1;
  }
  if (!o.sim.capturePath.empty())
    Log("capture: " + std::to_string(sim.capture.size()) + " lines from " + o.sim.capturePath);

  // The line TRAQ talks on: a pseudo-terminal or a listening socket.
  int ptyMaster = -1, ptySlave = -1, listener = -1, client = -1;
  std::string where;
  if (o.tcpPort >= 0) {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(o.tcpPort));
    if (inet_pton(AF_INET, o.bind.c_str(), &addr.sin_addr) != 1 ||
        bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener, 4) != 0) {
      std::fprintf(stderr, "traq-tnc: cannot listen on %s:%d: %s\n", o.bind.c_str(), o.tcpPort,
                   std::strerror(errno));
      return 1;
    }
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    SetNonBlocking(listener);
    where = "tcp:" + o.bind + ":" + std::to_string(ntohs(addr.sin_port));
  } else {
    std::string name;
    if (!OpenRawPty(ptyMaster, ptySlave, name)) {
      std::fprintf(stderr, "traq-tnc: no pseudo-terminal: %s\n", std::strerror(errno));
      return 1;
    }
    SetNonBlocking(ptyMaster);
    fcntl(ptyMaster, F_SETFD, FD_CLOEXEC);
    where = name;
  }
  std::printf("%s\n", where.c_str());
  std::fflush(stdout);
  Log("traq-tnc serving " + where);

  Measure measure;
  std::thread reader;
  if (o.measure) {
    if (ptyMaster < 0) {
      std::fprintf(stderr, "traq-tnc: --measure needs the pseudo-terminal\n");
      return 2;
    }
    if (o.rate <= 0) o.rate = 1000;
    if (o.duration <= 0) o.duration = 60;
    quietLog = true;
    measureState = &measure;
    reader = std::thread(MeasureReader, where, &measure);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    start = Now();
  }

  Outbox out;
  Framing framing;
  framing.kiss = o.kiss;
  framing.feed = o.feed;
  framing.passcode = o.passcode;
  bool dropped = false;
  bool replaying = !o.replayOnConnect;
  long synthetic = 0;
  bool connectSent = false;
  bool stdinOpen = !o.measure;
  std::string stdinLine;
  SetNonBlocking(0);

  while (!stopRequested) {
    double now = Now();
    if (o.duration > 0 && now - start >= o.duration) break;
    int lineFd = ptyMaster >= 0 ? ptyMaster : client;

    std::vector<pollfd> fds;
    if (lineFd >= 0)
      fds.push_back({lineFd, static_cast<short>(POLLIN | (out.pending.empty() ? 0 : POLLOUT)), 0});
    if (listener >= 0) fds.push_back({listener, POLLIN, 0});
    if (stdinOpen) fds.push_back({0, POLLIN, 0});
    double wait = std::min(0.05, TncSimNextEvent(sim, now));
    if (o.rate > 0) wait = std::min(wait, 0.001);
    poll(fds.data(), fds.size(), static_cast<int>(wait * 1000));
    now = Now();

    // A new connection replaces the old one (TRAQ reconnecting).
    if (listener >= 0) {
      int fresh = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fresh >= 0) {
        if (client >= 0) ::close(client);
        client = fresh;
        lineFd = client;
        Log("connection accepted");
        // A feed server greets with a comment and waits for the login.
        framing.loggedIn = false;
        framing.loginTime = -1;
        framing.feedIn.clear();
        framing.decoder = KissDecoder{};
        if (framing.feed) out.Add("# traq-tnc feed server\r\n");
      }
    }

    // What TRAQ typed.
    if (lineFd >= 0) {
      char buf[4096];
      for (;;) {
        ssize_t got = ::read(lineFd, buf, sizeof buf);
        if (got > 0) {
          if (raw) {
            std::fwrite(buf, 1, static_cast<std::size_t>(got), raw);
            std::fflush(raw);
          }
          long cmdsBefore = sim.commandCount;
          long packetsBefore = sim.packetsSent;
          out.Add(FromTraq(framing, sim, std::string_view(buf, static_cast<std::size_t>(got)), now));
          // The logs keep the latest entries; log those that came in now.
          long newCmds = std::min<long>(sim.commandCount - cmdsBefore,
                                        static_cast<long>(sim.commands.size()));
          for (long k = static_cast<long>(sim.commands.size()) - newCmds;
               k < static_cast<long>(sim.commands.size()); ++k)
            Log("cmd: " + sim.commands[k]);
          long newPackets = std::min<long>(sim.packetsSent - packetsBefore,
                                           static_cast<long>(sim.transmitted.size()));
          for (long k = static_cast<long>(sim.transmitted.size()) - newPackets;
               k < static_cast<long>(sim.transmitted.size()); ++k)
            Log("tx:  " + sim.transmitted[k]);
          continue;
        }
        if (got == 0 && client >= 0 && lineFd == client) {
          Log("connection closed");
          ::close(client);
          client = -1;
        }
        break;
      }
    }

    // A dropped feed: the first connection ends a while after its login.
    if (o.dropAfter >= 0 && !dropped && client >= 0 && framing.loginTime >= 0 &&
        now - framing.loginTime >= o.dropAfter) {
      dropped = true;
      ::close(client);
      client = -1;
      lineFd = -1;
      Log("connection dropped");
    }

    // Operator requests on standard input.
    if (stdinOpen) {
      char buf[512];
      ssize_t got = ::read(0, buf, sizeof buf);
      if (got == 0) stdinOpen = false;
      if (got > 0) stdinLine.append(buf, static_cast<std::size_t>(got));
      std::size_t nl;
      while ((nl = stdinLine.find('\n')) != std::string::npos) {
        std::string req = stdinLine.substr(0, nl);
        stdinLine.erase(0, nl + 1);
        if (!req.empty() && req.back() == '\r') req.pop_back();
        if (req.rfind("connect ", 0) == 0) {
          out.Add(ToTraq(framing, TncSimConnect(sim, req.substr(8))));
          Log("connect notice: " + req.substr(8));
        } else if (req.rfind("line ", 0) == 0) {
          out.Add(ToTraq(framing, req.substr(5) + "\r"));
        } else if (req == "quit") {
          stopRequested = 1;
        } else if (!req.empty()) {
          Log("unknown request: " + req);
        }
      }
    }

    if (o.connectAfter >= 0 && !connectSent && now - start >= o.connectAfter) {
      connectSent = true;
      out.Add(ToTraq(framing, TncSimConnect(sim, o.connectCall)));
      Log("connect notice: " + o.connectCall);
    }

    // The channel: the capture, own packets heard back, synthetic load. A
    // replay held for the first connection (for a feed, its login) starts
    // then, so TRAQ hears all of it.
    if (!replaying && lineFd >= 0 && (!framing.feed || framing.loggedIn)) {
      replaying = true;
      sim.captureStart = now;
    }
    if (replaying) out.Add(ToTraq(framing, TncSimPoll(sim, now)));
    if (o.rate > 0) {
      long due = static_cast<long>((now - start) * o.rate);
      std::string batch;
      for (; synthetic < due; ++synthetic) batch += SyntheticLine(synthetic) + "\r";
      out.Add(ToTraq(framing, batch));
    }
    out.Flush(lineFd);
  }

  if (o.measure) {
    // Give the reader a moment for what is still in the terminal.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    measure.stop = true;
    reader.join();
    double secs = o.duration;
    std::printf("sent %ld lines in %.1f s (%.0f lines/s asked); received %ld lines, %ld bytes "
                "(%.0f lines/s); %ld bytes dropped by the sender, %d buffer overflows\n",
                synthetic, secs, o.rate, measure.lines.load(), measure.bytes.load(),
                measure.lines.load() / secs, out.dropped, measure.overflows.load());
  }
  Log("packets sent: " + std::to_string(sim.packetsSent) +
      ", lines printed: " + std::to_string(sim.linesPrinted));
  if (raw) std::fclose(raw);
  if (client >= 0) ::close(client);
  if (listener >= 0) ::close(listener);
  if (ptyMaster >= 0) ::close(ptyMaster);
  if (ptySlave >= 0) ::close(ptySlave);
  return 0;
}
