// GPS port reading, shared-port switching and terminal mode.
#pragma once
#include <string>
#include <string_view>

struct SharedPortState {
  std::string terminalState;  // "TNCcomms" while terminal mode is active
};
extern SharedPortState sharedPort;

// The dedicated GPS-port reader (a GPS on the second port).
void GpsPortReader();
// The shared-port switching of HSP mode.
void SharedPortSwitch();

// Terminal mode: the operator talks to the TNC ("T"), or to the switched GPS
// ("G"); notice is the text that started it (a connect notice, "Entering...").
void TerminalMode(std::string_view kind, std::string_view notice);

// OPERATIONS "COMM" with a second-port device.
void DeviceTerminal();
