// Settings for today's channel: the forms TRAQ sends in, the network feed's
// login and filter, the feed port beside the TNC, the KISS parameters and
// the table sizes.
//
// They are kept beside the configuration file, in a small file of their own
// ("\CHAN73." + the configuration file's extension, one "name=value" a
// line), so the configuration file keeps its 45 lines as they are. The
// passcode is stored there but never shown on the screen or written to a
// log.
#pragma once
#include <string>
#include <string_view>

struct ChannelSettings {
  // Sending messages, acknowledgements, bulletins and objects in today's
  // forms (a ":" before the addressee, a ";" before an object): -1 follows
  // the TNC port (on for KISS and feed ports, off for a text-mode TNC), 0
  // off, 1 on.
  int todaysForms = -1;
  std::string passcode;                 // empty: receive-only login ("-1")
  std::string feedFilter;               // empty: "r/LAT/LON/200" around the own position
  std::string feedPort;                 // "HOST:PORT" of the feed beside the TNC, or empty
  int kissTxDelay = 30;                 // in 10 ms units
  int kissPersist = 63;                 // 0..255
  int kissSlotTime = 10;                // in 10 ms units
  int tableSize = 79;                   // records of the position and latest tables
};
extern ChannelSettings channel;

// The largest station tables a setting may ask for.
constexpr int kMaxTableSize = 100000;

void ResetChannelSettings();

// True when a port text names a KISS TNC or the network feed.
bool TodaysEquipment(std::string_view portName);
// Whether outgoing messages, acks, bulletins and objects use today's forms.
bool TodaysFormsOn();
// text as sent: with lead (":" for a message or ack, ";" for an object) in
// front when today's forms are on.
std::string TodaysForm(char lead, std::string_view text);

// The channel file that belongs to a configuration file name.
std::string ChannelFileName(const std::string& configName);
// Reads the file beside the configuration (a missing file keeps the
// defaults); unknown names and malformed values are passed over.
void ReadChannelFile(const std::string& configName);
// Writes it atomically (beside, then in place); false when it failed.
bool WriteChannelFile(const std::string& configName);

void RegisterChannelVars();
