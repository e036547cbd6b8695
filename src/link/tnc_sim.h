// A stand-in for a TNC-2 type TNC: the command language TRAQ speaks to it,
// converse-mode packets, and monitor lines replayed from a capture file.
//
// It is pure: bytes typed to the TNC go in with the time, bytes the TNC
// prints come out. The traq-tnc program serves it on a pseudo-terminal or a
// TCP port; inside TRAQ it stands behind a "sim:" port (the live demo) and
// behind the in-memory port of the headless --tnc-sim option.
//
// Capture files: one monitor line per line, preceded by the seconds from
// the start of the capture and one blank ("12.5 W3ABC>TRAQ:!3854.20N/...").
// Blank lines and lines beginning with "#" are skipped.
#pragma once
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct TncSimOptions {
  std::string capturePath;   // host path of the capture; empty for none
  double speed = 1;          // replay faster by this factor
  bool loop = true;          // start the capture again after its last line
  bool digiEcho = false;     // hear each own packet back, digipeated
  double digiDelay = 3;      // seconds until it is heard back
};

struct TncSimCaptureLine {
  double at = 0;             // seconds from the start of the capture
  std::string text;
};

struct TncSim {
  TncSimOptions options;
  bool commandMode = false;
  bool connected = false;
  std::string typed;                            // line being typed to the TNC
  std::map<std::string, std::string> settings;  // by full command name
  std::vector<TncSimCaptureLine> capture;
  std::size_t nextCapture = 0;
  double captureStart = 0;   // time at which capture offset 0 plays
  struct Heard {
    double at;
    std::string line;
  };
  std::deque<Heard> heard;   // own packets to be heard back, and held lines
  std::deque<std::string> transmitted;  // converse lines sent (the latest 1000)
  std::deque<std::string> commands;     // command lines received (the latest 1000)
  long packetsSent = 0;
  long commandCount = 0;
  long linesPrinted = 0;
  char lastOut = '\n';
};

// Sets the simulator to a TNC just switched on (converse mode, the usual
// defaults) and loads the capture; false with a reason when it cannot be read.
bool TncSimStart(TncSim& sim, const TncSimOptions& options, double now,
                 std::string* error = nullptr);
// Reads a capture file; false when it cannot be opened.
bool TncSimLoadCapture(const std::string& path, std::vector<TncSimCaptureLine>& lines);
// Bytes typed to the TNC; returns what it prints in answer.
std::string TncSimInput(TncSim& sim, std::string_view bytes, double now);
// What the TNC prints by itself up to now: replayed and heard-back lines.
std::string TncSimPoll(TncSim& sim, double now);
// Seconds from now until TncSimPoll has something (a large value for never).
double TncSimNextEvent(const TncSim& sim, double now);
// A station connects to the TNC: its connect notice.
std::string TncSimConnect(TncSim& sim, std::string_view call);
// A setting by full command name ("MYCALL", "UNPROTO" ...); empty if unset.
std::string TncSimSetting(const TncSim& sim, std::string_view name);
// The full command name a typed word stands for, or empty when unknown.
std::string TncSimCommandName(std::string_view word);
