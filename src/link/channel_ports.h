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
// A TNC port answer that names a port by its text rather than a COM number:
// a device path ("/dev/ttyUSB0"), or a tcp:, kiss:, kiss-tcp:, feed: or
// sim: name. Texts that would break the configuration file's quoted field
// or the port text (a quote, a comma, a control character) are none.
bool PortTextAnswer(std::string_view answer);
// Opens the port a text names and closes it again: false, with the reason,
// when it cannot be opened.
bool CheckPortText(std::string_view text, std::string& why);
