// The quit sequence: the notice, going back on any key but Q, and on Q the
// TNC restore, the backup and the end of the program.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>

#include "core/display.h"
#include "core/recover.h"
#include "core_fixture.h"
#include "link/tnc.h"
#include "platform/files.h"

namespace {

const std::vector<std::string> kNotice = {
    " All current data will be saved in BACKUP.BK for re-Load using the FILE-LOAD",
    " command.  To also save a Track History and Beacon log, you must give a name",
    " other than BACKUP or do a FILE-SAVE before you Quit, so that unique BK, LOG",
    " and HST files are saved.   Default filenames include  date/time as follows:",
    "",
    "       BKddhhmm.BK,      BLddhhmm.LOG     and     TKddhhmm.HST",
};
const std::string kHitReturn = " Hit RETURN to go back to program.  Hit Q to quit..";

struct QuitTest : CoreTest {
  std::filesystem::path dir;
  std::string dirBefore;

  void SetUp() override {
    CoreTest::SetUp();
    dirBefore = StationDir();
    dir = std::filesystem::temp_directory_path() / ("traq_quit_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "SYSTEM");
    std::filesystem::create_directories(dir / "BAKS");
    SetStationDir(dir.string());
    cfg.tncOn = true;
    OpenTncPort();
  }
  void TearDown() override {
    SetStationDir(dirBefore);
    std::filesystem::remove_all(dir);
    CoreTest::TearDown();
  }
  void WriteRestoreFile() {
    std::ofstream(dir / "SYSTEM" / "RESTORE.TNC") << "* first line is skipped\r\nBEACON EVERY 0\r\n";
  }
  // Runs the dialog; the exit code, or -1 when it returned to the loop.
  static int Quit() {
    try {
      QuitDialog();
    } catch (const ProgramExit& e) {
      return e.code;
    }
    return -1;
  }
};

TEST_F(QuitTest, AnyKeyButQGoesBack) {
  WriteRestoreFile();
  for (std::string key : {std::string("x"), std::string("\r"), ExtKey(kKeyUp), std::string(" ")}) {
    ResetScreen();
    PushKey(key);
    EXPECT_EQ(Quit(), -1);
    for (size_t i = 0; i < kNotice.size(); ++i)
      EXPECT_EQ(RTrim(ScreenRowText(static_cast<int>(i) + 1)), kNotice[i]) << "row " << i + 1;
    EXPECT_EQ(RTrim(ScreenRowText(10)), kHitReturn);
    EXPECT_EQ(TakeSent(1), "");  // nothing reaches the TNC
    EXPECT_FALSE(FileOpen(kRestoreTncFile));
    EXPECT_EQ(recover.fileName, "SYSTEM\\RESTORE.TNC");
  }
}

TEST_F(QuitTest, PromptIsFramedInYellow) {
  WriteRestoreFile();
  PushKey("x");
  Quit();
  // Row 10 covers pixel rows 126..139; the frame runs just outside them.
  EXPECT_EQ(Point(0, 125), 14);
  EXPECT_EQ(Point(639, 140), 14);
  EXPECT_EQ(Point(320, 125), 14);
  EXPECT_EQ(Point(320, 140), 14);
  EXPECT_NE(Point(320, 124), 14);
}

// 0.4 x 43 = 17.2: the prompt goes to row 17 in the 43-row layout.
TEST_F(QuitTest, PromptRowFollowsTheBottomRow) {
  WriteRestoreFile();
  SetRows(43);
  display.bottomRow = 43;
  display.rowHeight = 8;
  PushKey("x");
  Quit();
  EXPECT_EQ(RTrim(ScreenRowText(17)), kHitReturn);
  EXPECT_EQ(Point(0, 16 * 8 - 1), 14);
}

TEST_F(QuitTest, MissingRestoreFileIsShown) {
  PushKey("x");
  EXPECT_EQ(Quit(), -1);
  EXPECT_EQ(RTrim(ScreenRowText(21)), " File SYSTEM\\RESTORE.TNC not found!...");
  EXPECT_EQ(backend.tones, (std::vector<std::pair<double, double>>{{800, 3}, {400, 3}}));
}

TEST_F(QuitTest, QRestoresSavesAndEnds) {
  WriteRestoreFile();
  for (std::string key : {"Q", "q"}) {
    TakeSent(1);
    PushKey(key);
    backend.keysAhead = {"\r", "\r", "\r"};  // the TNC beacon question
    EXPECT_EQ(Quit(), 0) << key;
    EXPECT_EQ(recover.fileName, "BACKUP.BK") << key;
    EXPECT_FALSE(FileOpen(kRestoreTncFile)) << key;
    std::string sent = TakeSent(1);
    EXPECT_EQ(sent.substr(0, 1), "\x03") << key;  // the restore talks to the TNC
    EXPECT_NE(sent.find("BEACON EVERY 0\r"), std::string::npos) << key;
    ResetKeyboard();
  }
}

}  // namespace

// A disk that takes no more (here: a file size limit, which a test can set
// where a full disk cannot be had): the quit says the save failed, names the
// file and the reason, and TRAQ keeps running with its tables.
TEST_F(QuitTest, AFailedBackupKeepsTraqRunningAndSaysWhy) {
  WriteRestoreFile();
  tables.positCount = 1;
  tables.positTable[1].Assign("W1AW      101200 !4140.00N/07240.00W-");
  PushKey("Q");
  backend.keysAhead = {"\r", "\r", "\r", "\r"};
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 16;
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int code = Quit();
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(code, -1);  // back in the loop, not ended
  std::string screenText;
  for (int row = 1; row <= 25; ++row) screenText += RTrim(ScreenRowText(row)) + "\n";
  EXPECT_NE(screenText.find("SAVE FAILED: BAKS\\BACKUP.BK: File too large"), std::string::npos)
      << screenText;
  EXPECT_NE(screenText.find("The backup was NOT saved, so TRAQ keeps running."), std::string::npos)
      << screenText;
  EXPECT_FALSE(std::filesystem::exists(dir / "BAKS" / "BACKUP.BK"));
  EXPECT_EQ(tables.positCount, 1);
  // Once the disk takes the file again, the quit saves it and ends.
  PushKey("Q");
  backend.keysAhead = {"\r", "\r", "\r"};
  EXPECT_EQ(Quit(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "BAKS" / "BACKUP.BK"));
}
