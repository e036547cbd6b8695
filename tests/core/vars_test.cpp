/*
 * Checks the registry through which program values are read and written by name as text. Tables of
 * entries tie a name to a variable or to a pair of functions; RegisterVars takes them in, and
 * SetVar and GetVar convert between text and value. The sample variables are shared by the tests
 * and keep their values from one step to the next. One test then runs the program's own names
 * through the same calls, and the last covers the list of unbuilt routines, which is read through
 * DumpTable.
 */
#include "core/vars.h"

#include <gtest/gtest.h>

#include "core/unbuilt.h"
#include "platform/text.h"
#include "telemetry/channel.h"

namespace {
// These need static storage, because the constexpr table below holds their addresses.
float realValue = 0;
int wholeValue = 0;
int16_t shortValue = 0;
bool flagValue = false;
std::string textValue;

constexpr VarEntry kSampleVars[] = {
    {"sampleReal", &realValue},   {"sampleWhole", &wholeValue}, {"sampleShort", &shortValue},
    {"sampleFlag", &flagValue},   {"sampleText", &textValue},
};

// Registering the same table again is harmless, so each test can call this without relying on
// another having run.
void RegisterSamples() { RegisterVars(kSampleVars); }

double otherReal = 0;
std::string computedText = "first";
// An entry with a getter alone is read-only. The other setter stores capitals, so reading back
// "SECOND" proves that the text went through it.
constexpr VarEntry kComputedVars[] = {
    {"sampleComputed", [] { return computedText; },
     [](std::string_view text) { computedText = Upper(text); }},
    {"sampleReadOnly", [] { return std::string("fixed"); }},
};
}  // namespace

TEST(Vars, SetAndGetRoundTripInTheScriptForms) {
  RegisterSamples();
  // The cases build on each other: after a refused text, the expected value is the one left by the
  // case before. The short refuses 40000, which is above 32767 and would wrap to -25536, and still
  // reads 0.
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

TEST(Vars, ComputedValuesAndReadOnlyOnes) {
  RegisterVars(kComputedVars);
  std::string out;
  ASSERT_TRUE(GetVar("sampleComputed", out));
  EXPECT_EQ(out, "first");
  EXPECT_TRUE(SetVar("sampleComputed", "second"));
  ASSERT_TRUE(GetVar("sampleComputed", out));
  EXPECT_EQ(out, "SECOND");
  EXPECT_FALSE(SetVar("sampleReadOnly", "x"));
  ASSERT_TRUE(GetVar("sampleReadOnly", out));
  EXPECT_EQ(out, "fixed");
}

TEST(Vars, ADuplicateNameIsRefusedAndTheFirstKept) {
  RegisterSamples();
  // The list of refused names keeps growing, so the test counts from its present size.
  size_t before = RefusedVarNames().size();
  // The same table again is the same declaration, not a second owner.
  EXPECT_EQ(RegisterVars(kSampleVars), 0);
  const VarEntry other[] = {{"sampleWhole", &otherReal}, {"sampleOther", &otherReal}};
  // The result is the number of entries refused, not taken: one here, as only sampleWhole already
  // has an owner.
  EXPECT_EQ(RegisterVars(other), 1);
  ASSERT_EQ(RefusedVarNames().size(), before + 1);
  EXPECT_EQ(RefusedVarNames().back(), "sampleWhole");
  ASSERT_TRUE(SetVar("sampleWhole", "17"));
  EXPECT_EQ(wholeValue, 17);  // the first owner still answers
  EXPECT_EQ(otherReal, 0);
  ASSERT_TRUE(SetVar("sampleOther", "2.5"));  // the rest of the table is taken
  EXPECT_EQ(otherReal, 2.5);
}

TEST(Vars, EveryModuleRegistersItsNamesOnceAndEachReadsBack) {
  const std::vector<std::string>& refused = RegisterAllVars();
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(refused.empty()) << "registered twice: " << refused.front();
  std::vector<std::string> names = VarNames();
  EXPECT_GT(names.size(), 200u);
  for (const std::string& name : names) {
    std::string first, again;
    ASSERT_TRUE(GetVar(name, first)) << name;
    // A value that takes a text must take back the text it shows, unchanged.
    if (SetVar(name, first)) {
      ASSERT_TRUE(GetVar(name, again)) << name;
      EXPECT_EQ(again, first) << name;
    }
  }
  // A few names of each kind and owner, so a table left unregistered shows.
  for (const char* name : {"positCount", "lineTag", "maxPeriod", "viewLat", "nextPositTime",
                           "timeStamp", "ownCall", "namedPath12", "savedView9Range", "unprotoCmd",
                           "tncBuffer", "outCount", "storeNow", "lastLogged", "layoutMenuTop"}) {
    std::string out;
    EXPECT_TRUE(GetVar(name, out)) << name;
  }
}

TEST(Unbuilt, ReachedRoutinesAreListedOnceInTheOrderReached) {
  RegisterAllVars();
  ResetUnbuilt();
  std::vector<std::string> lines;
  ASSERT_TRUE(DumpTable("unbuilt", lines));
  EXPECT_TRUE(lines.empty());
  Unbuilt("Xval");
  Unbuilt("DrwUnit");
  Unbuilt("Xval");
  Unbuilt("ShowTelemetry");  // as a placeholder of the program reports itself
  lines.clear();
  ASSERT_TRUE(DumpTable("unbuilt", lines));
  // Rows are numbered in order of first report, so the second "Xval" neither adds a row nor moves
  // the first.
  EXPECT_EQ(lines, (std::vector<std::string>{"1|Xval", "2|DrwUnit", "3|ShowTelemetry"}));
  // Empties the shared list, so these made-up reports do not reach a later test.
  ResetUnbuilt();
}
