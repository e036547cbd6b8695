#include "platform/files.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fault.h"
#include "platform/screen.h"

namespace fs = std::filesystem;

namespace {

std::vector<int> gFaults;
FaultAction gAction = FaultAction::Skip;
// Called on a fault before the answer; lets a test clear the cause.
void (*gOnFault)(int) = nullptr;

FaultAction RecordFault(int number) {
  gFaults.push_back(number);
  if (gOnFault) gOnFault(number);
  return gAction;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/traq-files-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    top = tmpl;
    station = top + "/station";
    fs::create_directory(station);
    oldDir = StationDir();
    SetStationDir(station);
    gFaults.clear();
    gAction = FaultAction::Skip;
    gOnFault = nullptr;
    SetFaultHandler(RecordFault);
  }
  void TearDown() override {
    CloseAll();
    SetFaultHandler(nullptr);
    SetStationDir(oldDir);
    fs::remove_all(top);
  }
  void Put(const std::string& rel, const std::string& bytes) {
    fs::path p = fs::path(station) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string top, station, oldDir;
};

TEST_F(FilesTest, ResolvesInsideTheStationWithoutRegardToCase) {
  Put("system/InitTapr.TNC", "x");
  Put("BAKS/BACKUP.BK", "x");
  const struct {
    const char* name;
    const char* rel;
  } cases[] = {
      {"SYSTEM\\INITTAPR.TNC", "system/InitTapr.TNC"},
      {"\\system\\inittapr.tnc", "system/InitTapr.TNC"},
      {"C:\\SYSTEM\\initTAPR.tnc", "system/InitTapr.TNC"},
      {"c:system/inittapr.tnc", "system/InitTapr.TNC"},
      {"baks\\backup.bk", "BAKS/BACKUP.BK"},
      {"SYSTEM\\New.TXT", "system/New.TXT"},  // missing parts as written
      {"NEWDIR\\x.dat", "NEWDIR/x.dat"},
      {"\\CFIG73.QZV", "CFIG73.QZV"},
      {"\\CFIG73.GP ", "CFIG73.GP"},  // trailing blanks and dots are no part of a name
      {"CFIG73.", "CFIG73"},
      {"..\\..\\etc\\passwd", "etc/passwd"},
      {"/etc/passwd", "etc/passwd"},
      {"SYSTEM\\..\\..\\..\\x", "x"},
      {"system\\.\\inittapr.tnc", "system/InitTapr.TNC"},
      {"a\\\\b", "a/b"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.name), station + "/" + c.rel) << c.name;
  EXPECT_TRUE(FileExists("system\\INITTAPR.tnc"));
  EXPECT_FALSE(FileExists("system"));
  EXPECT_TRUE(DirExists("SYSTEM"));
  EXPECT_FALSE(FileExists("NOSUCH.TXT"));
}

TEST_F(FilesTest, WritingOutsideTheStationIsImpossible) {
  ASSERT_TRUE(OpenFile(1, "..\\..\\escape.txt", FileMode::Write));
  WriteLine(1, "x");
  Close(1);
  EXPECT_TRUE(fs::exists(station + "/escape.txt"));
  EXPECT_FALSE(fs::exists(top + "/escape.txt"));
}

TEST_F(FilesTest, OpenFaultsAreReportedAndLeaveTheFileClosed) {
  Put("SYSTEM/there.txt", "x");
  const struct {
    int number;
    const char* name;
    FileMode mode;
    int fault;
  } cases[] = {
      {1, "NOSUCH.TXT", FileMode::Read, 53},
      {1, "NODIR\\X.TXT", FileMode::Read, 76},
      {1, "NODIR\\X.TXT", FileMode::Write, 76},
      {1, "NODIR\\X.TXT", FileMode::Append, 76},
      {1, "SYSTEM\\there.txt\\X", FileMode::Read, 76},
      {1, "bad\x01name", FileMode::Read, 64},
      {1, "bad\x7Fname", FileMode::Write, 64},
      {1, "", FileMode::Read, 64},
      {1, "\\", FileMode::Write, 64},
      {1, "*.TXT", FileMode::Read, 64},
      {1, "SYSTEM", FileMode::Read, 64},
      {1, "system", FileMode::Write, 64},
      {0, "SYSTEM\\there.txt", FileMode::Read, 52},
      {16, "SYSTEM\\there.txt", FileMode::Read, 52},
  };
  for (const auto& c : cases) {
    gFaults.clear();
    EXPECT_FALSE(OpenFile(c.number, std::string(c.name), c.mode)) << c.name;
    EXPECT_EQ(gFaults, std::vector<int>{c.fault}) << c.name;
    EXPECT_FALSE(FileOpen(c.number));
  }
  // A NUL inside the name is a bad name too, not a shorter name.
  gFaults.clear();
  EXPECT_FALSE(OpenFile(1, std::string("SYSTEM\\there.txt\0x", 18), FileMode::Read));
  EXPECT_EQ(gFaults, std::vector<int>{64});

  // Numbers: already open, and use of a number that is not open (or open
  // the other way) are both fault 52.
  ASSERT_TRUE(OpenFile(2, "system\\THERE.TXT", FileMode::Read));
  gFaults.clear();
  EXPECT_FALSE(OpenFile(2, "SYSTEM\\there.txt", FileMode::Read));
  EXPECT_EQ(ReadLine(3), "");
  WriteLine(2, "no");
  EXPECT_EQ(gFaults, (std::vector<int>{52, 52, 52}));
  EXPECT_EQ(ReadLine(2), "x");  // still open and unharmed
  Close(9);                      // closing a closed number is no fault
  EXPECT_EQ(gFaults.size(), 3u);
}

TEST_F(FilesTest, RetryIsBoundedAndCanSucceed) {
  gAction = FaultAction::Retry;
  EXPECT_FALSE(OpenFile(1, "NOSUCH.TXT", FileMode::Read));
  EXPECT_EQ(gFaults, (std::vector<int>{53, 53, 53}));

  // The operator fixed the cause meanwhile: the retry opens the file.
  gFaults.clear();
  static std::string where;
  where = station + "/LATE.TXT";
  gOnFault = [](int) { std::ofstream(where) << "late\n"; };
  EXPECT_TRUE(OpenFile(1, "late.txt", FileMode::Read));
  EXPECT_EQ(gFaults, std::vector<int>{53});
  EXPECT_EQ(ReadLine(1), "late");
}

TEST_F(FilesTest, ReadLineTakesWholeLinesWithEitherEnding) {
  std::string longLine(5000, 'x');
  Put("LINES.TXT", "first\r\nsecond\n\r\n  blanks kept  \r\n" + longLine + "\nlast without end");
  ASSERT_TRUE(OpenFile(4, "LINES.TXT", FileMode::Read));
  const char* want[] = {"first", "second", "", "  blanks kept  "};
  for (const char* w : want) {
    EXPECT_FALSE(AtEnd(4));
    EXPECT_EQ(ReadLine(4), w);
  }
  EXPECT_EQ(ReadLine(4), longLine);
  EXPECT_FALSE(AtEnd(4));
  EXPECT_EQ(ReadLine(4), "last without end");
  EXPECT_TRUE(AtEnd(4));
  EXPECT_TRUE(gFaults.empty());
  EXPECT_EQ(ReadLine(4), "");
  EXPECT_EQ(gFaults, std::vector<int>{62});

  Put("EMPTY.TXT", "");
  ASSERT_TRUE(OpenFile(5, "EMPTY.TXT", FileMode::Read));
  EXPECT_TRUE(AtEnd(5));
}

TEST_F(FilesTest, FieldsFollowInputRules) {
  std::string longText(5000, 'q');
  Put("FIELDS.TXT",
      "\"COM1:\",\"TNC\"\r\n"
      "-1,\"9600\",0\r\n"
      " 1200 , Maximum time period between packets\r\n"
      "\"unbalanced, quote\n"
      "1 2,3\n"
      "\"a\" junk,next\n"
      "plain text , more\n"
      "\n"
      "   \n"
      ",7\n"
      "\"" + longText + "\",5\n"
      "4000N,x\n"
      "\"\",\"\"\n");
  ASSERT_TRUE(OpenFile(1, "fields.txt", FileMode::Read));
  auto T = [] { return ReadTextField(1); };
  auto N = [] { return ReadNumberField(1); };
  EXPECT_EQ(T(), "COM1:");
  EXPECT_EQ(T(), "TNC");
  EXPECT_EQ(N(), -1);
  EXPECT_EQ(T(), "9600");
  EXPECT_EQ(N(), 0);
  EXPECT_EQ(N(), 1200);
  EXPECT_EQ(T(), "Maximum time period between packets");
  EXPECT_EQ(T(), "unbalanced, quote");
  EXPECT_EQ(N(), 1);  // a number ends at a blank
  EXPECT_EQ(N(), 2);
  EXPECT_EQ(N(), 3);
  EXPECT_EQ(T(), "a");  // after the closing quote, on to the next comma
  EXPECT_EQ(T(), "next");
  EXPECT_EQ(T(), "plain text ");
  EXPECT_EQ(T(), "more");
  EXPECT_EQ(T(), "");  // empty and blank lines are passed over
  EXPECT_EQ(N(), 7);
  EXPECT_EQ(T(), longText);
  EXPECT_EQ(N(), 5);
  EXPECT_EQ(N(), 4000);  // "4000N": the number part
  EXPECT_EQ(T(), "x");
  EXPECT_EQ(T(), "");
  EXPECT_EQ(T(), "");
  EXPECT_TRUE(gFaults.empty());
  EXPECT_TRUE(AtEnd(1));
  EXPECT_EQ(T(), "");
  EXPECT_EQ(N(), 0);
  EXPECT_EQ(gFaults, (std::vector<int>{62, 62}));
}

TEST_F(FilesTest, LinesAndFieldsMix) {
  Put("MIX.TXT", "1 2,3\nwhole line\n5,\nafter\n");
  ASSERT_TRUE(OpenFile(1, "MIX.TXT", FileMode::Read));
  EXPECT_EQ(ReadNumberField(1), 1);
  EXPECT_EQ(ReadLine(1), "2,3");  // the rest of a line begun by fields
  EXPECT_EQ(ReadLine(1), "whole line");
  double n = 0;
  std::string t;
  ReadField(1, n);  // as INPUT# into a number, then into a text
  EXPECT_EQ(n, 5);
  ReadField(1, t);
  EXPECT_EQ(t, "after");  // a line used up by fields is done
  EXPECT_TRUE(AtEnd(1));
}

TEST_F(FilesTest, WriteFieldsRoundTrip) {
  ASSERT_TRUE(OpenFile(3, "\\CFIG73.QZV", FileMode::Write));
  WriteFields(3, {"COM1:", "TNC"});
  WriteFields(3, {true, false, 1200.0f, -0.25, 1e7f, 0.5f, 42});
  WriteFields(3, {"say \"hi\"", "two\r\nlines", ""});
  WriteLine(3, " 1200 , Maximum time period between packets");
  Close(3);
  EXPECT_TRUE(gFaults.empty());
  EXPECT_EQ(Slurp(station + "/CFIG73.QZV"),
            "\"COM1:\",\"TNC\"\r\n"
            "-1,0,1200,-.25,1E+07,.5,42\r\n"
            "\"say 'hi'\",\"two  lines\",\"\"\r\n"
            " 1200 , Maximum time period between packets\r\n");

  ASSERT_TRUE(OpenFile(3, "cfig73.qzv", FileMode::Read));
  EXPECT_EQ(ReadTextField(3), "COM1:");
  EXPECT_EQ(ReadTextField(3), "TNC");
  const double numbers[] = {-1, 0, 1200, -0.25, 1e7, 0.5, 42};
  for (double n : numbers) EXPECT_EQ(ReadNumberField(3), n);
  EXPECT_EQ(ReadTextField(3), "say 'hi'");
  EXPECT_EQ(ReadTextField(3), "two  lines");
  EXPECT_EQ(ReadTextField(3), "");
  EXPECT_EQ(ReadNumberField(3), 1200);
  EXPECT_EQ(ReadTextField(3), "Maximum time period between packets");
  EXPECT_TRUE(AtEnd(3));
  EXPECT_TRUE(gFaults.empty());
}

TEST_F(FilesTest, WritesReachTheDiskWholeAtClose) {
  Put("LOGS/BL010203.LOG", "old\r\n");
  ASSERT_TRUE(OpenFile(1, "LOGS\\BL010203.LOG", FileMode::Write));
  WriteLine(1, "new");
  EXPECT_EQ(Slurp(station + "/LOGS/BL010203.LOG"), "old\r\n");  // untouched until Close
  Close(1);
  EXPECT_EQ(Slurp(station + "/LOGS/BL010203.LOG"), "new\r\n");

  ASSERT_TRUE(OpenFile(1, "logs\\bl010203.log", FileMode::Append));
  WriteLine(1, "more");
  Close(1);
  ASSERT_TRUE(OpenFile(1, "LOGS\\FRESH.LOG", FileMode::Append));
  Close(1);
  EXPECT_EQ(Slurp(station + "/LOGS/BL010203.LOG"), "new\r\nmore\r\n");
  EXPECT_TRUE(fs::exists(station + "/LOGS/FRESH.LOG"));
  // No temporaries are left behind.
  int entries = 0;
  for (auto& e : fs::directory_iterator(station + "/LOGS")) ++entries, (void)e;
  EXPECT_EQ(entries, 2);
  EXPECT_TRUE(gFaults.empty());


  // A long-open log goes to disk in pieces; Close adds the rest.
  ASSERT_TRUE(OpenFile(1, "LOGS\\NMEA.LOG", FileMode::Append));
  std::string line(98, 'n');
  for (int i = 0; i < 700; ++i) WriteLine(1, line);
  EXPECT_GE(fs::file_size(station + "/LOGS/NMEA.LOG"), 64u * 1024);
  Close(1);
  EXPECT_EQ(fs::file_size(station + "/LOGS/NMEA.LOG"), 70000u);
  EXPECT_TRUE(gFaults.empty());

  // CloseAll puts every open file on disk.
  ASSERT_TRUE(OpenFile(7, "A.TXT", FileMode::Write));
  ASSERT_TRUE(OpenFile(8, "B.TXT", FileMode::Append));
  WriteLine(7, "a");
  WriteLine(8, "b");
  CloseAll();
  EXPECT_EQ(Slurp(station + "/A.TXT"), "a\r\n");
  EXPECT_EQ(Slurp(station + "/B.TXT"), "b\r\n");
  EXPECT_FALSE(FileOpen(7));
}

TEST_F(FilesTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
  Put("SUB/KEEP.TXT", "keep\r\n");
  ASSERT_TRUE(OpenFile(1, "SUB\\KEEP.TXT", FileMode::Write));
  ASSERT_TRUE(OpenFile(2, "GONE\\NEW.TXT", FileMode::Append) == false);
  fs::create_directory(station + "/GONE");
  ASSERT_TRUE(OpenFile(2, "GONE\\NEW.TXT", FileMode::Write));
  WriteLine(1, "replacement");
  WriteLine(2, "lost");
  fs::remove(station + "/GONE");  // the directory vanished before Close
  gFaults.clear();
  gAction = FaultAction::Retry;
  Close(2);
  EXPECT_EQ(gFaults, (std::vector<int>{57, 57, 57}));
  EXPECT_FALSE(FileOpen(2));
  EXPECT_FALSE(fs::exists(station + "/GONE"));

  // Replacing the file with a directory of the same name makes the rename
  // fail: the directory is left as it was.
  fs::remove(station + "/SUB/KEEP.TXT");
  fs::create_directory(station + "/SUB/KEEP.TXT");
  gFaults.clear();
  gAction = FaultAction::Skip;
  Close(1);
  EXPECT_EQ(gFaults, std::vector<int>{57});
  EXPECT_TRUE(fs::is_directory(station + "/SUB/KEEP.TXT"));
  int entries = 0;
  for (auto& e : fs::directory_iterator(station + "/SUB")) ++entries, (void)e;
  EXPECT_EQ(entries, 1);  // no temporary left
}

TEST_F(FilesTest, MatchFilesUsesDosWildcards) {
  for (const char* n : {"HSTS/TK010203.HST", "HSTS/tk999999.hst", "HSTS/TK1.HST.BAK", "HSTS/README",
                        "HSTS/notes.txt", "HSTS/.hidden", "HSTS/SUBDIR/inner.hst"})
    Put(n, "x");
  using V = std::vector<std::string>;
  EXPECT_EQ(MatchFiles("HSTS\\*.HST"), (V{"TK010203.HST", "tk999999.hst"}));
  EXPECT_EQ(MatchFiles("hsts\\tk??????.hst"), (V{"TK010203.HST", "tk999999.hst"}));
  EXPECT_EQ(MatchFiles("\\HSTS\\*.*"), (V{"notes.txt", "README", "TK010203.HST", "TK1.HST.BAK", "tk999999.hst"}));
  EXPECT_EQ(MatchFiles("HSTS\\"), MatchFiles("HSTS\\*.*"));
  EXPECT_EQ(MatchFiles("HSTS\\*."), (V{"README"}));
  EXPECT_EQ(MatchFiles("HSTS\\*.t?t"), (V{"notes.txt"}));
  EXPECT_EQ(MatchFiles("HSTS\\readme"), (V{"README"}));
  EXPECT_TRUE(MatchFiles("NODIR\\*.*").empty());
  EXPECT_TRUE(MatchFiles("HSTS\\*.XYZ").empty());
  ListFiles("HSTS\\*.XYZ");
  EXPECT_EQ(gFaults, std::vector<int>{53});
}

TEST_F(FilesTest, PrepareStationDirCopiesOnlyWhatIsMissing) {
  std::string tmpl = top + "/template";
  for (const char* n : {"SYSTEM/initTAPR.tnc", "SYSTEM/RESTORE.TNC", "MAPS/USA.MAP", "README/HELP.TXT"}) {
    fs::create_directories(fs::path(tmpl + "/" + n).parent_path());
    std::ofstream(tmpl + "/" + n) << "template " << n;
  }
  fs::create_directories(tmpl + "/BAKS");
  std::ofstream(tmpl + "/BAKS/.keep");
  Put("system/INITTAPR.TNC", "mine");

  std::string error;
  ASSERT_TRUE(PrepareStationDir(station, tmpl, error)) << error;
  EXPECT_EQ(Slurp(station + "/system/INITTAPR.TNC"), "mine");  // never overwritten
  EXPECT_FALSE(fs::exists(station + "/SYSTEM"));                 // matched without regard to case
  EXPECT_EQ(Slurp(station + "/system/RESTORE.TNC"), "template SYSTEM/RESTORE.TNC");
  EXPECT_EQ(Slurp(station + "/MAPS/USA.MAP"), "template MAPS/USA.MAP");
  EXPECT_TRUE(fs::is_directory(station + "/BAKS"));
  EXPECT_FALSE(fs::exists(station + "/BAKS/.keep"));

  // A second run changes nothing.
  std::ofstream(station + "/MAPS/USA.MAP") << "edited";
  ASSERT_TRUE(PrepareStationDir(station, tmpl, error)) << error;
  EXPECT_EQ(Slurp(station + "/MAPS/USA.MAP"), "edited");

  // A fresh nested directory is made with its parents.
  std::string fresh = top + "/a/b/traq";
  ASSERT_TRUE(PrepareStationDir(fresh, tmpl, error)) << error;
  EXPECT_EQ(Slurp(fresh + "/README/HELP.TXT"), "template README/HELP.TXT");
}

TEST_F(FilesTest, PrepareStationDirLeavesNothingHalfMadeOnFailure) {
  std::string error;
  EXPECT_FALSE(PrepareStationDir(top + "/new/traq", top + "/missing-template", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(top + "/new"));

  // A template file that cannot be read (reading /proc/self/mem at offset 0
  // fails) stops the copy after other files were made: all of them go.
  std::string tmpl = top + "/template";
  fs::create_directories(tmpl + "/AAA");
  std::ofstream(tmpl + "/AAA/first.txt") << "1";
  fs::create_symlink("/proc/self/mem", tmpl + "/ZZZ");
  error.clear();
  EXPECT_FALSE(PrepareStationDir(top + "/new/traq", tmpl, error));
  EXPECT_NE(error.find("ZZZ"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(top + "/new"));

  // Into an existing station: only what this call made is removed.
  Put("MINE.TXT", "mine");
  EXPECT_FALSE(PrepareStationDir(station, tmpl, error));
  EXPECT_TRUE(fs::exists(station + "/MINE.TXT"));
  EXPECT_FALSE(fs::exists(station + "/AAA"));

  // A file where the station directory should be.
  Put("plainfile", "x");
  EXPECT_FALSE(PrepareStationDir(station + "/plainfile", tmpl, error));
  EXPECT_EQ(Slurp(station + "/plainfile"), "x");
}

TEST(DefaultStationDir, FollowsXdgThenHome) {
  std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  bool hadXdg = getenv("XDG_DATA_HOME") != nullptr;
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", "/home/op", 1);
  setenv("XDG_DATA_HOME", "/data/op", 1);
  EXPECT_EQ(DefaultStationDir(), "/data/op/traq");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(DefaultStationDir(), "/home/op/.local/share/traq");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultStationDir(), "/home/op/.local/share/traq");
  setenv("HOME", oldHome.c_str(), 1);
  if (hadXdg) setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
}

TEST(Shell, RunsCommandsAndGivesTheirStatus) {
  EXPECT_EQ(Shell("exit 3"), 3);
  EXPECT_EQ(Shell("true"), 0);
  if (!isatty(STDIN_FILENO)) {
    ResetScreen();
    EXPECT_EQ(Shell(""), -1);
    EXPECT_EQ(ScreenRowText(1).substr(0, 13), "No command sh");
  }
  EXPECT_GT(FreeMemory(), 0);
}

// The interactive shell runs in the terminal TRAQ came from and ends on the
// DOS word EXIT, with sh and with bash (which reads no ENV file).
TEST(Shell, InteractiveShellEndsOnExit) {
  char home[] = "/tmp/traq-shell-home-XXXXXX";
  ASSERT_NE(mkdtemp(home), nullptr);
  for (const char* sh : {"/bin/sh", "/bin/bash"}) {
    if (access(sh, X_OK) != 0) continue;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("SHELL", sh, 1);
      setenv("HOME", home, 1);  // no history or rc file of the real user
      unsetenv("ENV");
      ResetScreen();
      int rc = Shell("");
      bool told = ScreenRowText(1).substr(0, 13) == "Command shell";
      _exit(rc == 0 && told ? 0 : 1);
    }
    ASSERT_EQ(write(master, "EXIT\n", 5), 5);
    // Drain the terminal until the child ends; a shell that does not know
    // EXIT keeps running and is killed after the time limit.
    int status = -1;
    bool ended = false;
    // Once the shell has closed the terminal, poll reports the hang-up at
    // once; the child then still needs a moment to end, so wait a little
    // instead of spending the 200 rounds in no time.
    for (int waited = 0; waited < 200 && !ended; ++waited) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buf[512];
        if (read(master, buf, sizeof buf) <= 0) poll(nullptr, 0, 50);
      }
      ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    close(master);
    EXPECT_TRUE(ended) << sh << " did not end on EXIT";
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << sh;
  }
  fs::remove_all(home);
}

}  // namespace

