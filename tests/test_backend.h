// A backend for unit tests: a virtual clock that Sleep and Idle advance, keys
// queued ahead, tones and presents counted. Install it with the fixture's
// SetUp and remove it with SetBackend(nullptr).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/reset.h"
#include <gtest/gtest.h>

#include "link/tnc_driver.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/keyboard.h"

struct TestBackend : Backend {
  // 2026-03-10 12:00:00 local, as "local epoch" seconds.
  double now = 1773144000.0;
  std::vector<std::string> keysAhead;  // given to the keyboard when TRAQ waits
  std::vector<std::pair<double, double>> tones;
  int presents = 0;
  int loopTicks = 0;

  void LoopTick() override { ++loopTicks; }
  void Idle(double maxSeconds) override { now += maxSeconds; }
  void WaitForKey(double maxSeconds) override {
    if (!keysAhead.empty()) {
      PushKey(keysAhead.front());
      keysAhead.erase(keysAhead.begin());
    } else {
      now += maxSeconds > 0 ? maxSeconds : 1.0;
    }
  }
  double Now() override { return now; }
  void Sleep(double seconds) override {
    if (seconds > 0) now += seconds;
  }
  void Present() override { ++presents; }
  void PlayTone(double f, double t) override { tones.emplace_back(f, t); }
  bool Headless() const override { return true; }
  // Sets the virtual clock to a local date and time.
  void SetLocal(int year, int month, int day, int hour, int minute, double second);
};

inline void TestBackend::SetLocal(int year, int month, int day, int hour, int minute,
                                  double second) {
  double days = static_cast<double>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
  now = days * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
}

// The start every fixture shares: this backend installed at 2026-03-10
// 12:00:00 local, no clock offset, empty keyboard, blank screen, in-memory
// ports with nothing in them, and every module's state as the program
// starts with it (ResetAllState); the TNC port is watched.
inline void StartTestPlatform(TestBackend& backend) {
  SetBackend(&backend);
  backend.SetLocal(2026, 3, 10, 12, 0, 0);
  ResetClockOffset();
  ResetKeyboard();
  ResetScreen();
  ResetPorts();
  UseMemoryPorts(true);
  SetStationDir("");  // the working directory, until a test names its own
  ResetAllState();
  // Only the TNC driver writes to the TNC port: every test that sends
  // anything to it, by whatever path, fails on a byte that comes another way.
  SetPortWriteWatch([](int port, std::string_view bytes) {
    if (port == 1 && !TncDriverWriting())
      ADD_FAILURE() << "written to the TNC port outside the TNC driver: " << std::string(bytes);
  });
}
