#include "core/loop.h"
#include "platform/fault.h"
LoopState loop;
void ResetLoopState() { loop = LoopState{}; }
void RegisterLoopVars() {}
void StartUp() {}
void MainLoop() { throw ProgramExit{0}; }
bool MainLoopPass() { return false; }
void PeriodicTasks() {}
void DeviceService() {}
void HourlyTick() {}
void QuitDialog() { throw ProgramExit{0}; }
double Rnd() { return 0; }
void Randomize(double) {}
