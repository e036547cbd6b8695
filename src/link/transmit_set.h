// Outgoing packets, paths and the timed transmit set.
#pragma once
#include <string>
#include <string_view>

struct TransmitState {
  float beaconInterval = 120;
  double nextBeaconTime = 0;
};
extern TransmitState xmt;

// The beacon, own report, object sweep and message steps, each sending what is due.
void TransmitSet();
// The one way an information text reaches the TNC.
void SendInfo(std::string_view text);
void RegisterTransmitSetVars();
