// KISS framing and AX.25 UI frames: what a KISS TNC (a soundcard TNC
// program or a hardware TNC in KISS mode) sends and takes instead of text
// lines.
//
// Received frames are turned into the monitor line a text-mode TNC prints,
// "SOURCE>DEST,DIGI1*,DIGI2:information" with "*" after the last digipeater
// that has repeated the frame, so the decoder never sees which kind of TNC
// is attached. Sent lines become UI frames from the own call to the UNPROTO
// destination over the UNPROTO path.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr unsigned char kFend = 0xC0, kFesc = 0xDB, kTfend = 0xDC, kTfesc = 0xDD;
constexpr int kMaxDigipeaters = 8;

// One AX.25 address: call (up to 6 letters and digits) and SSID 0..15; for
// a digipeater, whether it has repeated the frame (the H bit).
struct Ax25Address {
  std::string call;
  int ssid = 0;
  bool repeated = false;
};

// "W1AW-9" (or "W1AW", SSID 0; a trailing "*" marks a repeated digipeater).
// False for a call that AX.25 cannot carry.
bool ParseAx25Address(std::string_view text, Ax25Address& address);
std::string Ax25AddressText(const Ax25Address& address);

// The AX.25 UI frame (no flags, no checksum: KISS carries neither).
std::string EncodeUiFrame(const Ax25Address& source, const Ax25Address& destination,
                          const std::vector<Ax25Address>& path, std::string_view info);
// The monitor line of a UI frame with protocol byte 0xF0; false for any
// other frame (connected-mode frames, other protocols, damaged addresses).
bool UiFrameToMonitorLine(std::string_view frame, std::string& line);
// A monitor line "SOURCE>DEST,DIGI*:info" as a UI frame; false when its
// header does not read as AX.25 addresses.
bool MonitorLineToUiFrame(std::string_view line, std::string& frame);

// A KISS frame: FEND, port nibble and command, escaped data, FEND.
std::string KissFrame(int command, std::string_view data, int port = 0);
// The KISS parameters TXDELAY (1), persistence (2) and slot time (3).
std::string KissParameters(int txDelay, int persist, int slotTime);

// Gathers KISS frames from the bytes a port delivers.
struct KissDecoder {
  std::string buffer;    // the unescaped data of the frame in progress
  bool inFrame = false;  // a FEND opened a frame
  bool escape = false;   // the last byte was FESC
  long droppedFrames = 0;
  // Feeds bytes; each complete data frame (command 0, any port) is handed
  // over without its type byte.
  void Feed(std::string_view bytes, std::vector<std::string>& frames);
};
