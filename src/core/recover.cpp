#include "core/recover.h"
bool startupModeFaults = false;
FaultAction RecoverError(int) { return FaultAction::Skip; }
void InstallRecoveryHandler() { SetFaultHandler(RecoverError); }
