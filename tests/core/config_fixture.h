// Fixture of the key, menu, configuration, status and settings-menu tests:
// the core fixture plus a scratch station directory, the state of those
// modules reset, and typing helpers.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/channel_settings.h"
#include "core/config.h"
#include "core/display.h"
#include "core/key_commands.h"
#include "core/keys.h"
#include "core/menus.h"
#include "core/setup_menus.h"
#include "core/status.h"
#include "core_fixture.h"
#include "link/tnc.h"
#include "link/transmit_set.h"
#include "maps/draw.h"
#include "maps/view.h"
#include "platform/files.h"
#include "symbols/plot.h"
#include "transmit/messages.h"
#include "transmit/own_report.h"

// A backend that refuses to wait forever: a test that forgot an answer
// fails instead of hanging in a blocking read.
// It also remembers the menu row and the input row at every wait, so that
// tests see the prompt the operator saw.
struct StrictBackend : TestBackend {
  int idleWaits = 0;
  std::vector<std::string> menuRows, inputRows, promptRows;
  std::vector<int> menuFrames;  // colour of the menu row's frame at each wait
  void WaitForKey(double maxSeconds) override {
    menuRows.push_back(RTrim(ScreenRowText(display.bottomRow)));
    inputRows.push_back(RTrim(ScreenRowText(display.bottomRow - 2)));
    promptRows.push_back(RTrim(ScreenRowText(display.bottomRow - 1)));
    menuFrames.push_back(Point(0, static_cast<int>(display.rowHeight * (display.bottomRow - 1))));
    if (keysAhead.empty() && ++idleWaits > 200) throw std::runtime_error("no more keys");
    TestBackend::WaitForKey(maxSeconds);
  }
};

struct ConfigTest : CoreTest {
  StrictBackend strict;
  std::filesystem::path dir;

  void SetUp() override {
    CoreTest::SetUp();
    strict.SetLocal(2026, 3, 10, 12, 0, 0);
    SetBackend(&strict);
    dir = std::filesystem::temp_directory_path() /
          ("traq_config_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    SetStationDir(dir.string());
    MakeTimeStamp();
  }
  void TearDown() override {
    CloseAll();
    SetBackend(nullptr);
    CoreTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Keys typed ahead: each character one key, then Enter.
  static void TypeLine(std::string_view text) {
    for (char c : text) PushKey(std::string(1, c));
    PushKey("\r");
  }
  static void TypeKey(std::string_view key) { PushKey(key); }
  // Keys given one at a time while TRAQ waits (so the prompts are seen).
  void Answer(std::initializer_list<std::string> keys) {
    for (const std::string& k : keys) strict.keysAhead.push_back(k);
  }
  void AnswerLine(std::string_view text) {
    for (char c : text) strict.keysAhead.emplace_back(1, c);
    strict.keysAhead.emplace_back("\r");
  }
  // The menu rows shown while waiting, each once, in order.
  std::vector<std::string> MenusShown() const {
    std::vector<std::string> out;
    for (const std::string& row : strict.menuRows)
      if (!row.empty() && (out.empty() || out.back() != row)) out.push_back(row);
    return out;
  }
  static std::string Alt(char letter) { return ExtKey(AltScan(letter)); }

  static std::string Row(int row) { return ScreenRowText(row); }

  std::string ReadFile(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream(dir / name, std::ios::binary) << content;
  }
  static std::vector<std::string> Lines(const std::string& content) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(content);
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
};
