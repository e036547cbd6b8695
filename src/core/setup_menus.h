// The settings menus: SETUP (Alt-S) with GPS OPTNS, MODES and OTHER SETUP,
// CONTROLS ("C") with FILTERS, CW and BANDS, and the POSrate questions.
//
// Most choices toggle one flag; some also change related flags, the own
// records, the paths or re-initialise the TNC. Nothing reaches the
// configuration file until the operator saves.
#pragma once
#include <string>

struct SetupState {
  std::string nmeaLogName;  // the NMEA log being written ("logs\NMEAhhmm.dd")
};
extern SetupState setup;

void ResetSetupState();

// The Alt-S menu: "SAVE" when the caller is to save the configuration,
// "DoPos" when it is to show the POSITS list and the status bar, otherwise
// the letter chosen.
std::string SetupMenu();
// The "C" menu; the letter chosen in its last menu.
std::string ControlsMenu();
// The device refresh and report period questions (also the first run).
void PeriodsPrompt();

std::string GpsOptionsMenu();
std::string ModesMenu();
std::string OtherSetupMenu();
std::string FiltersMenu();
std::string CwMenu();
std::string BandsMenu();

// Meteor-scatter beacon characters: the heading character ("0".."9", then
// letters, by ten degrees) and the power character ("1".."9").
char HeadingCharacter(double heading);
char PowerCharacter(double watts);
// The transmit sector the own position suggests (1 NE, 2 SE, 3 SW, 4 NW).
int SectorFromOwnRecord();

void RegisterSetupVars();
