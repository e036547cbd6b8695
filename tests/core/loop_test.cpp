// The main loop: step order and conditions of one pass, the TNC line loop,
// idling, the device step, the periodic step and the hourly tick, all on the
// virtual clock of the test backend.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

#include "core/config.h"
#include "core/display.h"
#include "core/keys.h"
#include "core/options.h"
#include "core/random.h"
#include "core/recover.h"
#include "core/seams.h"
#include "core_fixture.h"
#include "platform/files.h"
#include "link/ports.h"
#include "link/transmit_set.h"
#include "maps/view.h"
#include "sources/nmea.h"
#include "stations/backup.h"
#include "stations/tables.h"
#include "symbols/plot.h"
#include "telemetry/channel.h"
#include "transmit/channel_modes.h"

namespace {

// Base of the loop tests. SetUp leaves a station with nothing to do: no automatic sending, no
// periodic step due and a decoder that drops its lines. Each case then makes just the steps it
// wants due, runs a pass or a single step function, and reads the trace, the stored records or the
// bytes sent.
struct LoopTest : CoreTest {
  void SetUp() override {
    CoreTest::SetUp();
    // Tables big enough for the cases, whether or not ResetTables filled them.
    if (tables.positTable.size() < 81) tables.positTable.resize(81, Record(80));
    if (tables.latestTable.size() < 81) tables.latestTable.resize(81, Record(120));
    if (tables.trafficTable.size() < kTrafficRecords)
      tables.trafficTable.resize(kTrafficRecords, Record(80));
    if (tables.viewBuffer.size() < kViewLines) tables.viewBuffer.resize(kViewLines);
    seams.decode = [](const std::string&) {};
    cfg.autoXmt = false;
    // The periodic step comes when the clock is more than 4.5 s away from this time, before or
    // after it, so setting it to the present keeps the step quiet.
    loop.nextTickTime = Seconds();  // no periodic step unless a case wants one
  }
  // The steps of one pass, without what the periodic step traces inside.
  static std::vector<std::string> PassSteps() {
    static const std::set<std::string> steps = {"periodic", "heldfix", "tnc",   "mouse",
                                                "key",      "gps",     "shared", "device"};
    std::vector<std::string> out;
    // Line entries carry the line's text after "line:", so they are matched by their beginning
    // while the other steps are matched whole.
    for (auto& t : trace)
      if (steps.count(t) || t.rfind("line:", 0) == 0) out.push_back(t);
    return out;
  }
  static bool Has(std::string_view step) {
    return std::find(trace.begin(), trace.end(), step) != trace.end();
  }
};

// ---------------------------------------------------------------------------
// One pass

TEST_F(LoopTest, PassRunsItsStepsInOrder) {
  cfg.tncOn = true;
  OpenTncPort();
  // Eighteen bytes are enough for the TNC step, which wants at least 10. The three bytes on the
  // second port below are just enough for the mouse step.
  FeedPort(1, "N0CALL>APRS:first\r");
  cfg.mouseOn = true;
  OpenSecondPort();
  FeedPort(2, "abc");
  loop.nextTickTime = Seconds() - 10;
  // A fix held for 3 s is past the hold time of about 2.3 s, so this pass must store it before it
  // reads new TNC lines.
  nmea.pendingTime = Seconds() - 3;
  tables.pendingStation = 2;
  EXPECT_TRUE(MainLoopPass());
  // With the GPS off the pass takes the shared-data step in place of the GPS step, so "gps" is
  // missing from the list.
  EXPECT_EQ(PassSteps(), (std::vector<std::string>{"periodic", "heldfix", "tnc",
                                                   "line:N0CALL>APRS:first", "mouse", "key",
                                                   "shared", "device"}));
  EXPECT_EQ(backend.loopTicks, 1);
}

TEST_F(LoopTest, PassStepConditions) {
  struct Case {
    const char* name;
    std::function<void(LoopTest&)> setup;
    const char* step;
    bool runs;
  };
  // Cases come in pairs on both sides of a limit: 10 bytes for the TNC, 3 for the mouse, 4.5 s for
  // the tick and about 2.3 s for a held fix. The tick also runs when the clock went back by more
  // than its limit, whereas a held fix with a time ahead of the clock keeps waiting.
  const std::vector<Case> cases = {
      {"10 TNC bytes", [](LoopTest& t) { cfg.tncOn = true; t.OpenTncPort(); FeedPort(1, "123456789\r"); }, "tnc", true},
      {"9 TNC bytes", [](LoopTest& t) { cfg.tncOn = true; t.OpenTncPort(); FeedPort(1, "12345678\r"); }, "tnc", false},
      {"TNC off", [](LoopTest& t) { t.OpenTncPort(); FeedPort(1, "N0CALL>APRS:x\r"); }, "tnc", false},
      {"first port not TNC", [](LoopTest& t) { cfg.tncOn = true; cfg.firstPortRole = "GPS"; t.OpenTncPort(); FeedPort(1, "N0CALL>APRS:x\r"); }, "tnc", false},
      {"3 mouse bytes", [](LoopTest& t) { cfg.mouseOn = true; t.OpenSecondPort(); FeedPort(2, "abc"); }, "mouse", true},
      {"2 mouse bytes", [](LoopTest& t) { cfg.mouseOn = true; t.OpenSecondPort(); FeedPort(2, "ab"); }, "mouse", false},
      {"no mouse", [](LoopTest& t) { t.OpenSecondPort(); FeedPort(2, "abcdef"); }, "mouse", false},
      {"GPS on", [](LoopTest&) { cfg.gpsOn = true; }, "gps", true},
      {"GPS switched off", [](LoopTest&) { cfg.gpsOn = true; cfg.offGps = true; }, "shared", true},
      {"no GPS", [](LoopTest&) {}, "shared", true},
      {"tick 4.4 s ago", [](LoopTest&) { loop.nextTickTime = Seconds() - 4.4; }, "periodic", false},
      {"tick 4.6 s ago", [](LoopTest&) { loop.nextTickTime = Seconds() - 4.6; }, "periodic", true},
      {"clock ran back", [](LoopTest&) { loop.nextTickTime = Seconds() + 4.6; }, "periodic", true},
      {"fix held 2.4 s", [](LoopTest&) { nmea.pendingTime = Seconds() - 2.4; tables.pendingStation = 3; }, "heldfix", true},
      {"fix held 2.2 s", [](LoopTest&) { nmea.pendingTime = Seconds() - 2.2; tables.pendingStation = 3; }, "heldfix", false},
      {"fix held over midnight", [](LoopTest&) { nmea.pendingTime = Seconds() + 100; tables.pendingStation = 3; }, "heldfix", false},
  };
  for (const Case& c : cases) {
    // A fresh fixture for each row clears the trace, ports and settings. Otherwise a step traced
    // by one row would make the next row pass or fail wrongly.
    TearDown();
    SetUp();
    c.setup(*this);
    MainLoopPass();
    EXPECT_EQ(Has(c.step), c.runs) << c.name;
  }
}

TEST_F(LoopTest, HeldFixIsStoredAndForgotten) {
  nmea.pendingTime = Seconds() - 2.5;
  tables.pendingStation = 5;
  nmea.pendingFix.Assign("HELD FIX");
  nmea.fixTaken = true;
  MainLoopPass();
  EXPECT_EQ(stored, (std::vector<std::string>{"5|HELD FIX"}));
  // The value for "no station" is -1, because 0 is a valid index, that of the own station.
  EXPECT_EQ(tables.pendingStation, -1);
  EXPECT_EQ(nmea.pendingTime, 0);
  EXPECT_FALSE(nmea.fixTaken);
}

TEST_F(LoopTest, QuietPassIdlesAndBusyPassDoesNot) {
  // The return value tells the main loop whether the pass did any work. False allows it to sleep,
  // while a key or a periodic step makes it go round again at once.
  EXPECT_FALSE(MainLoopPass());
  PushKey("Z");
  EXPECT_TRUE(MainLoopPass());
  loop.nextTickTime = Seconds() - 5;
  EXPECT_TRUE(MainLoopPass());
}

TEST_F(LoopTest, IdleTimeRunsToTheNextTimer) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    double expected;
  };
  // The sleep is the time to the nearest timer, kept between 0.001 and 0.5 s. A tick 4.3 s old
  // leaves 4.5 - 4.3 = 0.2 s, a key 0.05 s ago leaves 0.05 s of the readout's 0.1 s, and a fix
  // held 2.0 s leaves 0.3 s of its 2.3 s.
  const std::vector<Case> cases = {
      {"tick just ran", [] { loop.nextTickTime = Seconds(); }, 0.5},
      {"tick due in 0.2 s", [] { loop.nextTickTime = Seconds() - 4.3; }, 0.2},
      {"tick due now", [] { loop.nextTickTime = Seconds() - 4.5; }, 0.001},
      {"clock ran back", [] { loop.nextTickTime = Seconds() + 10; }, 0.001},
      {"cursor readout", [] { loop.nextTickTime = Seconds(); view.readoutPending = true; keys.lastKeyTime = Seconds() - 0.05; }, 0.05},
      {"held fix", [] { loop.nextTickTime = Seconds(); nmea.pendingTime = Seconds() - 2.0; }, 0.3},
  };
  for (const Case& c : cases) {
    // Both extra timers are switched off before each row, or a shorter wait left by one row would
    // hide the value expected in the next.
    view.readoutPending = false;
    nmea.pendingTime = 0;
    c.setup();
    EXPECT_NEAR(IdleSeconds(), c.expected, 1e-6) << c.name;
  }
  view.readoutPending = false;
}

