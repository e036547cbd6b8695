// Status line, timer area, settings line and the row layouts.
#pragma once
#include <string>

void TimerArea();
void StatusBar();
void SettingsLine();
// The 25- or 43-row layout (F7).
void ApplyRowLayout(int rows);
// Clears both pages.
void ClearScreen();
void RegisterStatusVars();
