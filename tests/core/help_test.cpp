// The help viewers: the file viewer's names, pages and ends, the file menu,
// the help and new-user screens, the on-screen command list, the command
// shell's return, and the shipped summary checked against the key dispatch.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "config_fixture.h"
#include "core/help.h"
#include "core/recover_handler.h"
#include "core/vars.h"
#include "core/unbuilt.h"
#include "stations/commands.h"
#include "platform/files.h"

namespace {

struct HelpTest : ConfigTest {
  void SetUp() override {
    ConfigTest::SetUp();
    std::filesystem::create_directories(dir / "SYSTEM");
    std::filesystem::create_directories(dir / "README");
  }
  // A text file of `count` lines "NAME line N".
  void WriteLines(const std::string& name, int count) const {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "text line " + std::to_string(i) + "\r\n";
    WriteFile(name, text);
  }
  // The first word pair of each text row 1..rows ("text line 7" -> 7; 0 for other rows).
  static std::vector<int> LineNumbers(int rows = 24) {
    std::vector<int> out;
    for (int r = 1; r <= rows; ++r) {
      std::string row = RTrim(ScreenRowText(r));
      out.push_back(row.rfind("text line ", 0) == 0 ? std::stoi(row.substr(10)) : 0);
    }
    return out;
  }
  static std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
  }
  static std::vector<int> Shown() {
    std::vector<int> out;
    for (int n : LineNumbers())
      if (n) out.push_back(n);
    return out;
  }
};

TEST_F(HelpTest, FileNamesAreCompletedByMode) {
  struct {
    const char* name;
    int mode;
    const char* opened;  // the completed name, as the viewer reports it
  } cases[] = {
      {"README", 1, "README\\README.TXT"},
      {"UNPROTO.sys", 0, "SYSTEM\\UNPROTO.sys"},
      {"AB.CDEFG", 1, "README\\AB.CDEFG.TXT"},  // the point is not in the last five
      {"X.Y", 1, "README\\X.Y"},
      {"\\README\\NOTES", 99, "\\README\\NOTES.TXT"},
  };
  for (auto& c : cases) {
    ClearPage();
    recover.fileName = c.name;
    EXPECT_FALSE(ShowTextFile(c.mode)) << c.name;
    EXPECT_EQ(recover.fileName, c.opened);
    EXPECT_EQ(RowFrom(1, 52), std::string(c.opened) + "-NotFound");
    EXPECT_EQ(help.viewerEnd, "missing");
  }
  WriteLines("README/NOTES.TXT", 3);
  recover.fileName = "\\README\\NOTES";
  EXPECT_TRUE(ShowTextFile(99));
  EXPECT_EQ(Shown(), Range(1, 3));
}

TEST_F(HelpTest, AMissingFileLeavesTheScreenAlone) {
  Locate(5, 1);
  Print("the map stays");
  recover.fileName = "GONE.sys";
  EXPECT_FALSE(ShowTextFile(0));
  EXPECT_EQ(RowFrom(5, 1), "the map stays");
  EXPECT_EQ(RowFrom(1, 52), "SYSTEM\\GONE.sys-NotFound");
  EXPECT_EQ(recover.lastError, kFaultFileNotFound);
}

TEST_F(HelpTest, AShortFileIsShownWholeAndTheViewerReturnsAtOnce) {
  WriteLines("SYSTEM/SHORT.sys", 5);
  recover.fileName = "SHORT.sys";
  EXPECT_TRUE(ShowTextFile(0));
  EXPECT_EQ(Shown(), Range(1, 5));
  EXPECT_EQ(help.viewerEnd, "end");
  EXPECT_TRUE(strict.menuRows.empty());  // it never waited for a key
  EXPECT_EQ(RowFrom(25, 1), "");         // the key line is gone again
  EXPECT_EQ(recover.diagText, "Last line read:text line 5");
}

// The viewer with the lines on the screen taken at every wait for a key.
struct PagingTest : HelpTest {
  struct Recorder : StrictBackend {
    std::vector<std::vector<int>> pages;
    void WaitForKey(double s) override {
      pages.push_back(Shown());
      StrictBackend::WaitForKey(s);
    }
  } recorder;
  void SetUp() override {
    HelpTest::SetUp();
    recorder.SetLocal(2026, 3, 10, 12, 0, 0);
    SetBackend(&recorder);
  }
};

