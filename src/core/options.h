// The command line: how TRAQ was started.
//
//   traq [--headless] [--home DIR] [--start YYYY-MM-DDTHH:MM:SS]
//        [--script FILE] [--display VGA|EGA|CGA] [--com1 PATH .. --com4 PATH]
//        [--tnc-sim] [--realtime] [--demo] [--tables N] [--feed HOST:PORT]
//        [/B | /EXT]
//
// A DOS-style switch (an argument beginning with "/" that names no existing
// file or directory) is the start-up switch the configuration reader takes:
// "/B" reloads the backup, "/GPS" chooses the configuration file CFIG73.GPS.
#pragma once
#include <string>
#include <string_view>

struct Options {
  bool headless = false;
  bool realtime = false;      // headless with the machine's clock and real ports
  bool tncSim = false;        // the TNC port answered by the built-in simulator
  bool demo = false;          // a demo station of its own (README's run command)
  std::string home;           // station directory; empty: DefaultStationDir()
  std::string display = "VGA";
  std::string com[5];         // --com1..--com4 device paths (index 1..4); empty: default
  std::string script;         // headless script file; empty: standard input
  bool haveStart = false;
  double startTime = 0;       // --start as local-epoch seconds (see backend.h)
  std::string startSwitch;    // the text after the "/" of the DOS-style switch
  int tables = 0;             // --tables: station table size; 0: the setting
  std::string feed;           // --feed HOST:PORT: a feed port beside the TNC
  // Smoke-test aids of the window: take a picture of the window and end
  // after this many seconds.
  double exitAfter = -1;
  std::string screenshot;
};
extern Options options;

void ResetOptions();

// Reads the command line into out. False with a message for a malformed
// command line (unknown option, missing or bad value).
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);

// "YYYY-MM-DDTHH:MM:SS" as local-epoch seconds (seconds since 1970 counted so
// that gmtime() gives this date and time). False when malformed or out of range.
bool ParseStartTime(std::string_view text, double& localEpoch);

// The usage text printed by --help and after a malformed command line.
const char* UsageText();
