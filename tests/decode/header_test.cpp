// Monitor-line framing: cleaning, the header rules, filters and modes, the
// "TRAQ DE" layout and the dispatch of the small information fields.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/keys.h"
#include "decode/columns.h"
#include "decode_fixture.h"
#include "transmit/channel_modes.h"

namespace {

// One row of the FiltersAndModes table. The setup function changes settings after they are reset
// and before the line is parsed, so a row states just what differs from the defaults. An
// acceptFlag of 0 goes with a tag naming the reason for refusal, such as "Via?" or "To?"; 1 is an
// accepted packet and 99 an accepted compressed one.
struct HeaderCase {
  const char* name;
  std::string line;
  std::function<void()> setup;  // filters and modes
  int acceptFlag;
  const char* lineTag;
  const char* sourceCall;       // checked when not null
  const char* destPrefix;       // checked when not null
};

// Gives these tests their own suite name. The base SetUp runs before every test, so tables and the
// open port start fresh each time.
class Header : public DecodeTest {};

// Calls ParseHeader directly instead of going through Rx, so a wrong result points at the header
// rules and not at the decoding or storing after them.
TEST_F(Header, FiltersAndModes) {
  // Rows without special settings still need something to call: an empty std::function would throw
  // at c.setup().
  auto none = [] {};
  // Many rows sit on either side of a limit: sources of 2 and 10 characters give "No>:", one of 9
  // passes and is padded to 10 columns. In "AB>CD:EF>GH:ijk" the > at column 3 comes too early to
  // end a source, so the one at column 9 does, giving source "AB>CD:EF" and destination "GH". The
  // order of rows does not matter, because settings are reset for each.
  const HeaderCase cases[] = {
      {"plain report", "W1AW>APRS:!3859.11N/07701.50W>Test", none, 1, "QZV", "W1AW      ", "AP"},
      {"digipeated", "W1AW>APRS,RELAY*,WIDE:>status", none, 1, "QZV", "W1AW      ", "AP"},
      {"source of 2", "AB>APRS:hello there", none, 0, "No>:", nullptr, nullptr},
      {"source of 10", "ABCDEFGHIJ>APRS:hello", none, 0, "No>:", nullptr, nullptr},
      {"source of 9", "ABCDEF-12>APRS:hello", none, 1, "QZV", "ABCDEF-12 ", "AP"},
      {"star before >", "W1AW*>APRS:hello there", none, 1, "QZV", "W1AW      ", "AP"},
      {"direct filter, digipeated", "W1AW>APRS,RELAY*:hello", [] { cfg.directFilter = true; }, 0, "Via?",
       nullptr, nullptr},
      {"direct filter, * in info", "W1AW>APRS:*hello", [] { cfg.directFilter = true; }, 0, "Via?", nullptr,
       nullptr},
      {"direct filter, direct", "W1AW>APRS,RELAY:hello", [] { cfg.directFilter = true; }, 1, "QZV", nullptr,
       nullptr},
      {"info of 2", "W1AW>APRS:ab", none, 0, "Hdr?", nullptr, nullptr},
      {"info of 2, grid mode", "W1AW>FN20XX:ab", [] { cfg.gdsqFilter = true; }, 1, "QZV", nullptr, "FN"},
      {"only a colon", "W1AW>APRS:", none, 0, "Hdr?", nullptr, nullptr},
      {"colon before column 7", "W1A>B:xyz", none, 0, "Hdr?", nullptr, nullptr},
      {"no colon", "W1AW>APRS hello", none, 0, "Hdr?", nullptr, nullptr},
      {"other destination", "W1AW>XYZ:hello", none, 0, "To?", nullptr, "XY"},
      {"other destination, filter off", "W1AW>XYZ:hello", [] { cfg.otherBcnsFilter = false; }, 1, "QZV",
       nullptr, "XY"},
      {"every prefix of the list", "W1AW>QTH:hello", none, 1, "QZV", nullptr, "QT"},
      {"own packet heard", "N0CALL>APRS:!3859.11N/07701.50W-", none, 0, "My:", "N0CALL    ", nullptr},
      {"own packet, master", "N0CALL>APRS:!3859.11N/07701.50W-", [] { cfg.masterSlave = 1; }, 1, "QZV",
       nullptr, nullptr},
      {"HF gate", "W1AW>APRS,GATE:hello", [] { cfg.hfGateFilter = true; }, 0, "GFL*", nullptr, nullptr},
      {"HF gate off", "W1AW>APRS,GATE:hello", none, 1, "QZV", nullptr, nullptr},
      {"AEA path", "W1AW>RELAY>APRS:hello", [] { cfg.aeaTnc = true; }, 1, "QZV", "W1AW      ", "AP"},
      {"AEA path read as TAPR", "W1AW>RELAY>APRS:hello", none, 0, "To?", nullptr, "RE"},
      {"ignore mode, SPCL", "W1AW>SPCL:hello", [] { cfg.ignoreMode = true; }, 1, "QZV", nullptr, nullptr},
      {"ignore mode, APRS", "W1AW>APRS:hello", [] { cfg.ignoreMode = true; }, 0, "To?", nullptr, nullptr},
      {"ignore mode, an ack", "W1AW>APRS:N0CALL   :ack3", [] { cfg.ignoreMode = true; }, 1, "QZV", nullptr,
       nullptr},
      {"altNet, AL", "W1AW>ALTNET:hello", [] { cfg.altNetMode = true; }, 1, "QZV", nullptr, nullptr},
      {"altNet, APRS", "W1AW>APRS:hello", [] { cfg.altNetMode = true; }, 0, "To?", nullptr, nullptr},
      {"game, GA", "W1AW>GAME:hello", [] { cfg.gameMode = true; }, 1, "QZV", nullptr, nullptr},
      {"game, APRS", "W1AW>APRS:hello", [] { cfg.gameMode = true; }, 0, "To?", nullptr, nullptr},
      {"DGPS correction", "W1AW>DGPS:0123456789012345678.x", none, 1, "QZV", nullptr, "DG"},
      {"DGPS other", "W1AW>DGPS:hello there", none, 0, "To?", nullptr, "DG"},
      {"compressed, 7", "W1AW>Q5PS71:\x1c`KrDZm", none, 99, "QZV", nullptr, "Q5"},
      {"compressed, star", "W1AW>Q5PS71:\x1c`KrDZm*comment", none, 99, "QZV", nullptr, nullptr},
      {"compressed, in ignore mode", "W1AW>Q5PS71:\x1c`KrDZm", [] { cfg.ignoreMode = true; }, 99, "QZV",
       nullptr, nullptr},
      {"compressed, too long", "W1AW>Q5PS71:\x1c`KrDZmx", none, 0, "To?", nullptr, nullptr},
      {"> at column 3", "AB>CD:EF>GH:ijk", none, 0, "To?", "AB>CD:EF  ", "GH"},
      {"empty", "", none, 0, "No>:", nullptr, nullptr},
  };
  for (const HeaderCase& c : cases) {
    // Must come before setup. Without it a filter switched on by one row, such as directFilter,
    // would still be on for the next and refuse packets that should pass.
    ResetSettings();
    c.setup();
    ParseHeader(c.line);
    EXPECT_EQ(decode.acceptFlag, c.acceptFlag) << c.name;
    EXPECT_EQ(decode.lineTag, c.lineTag) << c.name;
    // The null test is needed, not just a shortcut: comparing a std::string with a null char
    // pointer is undefined.
    if (c.sourceCall) EXPECT_EQ(decode.sourceCall, c.sourceCall) << c.name;
    if (c.destPrefix) EXPECT_EQ(decode.destPrefix, c.destPrefix) << c.name;
  }
}

TEST_F(Header, OwnPacketInSpaceModeResetsTheTimers) {
  modes.spaceMode = true;
  // 12:00:30 is 12 * 3600 + 30 = 43230 seconds of the day, the value expected in the time fields
  // below. Both intervals become 1200 s, so the next report and beacon fall at 44430.
  backend.SetLocal(2026, 3, 10, 12, 0, 30);
  Rx("N0CALL>APRS,RS0ISS*:!3859.11N/07701.50W-");
  EXPECT_EQ(decode.lineTag, "My:");
  EXPECT_EQ(decode.lastDigiTime, 43230);
  EXPECT_TRUE(modes.spaceSuccess);
  EXPECT_EQ(modes.spaceSuccessTime, 43230);
  EXPECT_EQ(report.positInterval, 1200);
  EXPECT_EQ(report.nextPositTime, 43230 + 1200);
  EXPECT_EQ(xmt.beaconInterval, 1200);
  EXPECT_EQ(xmt.nextBeaconTime, 43230 + 1200);
  EXPECT_EQ(backend.tones.size(), 10u);
  // The stored record still has "@" where a decoded "!" report would have left "!", which shows
  // that the heard packet did not replace it.
  EXPECT_EQ(Posit("N0CALL"), "N0CALL    101200 @******/3859.11N/07701.50W-000/000");  // not decoded
  // With beeps off the success is as silent as every other tone.
  cfg.beepsOff = true;
  // The tone list is not cleared in between, so a count still at 10 means that this second packet
  // added none.
  Rx("N0CALL>APRS,RS0ISS*:!3859.11N/07701.50W-");
  EXPECT_EQ(backend.tones.size(), 10u);
  EXPECT_TRUE(modes.spaceSuccess);
}

// With dgpsOpt and gpsOn both set, the information field leaves on port 2 unchanged, with CR and
// LF added. Port 2 has to be opened here because the fixture opens port 1 alone.
TEST_F(Header, DgpsCorrectionsGoToTheGps) {
  ASSERT_TRUE(OpenPort(2, "COM2:4800,N,8,1,CS0,DS0,CD0", 1024));
  Rx("W1AW>DGPS:$GPRTCM,correction");
  EXPECT_EQ(TakeSent(2), "");  // the option is off
  cfg.dgpsOpt = true;
  cfg.gpsOn = true;
  Rx("W1AW>DGPS:$GPRTCM,correction");
  EXPECT_EQ(TakeSent(2), "$GPRTCM,correction\r\n");
}

TEST_F(Header, DestinationOwnCallIsKeptAsMessage) {
  Rx("W1AW>N0CALL:Are you there?");
  // Fatal on purpose: entry 1 is read next and means nothing unless a message was stored. Messages
  // count from 1 and hold the sender in 9 columns, one fewer than the station tables.
  ASSERT_EQ(received.inCount, 1);
  EXPECT_EQ(received.inMsgs[1], "W1AW     Are you there?");
  EXPECT_EQ(Sent(), "");  // not acknowledged
}

// Prompts of the TNC are cut off ahead of the header before the line is parsed. The length limit
// is tested on both sides: 11 + 117 = 128 characters pass, 129 are tagged "Long" and store
// nothing.
TEST_F(Header, CleaningAndLongLines) {
  struct {
    std::string line;
    const char* lineTag;
    const char* latest;  // latest text of W1AW afterwards, "" for none
  } cases[] = {
      {"pms:W1AW>APRS:>status one", "New:", "W1AW      101200 >status one"},
      {"cmd:cmd:W1AW>APRS:>status two", "New:", "W1AW      101200 >status two"},
      {"xxcmd:W1AW>APRS:>status three", "New:", "W1AW      101200 >status three"},
      {"W1AW>APRS:>cmd:status", "New:", "W1AW      101200 >cmd:status"},  // a "cmd:" at 11 stays
      {"W1AW>APRS:>" + std::string(117, 'x'), "New:", nullptr},  // 128 characters
      {"W1AW>APRS:>" + std::string(118, 'x'), "Long", ""},
      {"*** CONNECTED to W1AW", "Hrd:", ""},
  };
  for (auto& c : cases) {
    // All rows use W1AW, so a text left by an earlier row would spoil those that expect no record.
    ResetTables();
    Rx(c.line);
    EXPECT_EQ(decode.lineTag, c.lineTag) << c.line;
    if (c.latest) EXPECT_EQ(Latest("W1AW"), c.latest) << c.line;
  }
}

// The call takes six columns and the SSID the seventh, where a blank means no SSID. In a position
// ' and ( become N and W, while the comma and ) become S and E. A time is kept, as "@092345z",
// only if its six characters are digits; with "09x345" it is dropped and the position starts with
// "!".
TEST_F(Header, TraqDeLayout) {
  struct {
    const char* line;
    const char* converted;
  } cases[] = {
      {"TRAQ DE W1AW  9!3859.11'07701.50(>comment", "W1AW-9>TRAQ:!3859.11N/07701.50W>comment"},
      {"TRAQ DE W1AW  9!3859.11,07701.50)>comment", "W1AW-9>TRAQ:!3859.11S/07701.50E>comment"},
      {"TRAQ DE W1AW  9/092345 3859.11'07701.50(>x", "W1AW-9>TRAQ:@092345z3859.11N/07701.50W>x"},
      {"TRAQ DE W1AW  9/09x345 3859.11'07701.50(>x", "W1AW-9>TRAQ:!3859.11N/07701.50W>x"},
      {"TRAQ DE W1AW  9/092345 some status", "W1AW-9>TRAQ:@092345zsome status"},
      {"TRAQ DE W1AW  9!3859.11N07701.50W>x", "W1AW-9>TRAQ:3859.11N07701.50W>x"},
      {"TRAQ DE W1AW  9 hello there", "W1AW-9>TRAQ:hello there"},
      {"TRAQ DE TEST   !3859.11'07701.50(>no SSID", "TEST>TRAQ:!3859.11N/07701.50W>no SSID"},
      {"TRAQ DE", ">TRAQ:"},
      {"TRAQ DE W1AW  9!3859.11'0770", "W1AW-9>TRAQ:3859.11'0770"},  // no longitude hemisphere
  };
  for (auto& c : cases) EXPECT_EQ(TraqDeLine(c.line), c.converted) << c.line;
  // Converted beacons and plain packets to TRAQ (this program's own
  // destination) are read with the default filters; the modes that read
  // only their own traffic drop them.
  ASSERT_TRUE(cfg.otherBcnsFilter);
  Rx("TRAQ DE W1AW  9!3859.11'07701.50(>comment");
  EXPECT_EQ(decode.lineTag, "New:");
  EXPECT_EQ(Posit("W1AW-9"), "W1AW-9    101200 !******/3859.11N/07701.50W>comment");
  EXPECT_EQ(Latest("W1AW-9"), "W1AW-9    101200 comment");
  Rx("K2XYZ>TRAQ:>status to TRAQ");
  EXPECT_EQ(decode.lineTag, "New:");
  Rx("K2XYZ>XYZ:>status to a destination outside the list");
  EXPECT_EQ(decode.lineTag, "To?");
  cfg.altNetMode = true;
  // Same layout as the beacon accepted above, so the refusal comes from altNetMode alone. That
  // setting is switched on last because it would also drop the earlier packets.
  Rx("TRAQ DE K3ABC 1/092345 3859.11'07701.50(>x");
  EXPECT_EQ(decode.lineTag, "To?");
  EXPECT_EQ(Posit("K3ABC-1"), "");
}

TEST_F(Header, SmallInformationFields) {
  // The SSID symbol table comes with a 24-character field only.
  Rx("W1AW>APRS:!TRAQ1<abcdefghijklmnopq");
  // "!TRAQ1<" is 7 characters and the symbols are 17, which makes the 24 required. With one letter
  // more the table stays as it was and the field is stored as text.
  EXPECT_EQ(decode.ssidSymbols, "abcdefghijklmnopq");
  EXPECT_EQ(Latest("W1AW"), "");  // nothing else was decoded
  Rx("W1AW>APRS:!TRAQ1<abcdefghijklmnopqr");  // a status text like any other
  EXPECT_EQ(decode.ssidSymbols, "abcdefghijklmnopq");
  EXPECT_EQ(Latest("W1AW"), "W1AW      101200 !TRAQ1<abcdefghijklmnopqr");
  // The status text stored above may have sounded tones; the ping counts below start from zero.
  backend.tones.clear();

  // Pings: four tones, not again within 15 s, never with beeps off.
  Rx("W1AW>APRS:Ping! are you there");
  EXPECT_EQ(backend.tones.size(), 4u);
  EXPECT_EQ(backend.tones[1].first, 2500);
  backend.now += 10;
  Rx("W1AW>APRS:Ping! are you there");
  EXPECT_EQ(backend.tones.size(), 4u);
  // Now 26 s after the ping that sounded and 16 s after the silent one, so the 15 s have passed
  // counted from either.
  backend.now += 16;
  Rx("W1AW>APRS:Ping! are you there");
  EXPECT_EQ(backend.tones.size(), 8u);
  cfg.beepsOff = true;
  backend.now += 16;
  Rx("W1AW>APRS:Ping! are you there");
  EXPECT_EQ(backend.tones.size(), 8u);
  // Still the text from before the pings: a ping does not replace a station's latest text.
  EXPECT_EQ(Latest("W1AW"), "W1AW      101200 !TRAQ1<abcdefghijklmnopqr");

  // "?WX?" moves the own report only for a weather station.
  report.nextPositTime = 99999;
  Rx("W1AW>APRS:?WX?");
  // 99999 is beyond the 86400 seconds of a day, so an unchanged value cannot be mistaken for a
  // newly set time.
  EXPECT_EQ(report.nextPositTime, 99999);
  // Column 44 holds the symbol: the fixture puts 19 characters from column 26, so the last, "-",
  // stands at 26 + 18 = 44. Changing it to "_" makes the own station a weather station.
  tables.positTable[0].PutChar(44, '_');
  Rx("W1AW>APRS:?WX?");
  // The new time is checked as a window of 0 to 30 s from now, not as an exact value.
  EXPECT_GE(report.nextPositTime, Seconds());
  EXPECT_LE(report.nextPositTime, Seconds() + 30);
}

TEST_F(Header, BottomRowShowsTheTagAndJunkFilter) {
  ModemControl(1, false, true);  // the GPS has the line: only the tag shows
  Rx("W1AW>APRS:>status text");
  EXPECT_EQ(RTrim(ScreenRowText(25)), " New:");
  // With DTR on (the TNC has the line) the packet itself shows from column 6.
  ModemControl(1, true, true);
  Rx("W1AW>APRS:>more text");
  EXPECT_EQ(RTrim(ScreenRowText(25)), " New:W1AW>APRS:>more text");
  // Repeating the identical packet changes the tag from "New:" to "BCN:", so the previous line has
  // to carry the same text.
  Rx("W1AW>APRS:>more text");
  EXPECT_EQ(RTrim(ScreenRowText(25)), " BCN:W1AW>APRS:>more text");
  cfg.junkFilter = true;
  // The blank after \x07 matters: a hex escape runs on as long as hex digits follow.
  Rx("W1AW>APRS:>bell\x07 text");
  EXPECT_EQ(RTrim(ScreenRowText(25)), " New:Embedded Ctrl-Chars.  Packet not displayed");
  // Nothing shows while a station is hooked.
  tables.hookedIndex = 0;
  // Index 0 counts as a hooked station, the own one. The row keeps the text of the packet before.
  Rx("W1AW>APRS:>other text");
  EXPECT_EQ(RTrim(ScreenRowText(25)), " New:Embedded Ctrl-Chars.  Packet not displayed");
}

TEST_F(Header, ViewScreen) {
  for (int i = 0; i < 13; ++i) tables.viewBuffer[i] = "line " + std::to_string(i);
  tables.viewSlot = 5;
  ViewScreen(true);
  EXPECT_EQ(keys.screenMode, "VIEW");
  EXPECT_EQ(RTrim(ScreenRowText(1)), " *** LAST 12 packets in VIEW BUFFER:");
  EXPECT_EQ(RTrim(ScreenRowText(2)), " line 5");  // oldest first
  EXPECT_EQ(RTrim(ScreenRowText(14)), " line 4");
  EXPECT_EQ(RTrim(ScreenRowText(25)),
            " VIEW MODE!  Colors show results of TRAQ parsing.  CANCEL WITH ANY OTHER SCREEN.");
  Rx("W1AW>APRS:!3859.11N/07701.50W>Test");
  // New packets appear on row 24, so the notice on row 25 is not overwritten.
  EXPECT_EQ(RTrim(ScreenRowText(24)), " Bcn:W1AW>APRS:!3859.11N/07701.50W>Test");
  Rx("W1AW>APRS:=not a position");
  EXPECT_EQ(RTrim(ScreenRowText(24)), " Bcn:W1AW>APRS:=not a position");
  Rx("W1AW>APRS:!3859.11N/07701.50W>Test");  // the same again: only the position is stored
  EXPECT_EQ(RTrim(ScreenRowText(24)), " Pos:W1AW>APRS:!3859.11N/07701.50W>Test");
}

}  // namespace