TEST_F(PagingTest, EachKeyShowsTheLinesItPromises) {
  WriteLines("README/LONG.TXT", 60);
  const std::string down = ExtKey(kKeyDown), pgdn = ExtKey(kKeyPgDn), pgup = ExtKey(kKeyPgUp);
  struct Step {
    std::string key;
    std::vector<int> after;  // the file lines on the screen at the next wait
  } steps[] = {
      {down, Range(1, 24)},  {down, Range(2, 25)},  {pgdn, Range(25, 48)},
      {pgup, Range(1, 24)},  {pgup, Range(1, 24)},  // back only one page
      {"x", Range(1, 24)},   // other keys change nothing
      {" ", Range(25, 48)},  // forward first returns to the last page read
      {"\r", Range(37, 60)},
  };
  for (auto& s : steps) recorder.keysAhead.push_back(s.key);
  recover.fileName = "LONG";
  EXPECT_TRUE(ShowTextFile(1));
  ASSERT_EQ(recorder.pages.size(), std::size(steps));  // Enter reached the end: no more waits
  EXPECT_EQ(recorder.pages[0], Range(1, 23));
  for (size_t i = 1; i < std::size(steps); ++i)
    EXPECT_EQ(recorder.pages[i], steps[i - 1].after) << "after step " << i - 1;
  EXPECT_EQ(Shown(), Range(37, 60));
  EXPECT_EQ(help.viewerEnd, "end");
  EXPECT_EQ(help.viewerLinesRead, 60);
}

TEST_F(PagingTest, QuitAndTheIdleLimitEndTheViewer) {
  WriteLines("README/LONG.TXT", 60);
  recorder.keysAhead = {ExtKey(kKeyPgDn), "q"};
  recover.fileName = "LONG";
  double start = Seconds();
  ShowTextFile(1);
  EXPECT_EQ(help.viewerEnd, "quit");
  EXPECT_EQ(help.viewerLinesRead, 46);
  EXPECT_LT(Seconds() - start, 1);

  // No key at all: the viewer gives up 75 s after it opened.
  recorder.keysAhead.clear();
  recorder.idleWaits = -1000;
  recover.fileName = "LONG";
  start = Seconds();
  ShowTextFile(1);
  EXPECT_EQ(help.viewerEnd, "timeout");
  EXPECT_NEAR(Seconds() - start, 75, 1);
  EXPECT_EQ(help.viewerLinesRead, 23);
}

TEST_F(HelpTest, LinesWiderThanTheScreenWrapAndTabsExpand) {
  WriteFile("README/WIDE.TXT", std::string(100, 'x') + "\r\na\tb\r\n");
  recover.fileName = "WIDE";
  ShowTextFile(1);
  EXPECT_EQ(ScreenRowText(1), std::string(80, 'x'));
  EXPECT_EQ(RowFrom(2, 1), std::string(20, 'x'));
  EXPECT_EQ(RowFrom(3, 1), "a       b");

  // No text at all: a line longer than the page fills the page once, and
  // the rest of the file still follows.
  WriteFile("README/BIN.TXT", std::string(100000, '\x01') + "\r\n" + std::string(3, '\0') + "\r\nend\r\n");
  recover.fileName = "BIN";
  ShowTextFile(1);
  EXPECT_EQ(help.viewerEnd, "end");
  EXPECT_EQ(help.viewerLinesRead, 3);
  EXPECT_EQ(RowFrom(24, 1), "end");
  EXPECT_EQ(ScreenRowText(1), std::string(80, '\x01'));

  // An empty file shows nothing but its name.
  WriteFile("README/EMPTY.TXT", "");
  recover.fileName = "EMPTY";
  EXPECT_TRUE(ShowTextFile(1));
  EXPECT_EQ(help.viewerLinesRead, 0);
  EXPECT_EQ(RowFrom(1, 1), "Loading README\\EMPTY.TXT...");
}

TEST_F(HelpTest, FileMenuOpensByTheNameTyped) {
  WriteFile("README/TNC.TXT", "under readme\r\n");
  WriteFile("OWN.TXT", "at the top\r\n");
  struct {
    const char* typed;
    const char* firstRow;  // "" when nothing was opened
  } cases[] = {
      {"tnc", "under readme"},
      {"\\own", "at the top"},
      {"end", ""},
      {"", ""},
  };
  for (auto& c : cases) {
    strict.inputRows.clear();
    AnswerLine(c.typed);
    TextFileMenu();
    if (*c.firstRow) {
      EXPECT_EQ(RowFrom(1, 1), c.firstRow) << c.typed;
    } else {
      EXPECT_EQ(RowFrom(1, 1),
                "The following TXT files are available in the TRAQ\\README directory.  You may")
          << c.typed;
      EXPECT_EQ(RowFrom(6, 1), "TNC.TXT");
    }
    EXPECT_EQ(strict.inputRows.front().substr(0, 24), " Enter filename (or END)");
  }
}

