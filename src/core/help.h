// Help and text-file viewers.
#pragma once
#include <string>

// Fills the on-screen command list.
void FillCommandList();
void ShowHelpFile(const std::string& name, int mode);

// Shows the file named by recover.fileName: mode 0 under SYSTEM\, 1 under
// README\, 99 as typed.
void ShowTextFile(int mode);
// HELPs "F": the README files and the viewer.
void TextFileMenu();
// HELPs "H".
void HelpScreen();
// HELPs "L": the title screen.
void TitleScreen();
// HELPs "N" (the caller then shows SUMMARY.sys).
void NewUserHelp();
// The on-screen command list from entry index (changed in place; 0 closes).
void OnScreenWindow(int& index);
// FILE "D": the command shell, then the display is rebuilt.
void CommandShell(bool monoFallback);
