// GPS port reading, shared-port switching and terminal mode.
//
// A GPS reaches TRAQ on the second port by itself (dedicated), on the TNC's
// port through an external switch driven by its DTR line (HSP: DTR off puts
// the GPS on the line, DTR and RTS on give it back to the TNC), or on the
// TNC's line directly (SPM, decoded with the monitor lines). Terminal mode
// lets the operator talk straight to the TNC, the switched GPS or the
// second-port device while packet processing waits.
#pragma once
#include <string>
#include <string_view>

struct SharedPortState {
  std::string terminalState;  // "TNCcomms" while terminal mode is active
  double hspToggleTime = 0;   // the port was last switched to the GPS
  std::string gpsBuffer;      // bytes from the second port not yet a line
  std::string lastGpsLine;    // the last sentence read from the second port
  int gpsLinesRead = 0;       // lines read from the second port (all cycles)
  std::string lastNotice;     // the last notice of the reader or the switch
};
extern SharedPortState sharedPort;

void ResetSharedPort();
void RegisterSharedPortVars();

// The dedicated GPS-port reader (a GPS on the second port).
void GpsPortReader();
// One line from the second port up to its carriage return, waiting at most
// 1 s; at most 255 bytes.
std::string ReadGpsLine();
// The shared-port switching of HSP mode (HspStep).
void SharedPortSwitch();
// Puts the TNC port's line to the GPS (true) or back to the TNC.
void HspSwitch(bool toGps);
// A notice of the GPS reader or the switch (kept for the script's
// hspNotice as well as shown).
void SharedPortNotice(std::string_view text, int colour);

// Terminal mode: the operator talks to the TNC ("T"), or to the switched GPS
// ("G"); notice is the text that started it (a connect notice, "Entering...").
void TerminalMode(std::string_view kind, std::string_view notice);

// OPERATIONS "COMM" with a second-port device.
void DeviceTerminal();