TEST_F(HelpTest, HelpScreenFollowsGpsAndDxMode) {
  struct {
    bool gps, spm, dx;
    const char* row6;
    const char* row4;
  } cases[] = {
      {false, false, false, " D - Digi's used     N - Next WX stn", " A - ALL BCNS        G - Goto TRACK"},
      {true, false, false, " D - Digi's used     N - Next WX stn       F6  - Speed=0 for mobile",
       " A - ALL BCNS        G - Goto TRACK"},
      {false, true, true, " D - DX Message List N - Next WX stn       F6  - Speed=0 for mobile",
       " A - ALL DX spots    G - Goto TRACK"},
  };
  for (auto& c : cases) {
    cfg.gpsOn = c.gps;
    cfg.spmMode = c.spm;
    cfg.dxMode = c.dx;
    HelpScreen();
    EXPECT_EQ(keys.screenMode, "HELP");
    EXPECT_EQ(RowFrom(1, 1), "   HELP vr 7.3a                                     Memory: 79 stns free");
    EXPECT_EQ(RowFrom(6, 1), c.row6);
    EXPECT_EQ(RowFrom(4, 1).substr(0, 35), c.row4);
    EXPECT_EQ(RowFrom(23, 1), " ENTER or (+/-)  - Hook/Unhook (select) station. (+/- cycle through all objects)");
    EXPECT_EQ(Mid(RowFrom(16, 1), 44, 21), c.dx ? "alt-F Filter DX spots" : "");
  }
}

TEST_F(HelpTest, NewUserHelpFramesItsFileAndWaitsForAKey) {
  WriteFile("SYSTEM/HELPNEW.sys", "\r\n\r\n\r\n Welcome\r\n");
  Answer({"x"});
  NewUserHelp();
  EXPECT_EQ(keys.screenMode, "HELPNEW");
  EXPECT_EQ(RowFrom(2, 1), "   SIMPLIFIED HELP FOR NEW USERS");
  EXPECT_EQ(RowFrom(4, 1), " Welcome");
  ASSERT_EQ(strict.menuRows.size(), 1u);
  EXPECT_EQ(RowFrom(25, 1), " Hit any key to continue...");
  EXPECT_FALSE(KeyWaiting());

  // Without its file nothing is framed and nothing waits.
  std::filesystem::remove(dir / "SYSTEM" / "HELPNEW.sys");
  strict.menuRows.clear();
  keys.screenMode = "MAP";
  NewUserHelp();
  EXPECT_EQ(keys.screenMode, "MAP");
  EXPECT_TRUE(strict.menuRows.empty());
}

TEST_F(HelpTest, OnScreenListWindowsWrapBothWays) {
  struct {
    int index;     // onScreenHelp on the way in
    int shown;     // the first entry shown
    const char* row1;
    const char* row3;
  } cases[] = {
      {1, 1, " ON SCREEN HELP ", " arrows to see  "},
      {4, 4, " A ALL BCNS/DX  ", " C CONTROLS     "},
      {-2, 31, "TAB shows setup ", " F9 map all stn "},  // Up from the first window
      {34, 1, " ON SCREEN HELP ", " arrows to see  "},  // Down from the last
      {28, 28, " @B Alter BText ", " @T TELEMETRY   "},
  };
  for (auto& c : cases) {
    int index = c.index;
    view.readoutPending = true;  // a cursor move's readout still due
    OnScreenWindow(index);
    EXPECT_FALSE(view.readoutPending);  // it would cover the list
    EXPECT_EQ(index, c.shown) << c.index;
    EXPECT_EQ(Mid(ScreenRowText(1), 1, 16), c.row1) << c.index;
    EXPECT_EQ(Mid(ScreenRowText(3), 1, 16), c.row3) << c.index;
    EXPECT_EQ(Point(123, 10), 12);  // the frame of the cursor readout's place
  }
}

