// Shared fixture of the core tests: the test backend with its virtual clock,
// in-memory ports, blank screen and every state the loop touches reset.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/loop.h"
#include "core/recover.h"
#include "core/recover_handler.h"
#include "core/seams.h"
#include "core/settings.h"
#include "df/df_unit.h"
#include "decode/packet.h"
#include "link/shared_port.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/fault.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "test_backend.h"
#include "transmit/objects.h"

struct CoreTest : ::testing::Test {
  TestBackend backend;
  static inline std::vector<std::string> trace;
  static inline std::vector<std::string> stored;  // "index|record" per store

  void SetUp() override {
    backend.tones.clear();
    backend.keysAhead.clear();
    backend.loopTicks = 0;
    StartTestPlatform(backend);
    InstallRecoveryHandler();
    trace.clear();
    stored.clear();
    seams.trace = [](std::string_view step) { trace.emplace_back(step); };
    seams.store = [](int index, const Record& r) {
      stored.push_back(std::to_string(index) + "|" + r.Trimmed());
    };
  }
  void TearDown() override {
    SetObjSendObserver(nullptr);
    SetFaultHandler(nullptr);
    ResetSeams();
    ResetPorts();
    UseMemoryPorts(false);
    ResetKeyboard();
    SetBackend(nullptr);
  }

  // Steps of the trace that start with prefix, in order.
  static std::vector<std::string> Traced(std::string_view prefix = {}) {
    std::vector<std::string> out;
    for (auto& t : trace)
      if (t.compare(0, prefix.size(), prefix) == 0) out.push_back(t);
    return out;
  }
  // Text row of the shown page from a column on (1-based), blanks at the end removed.
  static std::string RowFrom(int row, int col) { return RTrim(Mid(ScreenRowText(row), col)); }

  void OpenTncPort() { ASSERT_TRUE(OpenPort(1, "COM1:9600,N,8,1,CS0,DS0,CD0", 2048)); }
  void OpenSecondPort() { ASSERT_TRUE(OpenPort(2, "COM2:4800,N,8,1,CS0,DS0,CD0", 1024)); }
};
