// The recovery handler: what TRAQ does with a fault any module raises.
#pragma once
#include "platform/fault.h"

// Decides between retrying, skipping and stopping (fatal: the variable dump,
// then ProgramExit).
FaultAction RecoverError(int number);
// Installs RecoverError as the platform's fault handler.
void InstallRecoveryHandler();