// An idle minute: the loop sleeps between periodic steps instead of spinning,
// and the steps come 4.5 to 5.5 s apart.
TEST_F(LoopTest, IdleMinuteSleepsBetweenPeriodicSteps) {
  // Backend whose Idle moves the virtual clock by the time asked for and records it. MainLoop does
  // not return by itself here, so after a minute Idle throws ProgramExit to get out, with code 7
  // as a mark that the end came from this place.
  struct CountingBackend : TestBackend {
    std::vector<double> idles;
    double stopAt = 0;
    void Idle(double s) override {
      idles.push_back(s);
      now += s;
      if (now >= stopAt) throw ProgramExit{7};
    }
  } counting;
  // Both clocks must agree before the switch, so that the loop sees no jump in time.
  counting.now = backend.now;
  counting.stopAt = backend.now + 60;
  SetBackend(&counting);
  loop.nextTickTime = 0;
  std::vector<double> ticks;
  // The trace lambda has no captures. It reaches the local vector through this static pointer,
  // which a lambda may use without capturing it.
  static std::vector<double>* tickTimes;
  tickTimes = &ticks;
  seams.trace = [](std::string_view step) {
    if (step == "periodic") tickTimes->push_back(Seconds());
  };
  int code = 0;
  try {
    MainLoop();
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  // The fixture's backend goes back in before the checks, because the counting one lives on this
  // function's stack.
  SetBackend(&backend);
  EXPECT_EQ(code, 7);
  // Steps 4.5 to 5.5 s apart give between 60 / 5.5 = 10.9 and 60 / 4.5 = 13.3 intervals in the
  // minute, hence 11 to 14 steps.
  ASSERT_GE(ticks.size(), 11u);
  EXPECT_LE(ticks.size(), 14u);
  for (size_t i = 1; i < ticks.size(); ++i) {
    EXPECT_GT(ticks[i] - ticks[i - 1], 4.5);
    // A periodic step sets the next tick time up to one second ahead, and the following step comes
    // 4.5 s after that time. The extra 0.01 s allows for the shortest sleeps just before the step
    // is due.
    EXPECT_LT(ticks[i] - ticks[i - 1], 5.5 + 0.01);
  }
  // Sleeping 0.5 s at a time takes about 120 sleeps a minute. The limit of 200 leaves room for the
  // shorter ones before each step, yet a spinning loop would break it.
  EXPECT_LE(counting.idles.size(), 200u);
  for (double s : counting.idles) {
    EXPECT_GE(s, 0.001);
    EXPECT_LE(s, 0.5);
  }
}

// ---------------------------------------------------------------------------
// TNC line loop

struct TncLoopTest : LoopTest {
  // Static, so that decoder lambdas without captures can add to it. It therefore outlives a test
  // and SetUp has to empty it.
  static inline std::vector<std::string> decoded;
  void SetUp() override {
    LoopTest::SetUp();
    decoded.clear();
    cfg.tncOn = true;
    OpenTncPort();
  }
};

TEST_F(TncLoopTest, LinesFillTheViewBufferRoundAfterTwelve) {
  // The view buffer is a ring with slots 0 to 12. Starting at 11, the three lines go to 11, 12 and
  // 0, and viewSlot ends at 1, the slot for the next line.
  tables.viewSlot = 11;
  seams.decode = [](const std::string& line) { decoded.push_back(line); };
  FeedPort(1, "A>B:one\rA>B:two\rA>B:three\r");
  // Moving the clock on lets the check of lastTncLineTime tell a new time from one set earlier.
  backend.now += 1;
  MainLoopPass();
  EXPECT_EQ(decoded, (std::vector<std::string>{"A>B:one", "A>B:two", "A>B:three"}));
  EXPECT_EQ(tables.viewBuffer[11], "A>B:one");
  EXPECT_EQ(tables.viewBuffer[12], "A>B:two");
  EXPECT_EQ(tables.viewBuffer[0], "A>B:three");
  EXPECT_EQ(tables.viewSlot, 1);
  EXPECT_DOUBLE_EQ(loop.lastTncLineTime, Seconds());
  EXPECT_EQ(BytesWaiting(1), 0);
}

TEST_F(TncLoopTest, APassTakesABoundedShareOfABusyChannel) {
  // 300 lines at once: one pass takes 100 of them and the key step still
  // runs; the rest wait, none is lost, the next passes take them in order.
  seams.decode = [](const std::string& line) { decoded.push_back(line); };
  std::string burst;
  for (int i = 0; i < 300; ++i) burst += "A>B:" + std::to_string(i) + "\r";
  // The port is opened again with 8192 bytes of buffer so that the whole burst of 2290 bytes fits
  // at once: 10 lines of 6 bytes, 90 of 7 and 200 of 8.
  ClosePort(1);
  ASSERT_TRUE(OpenPort(1, "COM1:9600,N,8,1,CS0,DS0,CD0", 8192));
  FeedPort(1, burst);
  MainLoopPass();
  EXPECT_EQ(decoded.size(), 100u);
  EXPECT_NE(std::find(trace.begin(), trace.end(), "key"), trace.end());
  // Two passes of 100 lines would be enough for the remaining 200. The third must find nothing and
  // repeat nothing.
  for (int pass = 0; pass < 3; ++pass) MainLoopPass();
  ASSERT_EQ(decoded.size(), 300u);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(decoded[i], "A>B:" + std::to_string(i));

  // A pass whose lines take long (decoding that waits) stops after a fifth
  // of a second's worth.
  decoded.clear();
  seams.decode = [](const std::string& line) {
    decoded.push_back(line);
    Sleep(0.05);
  };
  // The first 200 bytes are 30 whole lines (10 x 6 + 20 x 7), far more than one pass may take. At
  // 0.05 s a line, the limit of 0.2 s is reached after about 4.
  FeedPort(1, burst.substr(0, 200));
  MainLoopPass();
  EXPECT_LE(decoded.size(), 6u);
  EXPECT_GE(decoded.size(), 4u);
}

TEST_F(TncLoopTest, BytesWithoutALineEndNeverHoldTheLoop) {
  // A TNC left in KISS mode, or noise: bytes keep coming and no carriage
  // return. Every pass returns at once (the key step runs each time); what
  // came is delivered as one line once it has waited a second.
  seams.decode = [](const std::string& line) { decoded.push_back(line); };
  double start = Seconds();
  int passes = 0;
  for (; passes < 40; ++passes) {
    FeedPort(1, std::string(25, 'x'));  // 500 bytes a second
    trace.clear();
    double before = Seconds();
    MainLoopPass();
    // Time is taken on the virtual clock, so a pass that slept while waiting for a carriage return
    // would show up here.
    EXPECT_LT(Seconds() - before, 0.1);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "key"), trace.end());
    backend.now += 0.05;
  }
  EXPECT_GE(Seconds() - start, 1.9);
  ASSERT_GE(decoded.size(), 1u);
  // At 25 bytes every 0.05 s, one second brings about 500 bytes. The limits allow two feeds more
  // or less.
  EXPECT_GE(decoded[0].size(), 450u);  // a second's worth, in one piece
  EXPECT_LE(decoded[0].size(), 550u);
  // A command exchange's prompt left in the line buffer is not delivered
  // by itself: it waits for the bytes that follow it.
  decoded.clear();
  // Draining the port leaves the prompt as the sole text waiting, so what is delivered later can
  // come from nowhere else.
  ReadBytes(1, 4096);
  tncLink.tncBuffer = "cmd:";
  // Zero means that no wait is being timed for the text in the buffer. That is why 5 s, well past
  // the one-second rule, do not push the prompt out as a line.
  tncLink.partialSince = 0;
  backend.now += 5;
  MainLoopPass();
  EXPECT_TRUE(decoded.empty());
  FeedPort(1, "N0CALL>APRS:x\r");
  MainLoopPass();
  EXPECT_EQ(decoded, std::vector<std::string>{"cmd:N0CALL>APRS:x"});
}

