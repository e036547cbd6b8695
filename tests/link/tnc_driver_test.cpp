// The TNC seam. Every path that sends anything to the TNC goes through the
// driver of the attached kind: with a kind that only counts its calls, none
// of those paths leaves a byte on the TNC port; with the text-mode kind each
// of them writes, and the watch every fixture installs (test_backend.h)
// fails any byte that reaches the port another way. A TNC link that comes
// back from a loss is set up again before anything else goes out.
#include <functional>
#include <map>

#include "core/loop.h"
#include "core/menus.h"
#include "decode/packet.h"
#include "link/link_fixture.h"
#include "link/paths.h"
#include "test_links.h"
#include "transmit/channel_modes.h"
#include "transmit/messages.h"

namespace {

std::map<std::string, int> calls;
void Count(const char* what) { ++calls[what]; }

// A kind that writes nothing and counts what TRAQ asked of it.
const TncDriver kCountingTnc{
    "counting",
    [] { Count("setUp"); },
    [] {
      Count("readLine");
      return std::string();
    },
    [] { return false; },
    [](std::string&) { return false; },
    [] { Count("drain"); },
    [](std::string_view, std::string_view) { Count("sendInfo"); },
    [](std::string_view, bool) { Count("sendAmtor"); },
    [] { Count("enterCommands"); },
    [] {
      Count("awaitPrompt");
      return true;
    },
    [](std::string_view) { Count("sendCommand"); },
    [] { Count("dropReply"); },
    [] { Count("leaveCommands"); },
    [](std::string_view) { Count("setPath"); },
    [] {
      Count("heldPath");
      return std::string();
    },
    [] { Count("restore"); },
};

struct TncDriverTest : LinkTest {
  void SetUp() override {
    LinkTest::SetUp();
    calls.clear();
    backend.keysAhead.clear();
    UseTncDriver(nullptr);
    ResetMessageState();
  }
  void TearDown() override {
    UseTncDriver(nullptr);
    LinkTest::TearDown();
  }
  int Calls() {
    int n = 0;
    for (auto& [name, count] : calls) n += count;
    return n;
  }
};

struct SendingPath {
  const char* name;
  std::function<void(TncDriverTest&)> run;
};

// Every way TRAQ sends to the TNC, each from a fresh start.
std::vector<SendingPath> SendingPaths() {
  return {
      {"set-up", [](TncDriverTest&) { InitTnc(); }},
      {"beacon",
       [](TncDriverTest&) {
         xmt.nextBeaconTime = Seconds() - 1;
         BeaconStep();
       }},
      {"space-mode beacon",
       [](TncDriverTest&) {
         modes.spaceMode = true;
         xmt.nextBeaconTime = Seconds() - 1;
         BeaconStep();
       }},
      {"AMTOR beacon",
       [](TncDriverTest&) {
         cfg.amtorMode = true;
         xmt.nextBeaconTime = Seconds() - 1;
         BeaconStep();
       }},
      {"own report over a new path",
       [](TncDriverTest&) {
         cfg.unprotoVia = " VIA WIDE2-2";
         report.nextPositTime = Seconds() - 1;
         OwnPosit();
       }},
      {"AMTOR report",
       [](TncDriverTest&) {
         cfg.amtorMode = true;
         report.nextPositTime = Seconds() - 1;
         OwnPosit();
       }},
      {"two-port report",
       [](TncDriverTest&) {
         cfg.twoPort = true;
         report.nextPositTime = Seconds() - 1;
         OwnPosit();
       }},
      {"named path",
       [](TncDriverTest&) {
         cfg.namedPaths[0].Assign("AB VIA WIDE1-1");
         SelectNamedPath("AB");
       }},
      {"path entry",
       [](TncDriverTest& t) {
         for (char c : std::string("WIDE2-2")) t.backend.keysAhead.emplace_back(1, c);
         t.backend.keysAhead.emplace_back("\r");
         PathEntry();
       }},
      {"query",
       [](TncDriverTest&) {
         xmt.queryCount = 1;
         SendPendingQuery();
       }},
      {"message",
       [](TncDriverTest&) {
         RestoreOutgoingLines({"To K1ABC    :hello{3"});
         MessageStep();
       }},
      {"acknowledgement", [](TncDriverTest&) { DoRcvPkt("W1AW>APRS:W3XYZ-9  :Hello there{1"); }},
      {"ping",
       [](TncDriverTest& t) {
         cfg.autoXmt = true;
         t.backend.keysAhead.emplace_back("P");
         OperationsMenu();
       }},
      {"meteor-scatter burst",
       [](TncDriverTest& t) {
         modes.mscatterMode = true;
         modes.mscatterDuty = 99;
         modes.mscatterSector = 1;
         cfg.autoXmt = true;
         t.backend.SetLocal(2026, 3, 10, 12, 0, 20);
         PeriodicTasks();
       }},
      {"deferred command",
       [](TncDriverTest&) {
         loop.pendingTncCommand = "B E 0";
         loop.pendingTncCommandTime = Seconds() - 31;
         PeriodicTasks();
       }},
      {"restore at quit",
       [](TncDriverTest& t) {
         t.backend.keysAhead.emplace_back("\r");
         RestoreTnc();
       }},
      {"link back", [](TncDriverTest&) { TncLinkBack(kPortTnc); }},
  };
}

TEST_F(TncDriverTest, EverySendingPathGoesThroughTheDriver) {
  for (bool counting : {true, false}) {
    for (const SendingPath& path : SendingPaths()) {
      SCOPED_TRACE(std::string(path.name) + (counting ? " (counting kind)" : " (text mode)"));
      TearDown();
      SetUp();
      OpenTnc();
      if (counting) UseTncDriver(&kCountingTnc);
      long before = PortBytesSent(kPortTnc);
      path.run(*this);
      if (counting) {
        EXPECT_EQ(PortBytesSent(kPortTnc), before);  // nothing went past the driver
        EXPECT_GT(Calls(), 0);
      } else {
        EXPECT_GT(PortBytesSent(kPortTnc), before);  // the path does send
      }
    }
  }
}

TEST_F(TncDriverTest, InformationTextsGoThroughSendInfo) {
  // The texts that used to go out past SendInfo now go over the path the TNC
  // holds, with its pacing, both radio ports and the last-transmission time.
  struct Case {
    const char* name;
    std::function<void(TncDriverTest&)> run;
  } cases[] = {
      {"ping",
       [](TncDriverTest& t) {
         cfg.autoXmt = true;
         t.backend.keysAhead.emplace_back("P");
         OperationsMenu();
       }},
      {"meteor-scatter burst",
       [](TncDriverTest& t) {
         modes.mscatterMode = true;
         modes.mscatterDuty = 99;
         modes.mscatterSector = 1;
         t.backend.SetLocal(2026, 3, 10, 12, 0, 20);
         cfg.autoXmt = true;
         PeriodicTasks();
       }},
      {"AMTOR report",
       [](TncDriverTest&) {
         cfg.amtorMode = true;
         report.nextPositTime = Seconds() - 1;
         OwnPosit();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    OpenTnc();
    UseTncDriver(&kCountingTnc);
    report.lastXmtTime = 0;
    c.run(*this);
    EXPECT_GT(calls["sendInfo"] + calls["sendAmtor"], 0);
    EXPECT_NEAR(report.lastXmtTime, Seconds(), 30);
  }
}

// A TCP TNC that restarts: TRAQ loses the link, gets it back and sets the
// new TNC up before its next packet, so the acknowledgement goes out under
// the own call and not under the fresh TNC's NOCALL.
TEST_F(TncDriverTest, AReconnectedTncIsSetUpBeforeAnythingElseIsSent) {
  LoopbackListener listener;
  ASSERT_TRUE(listener.Ok());
  UseMemoryPorts(false);
  SetPortReopenSeconds(0.05);
  cfg.tncPortName = listener.Target();
  OpenPorts();
  int first = ::accept(listener.fd, nullptr, nullptr);
  ASSERT_GE(first, 0);

  // The TNC restarts: its end of the link goes away.
  ::close(first);
  auto pollPort = [] { BytesWaiting(kPortTnc); };
  PollUntil([] { return !faults.empty(); }, pollPort, 100);
  ASSERT_EQ(faults, std::vector<int>{kFaultDeviceIo});
  int again = listener.Accept(200, 10, pollPort);
  ASSERT_GE(again, 0);
  ASSERT_TRUE(PollUntil([this] { return ScreenHas("is back"); }, pollPort, 100));

  // A message for the station arrives and is acknowledged.
  DoRcvPkt("W1AW>APRS:W3XYZ-9  :Hello there{1");

  // What the restarted TNC received, typed into a TNC just switched on.
  std::string got;
  for (int i = 0; i < 50; ++i) {
    pollfd pfd{again, POLLIN, 0};
    if (poll(&pfd, 1, 20) <= 0) {
      if (got.find("ack1") != std::string::npos) break;
      continue;
    }
    char buf[4096];
    ssize_t n = ::read(again, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  std::size_t mycall = got.find("MYCALL W3XYZ-9\r");
  std::size_t ack = got.find("W1AW     :ack1\r");
  ASSERT_NE(mycall, std::string::npos) << got;
  ASSERT_NE(ack, std::string::npos) << got;
  EXPECT_LT(mycall, ack);
  TncSim tnc;
  TncSimStart(tnc, TncSimOptions{}, 0);
  TncSimInput(tnc, got, 1);
  ASSERT_FALSE(tnc.transmitted.empty());
  // The packet as the TNC sent it: under the own call.
  EXPECT_EQ(tnc.transmitted.back(), "W3XYZ-9>TRAQ,RELAY:W1AW     :ack1");
  EXPECT_EQ(TncSimSetting(tnc, "MYCALL"), "W3XYZ-9");
  EXPECT_EQ(faults.size(), 1u);
  ::close(again);
}

}  // namespace
