// Serial transports: in-memory ports, port names and rates, a port that
// cannot be opened, pseudo-terminals both ways and one that vanishes, a TCP
// TNC that resets and comes back, and the in-process simulator port.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "link/channel_ports.h"
#include "link/sim_port.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/serial.h"
#include "test_backend.h"
#include "test_links.h"

namespace {

std::vector<int> faults;
std::vector<std::string> subjects;  // the port each fault named
std::vector<std::string> notices;
FaultAction Record(int n) {
  faults.push_back(n);
  subjects.push_back(FaultSubject());
  return FaultAction::Skip;
}
void Notice(std::string_view text) { notices.emplace_back(text); }

struct SerialTest : ::testing::Test {
  void SetUp() override {
    ResetPorts();
    faults.clear();
    subjects.clear();
    notices.clear();
    RegisterSimTransport();
    SetFaultHandler(Record);
    SetPortNoticeHandler(Notice);
  }
  void TearDown() override {
    ResetPorts();
    UseMemoryPorts(false);
    SetFaultHandler(nullptr);
    SetPortNoticeHandler(nullptr);
    SetBackend(nullptr);
    for (int i = 1; i <= 4; ++i) SetComDevice(i, "/dev/ttyS" + std::to_string(i - 1));
  }
  // Reads what the other side of a descriptor wrote, waiting a little.
  static std::string ReadFd(int fd, size_t want) {
    std::string out;
    for (int i = 0; i < 100 && out.size() < want; ++i) {
      pollfd pfd{fd, POLLIN, 0};
      if (poll(&pfd, 1, 20) <= 0) continue;
      char buf[512];
      ssize_t got = ::read(fd, buf, sizeof buf);
      if (got <= 0) break;
      out.append(buf, static_cast<size_t>(got));
    }
    return out;
  }
  // Bytes waiting on a port, allowing the kernel a moment to pass them on.
  static std::string Receive(int n, size_t want) {
    std::string out;
    for (int i = 0; i < 100 && out.size() < want; ++i) {
      if (BytesWaiting(n) > 0) out += ReadBytes(n, 4096);
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return out;
  }
};

TEST_F(SerialTest, MemoryPortsKeepWhatIsFedAndSent) {
  UseMemoryPorts(true);
  FeedPort(1, "early");  // waits for the port to open
  ASSERT_TRUE(OpenPort(1, "COM1:9600,N,8,1,CS0,DS0,CD0", 16));
  EXPECT_EQ(BytesWaiting(1), 5);
  EXPECT_EQ(ReadBytes(1, 3), "ear");
  EXPECT_EQ(ReadBytes(1, 10), "ly");
  Send(1, "abc");
  Send(1, "\x03");
  EXPECT_EQ(TakeSent(1), "abc\x03");
  EXPECT_EQ(TakeSent(1), "");
  EXPECT_EQ(PortBytesSent(1), 4);
  // A full buffer loses what does not fit, once reported.
  FeedPort(1, std::string(20, 'z'));
  EXPECT_EQ(BytesWaiting(1), 16);
  EXPECT_EQ(faults, std::vector<int>{kFaultBufferOverflow});
  EXPECT_EQ(BytesWaiting(3), 0);  // never opened
  EXPECT_EQ(ReadBytes(7, 3), "");  // no such port
}

TEST_F(SerialTest, NamesAndRates) {
  UseMemoryPorts(true);
  struct Case {
    const char* openText;
    const char* name;
    int rate;
  } cases[] = {
      {"COM1:9600,N,8,1,CS0,DS0,CD0", "COM1", 9600},
      {"COM2:600,N,8,1,CS0,DS0,CD0", "COM2", 600},
      {"/dev/ttyUSB0:4800,N,8,1", "/dev/ttyUSB0", 4800},
      {"/dev/ttyUSB0", "/dev/ttyUSB0", 9600},
      {"tcp:localhost:8001:1200,N,8,1", "tcp:localhost:8001", 1200},
      {"COM1:", "COM1", 9600},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenPort(2, c.openText, 1024)) << c.openText;
    EXPECT_EQ(PortName(2), c.name);
    EXPECT_EQ(PortRate(2), c.rate);
  }
}

TEST_F(SerialTest, APortThatCannotOpenIsReportedAndStaysClosed) {
  SetComDevice(3, "/dev/no-such-traq-device");
  EXPECT_FALSE(OpenPort(1, "COM3:9600,N,8,1,CS0,DS0,CD0", 2048));
  EXPECT_FALSE(PortOpen(1));
  ASSERT_FALSE(faults.empty());
  EXPECT_EQ(faults[0], kFaultDeviceIo);
  EXPECT_EQ(subjects[0], "COM3=/dev/no-such-traq-device");
  ASSERT_FALSE(notices.empty());
  EXPECT_NE(notices[0].find("COM3=/dev/no-such-traq-device"), std::string::npos);
  Send(1, "ignored");  // nothing happens on a closed port
  EXPECT_EQ(BytesWaiting(1), 0);
  // A TCP TNC nobody listens for.
  faults.clear();
  EXPECT_FALSE(OpenPort(1, "tcp:127.0.0.1:1:9600", 2048));
  EXPECT_EQ(faults.front(), kFaultDeviceIo);
}

TEST_F(SerialTest, PseudoTerminalBothWaysAndItsVanishing) {
  RawPty pty;
  ASSERT_TRUE(pty.Open());
  int master = pty.master, slave = pty.slave;
  SetComDevice(1, pty.name);
  ASSERT_TRUE(OpenPort(1, "COM1:9600,N,8,1,CS0,DS0,CD0", 2048));
  ::close(slave);  // TRAQ holds its own end
  Send(1, "MYCALL N0CALL\r");
  EXPECT_EQ(ReadFd(master, 14), "MYCALL N0CALL\r");
  std::string reply = "N0CALL>TRAQ:hello\r";
  reply += std::string("\0\xff", 2);
  ASSERT_EQ(::write(master, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
  EXPECT_EQ(Receive(1, reply.size()), reply);
  ModemControl(1, false, true);  // a terminal without modem lines: remembered
  EXPECT_FALSE(PortDtr(1));

  ::close(master);
  PollUntil([] { return !faults.empty(); }, [] { BytesWaiting(1); });
  EXPECT_EQ(faults, std::vector<int>{kFaultDeviceIo});
  EXPECT_TRUE(PortOpen(1));  // still configured: it is reopened until back
  BytesWaiting(1);
  Send(1, "lost");
  EXPECT_EQ(faults.size(), 1u);  // reported once
}

TEST_F(SerialTest, OnlyWhatFitsIsTakenTheRestWaitsInTheSystem) {
  // 10,000 bytes waiting on a terminal, a 2048-byte receive buffer: each
  // poll takes what fits, nothing is lost, no overflow is reported.
  RawPty pty;
  ASSERT_TRUE(pty.Open());
  int master = pty.master, slave = pty.slave;
  SetComDevice(1, pty.name);
  ASSERT_TRUE(OpenPort(1, "COM1:9600,N,8,1,CS0,DS0,CD0", 2048));
  ::close(slave);
  std::string sent;
  for (int i = 0; i < 1000; ++i) sent += "line " + std::to_string(i % 10000) + "\r";
  std::string got;
  std::size_t put = 0;
  for (int i = 0; i < 2000 && got.size() < sent.size(); ++i) {
    if (put < sent.size()) {
      ssize_t n = ::write(master, sent.data() + put, std::min<std::size_t>(sent.size() - put, 4096));
      if (n > 0) put += static_cast<std::size_t>(n);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_LE(BytesWaiting(1), 2048);
    if (i % 3 == 0) got += ReadBytes(1, 700);  // a slow reader
  }
  for (int i = 0; i < 200 && got.size() < sent.size(); ++i) {
    got += ReadBytes(1, 4096);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(got, sent);
  EXPECT_TRUE(faults.empty());
  EXPECT_EQ(PortBytesDropped(1), 0);
  EXPECT_EQ(PortLinesRead(1), 1000);
  ::close(master);
}

TEST_F(SerialTest, TcpTncThatResetsIsReopened) {
  LoopbackListener listener;
  ASSERT_TRUE(listener.Ok());
  std::string where = listener.Target();
  SetPortReopenSeconds(0.05);
  ASSERT_TRUE(OpenPort(1, where + ":9600,N,8,1,CS0,DS0,CD0", 2048));
  int peer = ::accept(listener.fd, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  Send(1, "conv\r");
  EXPECT_EQ(ReadFd(peer, 5), "conv\r");
  ASSERT_EQ(::write(peer, "abc\r", 4), 4);
  EXPECT_EQ(Receive(1, 4), "abc\r");

  // The far end resets: reported once with the port's name, then reopened.
  ::close(peer);
  auto pollPort = [] { BytesWaiting(1); };
  PollUntil([] { return !faults.empty(); }, pollPort);
  EXPECT_EQ(faults, std::vector<int>{kFaultDeviceIo});
  EXPECT_EQ(subjects.back(), where);
  int again = listener.Accept(100, 20, pollPort);
  ASSERT_GE(again, 0);
  PollUntil([] { return notices.back().find("is back") != std::string::npos; }, pollPort);
  EXPECT_NE(notices.back().find("is back"), std::string::npos);
  Send(1, "again\r");
  EXPECT_EQ(ReadFd(again, 6), "again\r");
  EXPECT_EQ(faults.size(), 1u);
  ::close(again);
}

// A feed server that ends its lines with LF alone still gives the TNC
// line reader one CR per line; a CR LF pair stays as it came.
TEST_F(SerialTest, FeedLinesEndedByLineFeedAloneEndAtACarriageReturn) {
  RegisterChannelTransports();
  LoopbackListener server;
  ASSERT_TRUE(server.Ok());
  ASSERT_TRUE(OpenPort(1, "feed:127.0.0.1:" + std::to_string(server.port) + ":9600,N,8,1,CS0,DS0,CD0", 2048));
  int peer = server.Accept(50, 20, [] {});
  ASSERT_GE(peer, 0);
  const std::string sent = "A>B:1\nC>D:2\r\nE>F:3\n\n# x\r\r";
  ASSERT_EQ(::write(peer, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  EXPECT_EQ(Receive(1, sent.size()), "A>B:1\rC>D:2\r\nE>F:3\r\r# x\r\r");
  ::close(peer);
}

TEST_F(SerialTest, ANetworkLinkThatKeepsFailingIsTriedLessOftenUpToALimit) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  listen(listener, 2);
  std::string where = "tcp:127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  SetPortReopenSeconds(0.05);
  ASSERT_TRUE(OpenPort(1, where + ":9600,N,8,1,CS0,DS0,CD0", 2048));
  int peer = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  // The server goes away altogether: every attempt is refused.
  ::close(peer);
  ::close(listener);
  std::vector<double> waits;
  double last = 0;
  auto start = std::chrono::steady_clock::now();
  while (waits.size() < 6 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    BytesWaiting(1);
    double next = PortNextEventIn(1);
    // Each attempt sets a fresh wait, longer than what was left of the last.
    if (next < 100 && next > last + 0.005) waits.push_back(next);
    if (next < 100) last = next;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(waits.size(), 6u);
  notices.erase(notices.begin(), notices.end() - 1);
  EXPECT_NE(notices.back().find("reconnecting in"), std::string::npos) << notices.back();
  // 1, 2, 4, 8 times the first wait, then at most 12 times (each read
  // just after the attempt that set it).
  const double want[] = {0.05, 0.1, 0.2, 0.4, 0.6, 0.6};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(waits[i], want[i], 0.02) << i;
  EXPECT_EQ(faults, std::vector<int>{kFaultDeviceIo});  // the loss, reported once

  // The server is back: the next attempt makes the link.
  listener = ::socket(AF_INET, SOCK_STREAM, 0);
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  listen(listener, 2);
  for (int i = 0; i < 300 && notices.back().find("is back") == std::string::npos; ++i) {
    BytesWaiting(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_NE(notices.back().find("is back"), std::string::npos);
  ::close(listener);
}

TEST_F(SerialTest, SimulatorPortReplaysACaptureOnTraqsClock) {
  TestBackend backend;
  SetBackend(&backend);
  auto dir = std::filesystem::temp_directory_path() / ("traq-serial-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "CAP.TXT") << "# test capture\n0 A1AA>TRAQ:one\n10 B2BB>TRAQ:two\n";
  SetStationDir(dir.string());
  ASSERT_TRUE(OpenPort(1, "sim:CAP.TXT*2:9600,N,8,1,CS0,DS0,CD0", 2048));
  EXPECT_EQ(ReadBytes(1, 4096), "A1AA>TRAQ:one\r\n");
  backend.now += 4.9;
  EXPECT_EQ(BytesWaiting(1), 0);
  EXPECT_NEAR(PortNextEventIn(1), 0.1, 1e-6);
  backend.now += 0.2;  // 10 s of capture at twice the speed
  EXPECT_EQ(ReadBytes(1, 4096), "B2BB>TRAQ:two\r\n");
  Send(1, "\x03");
  EXPECT_EQ(ReadBytes(1, 4096), "cmd:");
  EXPECT_EQ(TakeSent(1), "\x03");
  ASSERT_NE(PortTncSim(1), nullptr);
  EXPECT_FALSE(OpenPort(2, "sim:MISSING.TXT:9600", 1024));
  std::filesystem::remove_all(dir);
}

}  // namespace
