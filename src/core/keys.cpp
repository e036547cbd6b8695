#include "core/keys.h"

#include "core/loop.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

// Placeholder until the key table is built: only Q reaches its routine.
void KeyStep() {
  std::string key = loop.pendingKey.empty() ? ReadKey() : loop.pendingKey;
  loop.pendingKey.clear();
  if (key.empty()) return;
  if (key == "q" || key == "Q") QuitDialog();
}
std::string MenuPrompt(std::string_view) { return {}; }
void ShowNotice(std::string_view, int) {}
void ShowPrompt(std::string_view, int) {}
void ClearInputArea() {}
void ResumedNotice() {}
void FrameRow(int, int) {}
void RegisterKeyVars() {}
