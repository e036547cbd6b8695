// The one-letter command menus of the key table: FILE, INPUTS, MAP, PLOTS,
// OPERATIONS, SHOW JUST and HELPs. Each is one MenuPrompt followed by the
// action of the letter; any other letter, Enter or 20 s without a key do
// nothing.
#pragma once
#include <string>

struct MenuState {
  int savedOwnCount = 0;  // copies of the own position made by Save-my / Up-my
};
extern MenuState menus;

void ResetMenuState();

void FileMenu();
void InputsMenu();
void MapMenu();
void PlotsMenu();
void OperationsMenu();
void ShowJustMenu();
void HelpsMenu();

// INPUTS "Heading": the heading an answer gives ("123", "45R" relative to
// the own vehicle heading, "12M" magnetic), brought into 0..360. noHeading
// is set when a relative answer finds no own heading (the heading is 0).
double HeadingFromAnswer(const std::string& answer, bool& noHeading);
// The heading as three digits with leading zeros ("045").
std::string HeadingText(double heading);
// INPUTS "Save-my"/"Up-my": the 10-character name of the next copy of the
// own position (three characters of the own call and a counter).
std::string OwnCopyName(const std::string& ownCall, int counter);

void RegisterMenuVars();
