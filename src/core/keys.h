// Screen areas for prompts and notices, the key step and the command menus.
#pragma once
#include <string>
#include <string_view>

// One keyboard poll with its command (main loop step 6).
void KeyStep();
// Shows " " + text + " ? _" on the menu line, waits for a key (20 s at most)
// and returns it upper-cased; Enter or the time limit give an empty answer.
std::string MenuPrompt(std::string_view text);
void ShowNotice(std::string_view text, int colour);
void ShowPrompt(std::string_view text, int colour);
void ClearInputArea();
void ResumedNotice();
// Frames a text row in a colour (the yellow frame marks a suspended loop).
void FrameRow(int row, int colour);
void RegisterKeyVars();