// A save cut short leaves its hidden temporary; the next start removes those
// of TRAQ's own saves only, in the station directory and the ones in it.
TEST_F(FilesTest, StaleTemporariesOfOwnSavesAreRemovedAtStart) {
  fs::create_directory(fs::path(station) / "BAKS");
  auto make = [&](const std::string& rel) { std::ofstream(fs::path(station) / rel) << "x"; };
  make("BAKS/.BACKUP.BK.traq-a1B2c3");  // ours: removed
  make(".CFIG73.traq-ZZZZZZ");          // ours, top level: removed
  make("BAKS/BACKUP.BK");               // the saved file itself: kept
  make("BAKS/.BACKUP.BK.a1B2c3");       // no marker: not ours, kept
  make(".traq-abcdef");                 // no file name before the marker: kept
  make("BAKS/.notes.traq-toolong1");    // not six characters after it: kept
  make(".profile");
  EXPECT_EQ(RemoveStaleTemporaries(station), 2);
  EXPECT_FALSE(fs::exists(fs::path(station) / "BAKS/.BACKUP.BK.traq-a1B2c3"));
  EXPECT_FALSE(fs::exists(fs::path(station) / ".CFIG73.traq-ZZZZZZ"));
  for (const char* kept : {"BAKS/BACKUP.BK", "BAKS/.BACKUP.BK.a1B2c3", ".traq-abcdef",
                           "BAKS/.notes.traq-toolong1", ".profile"})
    EXPECT_TRUE(fs::exists(fs::path(station) / kept)) << kept;
  // A save leaves none of its own behind, and names why one failed.
  ASSERT_TRUE(OpenFile(1, "BAKS\\NEW.BK", FileMode::Write));
  WriteLine(1, "line");
  Close(1);
  EXPECT_EQ(RemoveStaleTemporaries(station), 0);
  EXPECT_FALSE(OpenFile(1, "NOSUCH\\NEW.BK", FileMode::Write));
  EXPECT_EQ(LastFileFailure(), "no such directory");
}

