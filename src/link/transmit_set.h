// Outgoing packets: the timed transmit set, the beacon, the object sweep,
// the XMT menu, the beacon text, the pending query and SendInfo.
#pragma once
#include <string>
#include <string_view>

struct TransmitState {
  std::string lastVia = " VIA RELAY";   // the path last set in the TNC
  std::string wantedVia;                // the path PathSwitch is to set
  std::string alternatePathName;        // entered with "Alt" in the path menu
  float beaconInterval = 120;           // seconds from one beacon to the next
  double nextBeaconTime = 0;            // clock seconds when the beacon is due
  double lastManualXmtTime = 0;         // last XMT-menu use
  double lastAnnounceTime = 0;          // last send announcement
  double lastTransmitSetTime = 0;       // last timed transmit set (midnight)
  std::string queryText = "?TRAQ?";     // a query to send ...
  int queryCount = 0;                   // ... and how often still
};
extern TransmitState xmt;

void ResetTransmitState();
// The beacon, own report, object sweep and message steps, each sending what is due.
void TransmitSet();
void BeaconStep();
void ObjectSweep();
// The "X" key.
void XmtMenu();
// Alt-B.
void EnterBeaconText();
void ShowBeaconText();
// Run by the timer area while the TNC port is in use.
void SendPendingQuery();
// The one way an information text reaches the TNC: control bytes are
// dropped and the attached kind of TNC (link/tnc_driver.h) sends it over
// the path it was last brought to, as a packet or as an AMTOR broadcast
// (AmtorLine: the text ends with a carriage return before the broadcast).
enum class InfoForm { Packet, Amtor, AmtorLine };
void SendInfo(std::string_view text, InfoForm form = InfoForm::Packet);
void RegisterTransmitSetVars();
// The own beacon text in AMTOR form (the beacon step in AMTOR mode); it
// lives with the own report (transmit/own_report.cpp).
void AmtorBeacon();