TEST_F(TncLoopTest, EachLineStartsWithClearedFlags) {
  static std::vector<std::string> seen;
  seen.clear();
  seams.decode = [](const std::string&) {
    seen.push_back(std::string(nmea.storeNow ? "S" : "-") + (nmea.vtgArrived ? "V" : "-") +
                   (decode.moveFlag ? "M" : "-") + decode.lineTag);
    // The decoder spoils the flags and the tag after noting them. If the loop did not reset them
    // before the next line, the second entry would read "SVMPos:".
    nmea.storeNow = nmea.vtgArrived = decode.moveFlag = true;
    decode.lineTag = "Pos:";
  };
  FeedPort(1, "A>B:one\rA>B:two\r");
  MainLoopPass();
  EXPECT_EQ(seen, (std::vector<std::string>{"---Hrd:", "---Hrd:"}));
}

TEST_F(TncLoopTest, DecodedLeftoversAreStoredInOrder) {
  seams.decode = [](const std::string&) {
    nmea.displacedStation = 2;
    nmea.displacedFix.Assign("DISPLACED");
    // This flag releases the held fix for station 3, and storeNow below releases the decoded
    // record for station 4. The displaced fix needs neither of them.
    nmea.vtgArrived = true;
    tables.pendingStation = 3;
    nmea.pendingFix.Assign("PENDING");
    nmea.pendingTime = 99;
    nmea.fixTaken = true;
    nmea.storeNow = true;
    tables.currentStation = 4;
    decode.record.Assign("DECODED");
  };
  FeedPort(1, "N0CALL>APRS:!x\r");
  MainLoopPass();
  // The fix that was pushed out is stored first, then the held one, then the record of the line
  // itself. Any other order could let an older fix overwrite a newer one when they belong to the
  // same station.
  EXPECT_EQ(stored, (std::vector<std::string>{"2|DISPLACED", "3|PENDING", "4|DECODED"}));
  EXPECT_EQ(nmea.displacedStation, -1);
  EXPECT_EQ(tables.pendingStation, -1);
  EXPECT_EQ(nmea.pendingTime, 0);
  EXPECT_FALSE(nmea.fixTaken);
}

TEST_F(TncLoopTest, NothingIsStoredWithoutItsFlag) {
  seams.decode = [](const std::string&) {
    tables.pendingStation = 3;        // no VTG yet: the fix stays held
    nmea.pendingTime = 99;
    tables.currentStation = 4;        // no storeNow
  };
  FeedPort(1, "N0CALL>APRS:!x\r");
  MainLoopPass();
  EXPECT_TRUE(stored.empty());
  // The fix must stay in place with its time, since a later line or the hold time of the main pass
  // may still release it.
  EXPECT_EQ(tables.pendingStation, 3);
  EXPECT_EQ(nmea.pendingTime, 99);

  stored.clear();
  tables.pendingStation = -1;
  nmea.pendingTime = 0;
  seams.decode = [](const std::string&) {
    // Here the flag is set but the station index is -1, so the loop has to check both before it
    // stores.
    nmea.storeNow = true;
    tables.currentStation = -1;       // no station to store for
  };
  FeedPort(1, "N0CALL>APRS:!x\r");
  MainLoopPass();
  EXPECT_TRUE(stored.empty());
}

