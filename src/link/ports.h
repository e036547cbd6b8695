// Serial ports and device roles; TNC line input and command pacing.
#pragma once
#include <string>

struct LinkState {
  std::string tncBuffer;  // bytes from the TNC not yet forming a line
};
extern LinkState link;

void OpenPorts();
// One line from the TNC port, waiting at most 1 s.
std::string ReadTncLine();
void DrainTnc();
void TncPause(double seconds);
void Wait(double seconds);
void RegisterLinkVars();
