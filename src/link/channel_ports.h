// Today's port transports and the TNC kind a port name asks for.
#pragma once
#include <string>
#include <string_view>

// Adds the kiss:, kiss-tcp: and feed: transports (once).
void RegisterChannelTransports();
// "kiss" for a kiss: or kiss-tcp: port, "feed" for a feed: port, "text"
// for every other (after the COM mapping).
std::string TncKindForPort(std::string_view portName);
// The KISS TNC's bytes waiting on the port, as monitor lines in the TNC
// line buffer (tnc_kiss.cpp).
void KissPump();