TEST_F(TncLoopTest, RemainderLineIsDecodedNext) {
  seams.decode = [](const std::string& line) {
    decoded.push_back(line);
    // The decoder hands back the text behind "}" through decode.remainder. The loop decodes it
    // before it takes the next line from the port, and gives it a view buffer slot of its own.
    if (line == "A>B:one}C>D:two") decode.remainder = "C>D:two";
  };
  FeedPort(1, "A>B:one}C>D:two\rE>F:three\r");
  MainLoopPass();
  EXPECT_EQ(decoded, (std::vector<std::string>{"A>B:one}C>D:two", "C>D:two", "E>F:three"}));
  EXPECT_EQ(tables.viewBuffer[0], "A>B:one}C>D:two");
  EXPECT_EQ(tables.viewBuffer[1], "C>D:two");
  EXPECT_EQ(tables.viewBuffer[2], "E>F:three");
  EXPECT_TRUE(decode.remainder.empty());
}

TEST_F(TncLoopTest, RemainderThatDoesNotShrinkEndsTheChain) {
  seams.decode = [](const std::string& line) {
    decoded.push_back(line);
    decode.remainder = line;  // a decoder fault must not hang the loop
  };
  FeedPort(1, "A>B:same line\r");
  MainLoopPass();
  // A remainder is followed only while it is shorter than the line it came from. This one has the
  // same length, so the chain stops after one call.
  EXPECT_EQ(decoded, (std::vector<std::string>{"A>B:same line"}));
}

// ---------------------------------------------------------------------------
// Device step

TEST_F(LoopTest, DeviceStepConditions) {
  struct Case {
    const char* name;
    std::function<void(LoopTest&)> setup;
    const char* step;  // traced read, or "" for none
    bool stores;
  };
  // A read needs two waiting bytes, a device switched on, offGps clear and about 30 s since the
  // last read. A DF unit on the TNC port is read while DSR is low. Street export keeps its own 30
  // s, counted from lastGpsTime.
  const std::vector<Case> cases = {
      {"weather station", [](LoopTest& t) { cfg.wxOn = true; t.OpenSecondPort(); FeedPort(2, "ab"); }, "wx", true},
      {"DF unit", [](LoopTest& t) { cfg.dfOn = -1; t.OpenSecondPort(); FeedPort(2, "ab"); }, "df:2", true},
      {"one byte", [](LoopTest& t) { cfg.wxOn = true; t.OpenSecondPort(); FeedPort(2, "a"); }, "", false},
      {"GPS switched off", [](LoopTest& t) { cfg.wxOn = true; cfg.offGps = true; t.OpenSecondPort(); FeedPort(2, "ab"); }, "", false},
      {"read recently", [](LoopTest& t) { cfg.wxOn = true; loop.lastDeviceRead = Seconds() - 29; t.OpenSecondPort(); FeedPort(2, "ab"); }, "", false},
      // A whole burst waits, so the unit's own second for a burst to finish
      // does not add to the 4 s.
      {"DF on TNC port, DSR low", [](LoopTest& t) { cfg.dfspMode = true; t.OpenTncPort(); SetPortDsr(1, false); FeedPort(1, "@@@@@@@@"); }, "df:1", true},
      {"DF on TNC port, DSR high", [](LoopTest& t) { cfg.dfspMode = true; t.OpenTncPort(); SetPortDsr(1, true); }, "", false},
      {"street export", [](LoopTest&) { cfg.streetsOut = true; }, "streets", false},
      {"street export recently", [](LoopTest&) { cfg.streetsOut = true; nmea.lastGpsTime = Seconds() - 29; }, "", false},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // Device readings are stored in the own station's record, index 0, so it needs real content
    // for the call sign check below.
    tables.positTable[0].Assign("N0CALL    101200 !******/4903.50N/07201.75W-");
    c.setup(*this);
    double start = Seconds();
    DeviceService();
    std::vector<std::string> reads;
    for (auto& t : trace)
      if (t == "wx" || t.rfind("df:", 0) == 0 || t == "streets") reads.push_back(t);
    EXPECT_EQ(reads, std::string(c.step).empty() ? std::vector<std::string>{}
                                                  : std::vector<std::string>{c.step})
        << c.name;
    EXPECT_EQ(stored.size(), c.stores ? 1u : 0u) << c.name;
    if (c.stores) {
      EXPECT_EQ(stored[0].substr(0, 9), "0|N0CALL ") << c.name;
    }
    if (std::string(c.step) == "df:1") {
      // The read from the TNC port takes 4 s on the virtual clock, which is part of the behaviour
      // checked here.
      EXPECT_NEAR(Seconds() - start, 4, 0.1) << c.name;
    }
    if (std::string(c.step) == "streets") {
      // Export stores no record, but it stamps the time that holds off the next export.
      EXPECT_DOUBLE_EQ(nmea.lastGpsTime, Seconds());
    }
  }
}

// ---------------------------------------------------------------------------
// Periodic step

TEST_F(LoopTest, PeriodicStepsComeInOrder) {
  // From here to the call, each setting makes one periodic step due, so that a single call runs
  // them all and the trace shows their order.
  OpenTncPort();
  cfg.tncOn = true;
  backup.backupPath = "NET\\";
  backup.backupInterval = 10;
  cfg.masterSlave = 1;
  modes.netconOn = 1;
  tables.positCount = 6;
  // The record at index 5 is an object, and it is the one NETCON must pick, which gives "netcon:5"
  // in the trace.
  tables.positTable[5].Assign("OBJ       101200 *101200z4903.50N/07201.75W-");
  tables.alarmRaised = true;
  loop.screenSaverOn = true;
  loop.pendingTncCommand = "BEACON EVERY 0";
  backup.saveLogsRequest = true;
  modes.spaceMode = true;
  // Second 20 lies in the slot from 15 to 29 s, which belongs to sector 1, so the meteor burst is
  // due as well.
  backend.SetLocal(2026, 3, 10, 12, 0, 20);  // seconds 20: slot 1
  modes.spaceHeardTime = Seconds() - 1;
  modes.mscatterMode = true;
  modes.mscatterDuty = 99;                    // a burst at every step of the own slot
  modes.mscatterSector = 1;
  cfg.autoXmt = true;
  stamps.timeStamp = "101200";
  PeriodicTasks();
  std::vector<std::string> steps;
  static const std::set<std::string> known = {"netdata", "netcon:5", "hourly", "alarm",
                                              "saver",   "transmit", "tnccmd", "logs",
                                              "chanload", "space",   "burst"};
  // Steps also trace what they call inside. The filter keeps the listed names, so that such
  // entries do not disturb the order check.
  for (auto& t : trace)
    if (known.count(t)) steps.push_back(t);
  EXPECT_EQ(steps, (std::vector<std::string>{"netdata", "netcon:5", "hourly", "alarm", "saver",
                                             "transmit", "tnccmd", "logs", "chanload", "space",
                                             "burst"}));
}

