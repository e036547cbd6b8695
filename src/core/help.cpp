// Help and text-file viewers, the title screen and the command-shell escape.
#include "core/help.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/display.h"
#include "core/keys.h"
#include "core/loop_state.h"
#include "core/recover.h"
#include "core/screen_modes.h"
#include "core/seams.h"
#include "core/settings.h"
#include "core/status.h"
#include "core/vars.h"
#include "maps/view.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"

HelpState help;

namespace {

constexpr std::string_view kViewerBar =
    " F1(HELP)-FILES:   Use Down arrow key and PgDN to scroll.  Q to QUIT.          ";

// Keeps the colours of whoever called, for screens that print in their own.
struct ColourGuard {
  int fg = screen.fg, bg = screen.bg;
  ~ColourGuard() { Colour(fg, bg); }
};

// One file line as the screen rows it fills: tabs to the next multiple of
// eight, longer lines wrapped at 80 columns. A line that would fill more
// than a whole window (a file that is no text) shows its first window.
std::vector<std::string> DisplayRows(std::string_view line, int maxRows) {
  std::string expanded;
  for (char c : line) {
    if (c == '\t') expanded.append(8 - expanded.size() % 8, ' ');
    else expanded.push_back(c);
    if (static_cast<int>(expanded.size()) >= maxRows * kTextCols) break;
  }
  std::vector<std::string> rows;
  for (size_t at = 0; at < expanded.size() && static_cast<int>(rows.size()) < maxRows; at += kTextCols)
    rows.push_back(expanded.substr(at, kTextCols));
  if (rows.empty()) rows.emplace_back();
  return rows;
}

// The viewer's page: the text rows above the key line. Every row read so
// far is kept, so that the page before the one shown can be put back.
struct ViewerPage {
  int windowRows = 24;
  std::vector<std::string> rows;  // every screen row read so far
  size_t shownEnd = 0;            // rows [shownEnd - windowRows, shownEnd) are on the screen

