// The headless script: its parsing pieces, and the backend's rules for when
// commands are taken and how the virtual clock runs.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/reset.h"
#include "platform/text.h"
#include "core/vars.h"
#include "platform/backend.h"
#include "platform/fault.h"
#include "platform/headless_backend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "platform/serial.h"

namespace {

// Builds the two-byte form of an extended key, a zero byte and then the scan code: Ext(72) is
// "\0H". The count constructor is needed because a plain "\0" literal would convert to an empty
// string.
std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Letter case in a name does not matter. F1 to F10 run from scan code 59, so F7 is 58 + 7 = 65,
// and a Ctrl letter is its place in the alphabet, so Ctrl-N is 14 or 0x0e.
TEST(ScriptParse, NamedKeys) {
  struct Case {
    const char* name;
    std::string key;  // empty: no such name
  } cases[] = {
      {"Enter", "\r"},       {"enter", "\r"},        {"Esc", "\x1b"},      {"Tab", "\t"},
      {"BS", "\b"},          {"Up", Ext(72)},        {"Down", Ext(80)},    {"Left", Ext(75)},
      {"Right", Ext(77)},    {"Home", Ext(71)},      {"End", Ext(79)},     {"PgUp", Ext(73)},
      {"PgDn", Ext(81)},     {"Ctrl-PgUp", Ext(132)}, {"Ctrl-PgDn", Ext(118)}, {"Ins", Ext(82)},
      {"F1", Ext(59)},       {"F10", Ext(68)},       {"f7", Ext(65)},      {"Alt-A", Ext(30)},
      {"Alt-S", Ext(31)},    {"alt-t", Ext(20)},     {"Alt-Z", Ext(44)},   {"Ctrl-A", "\x01"},
      {"Ctrl-N", "\x0e"},    {"Ctrl-Z", "\x1a"},     {"F0", ""},           {"F11", ""},
      {"F01", ""},           {"F", ""},              {"Alt-1", ""},        {"Ctrl-", ""},
      {"Alt-AB", ""},        {"Enterx", ""},         {"", ""},             {"Space", ""},
  };
  // Both sides are std::string, so the zero byte at the front of an extended key is compared too;
  // as a C string such a key would look the same as "no such name".
  for (const Case& c : cases) EXPECT_EQ(NamedKey(c.name), c.key) << c.name;
}

// Inside a key text "<<" stands for one "<", while a lone ">" is itself. So "<<<" fails: the first
// two make a "<" and the third opens a name that is not closed.
TEST(ScriptParse, KeyTexts) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::string> keys;
  } cases[] = {
      {"Q", true, {"Q"}},
      {"ab c", true, {"a", "b", " ", "c"}},
      {"A<Enter>", true, {"A", "\r"}},
      {"<<", true, {"<"}},
      {"a<<b>", true, {"a", "<", "b", ">"}},
      {"<Up><Alt-S>x", true, {Ext(72), Ext(31), "x"}},
      {">", true, {">"}},
      {"<Up", false, {}},
      {"x<Bogus>", false, {}},
      {"<>", false, {}},
      {"<<<", false, {}},
  };
  for (const Case& c : cases) {
    // The list starts with an entry so that the check shows keys being appended, not replacing
    // what is there.
    std::vector<std::string> keys = {"kept"};
    EXPECT_EQ(ParseScriptKeys(c.text, keys), c.ok) << c.text;
    std::vector<std::string> want = {"kept"};
    want.insert(want.end(), c.keys.begin(), c.keys.end());
    EXPECT_EQ(keys, want) << c.text;  // a malformed text adds no keys at all
  }
}

// The accepted escapes are \r, \n, a doubled backslash, and a lower-case \x with exactly two hex
// digits of either case. The C++ literals double each backslash, so "\\x41" is the four characters
// a script would hold.
TEST(ScriptParse, ByteEscapes) {
  struct Case {
    const char* text;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"plain text", true, "plain text"},
      {"a\\rb\\nc", true, "a\rb\nc"},
      {"back\\\\slash", true, "back\\slash"},
      {"\\x00\\x41\\xff\\xFe", true, std::string("\0A\xff\xfe", 4)},
      {"", true, ""},
      {"\\q", false, ""},
      {"end\\", false, ""},
      {"\\x4", false, ""},
      {"\\x4g", false, ""},
      {"\\xg4", false, ""},
      {"\\X41", false, ""},
  };
  for (const Case& c : cases) {
    std::string bytes;
    // A malformed text must leave the result empty even when good characters come before the
    // fault, as in "end\\".
    EXPECT_EQ(ParseScriptBytes(c.text, bytes), c.ok) << c.text;
    EXPECT_EQ(bytes, c.bytes) << c.text;
  }
}