TEST_F(LoopTest, PeriodicStepConditions) {
  struct Case {
    const char* name;
    std::function<void(LoopTest&)> setup;
    std::function<bool(LoopTest&)> check;
  };
  // Most rows stand in pairs around a limit: 9.5 and 8 s of TNC silence, 301 and 299 s for the
  // screen saver, 31 and 29 s for a waiting TNC command. In the shared-data rows recover.fileName
  // shows that the step was entered, and the "netdata" trace that it wrote, which takes the
  // master.
  const std::vector<Case> cases = {
      {"next tick within a second",
       [](LoopTest&) {},
       [](LoopTest&) { return loop.nextTickTime >= Seconds() && loop.nextTickTime < Seconds() + 1; }},
      {"TNC quiet 9.5 s forgets the fix",
       [](LoopTest&) { nmea.fixTaken = true; loop.lastTncLineTime = Seconds() - 9.5; },
       [](LoopTest&) { return !nmea.fixTaken; }},
      {"TNC quiet 8 s keeps the fix",
       [](LoopTest&) { nmea.fixTaken = true; loop.lastTncLineTime = Seconds() - 8; },
       [](LoopTest&) { return nmea.fixTaken; }},
      {"TNC line before midnight waits",
       [](LoopTest&) { nmea.fixTaken = true; loop.lastTncLineTime = Seconds() + 600; },
       [](LoopTest&) { return nmea.fixTaken; }},
      {"shared data: master writes",
       [](LoopTest&) { backup.backupPath = "NET\\"; backup.backupInterval = 60; cfg.masterSlave = 1; backup.lastNetDataTime = Seconds() - 61; },
       [](LoopTest&) { return Has("netdata") && recover.fileName == "NET\\TRAQ.DAT" && backup.lastNetDataTime == Seconds(); }},
      {"shared data: not master",
       [](LoopTest&) { backup.backupPath = "NET\\"; backup.backupInterval = 60; backup.lastNetDataTime = Seconds() - 61; },
       [](LoopTest&) { return !Has("netdata") && recover.fileName == "NET\\TRAQ.DAT" && backup.lastNetDataTime == Seconds(); }},
      {"shared data: not yet",
       [](LoopTest&) { backup.backupPath = "NET\\"; backup.backupInterval = 60; cfg.masterSlave = 1; backup.lastNetDataTime = Seconds() - 59; },
       [](LoopTest&) { return !Has("netdata") && recover.fileName.empty(); }},
      {"shared data: no path",
       [](LoopTest&) { backup.backupInterval = 60; cfg.masterSlave = 1; },
       [](LoopTest&) { return !Has("netdata") && recover.fileName.empty(); }},
      {"alarm beeps eight times and shows once",
       [](LoopTest&) { tables.alarmRaised = true; },
       [](LoopTest& t) {
         // The whole list of tones is compared, so a ninth beep or any other sound fails the case
         // too.
         std::vector<std::pair<double, double>> eight(8, {2000, 1});
         return t.backend.tones == eight && loop.alarmShown;
       }},
      {"alarm with beeps off",
       [](LoopTest&) { tables.alarmRaised = true; cfg.beepsOff = true; },
       [](LoopTest& t) { return t.backend.tones.empty() && loop.alarmShown; }},
      {"screen saver after 301 s",
       [](LoopTest&) { loop.screenSaverOn = true; keys.lastKeyTime = Seconds() - 301; },
       [](LoopTest&) { return Mid(ScreenRowText(1), 1, 12) == "ScrnSaved..."; }},
      {"no screen saver after 299 s",
       [](LoopTest&) { loop.screenSaverOn = true; keys.lastKeyTime = Seconds() - 299; },
       [](LoopTest&) { return !Has("saver"); }},
      {"band factor HF",
       [](LoopTest&) { cfg.hfBand = true; },
       [](LoopTest&) { return loop.bandFactor == 2; }},
      {"band factor VHF",
       [](LoopTest&) { loop.bandFactor = 2; },
       [](LoopTest&) { return loop.bandFactor == 1; }},
      {"TNC command after 31 s",
       [](LoopTest& t) { t.OpenTncPort(); loop.pendingTncCommand = "B E 0"; loop.pendingTncCommandTime = Seconds() - 31; },
       [](LoopTest&) { return TakeSent(1) == "B E 0\r" && loop.pendingTncCommand.empty(); }},
      {"TNC command waits 30 s",
       [](LoopTest& t) { t.OpenTncPort(); loop.pendingTncCommand = "B E 0"; loop.pendingTncCommandTime = Seconds() - 29; },
       [](LoopTest&) { return TakeSent(1).empty() && loop.pendingTncCommand == "B E 0"; }},
      {"log request",
       [](LoopTest&) { backup.saveLogsRequest = true; loop.pendingTncCommandTime = 5; },
       [](LoopTest&) { return Has("logs") && !backup.saveLogsRequest && loop.pendingTncCommandTime == 0; }},
      {"channel load after 16 s",
       [](LoopTest&) { channelLoad.lastChannelLoadTime = Seconds() - 16; },
       [](LoopTest&) { return Has("chanload") && channelLoad.lastChannelLoadTime == Seconds(); }},
      {"channel load waits 15 s",
       [](LoopTest&) { channelLoad.lastChannelLoadTime = Seconds() - 14; },
       [](LoopTest&) { return !Has("chanload"); }},
      {"fading back on after 10000 s",
       [](LoopTest&) { plot.fadeOn = false; plot.fadeOffTime = Seconds() - 10000; },
       [](LoopTest&) { return plot.fadeOn; }},
      {"fading stays off",
       [](LoopTest&) { plot.fadeOn = false; plot.fadeOffTime = Seconds() - 9998; },
       [](LoopTest&) { return !plot.fadeOn; }},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // Both timers start at the present, so neither the channel load step nor the quiet TNC rule is
    // due unless a row sets its time back.
    channelLoad.lastChannelLoadTime = Seconds();
    loop.lastTncLineTime = Seconds();
    c.setup(*this);
    PeriodicTasks();
    EXPECT_TRUE(c.check(*this)) << c.name;
  }
}

