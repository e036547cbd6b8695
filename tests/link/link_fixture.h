// Shared fixture of the link tests: the test backend with its virtual
// clock, in-memory ports, a station directory with the command files, a
// TNC port that is configured on, and the faults reported recorded.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/loop.h"
#include "core/options.h"
#include "core/recover.h"
#include "core/settings.h"
#include "link/ports.h"
#include "link/tnc.h"
#include "link/tnc_driver.h"
#include "link/sim_port.h"
#include "link/transmit_set.h"
#include "platform/clock.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "test_backend.h"
#include "transmit/objects.h"
#include "transmit/own_report.h"

struct LinkTest : ::testing::Test {
  TestBackend backend;
  std::filesystem::path home;
  static inline std::vector<int> faults;
  static inline std::vector<std::string> faultNames;  // what each fault named

  static FaultAction RecordFault(int number) {
    faults.push_back(number);
    faultNames.push_back(FaultSubject().empty() ? recover.fileName : FaultSubject());
    recover.lastError = number;
    return FaultAction::Skip;
  }

  void SetUp() override {
    StartTestPlatform(backend);
    faults.clear();
    faultNames.clear();
    SetFaultHandler(RecordFault);
    cfg.tncOn = true;
    cfg.tncPortName = "COM1:";
    cfg.tncBaud = "9600";
    tables.positTable[0].PutField(1, 9, "W3XYZ-9");
    tables.positTable[0].PutField(18, 26, "@101200/3854.20N/07702.10W-");
    tables.latestTable[0].PutField(1, 9, "W3XYZ-9");
    tables.latestTable[0].PutField(18, 40, "@101200/Hello from the link tests");
    home = std::filesystem::temp_directory_path() /
           ("traq-link-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "SYSTEM");
    std::filesystem::create_directories(home / "BAKS");  // where the quit saves the backup
    for (const char* name : {"initTAPR.tnc", "initAEA.tnc", "RESTORE.TNC"})
      std::filesystem::copy_file(std::filesystem::path(TRAQ_DATA_DIR) / "SYSTEM" / name,
                                 home / "SYSTEM" / name);
    SetStationDir(home.string());
  }
  void TearDown() override {
    CloseAll();
    SetFaultHandler(nullptr);
    SetObjSendObserver(nullptr);
    ResetPorts();
    UseMemoryPorts(false);
    ResetKeyboard();
    ResetOptions();
    SetBackend(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }

  void OpenTnc() { ASSERT_TRUE(OpenPort(1, "COM1:9600,N,8,1,CS0,DS0,CD0", 2048)); }
  // Keys the operator types next, one character each.
  void Keys(const std::string& keys) {
    for (char c : keys) backend.keysAhead.push_back(std::string(1, c));
  }
  // Lines (without their carriage return) sent to the TNC since the last
  // call; a last line without one is kept as it is.
  static std::vector<std::string> SentLines() {
    std::vector<std::string> lines;
    std::string line;
    for (char c : TakeSent(1)) {
      if (c == '\r') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }
  void WriteStationFile(const std::string& name, const std::string& text) {
    std::ofstream(home / name, std::ios::binary) << text;
  }
  // The non-comment lines of a shipped command file, each with its CR.
  static std::vector<std::string> CommandLines(const std::string& name, bool skipFirst = false) {
    std::ifstream in(std::filesystem::path(TRAQ_DATA_DIR) / "SYSTEM" / name);
    std::vector<std::string> out;
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (skipFirst && first) {
        first = false;
        continue;
      }
      first = false;
      if (!line.empty() && line[0] == '*') continue;
      out.push_back(line + "\r");
    }
    return out;
  }
  // Text row of the shown page from a column on, trailing blanks removed.
  static std::string RowFrom(int row, int col) { return RTrim(Mid(ScreenRowText(row), col)); }
  static bool ScreenHas(const std::string& text) {
    for (int row = 1; row <= 43; ++row)
      if (ScreenRowText(row).find(text) != std::string::npos) return true;
    return false;
  }
  // Seconds since midnight of the virtual clock.
  static double Now() { return Seconds(); }
};