TEST_F(HelpTest, UpAndDownScrollTheListOnTheMapAndOtherKeysCloseIt) {
  keys.screenMode = "MAP";
  keys.onScreenHelp = 1;
  float lat = view.cursorLat;
  HandleKey(ExtKey(kKeyUp));
  EXPECT_EQ(keys.onScreenHelp, 31);
  EXPECT_EQ(Mid(ScreenRowText(2), 1, 16), " F1 Help menu   ");
  HandleKey(ExtKey(kKeyDown));
  HandleKey(ExtKey(kKeyDown));
  EXPECT_EQ(keys.onScreenHelp, 4);
  EXPECT_EQ(Mid(ScreenRowText(1), 1, 16), " A ALL BCNS/DX  ");
  EXPECT_EQ(view.cursorLat, lat);  // the arrows moved the list, not the cursor
  HandleKey("x");
  EXPECT_EQ(keys.onScreenHelp, 0);
  HandleKey(ExtKey(kKeyUp));
  EXPECT_NE(view.cursorLat, lat);
}

TEST_F(HelpTest, CommandShellRebuildsTheDisplayWith25Rows) {
  struct {
    const char* kind;
    bool mono;
    ScreenMode mode;
    int height;
  } cases[] = {
      {"VGA", false, ScreenMode::Main, 350},
      {"EGA", false, ScreenMode::Reduced, 200},
      {"CGA", true, ScreenMode::Mono, 200},
  };
  for (auto& c : cases) {
    display.displayKind = c.kind;
    display.bottomRow = display.screenRows = 43;
    display.rowHeight = 8;
    display.vscale = c.height == 350 ? 1 : 0.5714286f;
    keys.screenMode = "MAP";
    std::vector<std::string> commands;
    seams.shell = [&](std::string_view command) {
      commands.emplace_back(command);
      return 0;
    };
    CommandShell(c.mono);
    // Only the operator's own interactive shell runs.
    EXPECT_EQ(commands, std::vector<std::string>{""});
    EXPECT_EQ(screen.mode, c.mode) << c.kind;
    EXPECT_EQ(display.bottomRow, 25);
    EXPECT_EQ(screen.textRows, 25);
    EXPECT_FLOAT_EQ(display.rowHeight, 14 * display.vscale);
    EXPECT_EQ(keys.screenMode, "OTHR");
    if (c.mode == ScreenMode::Main) EXPECT_EQ(screen.palette[6], 6);
    // The row layout's notice: the display is back and waits for a command.
    EXPECT_EQ(RTrim(Mid(ScreenRowText(15), 10)), "LOW res 25 line mode.  Hit any TRAQ command to continue...");
    EXPECT_TRUE(strict.menuRows.empty());  // a shell that ran needs no key afterwards
  }

  // No shell could run: its reason stays until a key.
  seams.shell = [](std::string_view) {
    PrintLine("No command shell: TRAQ was not started from a terminal.");
    return -1;
  };
  Answer({"x"});
  CommandShell(false);
  ASSERT_EQ(strict.menuRows.size(), 1u);
  EXPECT_FALSE(KeyWaiting());
}

// ---------------------------------------------------------------------------
// The summary shipped in SYSTEM\SUMMARY.sys, against the program.

// A key of the summary as a key text, or empty when the word is no key.
std::string KeyText(const std::string& word) {
  static const std::map<std::string, std::string> named = {
      {"Space", " "},           {"Enter", "\r"},          {"Esc", "\x1b"},
      {"Tab", "\t"},            {"Ins", ExtKey(kKeyIns)}, {"Home", ExtKey(kKeyHome)},
      {"End", ExtKey(kKeyEnd)}, {"PgUp", ExtKey(kKeyPgUp)}, {"PgDn", ExtKey(kKeyPgDn)},
      {"Ctrl-PgUp", ExtKey(kKeyCtrlPgUp)}, {"Ctrl-PgDn", ExtKey(kKeyCtrlPgDn)},
      {"Up", ExtKey(kKeyUp)},   {"Down", ExtKey(kKeyDown)}, {"Left", ExtKey(kKeyLeft)},
      {"Right", ExtKey(kKeyRight)}, {"Ctrl-N", "\x0e"},
  };
  if (word.size() == 1) return word;
  if (auto it = named.find(word); it != named.end()) return it->second;
  // Alt with a letter: "@S", as the on-screen list writes it.
  if (word.size() == 2 && word[0] == '@' && std::isupper(static_cast<unsigned char>(word[1])))
    return ExtKey(AltScan(word[1]));
  if ((word.size() == 2 || word.size() == 3) && word[0] == 'F' && std::isdigit(static_cast<unsigned char>(word[1]))) {
    int n = std::stoi(word.substr(1));
    if (n >= 1 && n <= 10) return ExtKey(static_cast<unsigned char>(kKeyF1 + n - 1));
  }
  return {};
}

