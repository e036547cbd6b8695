#include "core/config.h"

#include "core/loop.h"
#include "core/settings.h"
#include "platform/files.h"

void InitSettings(const std::string&) { ResetSettings(); }
void ReadConfig() {
  loop.fileName = cfg.configFileName;
  if (!OpenFile(1, cfg.configFileName, FileMode::Read)) return;
  Close(1);
}
void SaveConfig() {}
void FirstRun(const std::string&) {}
void QthPrompt(bool) {}
void RegisterConfigVars() {}
