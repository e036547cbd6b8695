#include "core/vars.h"

#include <gtest/gtest.h>

namespace {
float realValue = 0;
int wholeValue = 0;
int16_t shortValue = 0;
bool flagValue = false;
std::string textValue;

void RegisterSamples() {
  RegisterVar("sampleReal", &realValue);
  RegisterVar("sampleWhole", &wholeValue);
  RegisterVar("sampleShort", &shortValue);
  RegisterVar("sampleFlag", &flagValue);
  RegisterVar("sampleText", &textValue);
}
}  // namespace

TEST(Vars, SetAndGetRoundTripInTheScriptForms) {
  RegisterSamples();
  struct Case {
    const char* name;
    const char* set;
    bool accepted;
    const char* got;
  } cases[] = {
      {"sampleReal", "1200", true, "1200"},
      {"sampleReal", "-.5", true, "-.5"},
      {"sampleReal", "0.1", true, ".1"},
      {"sampleReal", "1e30", true, "1E+30"},
      {"sampleReal", "1e99", false, "1E+30"},  // beyond a single: refused, value kept
      {"sampleReal", "12abc", false, "1E+30"},
      {"sampleWhole", "42", true, "42"},
      {"sampleWhole", "1e30", false, "42"},    // no wrap-around into an int
      {"sampleShort", "40000", false, "0"},
      {"sampleShort", "-7", true, "-7"},
      {"sampleFlag", "-1", true, "-1"},
      {"sampleFlag", "0", true, "0"},
      {"sampleFlag", "TRUE", true, "-1"},
      {"sampleFlag", "maybe", false, "-1"},
      {"sampleText", " VIA RELAY", true, " VIA RELAY"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetVar(c.name, c.set), c.accepted) << c.name << " " << c.set;
    std::string out;
    ASSERT_TRUE(GetVar(c.name, out));
    EXPECT_EQ(out, c.got) << c.name << " " << c.set;
  }
  std::string out;
  EXPECT_FALSE(GetVar("noSuchName", out));
  EXPECT_FALSE(SetVar("noSuchName", "1"));
}