TEST(ScriptParse, SecondsAndLines) {
  // No accepted text gives -1, so a parser that returned true without storing a value would be
  // noticed.
  double s = -1;
  EXPECT_TRUE(ParseScriptSeconds("10", s));
  EXPECT_EQ(s, 10);
  EXPECT_TRUE(ParseScriptSeconds(" 0.25 ", s));
  EXPECT_EQ(s, 0.25);
  EXPECT_TRUE(ParseScriptSeconds("0", s));
  EXPECT_EQ(s, 0);
  // Only plain decimals pass. Several of these (+1, 1e3, inf, nan) are numbers to strtod, so
  // parsing with it alone would let them through.
  for (const char* bad : {"", " ", "-1", "+1", "1e3", "2s", "abc", ".", "1..2", "inf", "nan"})
    EXPECT_FALSE(ParseScriptSeconds(bad, s)) << bad;

  EXPECT_TRUE(ScriptLineSkipped(""));
  EXPECT_TRUE(ScriptLineSkipped("  \t\r"));
  EXPECT_TRUE(ScriptLineSkipped("# note"));
  EXPECT_TRUE(ScriptLineSkipped("   # indented note"));
  EXPECT_FALSE(ScriptLineSkipped("keys #"));

  // Only the first blank ends the verb; the double blank further on stays in the argument, and the
  // trailing carriage return is dropped.
  ScriptCommand c = SplitScriptLine("set unprotoVia  VIA RELAY\r");
  EXPECT_EQ(c.verb, "set");
  EXPECT_EQ(c.arg, "unprotoVia  VIA RELAY");
  c = SplitScriptLine("keys  A");
  EXPECT_EQ(c.arg, " A");  // the blank after the first one is a key
  c = SplitScriptLine("screen");
  EXPECT_EQ(c.verb, "screen");
  EXPECT_FALSE(c.hasArg);
}

// A carriage return is written as \r and also ends the printed line, while a line feed is just
// another escaped byte, \x0A. A last line without a carriage return still gets its line break, so
// "abc" and "hello\r" both end in exactly one.
TEST(ScriptParse, SentBytes) {
  EXPECT_EQ(FormatSentBytes(""), "");
  EXPECT_EQ(FormatSentBytes("abc"), "abc\n");
  EXPECT_EQ(FormatSentBytes("hello\r"), "hello\\r\n");
  // The literal is split after \x03 because a hex escape takes every hex digit that follows, and
  // the c of "conv" is one.
  EXPECT_EQ(FormatSentBytes("\x03" "conv\r\r"), "\\x03conv\\r\n\\r\n");
  // The length 8 is given because the zero byte would otherwise end the string after "a".
  EXPECT_EQ(FormatSentBytes(std::string("a\0\n\x7f\xff~ b", 8)), "a\\x00\\x0A\\x7F\\xFF~ b\n");
}

