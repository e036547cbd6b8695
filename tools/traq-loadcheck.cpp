// traq-loadcheck: how many monitor lines TRAQ loses under load.
//
// It runs TRAQ itself: the start-up and main loop the program runs
// (StartUp, MainLoop), headless on the machine's clock, in a station
// directory of its own, with the TNC port on a TCP port that this tool
// serves. Behind that port stands a TNC: the simulator answering TRAQ's
// commands and packets (and hearing each own packet back, digipeated), plus
// monitor lines at the given rate, each with its own number. TRAQ sends its
// own report and beacon as often as the given period allows. Every line
// TRAQ's decoder is handed is checked off by its number; at the end the
// tool says how many lines it sent, how many reached the decoder, how many
// were lost, how many TRAQ took more than once, what TRAQ sent meanwhile
// and the longest a line waited between leaving the TNC and reaching the
// decoder.
//
//   traq-loadcheck [--rate LINES_PER_S] [--seconds S] [--report-every S]
//
// It takes minutes and the machine's time: it is run by hand, not by the
// test suite (scripts/loadcheck.sh runs 1,000 and 5,000 lines/s for three
// minutes each).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/loop.h"
#include "core/options.h"
#include "core/recover.h"
#include "core/recover_handler.h"
#include "core/seams.h"
#include "core/vars.h"
#include "decode/packet.h"
#include "link/tnc_sim.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless_backend.h"
#include "platform/serial.h"

namespace fs = std::filesystem;

namespace {

// The station: a TNC on COM1, the own position set, reports over RELAY.
const char* kConfig =
    "TEST      101200 @101200/3854.00N/07702.00W-TRAQ load check\n"
    "TEST      101200 @101200/TRAQ load check beacon\n"
    "MAPLIST.USA\n"
    "\"COM1:\",\"TNC\"\n"
    "0,0\n"
    "-1,\"9600\",0\n"
    "38.9,77,64\n"
    " 1200 , Maximum time period between packets\n"
    " VIA RELAY\n"
    "\"\",0\n"
    "0,\"NONE\"\n"
    "0,0,\"\"\n"
    "0,0,0\n"
    "0,0\n"
    "0,0\n"
    "0,0\n"
    "30,540\n"
    "0,0\n"
    "0,0,0,0,0\n"
    "-5,0,-1\n"
    "0,0\n"
    "0,15,-1\n"
    "0,0\n"
    "0,0,0\n"
    "999,-99,99,99,0,1024\n"
    "\"RELAY\",25\n"
    " 0 \n"
    "0,0,\"\"\n"
    "0,0\n"
    "*\n*\n*\n*\n*\n*\n*\n*\n*\n*\n*\n*\n"
    "0,0,0\n0,0,0\n0,0,0\n0,0,0\n";

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

constexpr char kMark[] = "load #";

// A numbered monitor line: a position report of one of 200 stations.
std::string LoadLine(long n) {
  char buf[160];
  std::snprintf(buf, sizeof buf,
                "LD%03ld>TRAQ,RELAY*,WIDE:!3854.%02ldN/07702.%02ldW>%s%ld",
                n % 200, n % 60, (n / 60) % 60, kMark, n);
  return buf;
}

struct Tally {
  std::mutex lock;
  std::vector<double> sentAt;      // by number: when the TNC handed it on
  std::vector<int> seen;           // by number: how often the decoder got it
  double longestWait = 0;
  long otherLines = 0;             // decoded lines that were not load lines
  long packets = 0, commands = 0;  // what TRAQ sent to the TNC
  std::atomic<bool> generating{true}, stop{false};
  long queuedMax = 0;              // bytes the TNC held back at most (TRAQ slow to read)
};
Tally tally;

// The TNC: accepts TRAQ's connection, answers it as the simulator does,
// and prints the load lines at the rate, whole lines only. It never drops
// a byte: what TRAQ does not take at once waits here, as behind a TNC's
// flow control.
void Serve(int listener, double rate) {
  TncSim sim;
  TncSimOptions options;
  options.digiEcho = true;
  double start = Now();
  TncSimStart(sim, options, start);
  int client = -1;
  std::string out;
  long made = 0;
  double genStart = 0;
  while (!tally.stop) {
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    if (client >= 0) fds.push_back({client, static_cast<short>(POLLIN | (out.empty() ? 0 : POLLOUT)), 0});
    poll(fds.data(), fds.size(), 1);
    double now = Now();
    int fresh = ::accept(listener, nullptr, nullptr);
    if (fresh >= 0) {
      if (client >= 0) ::close(client);
      client = fresh;
      int one = 1;
      setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      ::fcntl(client, F_SETFL, O_NONBLOCK);
      if (genStart == 0) genStart = now + 2;  // TRAQ sets the TNC up first
    }
    if (client < 0) continue;
    char buf[4096];
    for (;;) {
      ssize_t got = ::recv(client, buf, sizeof buf, MSG_DONTWAIT);
      if (got <= 0) break;
      out += TncSimInput(sim, std::string_view(buf, static_cast<std::size_t>(got)), now);
    }
    out += TncSimPoll(sim, now);
    if (tally.generating && genStart > 0 && now >= genStart) {
      long due = static_cast<long>((now - genStart) * rate);
      std::lock_guard<std::mutex> g(tally.lock);
      for (; made < due; ++made) {
        out += LoadLine(made) + "\r";
        tally.sentAt.push_back(now);
        tally.seen.push_back(0);
      }
    }
    if (static_cast<long>(out.size()) > tally.queuedMax) tally.queuedMax = static_cast<long>(out.size());
    while (!out.empty()) {
      ssize_t put = ::send(client, out.data(), out.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      if (put <= 0) break;
      out.erase(0, static_cast<std::size_t>(put));
    }
  }
  tally.packets = sim.packetsSent;
  tally.commands = sim.commandCount;
  if (client >= 0) ::close(client);
}

// The decoder as TRAQ calls it, with each load line checked off.
void CountingDecode(const std::string& line) {
  std::size_t at = line.find(kMark);
  if (at == std::string::npos) {
    ++tally.otherLines;
  } else {
    long n = std::atol(line.c_str() + at + sizeof kMark - 1);
    std::lock_guard<std::mutex> g(tally.lock);
    if (n >= 0 && n < static_cast<long>(tally.seen.size())) {
      ++tally.seen[static_cast<std::size_t>(n)];
      tally.longestWait = std::max(tally.longestWait, Now() - tally.sentAt[static_cast<std::size_t>(n)]);
    }
  }
  DoRcvPkt(line);
}

}  // namespace

int main(int argc, char** argv) {
  double rate = 1000, seconds = 180, reportEvery = 60;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    double v = std::atof(argv[i + 1]);
    if (a == "--rate") rate = v;
    else if (a == "--seconds") seconds = v;
    else if (a == "--report-every") reportEvery = v;
    else {
      std::fprintf(stderr, "usage: traq-loadcheck [--rate LINES_PER_S] [--seconds S] [--report-every S]\n");
      return 2;
    }
  }
  if (rate <= 0 || seconds <= 0 || reportEvery < 10) {
    std::fprintf(stderr, "traq-loadcheck: the rate and the time must be positive, the report period 10 s or more\n");
    return 2;
  }

