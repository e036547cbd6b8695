// The one recovery handler: every platform fault arrives here by number.
#pragma once
#include "platform/fault.h"

// True while start-up has not yet reached the point from which every fault
// gets the general handling (mode refusals are then handled in place).
extern bool startupModeFaults;

// Decides between retrying, skipping and stopping (fatal: the variable dump,
// then ProgramExit).
FaultAction RecoverError(int number);
// Installs RecoverError as the platform's fault handler.
void InstallRecoveryHandler();
