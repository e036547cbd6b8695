// The telemetry page (definitions, scaling, bit senses, the 16 newest
// packets) and the channel-load meter.
#include "telemetry/channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../decode/decode_fixture.h"
#include "core/display.h"
#include "core/keys.h"
#include "core/screen_modes.h"
#include "transmit/messages.h"

namespace {

// Feeds packets through the decoder and checks the telemetry page by reading the text rows back
// from the screen, so each test covers parsing, scaling and layout in one pass.
class Telemetry : public DecodeTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so the setting made after it is the one the tests see.
    DecodeTest::SetUp();
    cfg.otherBcnsFilter = true;
  }
  // Trailing blanks are cut, so an expected row ends at its last visible character, even where the
  // columns to its right are empty.
  static std::string Row(int row) { return RTrim(ScreenRowText(row)); }
  // A definition message heard between the station and itself.
  void Definition(const std::string& call, const std::string& text) {
    // The addressee field of an APRS message is nine characters wide, so "W1AW" is padded with
    // five blanks before the colon.
    Rx(call + ">APRS::" + PadTo(call, 9) + ":" + text);
  }
};

// Runs of dashes mark the column widths: 3, 4, twice 8, six times 6 and twice 4, which with eleven
// gaps makes 78 of the 80 columns.
constexpr const char* kHeads =
    "--- ---- -------- -------- ------ ------ ------ ------ ------ ------ ---- ----";

TEST_F(Telemetry, DefaultsShowRawValuesAndOnForSetBits) {
  // Four analog values and five bits: the fourth value, 073, fills both the Anlog4 and the Reltv4
  // column, and bits 01101 light the second, third and fifth digital columns.
  Rx("W1AW>APRS:T#005,199,000,255,073,01101");
  ShowTelemetry(true);
  EXPECT_EQ(keys.screenMode, screens::kTelemetry);
  EXPECT_EQ(Row(2), "   TRAQ TELEMETRY FOR DEFAULT TITLE");
  EXPECT_EQ(Row(4), "SER TIME Analog1  Analog2  Anlog3 Anlog4 Reltv4 Digtl1 Digtl2 Digtl3 Dig4 Dig5");
  EXPECT_EQ(Row(5), "         units1   units2   units3 units4 unts5  BIT    BIT    BIT    BIT  BIT");
  EXPECT_EQ(Row(6), kHeads);
  EXPECT_EQ(Row(7), "005 1200  199      0        255    73     73    ...    on     on     ...  on");
  EXPECT_EQ(Row(8), "");
  // The header band: purple with a yellow inside.
  EXPECT_EQ(Point(1, 1), 5);
  EXPECT_EQ(Point(320, 10), 14);
}

// Each equation's three numbers a, b, c give a*v*v + b*v + c: 0,0.1,0 turns 199 into 19.9, and
// 0.01,0,0 turns 73 into 53.29. A digital column shows its label when the bit equals its sense, so
// bits 01101 against senses 10110 agree only in the third place, Heat. The "{3" at the end of a
// message is not part of the last name.
TEST_F(Telemetry, DefinitionsFromMessagesAndTheOwnBuffer) {
  struct {
    const char* name;
    std::vector<std::string> heard;  // definition messages, in order
    std::vector<std::string> own;    // own outgoing lines
    const char* title, *names, *units, *row;
  } cases[] = {
      {"three names leave seven empty",
       {"PARM.Vbat,Temp,Wind{3"},
       {},
       "   TRAQ TELEMETRY FOR DEFAULT TITLE",
       "SER TIME Vbat     Temp     Wind",
       "         units1   units2   units3 units4 unts5  BIT    BIT    BIT    BIT  BIT",
       "005 1200  199      0        255    73     73    ...    on     on     ...  on"},
      {"units, equations and senses",
       {"UNIT.Volt,Deg.F,mph,pct,pct,Door,Pump,Heat,Fan,AC",
        "EQNS.0,0.1,0,0,1,-40,0,2,0,0.01,0,0,0,0,1", "BITS.10110,Shack Monitor"},
       {},
       "   TRAQ TELEMETRY FOR Shack Monitor",
       "SER TIME Analog1  Analog2  Anlog3 Anlog4 Reltv4 Digtl1 Digtl2 Digtl3 Dig4 Dig5",
       "         Volt     Deg.F    mph    pct    pct    BIT    BIT    BIT    BIT  BIT",
       "005 1200  19.9    -40       510    53.29  1     ...    ...    Heat   ...  ..."},
      {"the own buffer comes last and wins",
       {"BITS.11111,Heard title"},
       {"To W1AW     :BITS.00000,Own title{4"},
       "   TRAQ TELEMETRY FOR Own title",
       "SER TIME Analog1  Analog2  Anlog3 Anlog4 Reltv4 Digtl1 Digtl2 Digtl3 Dig4 Dig5",
       "         units1   units2   units3 units4 unts5  BIT    BIT    BIT    BIT  BIT",
       "005 1200  199      0        255    73     73    on     ...    ...    on   ..."},
      {"the newer message wins",
       {"BITS.11111,First", "BITS.11111,Second"},
       {},
       "   TRAQ TELEMETRY FOR Second",
       "SER TIME Analog1  Analog2  Anlog3 Anlog4 Reltv4 Digtl1 Digtl2 Digtl3 Dig4 Dig5",
       "         units1   units2   units3 units4 unts5  BIT    BIT    BIT    BIT  BIT",
       "005 1200  199      0        255    73     73    ...    on     on     ...  on"},
  };
  for (const auto& c : cases) {
    // Definitions heard in one case must not reach the next, since several cases expect the
    // default names and units.
    ResetTables();
    ResetMessageState();
    for (const std::string& m : c.heard) Definition("W1AW", m);
    msgs.outCount = 0;
    // Outgoing lines are stored from index 1, so the count is raised before it is used as the
    // index.
    for (const std::string& m : c.own) msgs.outMsgs[static_cast<size_t>(++msgs.outCount)] = m;
    Rx("W1AW>APRS:T#005,199,000,255,073,01101");
    ShowTelemetry(true);
    EXPECT_EQ(Row(2), c.title) << c.name;
    EXPECT_EQ(Row(4), c.names) << c.name;
    EXPECT_EQ(Row(5), c.units) << c.name;
    EXPECT_EQ(Row(7), c.row) << c.name;
  }
  ResetMessageState();
}

