// GPS port reading, shared-port switching and terminal mode.
#pragma once
#include <string>

struct SharedPortState {
  std::string terminalState;  // "TNCcomms" while terminal mode is active
};
extern SharedPortState sharedPort;

// The dedicated GPS-port reader (a GPS on the second port).
void GpsPortReader();
// The shared-port switching of HSP mode.
void SharedPortSwitch();
