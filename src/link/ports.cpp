#include "link/ports.h"

#include "platform/clock.h"

LinkState link;

void OpenPorts() {}
std::string ReadTncLine() { return {}; }
void DrainTnc() {}
void TncPause(double seconds) { Sleep(seconds); }
void Wait(double seconds) { Sleep(seconds); }
void RegisterLinkVars() {}
