// Small pieces the simulator and map tools share: the value of a command
// line option, and a pseudo-terminal whose far end is raw.
#pragma once
#include <pty.h>
#include <termios.h>

#include <cstdlib>
#include <string>

// The value after option i (i moves on to it); without one the tool shows
// its usage and ends with code 2.
inline const char* OptionValue(int argc, char** argv, int& i, void (*usage)()) {
  if (i + 1 >= argc) {
    usage();
    std::exit(2);
  }
  return argv[++i];
}

// Opens a pseudo-terminal with its terminal end raw, so bytes pass unchanged
// and are never echoed; name gets the terminal's path. False when none.
inline bool OpenRawPty(int& master, int& slave, std::string& name) {
  char buf[256] = {};
  if (openpty(&master, &slave, buf, nullptr, nullptr) != 0) return false;
  termios tio{};
  tcgetattr(slave, &tio);
  cfmakeraw(&tio);
  tcsetattr(slave, TCSANOW, &tio);
  name = buf;
  return true;
}
