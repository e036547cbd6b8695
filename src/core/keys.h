// The key in hand and the screen shown, and the screen areas for prompts
// and notices that every module asks and tells the operator in. The key
// step itself, which reaches every module, is in core/key_commands.h.
//
// Screen areas (rows from 1; bottomRow is 25 or 43):
//   fault area     row 1 from column 52 (the recovery handler)
//   notice box     row 1, columns 60-79, underlined from x 404
//   prompt line    row bottomRow - 1, framed in the caller's colour
//   input area     row bottomRow - 2, framed in yellow; answers from column 2
//   menu line      row bottomRow, framed in yellow
// Yellow frames mark prompts during which packet processing is suspended.
#pragma once
#include <string>
#include <string_view>

#include "core/screen_modes.h"

struct KeyState {
  std::string keyText;               // the key being handled
  std::string commandKey;            // the command letter in hand
  std::string screenMode{screens::kOther};  // the name of the screen shown
  double lastKeyTime = 0;
  bool newBulletinFlag = false;      // a new bulletin waits to be shown
  double lastBulletinAlertTime = 0;
  // Number of the first entry shown in the on-screen command list; 0 when
  // the list is closed.
  int onScreenHelp = 0;
  // Symbol display switch, read by the station plotting and the filtered
  // POSITS view: every station, or only the selection ("DoL", "DoM", "DoW"
  // or one symbol character).
  bool showAllSymbols = true;
  std::string symbolSelection;
  // Bulletin screen: spacing lines shown last time, and whether spacing was on.
  int bulletinSpacingLines = 0;
  bool bulletinSpacing = true;
};
extern KeyState keys;

void ResetKeyState();

// Shows " " + text + " ? _" on the menu line, waits for a key (20 s at most)
// and returns it upper-cased; Enter or the time limit give an empty answer.
// The answer is also left in keys.commandKey.
std::string MenuPrompt(std::string_view text);
// The first 20 characters of text (blank padded) in the notice box.
void ShowNotice(std::string_view text, int colour);
// Blanks the prompt line and prints the first 80 characters of text there.
void ShowPrompt(std::string_view text, int colour);
// Blanks the input area, frames it in yellow, text cursor to its column 2.
void ClearInputArea();
// Blanks the menu line, clears the input area and says that packet
// processing goes on.
void ResumedNotice();
// Frames a text row (rowHeight pixels high, full width) in a colour; 0 erases.
void FrameRow(int row, int colour);
// Prints the question in the cleared input area and reads a whole line.
std::string AskLine(std::string_view question);
