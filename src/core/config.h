// The configuration file and the first-run questions.
#pragma once
#include <string>

// Start-up switch (the text after the first "/" of the command line),
// defaults, the packet-processing banner.
void InitSettings(const std::string& startSwitch);
void ReadConfig();
void SaveConfig();
void FirstRun(const std::string& versionText);
void QthPrompt(bool showList);
void RegisterConfigVars();