TEST_F(LoopTest, SpaceModeRules) {
  struct Case {
    const char* name;
    int hour, minute, second;
    bool success;
    double heardAgo;      // seconds before now; < 0: never heard (0)
    double successAgo;
    bool restarts;        // the beacon decay restarts
    bool successAfter;
  };
  // A packet heard 3 s ago restarts the beacon decay, one heard 10 s ago does not, nor does any
  // once success is set. Success is cleared after 600 s, but not during the first ten minutes of
  // the day.
  const std::vector<Case> cases = {
      {"heard 3 s ago", 12, 0, 0, false, 3, 0, true, false},
      {"heard 10 s ago", 12, 0, 0, false, 10, 0, false, false},
      {"already a success", 12, 0, 0, true, 3, 100, false, true},
      {"just after midnight", 0, 0, 5, false, -1, 0, false, false},
      {"success re-armed after 601 s", 12, 0, 0, true, -1, 601, false, false},
      {"success kept 599 s", 12, 0, 0, true, -1, 599, false, true},
      {"success kept in the first 10 minutes", 0, 5, 0, true, -1, 43000, false, true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    backend.SetLocal(2026, 3, 10, c.hour, c.minute, c.second);
    loop.nextTickTime = Seconds();
    modes.spaceMode = true;
    modes.spaceSuccess = c.success;
    // Zero stands for "never heard". Five seconds after midnight it would look like a packet heard
    // 5 s ago, so the rule must treat zero apart.
    modes.spaceHeardTime = c.heardAgo < 0 ? 0 : Seconds() - c.heardAgo;
    // Times are seconds of the day, so a time before midnight wraps round: at 00:05:00, 43000 s
    // ago is 300 - 43000 + 86400 = 43700.
    modes.spaceSuccessTime = std::fmod(Seconds() - c.successAgo + 86400, 86400);
    xmt.beaconInterval = 120;
    xmt.nextBeaconTime = 0;
    double now = Seconds();
    PeriodicTasks();
    if (c.restarts) {
      // A restart brings the interval down from 120 to 4 and puts the next beacon within 15 s.
      // Clearing spaceHeardTime keeps the same packet from restarting it again.
      EXPECT_EQ(xmt.beaconInterval, 4) << c.name;
      EXPECT_GE(xmt.nextBeaconTime, now) << c.name;
      EXPECT_LT(xmt.nextBeaconTime, now + 15) << c.name;
      EXPECT_EQ(modes.spaceHeardTime, 0) << c.name;
    } else {
      EXPECT_EQ(xmt.beaconInterval, 120) << c.name;
    }
    EXPECT_EQ(modes.spaceSuccess, c.successAfter) << c.name;
  }
}

TEST_F(LoopTest, MidnightRunsThePeriodicStepAtOnce) {
  backend.SetLocal(2026, 3, 10, 23, 59, 58);
  loop.nextTickTime = Seconds();
  MainLoopPass();
  EXPECT_FALSE(Has("periodic"));
  // Four seconds alone would be too short for the 4.5 s limit. But the clock falls from 86398 to
  // 2, and this large step back makes the periodic step run at once.
  backend.now += 4;  // 00:00:02
  MainLoopPass();
  EXPECT_TRUE(Has("periodic"));
  // The next tick is now counted in the new day. A value left near 86400 would make each later
  // pass run the step again.
  EXPECT_LT(loop.nextTickTime, 4);
}

// NETCON with objects at records 10 and 20 of 30: each step moves the scan
// start by one, so record 10 goes out for starts 2..10, record 20 for 11..20,
// nothing for 21..30, then the scan wraps to 1.
TEST_F(LoopTest, NetconCyclesThroughTheObjects) {
  static std::vector<int> sent;
  static std::vector<std::string> commandKeys;
  sent.clear();
  commandKeys.clear();
  // Other sends can reach this observer too. NETCON's own are told apart by the "+" flag together
  // with commandKey "X", which is set while it sends.
  SetObjSendObserver([](int index, char flag) {
    if (flag != '+' || keys.commandKey != "X") return;  // only NETCON's forced sends
    sent.push_back(index);
  });
  tables.positCount = 30;
  tables.positTable[10].Assign("OBJ10     101200 *101200z4903.50N/07201.75W-");
  tables.positTable[20].Assign("OBJ20     101200 *101200z4903.50N/07201.75W-");
  modes.netconOn = 1;
  modes.netconPeriod = 1;
  std::vector<int> perStep;
  for (int step = 0; step < 31; ++step) {
    // Five seconds exceed the period of 1, so NETCON is due at each of the 31 steps.
    backend.now += 5;
    size_t before = sent.size();
    PeriodicTasks();
    perStep.push_back(sent.size() > before ? sent.back() : -1);
    commandKeys.push_back(keys.commandKey);
  }
  std::vector<int> expected;
  // Nine steps for starts 2 to 10, ten for 11 to 20, ten empty ones for 21 to 30 and two after the
  // wrap make 31. The first start is 2 because the step moves netconOn on from 1 before it scans.
  expected.insert(expected.end(), 9, 10);
  expected.insert(expected.end(), 10, 20);
  expected.insert(expected.end(), 10, -1);
  expected.push_back(10);  // wrapped: start 1
  expected.push_back(10);  // start 2
  EXPECT_EQ(perStep, expected);
  // The "X" must be gone after each step, or later code would take it for a key the operator
  // typed.
  EXPECT_EQ(std::count(commandKeys.begin(), commandKeys.end(), std::string()), 31);
}

TEST_F(LoopTest, NetconWaitsForItsPeriod) {
  static int sends;
  sends = 0;
  SetObjSendObserver([](int, char flag) { sends += flag == '+' && keys.commandKey == "X"; });
  tables.positCount = 5;
  tables.positTable[3].Assign("OBJ3      101200 *101200z4903.50N/07201.75W-");
  modes.netconOn = 1;
  modes.netconPeriod = 60;
  modes.lastNetconTime = Seconds() - 59;
  PeriodicTasks();
  EXPECT_EQ(sends, 0);
  // A step that is not due must not move the scan start either, or objects would be passed over
  // without being sent.
  EXPECT_EQ(modes.netconOn, 1);
  // Now 61 s have passed since the last send, more than the period of 60, so one object goes out
  // and the scan start moves to 2.
  backend.now += 2;
  PeriodicTasks();
  EXPECT_EQ(sends, 1);
  EXPECT_EQ(modes.netconOn, 2);
}

// Fixture for meteor scatter bursts: TNC on, automatic sending on, and a beacon text in
// latestTable[0] that bursts repeat. Tests set duty, sector and clock, run Step, and count the
// copies of the text sent to port 1.
struct MeteorTest : LoopTest {
  void SetUp() override {
    LoopTest::SetUp();
    OpenTncPort();
    cfg.tncOn = true;  // without a TNC the status bar turns automatic sending off
    modes.mscatterMode = true;
    cfg.autoXmt = true;
    cfg.beepsOff = true;
    tables.latestTable[0].Assign("N0CALL    101200 12345678^A1 beacon   ");
  }
  // One periodic step with the beacon (which carries the same text) held off.
  static void Step() {
    xmt.lastTransmitSetTime = 0;
    xmt.nextBeaconTime = Seconds() + 50000;
    PeriodicTasks();
  }
  static int Bursts(const std::string& sent) {
    int n = 0;
    // Each copy ends in the text with its trailing blanks cut off and a carriage return, so
    // counting this ending counts the bursts.
    for (size_t at = sent.find("^A1 beacon\r"); at != std::string::npos;
         at = sent.find("^A1 beacon\r", at + 1))
      ++n;
    return n;
  }
};

TEST_F(MeteorTest, FullDutyBurstsEveryStepOfItsSlot) {
  modes.mscatterDuty = 99;  // chance divisor 1: always
  modes.mscatterSector = 1;
  backend.SetLocal(2026, 3, 10, 12, 0, 20);
  Step();
  EXPECT_EQ(Bursts(TakeSent(1)), 20);  // 8 + 99/8 = 20.4
  EXPECT_EQ(Mid(ScreenRowText(2), 54, 22), " TRANSMITTING MSCATTER");
  EXPECT_EQ(Point(424, 14), 14);  // the box from (424, rowHeight) to (622, 2 x rowHeight)
  EXPECT_EQ(Point(622, 28), 14);
  // The slot that was served is remembered: second 20 / 15 gives slot 1.
  EXPECT_EQ(modes.mscatterLastSlot, 1);
}

TEST_F(MeteorTest, SlotsOfTheMinute) {
  struct Case {
    int sector, second;
    bool bursts;
  };
  // The minute has four slots of 15 s. Sectors 1 to 3 own those starting at 15, 30 and 45 s, and
  // sector 4 owns the first, 0 to 14 s. Rows test the edges, such as 29 and 30 s for sector 1.
  const std::vector<Case> cases = {
      {1, 15, true},  {1, 29, true},  {1, 30, false}, {2, 30, true}, {2, 44, true},
      {3, 45, true},  {3, 59, true},  {3, 14, false}, {4, 0, true},  {4, 14, true},
      {4, 15, false}, {2, 20, false},
  };
  // Full duty takes chance out of the test, so a missing burst can only come from the slot rule.
  modes.mscatterDuty = 99;
  for (const Case& c : cases) {
    modes.mscatterSector = c.sector;
    backend.SetLocal(2026, 3, 10, 12, 0, c.second);
    Step();
    EXPECT_EQ(Bursts(TakeSent(1)) > 0, c.bursts) << "sector " << c.sector << " second " << c.second;
  }
}

TEST_F(MeteorTest, DutyThirtyThreeBurstsAboutOneStepInThree) {
  modes.mscatterDuty = 33;
  modes.mscatterSector = 1;
  int steps = 0, bursts = 0;
  for (int minute = 0; minute < 60; ++minute) {
    // The second runs from 15 to 29, so all 60 steps fall in sector 1's slot and chance alone
    // decides.
    backend.SetLocal(2026, 3, 10, 12, minute, 15 + minute % 15);
    Step();
    int n = Bursts(TakeSent(1));
    ++steps;
    if (n > 0) {
      ++bursts;
      EXPECT_EQ(n, 12);  // 8 + 33/8 = 12.1
    }
  }
  // About 20 bursts are expected from 60 steps at one in three. The wide limits leave room for the
  // random sequence.
  EXPECT_GE(bursts, 10);
  EXPECT_LE(bursts, 32);
}

TEST_F(MeteorTest, NothingWithoutAutomaticTransmission) {
  // Apart from this switch the setting is that of the full duty test, which sends 20 bursts.
  cfg.autoXmt = false;
  modes.mscatterDuty = 99;
  modes.mscatterSector = 1;
  backend.SetLocal(2026, 3, 10, 12, 0, 20);
  Step();
  EXPECT_EQ(Bursts(TakeSent(1)), 0);
}

TEST_F(LoopTest, GeneratorIsReproducible) {
  Randomize(1234.5);
  std::vector<double> a;
  for (int i = 0; i < 5; ++i) a.push_back(Rnd());
  // Seeding again with the same number must restart the same sequence, so a run can be repeated
  // exactly.
  Randomize(1234.5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Rnd(), a[i]);
  for (double v : a) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 1);
  }
}

