// The recovery handler: message, tones and decision per fault number, the
// bounded device retries, the fatal dump, and the display selection whose
// refusals are handled in place during start-up.
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "core/display.h"
#include "core/keys.h"
#include "core/recover.h"
#include "core/recover_handler.h"
#include "core_fixture.h"
#include "platform/files.h"

namespace {

using Tones = std::vector<std::pair<double, double>>;
// Two tones in this order, in the form in which the backend records them.
const Tones kFaultTones = {{800, 3}, {400, 3}};

struct RecoverTest : CoreTest {
  // What the fault area shows: row 1 from column 52, running on into row 2
  // when the text is longer than the 29 columns left.
  static std::string FaultArea(size_t length) {
    // Row 1 has 80 - 52 + 1 = 29 columns left. The 37 characters of the SUBDIRECTORIES message
    // therefore put 29 on row 1 and the last 8 at the start of row 2.
    return (Mid(ScreenRowText(1), 52) + ScreenRowText(2)).substr(0, length);
  }
  static int RowStarting(std::string_view text) {
    for (int row = 1; row <= 25; ++row)
      if (ScreenRowText(row).compare(0, text.size(), text) == 0) return row;
    // Rows count from 1, so 0 can stand for "no such row".
    return 0;
  }
};

// For fault 69 two settings act separately: gpsOn suppresses the text, and the terminal state
// "TNCcomms" turns Retry into Skip. The four rows for 69 cover each combination. beepsOff silences
// the tones of a file fault but leaves its text.
TEST_F(RecoverTest, MessagesTonesAndDecisions) {
  struct Case {
    int number;
    std::function<void()> setup;
    std::string text;  // at row 1 from column 52 ("" = nothing)
    bool tones;
    FaultAction action;
  };
  const std::vector<Case> cases = {
      {53, [] { recover.fileName = "\\CFIG73.QZV"; }, "\\CFIG73.QZV-NotFound", true, FaultAction::Skip},
      {52, [] { recover.fileName = "LOG"; }, "LOG-Bad#", true, FaultAction::Skip},
      {64, [] { recover.fileName = "A?B"; }, "A?B-BadName", true, FaultAction::Skip},
      {53, [] { recover.fileName = "X"; cfg.beepsOff = true; }, "X-NotFound", false, FaultAction::Skip},
      {62, [] {}, "", false, FaultAction::Skip},  // silently: no text, no tones
      {76, [] {}, "ERROR! Check your TRAQ SUBDIRECTORIES", true, FaultAction::Skip},
      {57, [] {}, "  I/O-glitch-", false, FaultAction::Retry},
      {69, [] {}, " Comm-buffer-overflow", false, FaultAction::Retry},
      {69, [] { cfg.gpsOn = true; }, "", false, FaultAction::Retry},
      {69, [] { sharedPort.terminalState = "TNCcomms"; }, " Comm-buffer-overflow", false, FaultAction::Skip},
      {69, [] { sharedPort.terminalState = "TNCcomms"; cfg.gpsOn = true; }, "", false, FaultAction::Skip},
  };
  for (const Case& c : cases) {
    // SetUp has already run for this test, so it is undone before it is run again. Each case then
    // starts without the settings, tones or fault area left by the one before.
    TearDown();
    SetUp();
    // Starting at 4 and expecting 5 shows that the handler adds to the count and does not just set
    // it to 1.
    recover.errorCount = 4;
    c.setup();
    FaultAction action = RecoverError(c.number);
    std::string what = "fault " + std::to_string(c.number) + " " + c.text;
    EXPECT_EQ(action, c.action) << what;
    // One column more than the text is compared, so that a longer message would fail. For an empty
    // text this checks that column 52 is blank.
    EXPECT_EQ(FaultArea(c.text.size() + 1), c.text + " ") << what;
    EXPECT_EQ(backend.tones, c.tones ? kFaultTones : Tones{}) << what;
    EXPECT_EQ(recover.lastError, c.number) << what;
    EXPECT_EQ(recover.errorCount, 5) << what;
  }
}

// The first overflow clears the terminal state as well as skipping, so the same fault straight
// afterwards is handled as outside the terminal and retried.
TEST_F(RecoverTest, OverflowInTerminalModeLeavesIt) {
  sharedPort.terminalState = "TNCcomms";
  EXPECT_EQ(RecoverError(69), FaultAction::Skip);
  EXPECT_EQ(sharedPort.terminalState, "");
  EXPECT_EQ(RecoverError(69), FaultAction::Retry);
}

TEST_F(RecoverTest, FileFaultsCloseFilesThreeAndFive) {
  std::string before = StationDir();
  auto dir = std::filesystem::temp_directory_path() / ("traq_recover_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  SetStationDir(dir.string());
  // File 4 is opened as a control: it shows that the handler closes particular numbers and not
  // whatever is open.
  for (int n : {3, 4, 5}) ASSERT_TRUE(OpenFile(n, "F" + std::to_string(n) + ".TXT", FileMode::Write));
  recover.fileName = "MISSING.BK";
  EXPECT_EQ(RecoverError(53), FaultAction::Skip);
  EXPECT_FALSE(FileOpen(3));
  EXPECT_TRUE(FileOpen(4));
  EXPECT_FALSE(FileOpen(5));
  // The handler leaves file 4 open, so the test closes it before its directory is removed.
  Close(4);
  // The station directory outlives this test body, so it is put back before the temporary one
  // disappears.
  SetStationDir(before);
  std::filesystem::remove_all(dir);
}

// ReportFault hands back the decision of the handler and leaves the same traces, here with fault
// 62, which shows nothing and sounds nothing.
TEST_F(RecoverTest, ReportedFaultsReachTheHandler) {
  EXPECT_EQ(ReportFault(62), FaultAction::Skip);
  EXPECT_EQ(recover.lastError, 62);
  EXPECT_EQ(recover.errorCount, 1);
}

// A device that has vanished keeps failing: three retries, then the
// operation is skipped so that the loop goes on.
TEST_F(RecoverTest, DeviceFaultRetriesAreBounded) {
  std::vector<FaultAction> got;
  for (int i = 0; i < 5; ++i) got.push_back(RecoverError(57));
  // The fourth fault in a row is skipped, and that skip also ends the run: the fifth counts as the
  // first of a new one and is retried.
  EXPECT_EQ(got, (std::vector<FaultAction>{FaultAction::Retry, FaultAction::Retry,
                                           FaultAction::Retry, FaultAction::Skip,
                                           FaultAction::Retry}));
  EXPECT_EQ(recover.lastError, 57);
}

// Six faults are more than the three retries of one run, so this passes only if the count starts
// over when the faults lie far enough apart.
TEST_F(RecoverTest, SeparateDeviceGlitchesAreAlwaysRetried) {
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(RecoverError(57), FaultAction::Retry) << i;
    // One step beyond the window, so that the next fault no longer belongs to the same run.
    backend.now += kDeviceRetryWindow + 1;
  }
}

TEST_F(RecoverTest, OtherFaultBreaksTheRunOfRetries) {
  EXPECT_EQ(RecoverError(57), FaultAction::Retry);
  EXPECT_EQ(RecoverError(57), FaultAction::Retry);
  EXPECT_EQ(RecoverError(57), FaultAction::Retry);
  // Without this other fault the next 57 would be the fourth in a row and be skipped. After it,
  // three retries are available again before the skip.
  RecoverError(62);
  EXPECT_EQ(RecoverError(57), FaultAction::Retry);
  EXPECT_EQ(RecoverError(57), FaultAction::Retry);
  EXPECT_EQ(RecoverError(57), FaultAction::Retry);
  EXPECT_EQ(RecoverError(57), FaultAction::Skip);
}

// A fatal fault does not return an action: RecoverError writes its dump, waits for a key and
// throws ProgramExit with code 1. Of these three numbers, only 2 has a text of its own in the
// fault area.
TEST_F(RecoverTest, FatalFaultDumpsAndEnds) {
  struct Case {
    int number;
    const char* message;  // in the fault area
    bool tones;
  };
  const std::vector<Case> cases = {{11, "", true}, {2, "SYNTAX-error", true}, {5, "", true}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    PushKey("a");
    PushKey("b");
    PushKey("\r");
    // The line is read so that the dump has a last input to show: "ab" comes back behind "c$" on
    // row 8.
    EXPECT_EQ(InputLine(), "ab");
    // Wipes whatever the input left behind, since the checks below rely on fixed row numbers.
    ResetScreen();
    recover.dumpLatestIndex = 3;
    recover.dumpPositIndex = 4;
    // Six different values, so that two counters printed in the wrong order would show on row 4.
    for (int i = 0; i < 6; ++i) recover.dumpCounters[i] = i + 1;
    keys.keyText = "K";
    recover.diagText = "In DoRcvPkt";
    // Queued before the fault because the dump ends by waiting for ENTER inside the call.
    PushKey("\r");
    // No exit uses -1 here, so a RecoverError that returned normally would fail the check for code
    // 1.
    int code = -1;
    try {
      RecoverError(c.number);
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    std::string what = "fault " + std::to_string(c.number);
    EXPECT_EQ(code, 1) << what;
    EXPECT_EQ(RTrim(Mid(ScreenRowText(1), 52)), c.message) << what;
    EXPECT_EQ(backend.tones, c.tones ? kFaultTones : Tones{}) << what;
    int row = RowStarting("***");
    // The rows checked next are counted from this marker, so the test stops if it is not on row 2.
    ASSERT_EQ(row, 2) << what;
    EXPECT_EQ(RTrim(ScreenRowText(3)), "LM,PM: 3  4") << what;
    EXPECT_EQ(RTrim(ScreenRowText(4)), "a,I,J,K,fdx,LDx: 1  2  3  4  5  6") << what;
    // Only the label is compared, as this test sets no values for the coordinates behind it.
    EXPECT_EQ(Mid(ScreenRowText(5), 1, 10), "X,Y,X1,Y1 ") << what;
    // The A$ label stands alone on this row, and the key text follows on the next.
    EXPECT_EQ(RTrim(ScreenRowText(6)), "A$") << what;
    EXPECT_EQ(RTrim(ScreenRowText(7)), "K") << what;
    EXPECT_EQ(RTrim(ScreenRowText(8)), "c$ ab") << what;
    EXPECT_EQ(RTrim(ScreenRowText(9)), "ES$ In DoRcvPkt") << what;
    EXPECT_EQ(RTrim(ScreenRowText(10)),
              "OOOPS! ERR number " + std::to_string(c.number) + "  Hit ENTER to return to DOS")
        << what;
  }
}

// Fault 7 gets a short dump: its cause takes the place of the counters and texts, so the closing
// line comes on row 4 and not on row 10.
TEST_F(RecoverTest, OutOfMemoryNamesItsCause) {
  PushKey("\r");
  int code = -1;
  try {
    RecoverError(7);
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 1);
  EXPECT_EQ(RTrim(ScreenRowText(2)), "***");
  EXPECT_EQ(RTrim(ScreenRowText(3)), "OUT OF MEMORY!  TRY ELIMINATING SOME TSR's...");
  EXPECT_EQ(RTrim(ScreenRowText(4)), "OOOPS! ERR number 7  Hit ENTER to return to DOS");
}

TEST_F(RecoverTest, StartUpModeRefusalIsOnlyNoted) {
  // With this flag set, fault 5 is a refused screen mode and merely recorded in lastError. Without
  // it the same number ends the program, as the fatal test above shows.
  startupModeFaults = true;
  EXPECT_EQ(RecoverError(5), FaultAction::Skip);
  EXPECT_EQ(recover.lastError, 5);
  EXPECT_EQ(recover.errorCount, 0);
  EXPECT_TRUE(backend.tones.empty());
  EXPECT_EQ(RTrim(ScreenRowText(1)), "");
  // Any other fault during start-up gets the general handling.
  recover.fileName = "X";
  EXPECT_EQ(RecoverError(53), FaultAction::Skip);
  EXPECT_EQ(recover.errorCount, 1);
  EXPECT_EQ(backend.tones, kFaultTones);
}

// The selection steps down from Main to Reduced to Mono as modes are refused. Refusing 43 rows
// keeps Main and lowers screenRows to 25. Two pages exist with Main alone. The mono scale is
// 200/350 = 0.5714286, which turns the centre 175 into 100 and the row height 14 into 8.
TEST_F(RecoverTest, DisplaySelection) {
  struct Case {
    const char* name;
    bool refuseMain, refuseReduced, refuse43;
    const char* kind;
    float centreY, vscale, rowHeight;
    int screenRows, twoPages;
    bool mono;
    ScreenMode mode;
  };
  const std::vector<Case> cases = {
      {"VGA", false, false, false, "VGA", 175, 1, 14, 43, 1, false, ScreenMode::Main},
      {"VGA without 43 rows", false, false, true, "VGA", 175, 1, 14, 25, 1, false, ScreenMode::Main},
      {"EGA", true, false, false, "EGA", 175, 1, 14, 25, 0, false, ScreenMode::Reduced},
      {"CGA", true, true, false, "CGA", 100, 0.5714286f, 14 * 0.5714286f, 25, 0, true, ScreenMode::Mono},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    screen.refuseMain = c.refuseMain;
    screen.refuseReduced = c.refuseReduced;
    screen.refuse43 = c.refuse43;
    SelectDisplay();
    // The flag is dropped by hand after the selection, so that it cannot turn a later fault 5 into
    // a noted refusal.
    startupModeFaults = false;
    EXPECT_EQ(display.displayKind, c.kind) << c.name;
    EXPECT_FLOAT_EQ(display.centreY, c.centreY) << c.name;
    EXPECT_FLOAT_EQ(display.vscale, c.vscale) << c.name;
    EXPECT_FLOAT_EQ(display.rowHeight, c.rowHeight) << c.name;
    EXPECT_EQ(display.screenRows, c.screenRows) << c.name;
    EXPECT_EQ(display.twoPages, c.twoPages) << c.name;
    EXPECT_EQ(display.monoFallback, c.mono) << c.name;
    EXPECT_EQ(display.shownPage, 0) << c.name;
    EXPECT_EQ(screen.mode, c.mode) << c.name;
    // Even where screenRows is 43, the screen itself stands at 25 rows after the selection.
    EXPECT_EQ(screen.textRows, 25) << c.name;
    EXPECT_EQ(screen.showPage, 0) << c.name;
    // A refused mode is an expected answer during the selection, so it must neither count as an
    // error nor sound the tones.
    EXPECT_EQ(recover.errorCount, 0) << c.name;
    EXPECT_TRUE(backend.tones.empty()) << c.name;
    if (c.mode == ScreenMode::Main) {
      EXPECT_EQ(screen.palette[6], 6) << c.name;
    }
    // The refusals are lifted at once, so that none of them outlives its case.
    screen.refuseMain = screen.refuseReduced = screen.refuse43 = false;
  }
}

}  // namespace