// The mask is five stars whatever the length, so 9 and 77777777 look alike, and a passcode of -1
// is shown as it is.
TEST(ScriptParse, PasscodeOfALoginLineIsHidden) {
  struct Case {
    const char* sent;
    const char* shown;
  } cases[] = {
      {"user N0CALL pass 12345 vers TRAQ 7.3a filter r/1/2/200\r\n",
       "user N0CALL pass ***** vers TRAQ 7.3a filter r/1/2/200\r\n"},
      {"user N0CALL pass -1 vers TRAQ 7.3a\r\n", "user N0CALL pass -1 vers TRAQ 7.3a\r\n"},
      // Behind other bytes, twice, and at the end without a line end.
      {"\x03conv\ruser A pass 9 vers T 1\r\nuser B pass 77777777 vers T 1",
       "\x03conv\ruser A pass ***** vers T 1\r\nuser B pass ***** vers T 1"},
      // Only a login line: "pass" in a packet's text stays.
      {"TEST>APRS:the user pass 123 here\r", "TEST>APRS:the user pass 123 here\r"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HidePasscode(c.sent), c.shown) << c.sent;
}

// The backend on a script held in memory, with in-memory ports.
struct HeadlessTest : ::testing::Test {
  static constexpr double kStart = 1773144000.0;  // 2026-03-10 12:00:00 local
  std::istringstream in;
  std::ostringstream out;
  std::unique_ptr<HeadlessBackend> backend;
  // These are static because the constexpr table in SetUp holds their addresses, which must be
  // constants. They therefore keep their values between tests, and SetUp has to clear them.
  static inline std::string testText;
  static inline float testNumber = 0;

  // The backend reads and writes the fixture's own streams, so they must live as long as it does.
  // Tests that call RunLine directly pass an empty script.
  void Start(const std::string& script) {
    in.str(script);
    backend = std::make_unique<HeadlessBackend>(in, out, kStart);
    SetBackend(backend.get());
    SetScriptNamedValues({GetVar, SetVar, DumpTable, RunScriptCommand});
  }
  // Keyboard, screen, ports and variables are global, so each test starts by resetting them rather
  // than relying on what ran before.
  void SetUp() override {
    ResetKeyboard();
    ResetScreen();
    ResetPorts();
    UseMemoryPorts(true);
    ResetAllState();
    static constexpr VarEntry kTestVars[] = {{"headlessTestText", &testText},
                                             {"headlessTestNumber", &testNumber}};
    RegisterVars(kTestVars);
    testText.clear();
    testNumber = 0;
  }
  void TearDown() override {
    // The fixture's backend is destroyed only after TearDown, so the global pointer is cleared
    // here before it can dangle.
    SetBackend(nullptr);
    ResetPorts();
    UseMemoryPorts(false);
    ResetKeyboard();
  }
  // Output since the last call.
  std::string Output() {
    std::string s = out.str();
    out.str("");
    return s;
  }
  std::vector<std::string> DrainKeys() {
    std::vector<std::string> keys;
    // ReadKey returns an empty string when nothing is buffered, which ends the loop; the buffer is
    // empty afterwards.
    for (std::string k = ReadKey(); !k.empty(); k = ReadKey()) keys.push_back(k);
    return keys;
  }
};

TEST_F(HeadlessTest, OneCommandPerPassAndNoneWhileKeysWait) {
  Start("# comment\n\nkeys AB\nline x<Esc>\nget headlessTestText\n");
  // One pass steps over the comment and the empty line and still takes the keys command.
  backend->LoopTick();
  ASSERT_TRUE(KeyWaiting());
  // Typed-ahead keys are handled before the next command is taken.
  backend->LoopTick();
  EXPECT_EQ(ReadKey(), "A");
  backend->LoopTick();
  EXPECT_EQ(ReadKey(), "B");
  backend->LoopTick();
  // The line command adds the Enter key itself, and the get after it must wait for another pass
  // even though these keys are now gone.
  EXPECT_EQ(DrainKeys(), (std::vector<std::string>{"x", "\x1b", "\r"}));
  EXPECT_EQ(Output(), "");
  backend->LoopTick();
  EXPECT_EQ(Output(), "headlessTestText=\n");
  EXPECT_DOUBLE_EQ(backend->Now(), kStart);  // commands take no time
  // Running out of lines ends the program in the same way as quit does.
  EXPECT_THROW(backend->LoopTick(), ProgramExit);  // end of the script
}

// Nobody reads the "A" here, so the script has to stop holding back after some number of passes.
// The key must still be in the buffer afterwards.
TEST_F(HeadlessTest, StalledKeysDoNotStallTheScript) {
  Start("keys A\nget headlessTestNumber\n");
  backend->LoopTick();
  int ticks = 0;
  // Output() empties the stream each time, so the loop itself consumes the line that get prints.
  // The limit only keeps a stalled script from hanging the test.
  while (Output().empty() && ticks < 100000) {
    backend->LoopTick();
    ++ticks;
  }
  EXPECT_LT(ticks, 100000);
  EXPECT_EQ(ReadKey(), "A");
}

TEST_F(HeadlessTest, WaitRunsTheVirtualClock) {
  Start("wait 2\nget headlessTestNumber\n");
  backend->LoopTick();
  EXPECT_TRUE(backend->WaitRunning());
  backend->Idle(0.5);
  EXPECT_DOUBLE_EQ(backend->Now(), kStart + 0.5);
  backend->LoopTick();  // no command during the wait
  EXPECT_EQ(Output(), "");
  // The clock is now at 1.5 of 2 seconds, so the next Idle(5.0) may add only 0.5.
  backend->Idle(1.0);
  backend->Idle(5.0);  // never past the wait's end
  EXPECT_DOUBLE_EQ(backend->Now(), kStart + 2.0);
  backend->LoopTick();
  EXPECT_EQ(Output(), "headlessTestNumber=0\n");
  // Without a wait, idling passes no time.
  backend->Idle(0.5);
  EXPECT_DOUBLE_EQ(backend->Now(), kStart + 2.0);
  // Sleep advances the clock at once, wait or not.
  backend->Sleep(3.25);
  EXPECT_DOUBLE_EQ(backend->Now(), kStart + 5.25);
}

TEST_F(HeadlessTest, WaitForKeyTakesCommandsAndRunsWaits) {
  Start("wait 10\nkeys Z\nquit\nget headlessTestNumber\n");
  // Taking a command uses up this call: it starts the wait and returns with the clock unmoved. The
  // later calls run 4 seconds and then the remaining 6, although 20 are asked for.
  backend->WaitForKey(1.0);  // takes the wait
  EXPECT_DOUBLE_EQ(backend->Now(), kStart);
  backend->WaitForKey(4.0);
  EXPECT_DOUBLE_EQ(backend->Now(), kStart + 4.0);
  backend->WaitForKey(20.0);  // up to the wait's end only
  EXPECT_DOUBLE_EQ(backend->Now(), kStart + 10.0);
  EXPECT_FALSE(KeyWaiting());
  backend->WaitForKey(1.0);
  EXPECT_EQ(ReadKey(), "Z");
  EXPECT_THROW(backend->WaitForKey(1.0), ProgramExit);  // quit, before the get
  EXPECT_EQ(Output(), "");
}

TEST_F(HeadlessTest, WaitKeyTimeoutsRunOnVirtualTime) {
  // A prompt that gives up after 20 s returns empty once the wait has run.
  Start("wait 30\nkeys Y\n");
  EXPECT_EQ(WaitKey(20), "");
  EXPECT_DOUBLE_EQ(backend->Now(), kStart + 20);
  // Ten seconds of the script's wait are left. WaitKey without a limit runs through them and then
  // takes the keys command.
  EXPECT_EQ(WaitKey(), "Y");
  EXPECT_DOUBLE_EQ(backend->Now(), kStart + 30);
}

TEST_F(HeadlessTest, PortsToneAndScreenCommands) {
  ASSERT_TRUE(OpenPort(1, "COM1:9600,N,8,1", 4096));
  ASSERT_TRUE(OpenPort(2, "COM2:4800,N,8,1", 4096));
  Start("");
  // A command without a digit goes to port 1, and the 2 in rawrx2 selects port 2. The rx command
  // adds a carriage return after the decoded bytes; rawrx2 adds nothing.
  backend->RunLine("rx N0CALL>TEST:hi\\x01");
  backend->RunLine("rawrx2 $GP\\r\\n");
  EXPECT_EQ(ReadBytes(1, 100), "N0CALL>TEST:hi\x01\r");
  EXPECT_EQ(ReadBytes(2, 100), "$GP\r\n");

  Send(1, "\x03" "conv\rline two");
  backend->RunLine("tx");
  // Reading the sent bytes also takes them, so the second block is empty; the tones command below
  // behaves the same way.
  backend->RunLine("tx");
  backend->RunLine("tx2");
  EXPECT_EQ(Output(), "--- tx\n\\x03conv\\r\nline two\n--- end\n--- tx\n--- end\n--- tx\n--- end\n");

  Tone(800, 3);
  Tone(1500.5, 0.5);
  backend->RunLine("tones");
  backend->RunLine("tones");
  EXPECT_EQ(Output(), "--- tones\n800 3\n1500.5 .5\n--- end\n--- tones\n--- end\n");

  Locate(1, 1);
  Print("TOP");
  // END fills columns 78 to 80 of the last row. This must not scroll, or TOP would be gone from
  // the first row.
  Locate(25, 78);
  Print("END");
  backend->RunLine("screen");
  std::istringstream lines(Output());
  std::vector<std::string> rows;
  for (std::string l; std::getline(lines, l);) rows.push_back(l);
  // A header, 25 rows and an end line make 27, so rows[n] is screen row n.
  ASSERT_EQ(rows.size(), 27u);
  EXPECT_EQ(rows.front(), "--- screen");
  EXPECT_EQ(rows.back(), "--- end");
  EXPECT_EQ(rows[1], "TOP" + std::string(77, ' '));
  EXPECT_EQ(rows[25], std::string(77, ' ') + "END");
  for (size_t i = 1; i <= 25; ++i) EXPECT_EQ(rows[i].size(), 80u) << i;
}

TEST_F(HeadlessTest, GetSetAndErrors) {
  Start("");
  // The value starts right after the single blank behind the name, so its own leading and trailing
  // blanks are kept.
  backend->RunLine("set headlessTestText  two words ");
  backend->RunLine("get headlessTestText");
  backend->RunLine("set headlessTestNumber 12.5");
  backend->RunLine("get headlessTestNumber");
  // A rejected number leaves the old value in place, as the next get shows.
  backend->RunLine("set headlessTestNumber many");
  backend->RunLine("get headlessTestNumber");
  // Without a value, set clears a text variable and is not an error.
  backend->RunLine("set headlessTestText");
  backend->RunLine("get headlessTestText");
  backend->RunLine("get");
  backend->RunLine("frob 1\r");
  backend->RunLine("keys <Nope>");
  backend->RunLine("wait soon");
  EXPECT_EQ(Output(),
            "headlessTestText= two words \n"
            "headlessTestNumber=12.5\n"
            "error: set headlessTestNumber many\n"
            "headlessTestNumber=12.5\n"
            "headlessTestText=\n"
            "error: get\n"
            "error: frob 1\n"
            "error: keys <Nope>\n"
            "error: wait soon\n");
  EXPECT_FALSE(KeyWaiting());
  EXPECT_FALSE(backend->WaitRunning());
}

}  // namespace