namespace {

int EntriesIn(const std::string& dir) {
  int n = 0;
  for (auto& e : fs::directory_iterator(dir)) ++n, (void)e;
  return n;
}

// Saves closed in the background reach the disk as Close puts them there:
// whole, in order, the newest of a file winning, no temporaries left; a
// reader of the file waits for them.
TEST_F(FilesTest, BackgroundSavesLookLikeClose) {
  fs::create_directory(station + "/HSTS");
  for (int round = 1; round <= 50; ++round) {
    ASSERT_TRUE(OpenFile(8, "HSTS\\TK1.HST", FileMode::Write));
    for (int k = 0; k < round; ++k) WriteLine(8, "point " + std::to_string(round));
    CloseInBackground(8);
    ASSERT_TRUE(OpenFile(9, "HSTS\\BL1.LOG", FileMode::Append));
    WriteLine(9, std::to_string(round));
    CloseInBackground(9);
  }
  // Reading through the files layer waits for the last save.
  ASSERT_TRUE(OpenFile(1, "HSTS\\TK1.HST", FileMode::Read));
  int lines = 0;
  while (!AtEnd(1)) {
    EXPECT_EQ(ReadLine(1), "point 50");
    ++lines;
  }
  Close(1);
  EXPECT_EQ(lines, 50);
  FinishSaves();
  std::string want;
  for (int round = 1; round <= 50; ++round) want += std::to_string(round) + "\r\n";
  EXPECT_EQ(Slurp(station + "/HSTS/BL1.LOG"), want);
  EXPECT_EQ(EntriesIn(station + "/HSTS"), 2);
  EXPECT_TRUE(gFaults.empty());

  // A foreground save of the same file comes after the background ones.
  ASSERT_TRUE(OpenFile(8, "HSTS\\TK1.HST", FileMode::Write));
  WriteLine(8, "background");
  CloseInBackground(8);
  ASSERT_TRUE(OpenFile(8, "HSTS\\TK1.HST", FileMode::Write));
  WriteLine(8, "foreground");
  Close(8);
  EXPECT_EQ(Slurp(station + "/HSTS/TK1.HST"), "foreground\r\n");
}

// A background save that fails is made again in the foreground, which
// reports its fault as Close does; the old file stays as it was.
TEST_F(FilesTest, AFailedBackgroundSaveIsReportedWhenSettled) {
  fs::create_directory(station + "/GONE");
  ASSERT_TRUE(OpenFile(8, "GONE\\TK1.HST", FileMode::Write));
  WriteLine(8, "lost");
  fs::remove(station + "/GONE");  // the directory vanished before the save
  CloseInBackground(8);
  EXPECT_TRUE(gFaults.empty());  // nothing is reported from the writer
  FinishSaves();
  EXPECT_EQ(gFaults, std::vector<int>{57});
  gFaults.clear();
  SettleSaves();  // reported once only
  EXPECT_TRUE(gFaults.empty());

  // Fixed before the retry: the save is made then.
  Put("SUB/TK2.HST", "old\r\n");
  ASSERT_TRUE(OpenFile(8, "SUB\\TK2.HST", FileMode::Write));
  WriteLine(8, "new");
  fs::remove_all(station + "/SUB");
  CloseInBackground(8);
  gAction = FaultAction::Retry;
  gOnFault = [](int) { fs::create_directory(fs::path(StationDir()) / "SUB"); };
  FinishSaves();
  EXPECT_EQ(gFaults, std::vector<int>{57});
  EXPECT_EQ(Slurp(station + "/SUB/TK2.HST"), "new\r\n");
}

}  // namespace
