// Every module's state back to what the program starts with, in one call:
// the start of each test, so that no test leans on what another left behind.
// The platform services (screen, keyboard, ports, clock) have their own start
// (tests/test_backend.h, StartTestPlatform), which calls this last.
#pragma once

void ResetAllState();
// Puts the program's routines into the upward calls of the seams
// (core/seams.h): the start-up runs it first, ResetAllState last.
void InstallUpwardCalls();