// Tones not read by the script are kept only up to a bound: the oldest give
// way and the next `tones` says how many.
TEST_F(HeadlessTest, ToneLogIsBoundedAndClearedByTones) {
  Start("tones\ntones\n");
  const size_t many = HeadlessBackend::kMaxTones + 1000;
  // The pitches cycle from 400 to 406, which lets the end of the list be recognised below.
  for (size_t i = 0; i < many; ++i) backend->PlayTone(400 + static_cast<double>(i % 7), 3);
  EXPECT_LE(backend->Tones().size(), HeadlessBackend::kMaxTones);
  backend->LoopTick();
  // This local hides the fixture's stream of the same name; Output() still works on the member.
  std::string out = Output();
  size_t kept = backend->Tones().size();
  EXPECT_EQ(kept, 0u);
  // The inner find gives the end of the header and the outer one the end of the second line, so
  // this holds the first two lines.
  std::string first = out.substr(0, out.find('\n', out.find('\n') + 1) + 1);
  // The number dropped is worked out from the printed lines, not assumed to be 1000, so the log
  // may discard more than the bare excess. With 5 lines, for instance, 2 tones would have been
  // kept.
  size_t lines = static_cast<size_t>(std::count(out.begin(), out.end(), '\n'));
  // The header, the dropped count, the kept tones, the end line.
  size_t dropped = many - (lines - 3);
  EXPECT_EQ(first, "--- tones\n(" + std::to_string(dropped) + " earlier tones not kept)\n");
  EXPECT_GT(dropped, 0u);
  EXPECT_LE(lines - 3, HeadlessBackend::kMaxTones);
  // The last tone played is among those kept.
  std::string last = NumField(static_cast<float>(400 + (many - 1) % 7)) + " 3\n--- end\n";
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
  backend->LoopTick();
  // The count of dropped tones starts again as well, so no such line appears here.
  EXPECT_EQ(Output(), "--- tones\n--- end\n");
}
