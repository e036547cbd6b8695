// Monitor-line framing and dispatch.
//
// Every line the TNC delivers goes through DoRcvPkt: it is cleaned, the few
// lines that are no packets (device data sharing the port, connect notices,
// DX listings) are recognised, the header is split and filtered, and the
// information field is handed to the report, message, weather and query
// decoders. lineTag keeps the classification the bottom row shows.
//
// What the decoder leaves for the main loop: tables.currentStation with
// decode.record when nmea.storeNow is set, and decode.remainder.
#pragma once
#include <string>
#include <string_view>

#include "platform/record.h"

constexpr int kLongLine = 128;         // longer lines are dropped as "Long"
// SSIDs 1 to 15; a table sent in "!TRAQ1<" has 17 characters.
inline constexpr char kDefaultSsidSymbols[] = "aBfbYX's>SOjRkv";

struct DecodeState {
  std::string lineTag = "Hrd:";  // classification of the current line
  Record record{80};             // the position record the decoder completed
  std::string remainder;         // a second line found inside the current one
  bool moveFlag = false;
  double lastDigiTime = 0;       // the own packet was last heard digipeated

  // The header of the current line (ParseHeader).
  int acceptFlag = 0;            // 0 rejected, 1 accepted, 99 compressed position
  int gtPos = 0;                 // length of the source field
  int colonPos = 0;              // the ":" before the information field
  std::string sourceCall;        // padded to 10
  std::string destPrefix;        // the first two characters after the ">"
  std::string infoType;          // the first character of the information field

  std::string ssidSymbols = kDefaultSsidSymbols;  // default symbol per SSID
  double lastPingTime = -1e9;    // the ping tones last sounded
  bool monitorSuspended = false; // the bottom-row monitor is off
  std::string shownLine;         // the cleaned current line (VIEW marks reprint it)

  // Report decoding (the current report).
  int positionBase = 0;          // the time field stands after this position
  bool repeatedText = false;     // the station repeated its latest text
};
extern DecodeState decode;

void ResetDecode();
void DoRcvPkt(const std::string& line);
// Sets acceptFlag, sourceCall, gtPos, colonPos, destPrefix, infoType, lineTag.
void ParseHeader(const std::string& line);
// The "TRAQ DE" beacon layout as a normal packet line.
std::string TraqDeLine(const std::string& line);
// Bottom-row display of the monitor.
void ShowLine(int column, std::string_view text);

// The VIEW screen: entering shows the buffered lines, otherwise refreshes.
void ViewScreen(bool entering);
// In VIEW mode, marks the newest line with a box in a colour; with a tag
// (" Bcn:", " Pos:") the line is reprinted behind it first.
void ViewMark(int colour, std::string_view tag = {});
// The newest line of the VIEW screen.
void PrintViewLine(std::string_view line);

void RegisterDecodeVars();