struct MenuEntry {
  std::string opener;  // "M>P"
  std::string name;    // "PLOTS"; empty for a menu reached through another
  std::vector<std::string> words;
};

// The keys that open a menu, joined by ">" ("M>P", "@S>C", "P>Enter").
bool IsOpener(const std::string& text) {
  return !text.empty() && !KeyText(text.substr(0, text.find('>'))).empty();
}

struct Summary {
  std::vector<std::string> keys;  // the key words named outside menus
  std::vector<MenuEntry> menus;
  std::vector<std::string> lines;
};

// Each line: key words with their descriptions, then menus, each as
// OPENER NAME: WORD ... or, for a menu reached through another, OPENER:
// WORD ... (the opener the keys that open it, joined by ">").
Summary ReadSummary() {
  Summary s;
  std::ifstream in(std::filesystem::path(TRAQ_DATA_DIR) / "SYSTEM" / "SUMMARY.sys");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    s.lines.push_back(line);
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    // Where each menu begins: its opener's token.
    auto menuAt = [&](size_t i) {
      if (tokens[i].back() == ':') return IsOpener(tokens[i].substr(0, tokens[i].size() - 1));
      return i + 1 < tokens.size() && tokens[i + 1].back() == ':' && IsOpener(tokens[i]);
    };
    size_t firstMenu = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (!menuAt(i)) continue;
      firstMenu = std::min(firstMenu, i);
      MenuEntry m;
      if (tokens[i].back() == ':') {
        m.opener = tokens[i].substr(0, tokens[i].size() - 1);
      } else {
        m.opener = tokens[i];
        m.name = tokens[++i];
        m.name.pop_back();
      }
      for (size_t j = i + 1; j < tokens.size() && !menuAt(j); ++j) m.words.push_back(tokens[j]);
      s.menus.push_back(m);
    }
    for (size_t i = 0; i < firstMenu; ++i)
      if (!KeyText(tokens[i]).empty()) s.keys.push_back(tokens[i]);
  }
  return s;
}

// The letter a word of a menu stands for: its first capital or digit ("bUlletin" U).
char Letter(const std::string& word) {
  for (char c : word)
    if (std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '#')
      return c;
  return 0;
}

// Everything a key may change that an operator or a later step sees.
struct Snapshot {
  std::map<std::string, std::string> vars;
  std::vector<std::string> rows, menus, unbuilt;
  size_t pixelHash = 0, tones = 0;
  long sent1 = 0, sent2 = 0;
  bool exited = false;
};

std::vector<std::string> Differences(const Snapshot& a, const Snapshot& b) {
  // Values every key changes, whatever it does.
  static const std::set<std::string> ignored = {"lastKeyTime"};
  std::vector<std::string> out;
  for (auto& [name, value] : a.vars)
    if (!ignored.count(name) && b.vars.at(name) != value) out.push_back(name);
  if (a.rows != b.rows) out.push_back("screen text");
  if (a.pixelHash != b.pixelHash) out.push_back("screen pixels");
  if (a.menus != b.menus) out.push_back("prompts");
  if (a.unbuilt != b.unbuilt) out.push_back("unbuilt");
  if (a.tones != b.tones) out.push_back("tones");
  if (a.sent1 != b.sent1 || a.sent2 != b.sent2) out.push_back("port bytes");
  if (a.exited != b.exited) out.push_back("exit");
  return out;
}

struct Place {
  std::string screenMode;
  int hooked = -1;
  bool flipped = false;
};

