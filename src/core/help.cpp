#include "core/help.h"

#include "core/unbuilt.h"

void FillCommandList() { Unbuilt("FillCommandList"); }
void ShowHelpFile(const std::string&, int) { Unbuilt("ShowHelpFile"); }

void ShowTextFile(int) { Unbuilt("ShowTextFile"); }
void TextFileMenu() { Unbuilt("TextFileMenu"); }
void HelpScreen() { Unbuilt("HelpScreen"); }
void TitleScreen() { Unbuilt("TitleScreen"); }
void NewUserHelp() { Unbuilt("NewUserHelp"); }
void OnScreenWindow(int&) { Unbuilt("OnScreenWindow"); }
void CommandShell(bool) { Unbuilt("CommandShell"); }
