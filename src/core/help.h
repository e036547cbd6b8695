// Help and text-file viewers: the file viewer for the help files of
// SYSTEM\ and the texts of README\, the help screens, the title screen, the
// on-screen command list beside the map, and the escape to a command shell.
#pragma once
#include <array>
#include <string>

// Entries of the on-screen command list, numbered from 1.
constexpr int kOnScreenEntries = 33;
constexpr int kOnScreenEntryWidth = 16;
// File lines that make one page of the viewer.
constexpr int kViewerPage = 23;
// The viewer gives up this many seconds after the last key.
constexpr double kViewerIdleSeconds = 75;
// The file number the viewer reads with.
constexpr int kViewerFile = 14;

struct HelpState {
  // [1..33]: the on-screen command list; [0] unused.
  std::array<std::string, kOnScreenEntries + 1> onScreenList;
  // How the last file viewer ended: "end" (the whole file was read), "quit"
  // (Q), "timeout" (no key for 75 s), "missing" (the file did not open).
  std::string viewerEnd;
  int viewerLinesRead = 0;  // file lines the last viewer read
  bool viewerBack = false;  // the viewer shows the page before the last one
};
extern HelpState help;
void ResetHelpState();
void RegisterHelpVars();

// Stores the entries of the on-screen command list (start-up).
void FillOnScreenList();

// Shows the file named by recover.fileName, completing the name in place
// (".TXT" when it has no extension; the directory of the mode in front):
// mode 0 a help file under SYSTEM\, 1 a text under README\, 99 the name
// as typed. False when the file could not be opened (reported as
// NAME-NotFound by the recovery handler; nothing is shown).
bool ShowTextFile(int mode);
// HELPs "F": the README files and the viewer.
void TextFileMenu();
// HELPs "H": the one-screen key and menu overview.
void HelpScreen();
// HELPs "L": the title screen.
void TitleScreen();
// HELPs "N": HELPNEW.sys under its banner, until a key (the caller then
// shows SUMMARY.sys).
void NewUserHelp();
// The on-screen command list from entry index (changed in place; 0 shows
// the cursor readout instead).
void OnScreenWindow(int& index);
// FILE "D": the operator's own interactive command shell, then the display
// is rebuilt (with 25 rows).
void CommandShell(bool monoFallback);