struct SummaryTest : HelpTest {
  // The station every key is tried on: a map with stations, a hooked one
  // (or none), saved views for the digit keys, a TNC port and bulletins.
  void Station(const Place& place) {
    CloseAll();
    StartTestPlatform(strict);
    InstallRecoveryHandler();
    strict.keysAhead.clear();
    strict.menuRows.clear();
    strict.inputRows.clear();
    strict.idleWaits = 0;
    SetStationDir(dir.string());
    RegisterAllVars();
    InitSettings("");
    OpenTncPort();
    cfg.tncOn = true;
    cfg.autoXmt = true;
    tables.positCount = 2;
    tables.positTable[0].Assign("N0CALL    101200 !101200/3854.20N/07702.10W-Home");
    tables.positTable[1].Assign("W1AW      101200 !******/3855.00N/07703.00W>Mobile");
    tables.positTable[2].Assign("FLOOD     101200 +101155z3900.01N/07700.01W/Water");
    tables.latestCount = 1;
    tables.latestTable[0].Assign("N0CALL    101200 @101200/TRAQ on line");
    tables.latestTable[1].Assign("W1AW      101200 Mobile today");
    tables.bulletinCount = 1;
    tables.bulletinTable[1].Assign("K1ABC BLN1 Net tonight");
    view.viewLat = 38.9f;
    view.viewLon = 77.03f;
    view.range = 32;
    for (int d = 0; d < 4; ++d) view.savedViews[d] = SavedView{39.0f + d, 77.0f, 64};
    view.listView = SavedView{40, 78, 128};
    display.screenRows = 43;
    nmea.lastGpsTime = Seconds() - 1;
    if (place.flipped) {
      // The switches the other way round, so that a letter that sets one
      // way or only works in a mode shows itself in one of the two.
      cfg.hfBand = true;
      cfg.cwOn = true;
      cfg.dxMode = true;
      cfg.spmMode = true;
      cfg.dfspMode = true;
      tables.alarmIndex = 1;        // an alarm raised by W1AW
      tables.alarmRaised = true;
      SetVar("rainSlotLast", "2");  // a rain history running
    }
    keys.screenMode = place.screenMode;
    if (place.screenMode == "MAP") RedrawMap();
    else if (place.screenMode == "BLTNS") BulletinScreen();
    TimerArea();  // as the periodic step has it on the screen
    // The list marker on a station (the first line is the own station's),
    // in the flipped place on the object.
    commands.selectionRow = ((place.flipped ? 2 : 1) + 6 - 0.5f) * display.rowHeight;
    view.cursorLat = 38.9167f;  // on W1AW
    view.cursorLon = 77.05f;
    tables.hookedIndex = place.hooked;
    strict.tones.clear();
    ResetUnbuilt();
    TakeSent(1);
    TakeSent(2);
  }

  Snapshot Take(bool exited) {
    Snapshot s;
    for (const std::string& name : VarNames()) GetVar(name, s.vars[name]);
    for (int r = 1; r <= kMaxTextRows; ++r) s.rows.push_back(ScreenRowText(r));
    std::string pixels(screen.pages[screen.showPage].begin(), screen.pages[screen.showPage].end());
    s.pixelHash = std::hash<std::string>{}(pixels);
    s.menus = strict.menuRows;
    s.unbuilt = UnbuiltReached();
    s.tones = strict.tones.size();
    s.sent1 = static_cast<long>(TakeSent(1).size());
    s.sent2 = static_cast<long>(TakeSent(2).size());
    s.exited = exited;
    return s;
  }

  // Presses the keys on the station: each key of `pressed` in turn, the
  // last one with the answers after it (each further prompt gets Enter),
  // and takes what followed.
  Snapshot Run(const Place& place, const std::vector<std::string>& pressed,
               const std::vector<std::string>& answers = {}) {
    Station(place);
    bool exited = false;
    try {
      for (size_t i = 0; i < pressed.size(); ++i) {
        if (i + 1 == pressed.size()) {
          for (const std::string& a : answers) strict.keysAhead.push_back(a);
          for (int k = 0; k < 12; ++k) strict.keysAhead.push_back("\r");
        }
        HandleKey(pressed[i]);
      }
    } catch (const ProgramExit&) {
      exited = true;
    } catch (const std::runtime_error&) {
      exited = true;  // more prompts than answers: it did something
    }
    strict.keysAhead.clear();
    ResetKeyboard();
    return Take(exited);
  }

  // The keys and menu answers that open a menu: "alt-S>G" is Alt-S, then G
  // as the answer of its menu; "P>Enter" the keys P and Enter.
  static void Opener(const std::string& opener, std::vector<std::string>& pressed,
                     std::vector<std::string>& answers) {
    size_t at = 0;
    while (at <= opener.size()) {
      size_t end = opener.find('>', at);
      if (end == std::string::npos) end = opener.size();
      std::string part = opener.substr(at, end - at);
      if (pressed.empty() || part.size() > 1) {
        pressed.push_back(KeyText(part));
        answers.clear();
      } else {
        answers.push_back(part);
      }
      at = end + 1;
    }
  }
};