// ---------------------------------------------------------------------------
// Hourly tick

TEST_F(LoopTest, HourlyTickTrafficMarks) {
  const std::string mark = "TIME * TICK:03-10-2026 12:00:00";
  const std::string message = "N0CALL>W1AW:hello there";
  struct Case {
    const char* name;
    int slot;
    std::vector<int> marked;    // records carrying a time mark
    std::vector<int> messages;  // records carrying a message
    int newSlot;
  };
  // Marks use slots 1 to 23, and 23 is followed by 1. When the current slot and the one before it
  // both hold marks, the current one is overwritten, so a long quiet time takes up two slots and
  // does not push messages out. In the last row slot 23 counts as the one before slot 1.
  const std::vector<Case> cases = {
      {"first mark", 0, {}, {}, 1},
      {"after a message", 5, {}, {4, 5}, 6},
      {"after one mark", 5, {5}, {4}, 6},
      {"mark on a message", 5, {4}, {5}, 6},
      {"two marks in a row", 5, {4, 5}, {}, 5},
      {"wraps after 23", 23, {}, {23}, 1},
      {"two marks across the wrap", 1, {1, 23}, {}, 1},
  };
  for (const Case& c : cases) {
    for (auto& r : tables.trafficTable) r.Clear();
    for (int i : c.marked) tables.trafficTable[i].Assign("TIME * TICK:03-10-2026 11:00:00");
    for (int i : c.messages) tables.trafficTable[i].Assign(message);
    tables.trafficSlot = c.slot;
    stamps.timeStamp = "101200";
    HourlyTick();
    EXPECT_EQ(tables.trafficSlot, c.newSlot) << c.name;
    EXPECT_EQ(tables.trafficTable[c.newSlot].Trimmed(), mark) << c.name;
    // Messages outside the new slot must come through unchanged; a mark may replace just the
    // record it lands on.
    for (int i : c.messages)
      if (i != c.newSlot) {
        EXPECT_EQ(tables.trafficTable[i].Trimmed(), message) << c.name;
      }
  }
}

TEST_F(LoopTest, HourlyTickAdvancesTheHourSlot) {
  stamps.timeStamp = "101200";
  tables.hourSlot = 0;
  HourlyTick();
  EXPECT_EQ(tables.hourSlot, 1);
  // The slot's hour is taken from the time stamp, day 10 and 12:00, which gives 12.
  EXPECT_EQ(CurrentSlotHour(), 12);
}

TEST_F(LoopTest, HourlyTickRunsWhenTheHourChanges) {
  stamps.timeStamp = "101200";
  PeriodicTasks();  // the time stamp and the slot hour now agree
  trace.clear();
  // A minute later the hour is still 12, so no tick may come. It must follow the change of hour,
  // not the number of periodic steps.
  backend.now += 60;
  PeriodicTasks();
  EXPECT_FALSE(Has("hourly"));
  backend.SetLocal(2026, 3, 10, 13, 0, 1);
  PeriodicTasks();
  EXPECT_TRUE(Has("hourly"));
  EXPECT_EQ(CurrentSlotHour(), 13);
}