  void Draw(size_t end) {
    size_t begin = end > static_cast<size_t>(windowRows) ? end - windowRows : 0;
    for (int r = 0; r < windowRows; ++r) {
      size_t i = begin + static_cast<size_t>(r);
      PrintAt(r + 1, 1, PadTo(i < end ? rows[i] : std::string(), kTextCols));
    }
    shownEnd = end;
  }
  // A new file line: printed below the last one, the page moving up once it
  // is full (the key line stays where it is).
  void Add(std::string_view line) {
    for (std::string& row : DisplayRows(line, windowRows)) {
      rows.push_back(std::move(row));
      if (static_cast<int>(rows.size()) <= windowRows) {
        PrintAt(static_cast<int>(rows.size()), 1, PadTo(rows.back(), kTextCols));
        shownEnd = rows.size();
      } else {
        Draw(rows.size());
      }
    }
  }
};

// The name completed as the viewer opens it: ".TXT" when no point stands in
// its last five characters, then the directory of the mode.
void CompleteName(std::string& name, int mode) {
  int from = std::max(1, static_cast<int>(name.size()) - 4);
  if (InStr(name, ".", from) == 0) name += ".TXT";
  if (mode == 0) name = "SYSTEM\\" + name;
  else if (mode == 1) name = "README\\" + name;
}

bool IsExt(const std::string& key, unsigned char scan) {
  return key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == scan;
}

// Text on a yellow banner: blue, or black where every colour but black
// shows as white.
void BannerColours() { Colour(screen.mode == ScreenMode::Mono ? 0 : 1, 14); }

// Seconds between two clock readings, across midnight too.
double Since(double then) {
  double d = std::fabs(Seconds() - then);
  return d > 43200 ? 86400 - d : d;
}

// ----------------------------------------------------------------------------
// Title screen artwork: block letters and a mast sending over a small map.

constexpr const char* kBlockT[7] = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."};
constexpr const char* kBlockR[7] = {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"};
constexpr const char* kBlockA[7] = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
constexpr const char* kBlockQ[7] = {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"};

void BlockLetter(const char* const* glyph, double x, double y, double cell, double vscale, int colour) {
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 5; ++c)
      if (glyph[r][c] == '#')
        FilledBox(x + c * cell, (y + r * cell) * vscale, x + (c + 1) * cell - 2,
                  (y + (r + 1) * cell - 2) * vscale, colour);
}

// The text row that holds pixel row y of the full-height page.
int RowAt(double y) {
  double rh = display.rowHeight > 0 ? display.rowHeight : 14;
  return static_cast<int>(y * display.vscale / rh) + 1;
}

void CentredAt(double y, std::string_view text) {
  std::string line = Left(text, kTextCols);
  PrintAt(RowAt(y), 1 + (kTextCols - static_cast<int>(line.size())) / 2, line);
}

}  // namespace

void ResetHelpState() {
  help = HelpState{};
  FillOnScreenList();
}

void FillOnScreenList() {
  static constexpr const char* kEntries[kOnScreenEntries] = {
      " ON SCREEN HELP", "  use up/down  ", " arrows to see ",
      " A ALL BCNS/DX ", " B BULLETINS ",  " C CONTROLS   ",
      " D DIGI's/DXmsg", " E Erase MsgsTO", " F FILES Menu ",
      " G Goto me/trak", " H Heard log  ", " I INPUT MENU",
      " J Just 1 type", " K Kill MsgsFM", " L LATEST list",
      " M MAP Menu",    " N Next WX stn", " O OPS Menu   ",
      " P POSITIONS  ", " Q Quit   ",     " R Read Mail  ",
      " S Send Traffic", " T Traffic list", " U Unproto Via",
      " V VIEW packets", " W WX Menu    ", " X XMT now",
      " @B Alter BText", " @S Alter SETUP", " @T TELEMETRY  ",
      "TAB shows setup", " F1 Help menu",  " F9 map all stn",
  };
  for (int i = 0; i < kOnScreenEntries; ++i) help.onScreenList[i + 1] = kEntries[i];
}

bool ShowTextFile(int mode) {
  std::string& name = recover.fileName;
  CompleteName(name, mode);
  if (!OpenFile(kViewerFile, name, FileMode::Read)) {
    help.viewerEnd = "missing";
    return false;
  }
  ColourGuard colours;
  ClearScreen();
  PrintLine("Loading " + name + "...");
  const int bottom = display.bottomRow;
  const double rh = display.rowHeight;
  PrintAt(bottom, 1, kViewerBar);
  Box(0, rh * (bottom - 1), kScreenWidth - 1, rh * bottom - 1, 11);
  Locate(1, 1);
  double keyTime = Seconds();

  ViewerPage page;
  page.windowRows = std::max(1, bottom - 1);
  help.viewerLinesRead = 0;
  help.viewerBack = false;
  help.viewerEnd = "end";
  int counter = 0;
  while (!AtEnd(kViewerFile)) {
    if (counter < kViewerPage) {
      std::string line = ReadLine(kViewerFile);
      page.Add(line);
      recover.diagText = "Last line read:" + line;
      ++help.viewerLinesRead;
      ++counter;
    }
    // While the page fills, a key typed ahead is taken without waiting.
    std::string key;
    if (counter < kViewerPage || AtEnd(kViewerFile)) {
      key = ReadKey();
    } else {
      double left = kViewerIdleSeconds - Since(keyTime);
      if (left > 0) key = WaitKey(left);
    }
    key = Upper(key);
    if (!key.empty()) keyTime = Seconds();
    bool forward = key == "\r" || key == " " || IsExt(key, kKeyPgDn) || IsExt(key, kKeyDown);
    if (forward && help.viewerBack) {
      // Back from the page before: the last page read comes again first.
      page.Draw(page.rows.size());
      help.viewerBack = false;
    } else if (key == "\r" || key == " " || IsExt(key, kKeyPgDn)) {
      counter = 0;
    } else if (IsExt(key, kKeyDown)) {
      counter = kViewerPage - 1;
    } else if (IsExt(key, kKeyPgUp) && counter >= kViewerPage && !help.viewerBack &&
               page.shownEnd > static_cast<size_t>(page.windowRows)) {
      // One full page back: the window above the one shown (the first
      // window when less than that was read before it).
      size_t window = static_cast<size_t>(page.windowRows);
      size_t begin = page.shownEnd > 2 * window ? page.shownEnd - 2 * window : 0;
      page.Draw(begin + window);
      help.viewerBack = true;
    }
    if (key == "Q") {
      help.viewerEnd = "quit";
      break;
    }
    if (Since(keyTime) >= kViewerIdleSeconds) {
      help.viewerEnd = "timeout";
      break;
    }
  }
  Close(kViewerFile);
  PrintAt(bottom, 1, Spaces(kTextCols));
  FrameRow(bottom, 0);
  return true;
}

void TextFileMenu() {
  ClearScreen();
  PrintLine("The following TXT files are available in the TRAQ\\README directory.  You may");
  PrintLine("select any of these files to review and use the PageDOWN and the DOWN arrow");
  PrintLine("keys to scan through the file.  Although you can scan forward at will, you");
  PrintLine("cannot scan backward but one full page.");
  PrintLine("");
  recover.fileName = "README\\*.*";
  ListFiles("README\\*.*");
  PrintLine("");
  std::string answer = Upper(Trim(AskLine("Enter filename (or END)")));
  // Nothing typed opens nothing, as END does.
  if (answer.empty() || answer == "END") return;
  recover.fileName = answer;
  ShowTextFile(answer[0] == '\\' ? 99 : 1);
}

void HelpScreen() {
  ColourGuard colours;
  const double rh = display.rowHeight;
  ClearScreen();
  FilledBox(0, 0, kScreenWidth - 1, 1.3 * rh, 14);
  keys.screenMode = screens::kHelp;
  BannerColours();
  PrintAt(1, 3, " HELP vr " + loop.versionText + " ");
  // The room left in the station table is the memory an operator runs out of.
  int capacity = tables.positCapacity;
  int free = std::max(0, capacity - tables.positCount);
  PrintAt(1, 52, " Memory: " + std::to_string(free) + " stns free");
  Colour(15, 0);
  static constexpr const char* kLines[] = {
      " DISPLAY SCREENS:    OTHER COMMANDS:       SPECIAL FUNCTIONS:",
      " A - ALL BCNS        G - Goto TRACK        TAB - Shows CONTROLS and SETUP",
      " B - BULLETINS       J - Just one symbol   F1  - HELP menu (or ?)",
      " D - Digi's used     N - Next WX stn       ",
      " H - HEARD log       Q - Quit              F7  - Toggle VGA/EGA mode",
      " L - LATEST Bcns     U - Unproto via digi  F8  - Force instant HSP/GPS fix",
      " P - POSITIONS       X - XMT packets       F9  - Center map on all stations",
      " V - VIEW Packets    Y - Yaxis to 3D       DX cluster mode in alt-SETUP menu",
      " MAJOR MENUS:        MSG TRAFFIC CMDS:     ALTERNATE KEYS:      ",
      " C - CONTROLS        E - Erase TO          alt-A ALL DX call areas",
      " F - FILES           K - Kill FROM         alt-B Alter BEACON text",
      " I - INPUT POS/DF    S - Send              alt-S SETUP and CONFIG save",
      " M - MAP FUNCTIONS   R - READ Messages     alt-T TELEMETRY PAGE",
      " O - OPERATIONS      T - Traffic    ",
      " W - WEATHER CMDS        ",
      " SpaceBar # or * - Display MAP (#/* will display only OBJ's marked on P-List) ",
      " White Arrows    - Move cursor (shift moves 5 times faster)    ",
      " Home            - Home screen to cursor.   ESC - Escape cursor to center     ",
      " PgDn/Up  (ctrl) - ZOOM in/out (ctrl zooms by factor of 8)     ",
      " End (or 1,3...9)- Draw Map in Ur configFile or saved in keys 1,3,5,7 and 9 ",
      " ENTER or (+/-)  - Hook/Unhook (select) station. (+/- cycle through all objects)",
  };
  Locate(3, 1);
  for (int i = 0; i < static_cast<int>(std::size(kLines)); ++i) {
    if (i == 3) {
      Print(kLines[i]);
      if (cfg.gpsOn || cfg.spmMode) Print("F6  - Speed=0 for mobile");
      PrintLine("");
    } else {
      PrintLine(kLines[i]);
    }
  }
  Print(Spaces(45));
  Line(0, 10 * rh, kScreenWidth - 1, 10 * rh, 15);
  Line(0, 17 * rh, kScreenWidth - 1, 17 * rh, 15);
  Line(330, rh, 330, 17 * rh, 15);
  Box(0, 0, kScreenWidth - 1, 23 * rh, 15);
  if (cfg.dxMode) {
    PrintAt(4, 2, "A - ALL DX spots");
    PrintAt(6, 2, "D - DX Message List");
    PrintAt(16, 44, "alt-F Filter DX spots");
  }
}

void TitleScreen() {
  ColourGuard colours;
  const double vs = display.vscale;
  ClearScreen();
  keys.screenMode = screens::kTitle;
  // A night sky, framed (black on the two-colour display, where every
  // colour but black is white).
  const bool mono = screen.mode == ScreenMode::Mono;
  const int sky = mono ? 0 : 1;
  FilledBox(0, 0, kScreenWidth - 1, 349 * vs, sky);
  Box(4, 4 * vs, kScreenWidth - 5, 345 * vs, 11);
  Box(7, 7 * vs, kScreenWidth - 8, 342 * vs, 3);

  // A small map to the right: a coast, grid lines, a track ending at a
  // station that the mast on the left reaches.
  for (int x = 500; x <= 610; x += 22) Line(x, 40 * vs, x, 150 * vs, 3, 0xCCCC);
  for (int y = 40; y <= 150; y += 22) Line(500, y * vs, 610, y * vs, 3, 0xCCCC);
  const double coast[][2] = {{520, 72}, {536, 70}, {548, 88}, {566, 96}, {572, 118},
                             {590, 126}, {604, 146}};
  double px = 505, py = 60;
  for (const auto& p : coast) {
    Line(px, py * vs, p[0], p[1] * vs, 2);
    px = p[0];
    py = p[1];
  }
  const double track[][2] = {{515, 140}, {528, 128}, {540, 126}, {552, 112}, {560, 98}};
  for (const auto& p : track) Circle(p[0], p[1] * vs, 2, 12);
  Circle(572, 84 * vs, 5, 14);
  Paint(572, 84 * vs, 14, 14);

  // The mast and its waves.
  Line(78, 150 * vs, 96, 40 * vs, 7);
  Line(114, 150 * vs, 96, 40 * vs, 7);
  Line(84, 112 * vs, 108, 112 * vs, 7);
  Line(88, 84 * vs, 104, 84 * vs, 7);
  Circle(96, 40 * vs, 4, 12);
  for (int r = 14; r <= 50; r += 12) Circle(96, 40 * vs, r, 11, 5.7, 0.6);  // waves to the east

  // The name in block letters over its shadow.
  const double cell = 14, top = 36, left = 159;
  const char* const* word[] = {kBlockT, kBlockR, kBlockA, kBlockQ};
  if (!mono)
    for (int i = 0; i < 4; ++i) BlockLetter(word[i], left + i * 6 * cell + 4, top + 4, cell, vs, 4);
  for (int i = 0; i < 4; ++i) BlockLetter(word[i], left + i * 6 * cell, top, cell, vs, 14);

  Colour(15, sky);
  CentredAt(175, "Station program for the packet-radio position channel  -  vr " + loop.versionText);
  Colour(11, sky);
  CentredAt(203, "Every station the channel brings, on lists and on maps of your own area;");
  CentredAt(217, "your position, beacon, objects and messages sent for you on timers;");
  CentredAt(231, "weather, direction finding, telemetry and the DX cluster beside them.");
  Colour(14, sky);
  CentredAt(259, "Station " + RTrim(tables.ownCall));
  Colour(15, sky);
  CentredAt(287, "F1 or ? Help   Space Map   P Positions   L Latest   S Send   Q Quit");
  Colour(10, sky);
  CentredAt(315, "Hit any TRAQ command to continue...");
}

void NewUserHelp() {
  recover.fileName = "HELPNEW.sys";
  if (!ShowTextFile(0)) return;  // the missing file was reported; nothing to frame
  ColourGuard colours;
  const double rh = display.rowHeight;
  FilledBox(0, 0, kScreenWidth - 1, 2.6 * rh, 14);
  BannerColours();
  PrintAt(2, 3, " SIMPLIFIED HELP FOR NEW USERS ");
  Colour(15, 0);
  Locate(4, 1);
  keys.screenMode = screens::kHelpNew;
  Box(0, 0, kScreenWidth - 1, 23 * rh, 15);
  PrintAt(25, 1, " Hit any key to continue...");
  WaitKey(20);
}

void OnScreenWindow(int& index) {
  if (index == 0) {
    PlotCur();
    return;
  }
  if (index < 0) index = 31;
  if (index > kOnScreenEntries) index = 1;
  if (index < 1 || index > 31) return;
  ColourGuard colours;
  for (int k = 0; k < 3; ++k)
    PrintAt(1 + k, 1, PadTo(Left(help.onScreenList[index + k], kOnScreenEntryWidth), kOnScreenEntryWidth));
  Box(0, 0, 123, 3 * display.rowHeight, 12);
  // The list stands in the readout's place: a readout still due from a
  // cursor move must not cover it.
  view.readoutPending = false;
}

void CommandShell(bool monoFallback) {
  SetMode(ScreenMode::Text);
  PrintLine("");
  display.bottomRow = 25;
  SetRows(25);
  Locate(25, 1);
  PrintLine("To return to TRAQ, be sure you are in TRAQ directory and type EXIT...");
  // An empty command: the operator's own interactive shell, nothing else.
  // No text from the channel, a file or a typed answer is ever passed on.
  int status = seams.shell ? seams.shell("") : Shell("");
  if (status == -1) {
    // No shell could run (no terminal to run it in): the reason stays on
    // the screen until the operator has read it.
    PrintLine("Hit any key to return to TRAQ...");
    WaitKey(20);
  }
  if (display.displayKind == "VGA") {
    SetMode(ScreenMode::Main);
    SetPalette(6, 6);
  } else if (monoFallback) {
    SetMode(ScreenMode::Mono);
  } else {
    SetMode(ScreenMode::Reduced);
  }
  display.shownPage = 0;
  display.rowHeight = 14 * display.vscale;
  ApplyRowLayout();
  TimerArea();
  // What stood on the screen is gone; nothing live draws over the notice.
  keys.screenMode = screens::kOther;
}

constexpr VarEntry kHelpVars[] = {
    {"viewerEnd", &help.viewerEnd},
    {"viewerLinesRead", &help.viewerLinesRead},
    {"viewerBack", &help.viewerBack},
};

void RegisterHelpVars() { RegisterVars(kHelpVars); }
