#include "core/help.h"

void FillCommandList() {}
void ShowHelpFile(const std::string&, int) {}

void ShowTextFile(int) {}
void TextFileMenu() {}
void HelpScreen() {}
void TitleScreen() {}
void NewUserHelp() {}
void OnScreenWindow(int&) {}
void CommandShell(bool) {}
