// Shared fixture of the decoder tests: the test backend at 12:00 on the
// 10th (time stamp 101200), an open in-memory TNC port that keeps what is
// sent, own call N0CALL at 38 59.11 N, 77 01.50 W, and every table reset.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/loop.h"
#include "core/settings.h"
#include "decode/messages.h"
#include "decode/packet.h"
#include "link/transmit_set.h"
#include "maps/view.h"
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
#include "decode/rx_line.h"
#include "test_backend.h"
#include "transmit/own_report.h"

struct DecodeTest : ::testing::Test {
  TestBackend backend;

  void SetUp() override {
    StartTestPlatform(backend);
    MakeTimeStamp();
    tables.ownCall = "N0CALL";
    ResetTables();
    tables.positTable[0].Put(26, "3859.11N/07701.50W-");
    ASSERT_TRUE(OpenPort(1, "COM1:9600,N,8,1,CS0,DS0,CD0", 2048));
    TakeSent(1);
  }
  void TearDown() override {
    ResetPorts();
    UseMemoryPorts(false);
    tables.ownCall = "NOCALL   ";
    ResetTables();
    SetBackend(nullptr);
  }

  // One line as the main loop takes it: decode, then store what was left.
  void Rx(const std::string& line) { RxLine(line); }

  // Position record of a call, blanks at the end removed ("" when none).
  static std::string Posit(const std::string& call) {
    int i = FindPosit(PadTo(call, 10));
    return i < 0 ? "" : tables.positTable[i].Trimmed();
  }
  static std::string Latest(const std::string& call) {
    int i = FindLatest(PadTo(call, 10));
    return i < 0 ? "" : tables.latestTable[i].Trimmed();
  }
  static std::string Header(const std::string& call) {
    int i = FindLatest(PadTo(call, 10));
    return i < 0 ? "" : tables.headerTable[i].Trimmed();
  }
  static std::string Sent() { return TakeSent(1); }
};