TEST_F(Telemetry, TheTrafficRingIsReadFromOldestToNewest) {
  // Slot 1 is the newest once the ring has come round: its title wins.
  tables.trafficTable[1].Assign("W1AW>W1AW  :BITS.11111,Newer");
  tables.trafficTable[5].Assign("W1AW>W1AW  :BITS.11111,Older");
  // Reading starts after the newest slot and wraps round, so slot 5 is met before slot 1 and the
  // later title replaces the earlier.
  tables.trafficSlot = 1;
  EXPECT_EQ(CurrentTelemetryDefinitions().title, "Newer");
  tables.trafficSlot = 5;  // now slot 5 is the newest
  EXPECT_EQ(CurrentTelemetryDefinitions().title, "Older");
}

TEST_F(Telemetry, NewestSixteenPacketsAndLiveUpdate) {
  for (int i = 1; i <= 17; ++i) {
    std::string serial = std::string(i < 10 ? "00" : "0") + std::to_string(i);
    Rx("W1AW>APRS:T#" + serial + ",001,002,003,004,11111");
    // Status packets between the telemetry ones must not use up any of the sixteen places.
    Rx("K2XYZ>APRS:>status between the packets " + std::to_string(i));
  }
  ShowTelemetry(true);
  EXPECT_EQ(Row(7).substr(0, 8), "017 1200");
  // Rows 7 to 22 hold sixteen packets, newest first, so 001 of the seventeen has dropped out.
  EXPECT_EQ(Row(22).substr(0, 8), "002 1200");
  EXPECT_EQ(Row(23), "");
  // A packet arriving while the page is shown is listed at once.
  ShowTelemetry(true);
  Rx("W1AW>APRS:T#018,001,002,003,004,11111");
  EXPECT_EQ(Row(7).substr(0, 8), "018 1200");
  EXPECT_EQ(Row(22).substr(0, 8), "003 1200");
}

TEST_F(Telemetry, OddPacketsAndDefinitionsAreBounded) {
  Definition("W1AW", "EQNS.1e30,1e30,1e30");
  Definition("W1AW", "PARM." + std::string(60, 'N'));
  Definition("W1AW", "BITS.1");
  // In turn: too few fields, a 200-digit value, a serial and fields that are not numbers, and
  // nothing after the mark.
  for (const std::string& p : {std::string("T#1,2,3"), std::string("T#999,") + std::string(200, '9'),
                               std::string("T#abc,\xff\xfe,,,,,,"), std::string("T#")}) {
    Rx("W1AW>APRS:" + p);
  }
  ShowTelemetry(true);
  for (int r = 1; r <= 25; ++r) EXPECT_LE(Row(r).size(), 80u);
  // The first nine of the sixty N's fill columns 10 to 18, right up to where the second name
  // starts.
  EXPECT_EQ(Row(4).substr(0, 18), "SER TIME NNNNNNNNN");
}

// The load is 200 * lines / seconds: 14 lines in 30 s give 93.3, kept as 93. The message has the
// 25 columns from 56 to 80, so 625000% loses its last digit and the percent sign.
TEST_F(Telemetry, ChannelLoadMeter) {
  struct {
    int lines;
    double elapsed;
    int load;          // -1: not computed
    const char* text;  // the bottom row from column 56, "" nothing shown
    int colour;
  } cases[] = {
      {5, 20, 50, " Channel Load is at 50%", 10},
      {10, 20, 100, " Channel Load is at 100%", 12},
      {3, 20, 30, "", 0},
      {8, 20, 80, " Channel Load is at 80%", 14},
      {14, 30, 93, " Channel Load is at 93%", 12},
      {50000, 16, 625000, " Channel Load is at 62500", 12},
      {50, 600, -1, "", 0},
      {50, 0, -1, "", 0},
  };
  for (const auto& c : cases) {
    ResetScreen();
    ResetChannelLoad();
    // Moving the last reading back stands in for waiting; it has to follow the reset so that the
    // reset cannot overwrite it.
    channelLoad.lastChannelLoadTime = Seconds() - c.elapsed;
    for (int i = 0; i < c.lines; ++i) CountChannelLine();
    ChannelLoad();
    EXPECT_EQ(channelLoad.load, c.load) << c.lines << "/" << c.elapsed;
    EXPECT_EQ(RTrim(Mid(ScreenRowText(display.bottomRow), 56)), c.text) << c.lines;
    double top = (display.bottomRow - 1) * display.rowHeight;
    // The message starts with a blank, so this pixel at its top left shows the background colour,
    // or 0 when nothing was drawn.
    EXPECT_EQ(Point(440, static_cast<int>(top)), c.colour) << c.lines;
    // Count and time start afresh even when no load was computed, as after 0 or 600 seconds.
    EXPECT_EQ(channelLoad.heardLines, 0);
    // Exact equality relies on the test clock standing still between the calls.
    EXPECT_EQ(channelLoad.lastChannelLoadTime, Seconds());
  }
}

}  // namespace
