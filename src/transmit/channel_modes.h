// The operating modes that change how TRAQ uses the channel: meteor scatter
// (bursts in the own transmit sector of the minute), space mode (working a
// space station: beacons speed up when it is heard) and NETCON (the objects
// of the position table sent in turn, for a net controller).
#pragma once
#include <cstdint>

struct ChannelModes {
  // NETCON: 0 off, otherwise the position index the next scan starts from.
  int netconOn = 0;
  float netconPeriod = 0;       // seconds between two NETCON steps
  double lastNetconTime = 0;
  // Space mode; spaceSuccess when the own packet was heard digipeated.
  bool spaceMode = false, spaceSuccess = false;
  double spaceSuccessTime = 0, spaceHeardTime = 0;
  // Meteor scatter: duty cycle in percent, transmit sector 1 to 4.
  bool mscatterMode = false;
  int16_t mscatterDuty = 0;
  int mscatterSector = 1;
  int mscatterLastSlot = -1;    // the last slot of the minute a burst went in
};
extern ChannelModes modes;

void ResetChannelModes();
void RegisterChannelModeVars();