  // The TNC's port.
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 2) != 0) {
    std::perror("traq-loadcheck: listen");
    return 1;
  }
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  ::fcntl(listener, F_SETFL, O_NONBLOCK);
  std::string where = "tcp:127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

  // The station directory.
  fs::path home = fs::temp_directory_path() / ("traq-loadcheck-" + std::to_string(getpid()));
  std::string error;
  if (!PrepareStationDir(home.string(), TRAQ_DATA_DIR, error)) {
    std::fprintf(stderr, "traq-loadcheck: %s\n", error.c_str());
    return 1;
  }
  std::ofstream(home / "CFIG73.QZV", std::ios::binary) << kConfig;

  std::thread tnc(Serve, listener, rate);

  // TRAQ, as the program starts it headless with --realtime.
  options.headless = true;
  options.realtime = true;
  options.home = home.string();
  SetStationDir(home.string());
  SetComDevice(1, where);
  RegisterAllVars();
  SetScriptNamedValues({GetVar, SetVar, DumpTable, RunScriptCommand});
  InstallRecoveryHandler();
  UseMemoryPorts(false);
  std::ostringstream script;
  script << "set autoXmt -1\nset maxPeriod " << reportEvery << "\nwait " << seconds + 2
         << "\nget linesTaken1\nget bytesDropped1\nget errorCount\n";
  std::istringstream in(script.str());
  std::ostringstream out;
  HeadlessBackend backend(in, out, CurrentBackend().Now(), true);
  SetBackend(&backend);
  seams.decode = CountingDecode;
  std::thread stopper([seconds] {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds + 2));
    tally.generating = false;
  });
  double began = Now();
  int code = 0;
  try {
    StartUp();
    MainLoop();
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  double ran = Now() - began;
  stopper.join();
  // Whatever is still on its way gets a moment, then the TNC stops.
  tally.stop = true;
  tnc.join();
  SetBackend(nullptr);

  long sent = static_cast<long>(tally.seen.size()), got = 0, twice = 0;
  for (int n : tally.seen) {
    if (n > 0) ++got;
    if (n > 1) ++twice;
  }
  std::printf("traq-loadcheck: TRAQ's own start-up and main loop for %.0f s over TCP, %.0f lines/s "
              "asked, own report and beacon at most %.0f s apart\n",
              ran, rate, reportEvery);
  std::printf("  load lines sent %ld (%.0f lines/s), reached the decoder %ld, lost %ld (%.3f %%), "
              "taken twice %ld\n",
              sent, sent / seconds, got, sent - got, sent ? 100.0 * (sent - got) / sent : 0.0, twice);
  std::printf("  other lines decoded %ld; TRAQ sent %ld packets and %ld commands; longest wait of a "
              "line %.2f s; the TNC held back at most %ld bytes\n",
              tally.otherLines, tally.packets, tally.commands, tally.longestWait, tally.queuedMax);
  std::istringstream names(out.str());
  for (std::string line; std::getline(names, line);)
    if (line.find('=') != std::string::npos) std::printf("  %s\n", line.c_str());
  std::error_code ec;
  fs::remove_all(home, ec);
  return code == 0 && sent == got ? 0 : 1;
}
