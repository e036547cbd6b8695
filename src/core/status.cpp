#include "core/status.h"

#include "platform/screen.h"

void TimerArea() {}
void StatusBar() {}
void SettingsLine() {}
void ApplyRowLayout(int) {}
void ClearScreen() {
  int draw = screen.drawPage;
  for (int page = 0; page < 2; ++page) {
    screen.drawPage = page;
    ClearPage();
  }
  screen.drawPage = draw;
}
void RegisterStatusVars() {}
