// A hook run at every wait for a key: the ports are read meanwhile, so a
// prompt that holds the main loop loses no line (link/backlog.h).
#pragma once

// Null for none.
void SetKeyWaitHook(void (*hook)());
