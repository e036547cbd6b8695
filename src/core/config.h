// The configuration file and the first-run questions.
//
// All settings and the own station's records survive a restart in one text
// file of 45 lines, "\CFIG73." + extension in the station directory. It is
// read once at start-up, written only when the operator saves (and once by
// the first run, which creates it), and chosen by the start-up switch.
#pragma once
#include <string>
#include <string_view>

struct ConfigState {
  // Show the "move cursor to your QTH" hints after each map drawing; set by
  // the first run, cleared once the own station gets a position.
  bool firstRunHint = false;
};
extern ConfigState config;

void ResetConfigState();

// Start-up: the start-up switch (the text after the first "/" of the
// command line) chooses the file name or asks for the backup reload; then
// every default, the 25-row layout and the packet-processing banner.
void InitSettings(const std::string& startSwitch);
// Reads cfg.configFileName; a missing file or a fault while reading leaves
// recover.lastError set (53 missing, 62 too short).
void ReadConfig();
// The SETUP "SAVE" answer: asks for the extension, then writes the file.
void SaveConfig();
// Writes the 45 lines to that file: first beside it ("NAME.new"), then in
// its place, so that a failed write leaves the previous file as it was.
// False (with recover.lastError set when a fault caused it) when not written.
bool WriteConfigFile(const std::string& name);
// The first-run questions (start-up, when reading failed); when there is
// no configuration file, the answers are written as the new one.
void FirstRun(const std::string& versionText);
// The hints drawn after every map drawing while firstRunHint is set.
void QthPrompt(bool showList);


void RegisterConfigVars();
