// The start-up, beacon, XMT and quit sequences over tcp: against the
// traq-tnc program, on the machine's own clock (a few seconds).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/display.h"
#include "link/link_fixture.h"
#include "link/paths.h"

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace {

struct TcpTncTest : LinkTest {
  // -1 means that no process is running, and StopTnc relies on it.
  pid_t child = -1;
  std::filesystem::path raw, log;

  // Starts traq-tnc on a free port; its first output line names the port.
  std::string StartTnc() {
    std::string tool = std::string(TRAQ_BINARY_DIR) + "/traq-tnc";
    // An empty result makes the test skip instead of fail.
    if (!std::filesystem::exists(tool)) return {};
    raw = home / "raw.bin";
    log = home / "tnc.log";
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end of the pipe becomes the child's standard output, so its first line can be read
    // here.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // These named strings must outlive the posix_spawn call, since argv only holds pointers into
    // them.
    std::string rawArg = raw.string(), logArg = log.string();
    const char* argv[] = {tool.c_str(), "--tcp", "0", "--digi", "1", "--raw", rawArg.c_str(),
                          "--log", logArg.c_str(), nullptr};
    int rc = posix_spawn(&child, tool.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      ::close(fds[0]);
      // After a failed spawn the pid is unspecified, so it is reset before StopTnc can use it.
      child = -1;
      return {};
    }
    // Reading ends at the newline or at end of file. This process has closed its own write end, so
    // a child that exits without printing cannot leave the loop blocked.
    std::string first;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') first += c;
    ::close(fds[0]);
    return first;
  }
  void StopTnc() {
    // kill with 0 or -1 would signal a whole group of processes, not one child.
    if (child <= 0) return;
    kill(child, SIGTERM);
    int status = 0;
    // Waiting for the exit means the raw record and the log are no longer being written when the
    // test reads them.
    waitpid(child, &status, 0);
    child = -1;
  }
  void TearDown() override {
    // The child goes first because it writes into the home directory that the base class removes.
    // This also covers a test that an ASSERT ended early.
    StopTnc();
    LinkTest::TearDown();
  }
  static std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(TcpTncTest, StartUpBeaconXmtAndQuitAgainstTraqTnc) {
  std::string where = StartTnc();
  if (where.empty()) GTEST_SKIP() << "traq-tnc is not built";
  ASSERT_EQ(where.rfind("tcp:127.0.0.1:", 0), 0u) << where;
  SetBackend(nullptr);  // the machine's clock: traq-tnc answers in real time
  UseMemoryPorts(false);
  cfg.tncPortName = where;

  OpenPorts();
  ASSERT_TRUE(PortOpen(1));
  ASSERT_TRUE(faults.empty());
  Wait(0.3);
  DrainTnc();  // as the end of start-up does

  // A transmission 100 s ago lets the first beacon through, while the second follows it at once
  // and is refused.
  xmt.lastManualXmtTime = Seconds() - 100;
  PushKey("B");
  XmtMenu();  // the beacon, forced
  PushKey("B");
  XmtMenu();  // again at once: refused
  // The comparison stops after 56 characters, just before the remaining wait, which varies on a
  // real clock.
  EXPECT_EQ(RTrim(ScreenRowText(display.bottomRow - 1)).substr(0, 56),
            " XMT aborted.  You are transmitting too rapidly.  (Wait ");

  ASSERT_TRUE(OpenFile(kRestoreTncFile, "SYSTEM\\RESTORE.TNC", FileMode::Read));
  PushKey("\r");
  RestoreTnc();
  Close(kRestoreTncFile);
  // The pauses before and after closing give the last bytes time to reach traq-tnc before it is
  // stopped.
  Wait(0.3);
  ClosePort(1);
  Wait(0.2);
  StopTnc();

  std::string init;
  for (const std::string& line : CommandLines("initTAPR.tnc")) init += line;
  std::string restore;
  // The first line of RESTORE.TNC is left out because it is not sent to the TNC.
  for (const std::string& line : CommandLines("RESTORE.TNC", true)) restore += line;
  // The record holds the set-up, one beacon and the restore, in that order. A second beacon text
  // would show that the refusal had failed.
  EXPECT_EQ(Slurp(raw),
            "\x03\x03\x03" + init + "UN TRAQ VIA RELAY\rMYCALL W3XYZ-9\rMYA RELAY\rconv\r" +
                "\x03\rMYCALL W3XYZ-9\rD\rUN TRAQ VIA RELAY\rconv\r"
                "@101200/Hello from the link tests\r" +
                "\x03" "B E 120\r" + restore + "AUTOLF ON\r\r\n");
  std::string tncLog = Slurp(log);
  // The path set as "TRAQ VIA RELAY" appears in the transmitted packet as "TRAQ,RELAY".
  EXPECT_NE(tncLog.find("tx:  W3XYZ-9>TRAQ,RELAY:@101200/Hello from the link tests"),
            std::string::npos)
      << tncLog;
  EXPECT_NE(tncLog.find("cmd: MYCALL W3XYZ-9"), std::string::npos);
  EXPECT_EQ(RowFrom(1, 60).find("TNC not responding"), std::string::npos);
}

}  // namespace
