// Morse: the table, the timing by the speed setting and the tones queued.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <utility>
#include <vector>

#include "core/loop.h"
#include "core/recover.h"
#include "core/settings.h"
#include "test_backend.h"
#include "transmit/morse.h"

namespace {

// Runs SendCw and MorseCode against a test backend that records each tone as a pair of frequency
// and length. One test sets cfg.cwSpeed, sends a text and compares the whole recorded list; the
// other reads the code table directly. Settings and loop state are globals shared between tests,
// so SetUp resets them, and TearDown detaches the backend because it dies with the fixture.
struct MorseTest : ::testing::Test {
  TestBackend backend;
  void SetUp() override {
    StartTestPlatform(backend);
    ResetSettings();
    ResetLoopState();
  }
  void TearDown() override { SetBackend(nullptr); }
};

using Tones = std::vector<std::pair<double, double>>;

TEST_F(MorseTest, TonesOfCharactersAtTheSetSpeed) {
  constexpr double S = kCwSilentHz, T = kCwToneHz;
  struct Case {
    const char* name;
    float speed;
    const char* text;
    // A unit is 15 / speed ticks, the speed being at least 5. A dot sounds for 1 unit and a dash
    // for 3, each followed by 1 silent unit, and the character ends with 3 more. T at 20 WPM thus
    // gives 2.25, 0.75 and 2.25, which doubles hold exactly, so plain equality works.
    Tones tones;
  } cases[] = {
      // At 20 WPM a unit is 0.75 tick.
      {"E at 20 WPM", 20, "E", {{T, 0.75}, {S, 0.75}, {S, 2.25}}},
      {"lower case sounds as upper", 20, "t", {{T, 2.25}, {S, 0.75}, {S, 2.25}}},
      // Below 5 WPM plays at 5: 3 ticks a unit.
      {"speed 3 plays at 5", 3, "E", {{T, 3}, {S, 3}, {S, 9}}},
      {"a NaN speed plays at 5", NAN, "E", {{T, 3}, {S, 3}, {S, 9}}},
      // A space: three silent elements of 3 + 1 units, then 3: 15 units.
      {"space", 15, " ", {{S, 3}, {S, 1}, {S, 3}, {S, 1}, {S, 3}, {S, 1}, {S, 3}}},
      {"unknown characters are skipped", 15, "@#", {}},
      {"A then a digit", 15, "A0",
       {{T, 1}, {S, 1}, {T, 3}, {S, 1}, {S, 3},
        {T, 3}, {S, 1}, {T, 3}, {S, 1}, {T, 3}, {S, 1}, {T, 3}, {S, 1}, {T, 3}, {S, 1}, {S, 3}}},
  };
  for (const Case& c : cases) {
    cfg.cwSpeed = c.speed;
    backend.tones.clear();
    SendCw(c.text);
    EXPECT_EQ(backend.tones, c.tones) << c.name;
  }
  EXPECT_EQ(recover.diagText, "Inside CW");
  EXPECT_EQ(ScreenRowText(24).substr(0, 20), " Paused - Sending CW");
}

TEST_F(MorseTest, TheTableHasTheInternationalCode) {
  struct Case {
    char c;
    const char* code;
  } cases[] = {{'A', ".-"},     {'Q', "--.-"},    {'Z', "--.."},    {'.', ".-.-.-"},
               {',', "--..--"}, {'=', "-...-"},   {'/', "-..-."},   {'1', ".----"},
               {'9', "----."},  {'0', "-----"},   {'?', "..--.."},  {' ', "   "},
               {'@', ""},       {'\r', ""}};
  for (const Case& c : cases) EXPECT_EQ(MorseCode(c.c), c.code) << c.c;
  int known = 0;
  // An unknown character yields an empty code, so this counts the characters that can be sent.
  // Without the folding of lower case it would find 42, not 68.
  for (int ch = 0; ch < 128; ++ch) known += !MorseCode(static_cast<char>(ch)).empty();
  EXPECT_EQ(known, 42 + 26);  // 42 entries, lower-case letters read as upper
}

}  // namespace