TEST_F(LoopTest, BeamHeadingLapsesAfterThreeHours) {
  struct Case {
    const char* name;
    int hour, minute, second;
    double enteredAt;  // seconds since midnight
    bool canceled;
  };
  // The limit is 10800 s. 12:00:01 is 43201, and less 32400 (09:00) that is 10801, so the heading
  // lapses. Across midnight a day is added: 7201 + 86400 - 82800 = 10801 lapses too, while
  // 01:00:00 gives 7200 and stays.
  const std::vector<Case> cases = {
      {"3 h and a second", 12, 0, 1, 32400, true},
      {"a second short", 11, 59, 59, 32400, false},
      {"across midnight", 2, 0, 1, 82800, true},
      {"across midnight, early", 1, 0, 0, 82800, false},
  };
  const std::string own = "N0CALL    101200 !******/4903.50N/07201.75W\\BRG090/comment";
  for (const Case& c : cases) {
    backend.SetLocal(2026, 3, 10, c.hour, c.minute, c.second);
    tables.positTable[0].Assign(own);
    df.beamActive = true;
    df.beamTime = c.enteredAt;
    stamps.timeStamp = "10" + TwoDigits(c.hour) + "00";
    HourlyTick();
    EXPECT_EQ(df.beamActive, !c.canceled) << c.name;
    // Column 45 is where the text after the position and symbol begins. Cancelling replaces all of
    // it, the operator's comment included, not just the BRG part.
    EXPECT_EQ(RTrim(tables.positTable[0].Mid(45)),
              c.canceled ? "Beam heading canceled after 3 hours" : "BRG090/comment")
        << c.name;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Start-up

namespace {

// Runs StartUp against a station directory of its own under the system's temporary directory. A
// test writes a configuration file there or leaves it out, calls StartUp, and checks the display,
// tables and recovery state it leaves.
struct StartUpTest : CoreTest {
  std::filesystem::path dir;
  std::string dirBefore;
  void SetUp() override {
    CoreTest::SetUp();
    seams.trace = nullptr;
    dirBefore = StationDir();
    // The process number keeps test programs running at the same time out of each other's
    // directory.
    dir = std::filesystem::temp_directory_path() / ("traq_startup_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "SYSTEM");
    SetStationDir(dir.string());
  }
  void TearDown() override {
    // These switches and the options are global, so they are put back here before another test can
    // start up with a refused screen mode.
    screen.refuseMain = screen.refuseReduced = screen.refuse43 = false;
    options = Options{};
    SetStationDir(dirBefore);
    std::filesystem::remove_all(dir);
    CoreTest::TearDown();
  }
  // A configuration file as the SETUP menu saves it, with the own record.
  void WriteConfig(bool gps) {
    ResetTables();
    ResetSettings();
    tables.positTable[0].Assign("N0CALL    101200 !******/4903.50N/07201.75W-");
    cfg.gpsOn = gps;
    ASSERT_TRUE(WriteConfigFile("\\CFIG73.QZV"));
    // The tables and settings are emptied after the save, so whatever StartUp shows later must
    // have come from the file.
    ResetTables();
    ResetSettings();
  }
};

TEST_F(StartUpTest, ReadsTheConfigurationAndGetsReady) {
  WriteConfig(false);
  StartUp();
  EXPECT_FALSE(loop.firstRunRan);
  EXPECT_FALSE(startupModeFaults);
  EXPECT_EQ(display.displayKind, "VGA");
  EXPECT_EQ(recover.errorCount, 0);
  EXPECT_EQ(recover.fileName, "COMM");
  EXPECT_EQ(tables.hookedIndex, -1);
  EXPECT_EQ(tables.positTable[0].Mid(1, 6), "N0CALL");
  EXPECT_EQ(tables.positTable[0].Mid(26, 18), "4903.50N/07201.75W");
  // The cursor is checked through its stored image, 9 by 7 pixels, since the screen no longer
  // shows it.
  EXPECT_EQ(view.cursorImage.width, 9);
  EXPECT_EQ(view.cursorImage.height, 7);
  EXPECT_EQ(Point(8, 3), 0);  // the 25-row layout that follows clears the ring away
}

TEST_F(StartUpTest, GpsClearsTheOwnPosition) {
  WriteConfig(true);
  StartUp();
  // With the GPS on, the saved position 4903.50N/07201.75W must not be taken over as if it were
  // current, so its digits are zeroed.
  EXPECT_EQ(tables.positTable[0].Mid(26, 17), "0000.00N/00000.00");
}

TEST_F(StartUpTest, DisplayWithoutTheMainMode) {
  WriteConfig(false);
  screen.refuseMain = true;
  StartUp();
  // When the main mode is refused, start-up falls back to EGA: 25 rows of 14 pixels are 350 lines,
  // with the centre at 175. The refusal is expected and must not count as an error.
  EXPECT_EQ(display.displayKind, "EGA");
  EXPECT_FLOAT_EQ(display.centreY, 175);
  EXPECT_FLOAT_EQ(display.rowHeight, 14);
  EXPECT_EQ(recover.errorCount, 0);
}

TEST_F(StartUpTest, MissingConfigurationRunsTheFirstRun) {
  backend.keysAhead.assign(200, "\r");  // every first-run question answered by Enter
  StartUp();
  EXPECT_TRUE(loop.firstRunRan);
  // More tones may follow, so just the first two are fixed: 800, then 400.
  ASSERT_GE(backend.tones.size(), 2u);
  EXPECT_EQ(backend.tones[0], (std::pair<double, double>{800, 3}));
  EXPECT_EQ(backend.tones[1], (std::pair<double, double>{400, 3}));
  // The two notice lines are placed from the bottom row, which keeps the check right for whatever
  // number of rows start-up has chosen.
  int row = display.bottomRow - 2;
  EXPECT_EQ(RTrim(ScreenRowText(row)),
            "** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.USA file **");
  EXPECT_EQ(RTrim(ScreenRowText(row + 1)),
            "** Non-US stations should use text editor to center this map on your country **");
  // The top of the notice's first row carries its frame in colour 12; a row starts at (row - 1) x
  // rowHeight.
  EXPECT_EQ(Point(0, static_cast<int>((row - 1) * display.rowHeight)), 12);
  EXPECT_EQ(recover.fileName, "COMM");
}

}  // namespace

// A DF unit sharing the TNC's line pulls DSR low while it sends: its bytes
// are then the unit's, read by the device step, and no monitor line.
TEST_F(TncLoopTest, DfUnitHoldingTheLineKeepsItsBytes) {
  struct Case {
    bool dfsp, dsr;
    bool decodedAsLine;
  } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
  // DSR low matters only in dfspMode. With DSR high, or without that mode, the same bytes are an
  // ordinary TNC line.
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    tables.positTable[0].Assign("N0CALL    101200 !******/4903.50N/07201.75W>");
    cfg.dfspMode = c.dfsp;
    cfg.dfOn = -1;
    nmea.ownHeading = 90;
    SetPortDsr(1, c.dsr);
    seams.decode = [](const std::string& line) { decoded.push_back(line); };
    // Thirteen bytes are above the TNC step's limit of 10, so in the first case the low DSR line
    // alone keeps that step from taking them.
    FeedPort(1, "DDDDDDDDDDDD\r");
    MainLoopPass();
    EXPECT_EQ(decoded.size(), c.decodedAsLine ? 1u : 0u) << c.dfsp << c.dsr;
    // A result here shows that the bytes were not just withheld from the decoder but reached the
    // device step in the same pass.
    if (!c.decodedAsLine) EXPECT_EQ(df.lastResult, "180/008") << c.dfsp << c.dsr;
  }
}