TEST_F(SummaryTest, TheSummaryFitsOneScreenOfTheViewer) {
  Summary s = ReadSummary();
  ASSERT_FALSE(s.lines.empty());
  EXPECT_LE(s.lines.size(), static_cast<size_t>(kViewerPage));  // shown whole, no key needed
  for (auto& line : s.lines) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_GT(s.keys.size(), 40u);
  EXPECT_GT(s.menus.size(), 15u);
}

TEST_F(SummaryTest, EveryKeyTheSummaryNamesDoesSomething) {
  Summary s = ReadSummary();
  const Place places[] = {{"MAP"}, {"MAP", 1}, {"BLTNS"}};
  // A key no command has is the measure of "nothing happened": "~", and
  // "Z", which has no command either.
  std::vector<Snapshot> idle;
  for (auto& p : places) idle.push_back(Run(p, {"~"}));
  for (size_t i = 0; i < std::size(places); ++i)
    EXPECT_EQ(Differences(idle[i], Run(places[i], {"Z"})), std::vector<std::string>{})
        << places[i].screenMode;
  for (const std::string& key : s.keys) {
    bool acted = false;
    for (size_t i = 0; i < std::size(places) && !acted; ++i)
      acted = !Differences(idle[i], Run(places[i], {KeyText(key)})).empty();
    EXPECT_TRUE(acted) << "the summary names " << key << ", which does nothing";
  }
}

TEST_F(SummaryTest, EveryMenuLetterTheSummaryListsIsReachable) {
  Summary s = ReadSummary();
  const Place places[] = {{"MAP"}, {"MAP", -1, true}};
  for (const MenuEntry& menu : s.menus) {
    std::vector<std::string> pressed, open;
    Opener(menu.opener, pressed, open);
    ASSERT_FALSE(pressed[0].empty()) << menu.opener;
    // The menu that opens carries the name, and each letter is one of its own.
    std::vector<std::string> answers = open;
    answers.push_back("~");
    std::vector<Snapshot> idle;
    for (auto& p : places) idle.push_back(Run(p, pressed, answers));
    // The prompt of the menu opened: the one that names it, or the one
    // the letter after the opener answers.
    std::vector<std::string> shown;
    for (auto& row : idle[0].menus)
      if (!row.empty() && (shown.empty() || shown.back() != row)) shown.push_back(row);
    std::string prompt;
    if (menu.name.empty()) {
      if (shown.size() > open.size()) prompt = shown[open.size()];
    } else {
      for (auto& row : shown)
        if (Upper(row).find(Upper(menu.name)) != std::string::npos) prompt = row;
    }
    ASSERT_FALSE(prompt.empty()) << menu.opener << " opens no " << menu.name << " menu";
    // The letters the prompt offers (a prompt without a colon names itself
    // in its first word); the summary lists every one.
    std::set<char> offered, listed;
    size_t colon = prompt.find(':');
    std::istringstream words(colon == std::string::npos ? prompt : prompt.substr(colon + 1));
    if (colon == std::string::npos) words >> prompt;
    for (std::string w; words >> w;)
      if (Letter(w)) offered.insert(Letter(w));
    for (const std::string& word : menu.words) listed.insert(Letter(word));
    for (char c : offered) {
      if (listed.count(c)) continue;
      // A letter left out must be one the menu takes as any other letter.
      answers = open;
      answers.push_back(std::string(1, c));
      for (size_t i = 0; i < std::size(places); ++i)
        EXPECT_EQ(Differences(idle[i], Run(places[i], pressed, answers)), std::vector<std::string>{})
            << menu.name << " leaves out " << c;
    }
    for (const std::string& word : menu.words) {
      char letter = Letter(word);
      EXPECT_TRUE(offered.count(letter)) << menu.name << " " << word << ": not in " << prompt;
      answers = open;
      answers.push_back(std::string(1, letter));
      bool acted = false;
      for (size_t i = 0; i < std::size(places) && !acted; ++i)
        acted = !Differences(idle[i], Run(places[i], pressed, answers)).empty();
      EXPECT_TRUE(acted) << menu.name << " " << word << " does nothing";
    }
  }
}

}  // namespace
