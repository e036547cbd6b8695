// The TNC stand-in: abbreviations, answers and settings, converse-mode
// packets heard back, capture replay at a speed-up, and bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "link/tnc_sim.h"

namespace {

// The table mixes upper and lower case and gives short forms that several names share: "M" must be
// MONITOR although MYCALL, MYALIAS, MCON and MAXFRAME begin with it too. An unknown word and an
// empty one both give an empty name.
TEST(TncSim, CommandNamesAndAbbreviations) {
  struct Case {
    const char* word;
    const char* full;
  } cases[] = {
      {"MYCALL", "MYCALL"}, {"my", "MYCALL"},      {"MYA", "MYALIAS"}, {"UN", "UNPROTO"},
      {"u", "UNPROTO"},     {"BT", "BTEXT"},       {"B", "BEACON"},    {"E", "ECHO"},
      {"mcon", "MCON"},     {"M", "MONITOR"},      {"HB", "HBAUD"},    {"MAX", "MAXFRAME"},
      {"AX25", "AX25L2V2"}, {"TXD", "TXDELAY"},    {"FULL", "FULLDUP"}, {"AUTOLF", "AUTOLF"},
      {"ALFD", "ALFDISP"},  {"D", "DISCONNE"},     {"K", "K"},         {"conv", "CONVERSE"},
      {"VHF", "VHF"},       {"FLOW", "FLOW"},      {"XYZZY", ""},      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TncSimCommandName(c.word), c.full) << c.word;
}

TEST(TncSim, CommandModeAnswers) {
  TncSim sim;
  ASSERT_TRUE(TncSimStart(sim, {}, 0));
  EXPECT_EQ(TncSimInput(sim, "\x03", 0), "cmd:");  // no line end
  EXPECT_EQ(TncSimInput(sim, "E OFF\r", 0), "E OFF\r\ncmd:");  // echoed until it is off
  EXPECT_EQ(TncSimInput(sim, "MYCALL w3xyz-9\r", 0), "\r\ncmd:");
  EXPECT_EQ(TncSimInput(sim, "UN TRAQ V RELAY,WIDE\r", 0), "\r\ncmd:");
  // A command name with nothing but a blank after it asks for the setting. The answer spells out
  // the "V" typed above as VIA, so the path is held in its full form.
  EXPECT_EQ(TncSimInput(sim, "UN \r", 0), "\r\nUNPROTO TRAQ VIA RELAY,WIDE\r\ncmd:");
  EXPECT_EQ(TncSimInput(sim, "B E 120\r", 0), "\r\ncmd:");
  EXPECT_EQ(TncSimInput(sim, "nonsense\r", 0), "\r\n?EH\r\ncmd:");
  // The new setting already governs the answer to its own command, so the line feed is missing
  // from here on.
  EXPECT_EQ(TncSimInput(sim, "AUTOLF OFF\r", 0), "\rcmd:");  // at once
  EXPECT_EQ(TncSimInput(sim, "MONITOR maybe\r", 0), "\r?bad parameter\rcmd:");
  EXPECT_EQ(TncSimSetting(sim, "MYCALL"), "W3XYZ-9");
  EXPECT_EQ(TncSimSetting(sim, "BEACON"), "EVERY 120");
  EXPECT_EQ(TncSimSetting(sim, "ECHO"), "OFF");
  EXPECT_EQ(TncSimInput(sim, "conv\r", 0), "");
  EXPECT_FALSE(sim.commandMode);
}

TEST(TncSim, ConverseLinesArePacketsHeardBackDigipeated) {
  TncSimOptions o;
  o.digiEcho = true;
  o.digiDelay = 3;
  TncSim sim;
  ASSERT_TRUE(TncSimStart(sim, o, 100));
  // The literal is split after \x03 because the E of ECHO is a hex digit and would be read as part
  // of the escape. Echo and line feeds go off first so that the polls below return the packet text
  // alone.
  TncSimInput(sim, "\x03" "ECHO OFF\rAUTOLF OFF\rMYCALL N0CALL\rUN TRAQ VIA RELAY\rconv\r", 100);
  TncSimInput(sim, "!3854.20N/07702.10W-hello\r\r", 100);  // the empty line is no packet
  ASSERT_EQ(sim.transmitted.size(), 1u);
  EXPECT_EQ(sim.transmitted[0], "N0CALL>TRAQ,RELAY:!3854.20N/07702.10W-hello");
  EXPECT_EQ(TncSimPoll(sim, 102.9), "");
  // Sent at 100 with a delay of 3, the packet is due at 103 and not at 102.9. The star marks RELAY
  // as having repeated it.
  EXPECT_EQ(TncSimPoll(sim, 103), "\rN0CALL>TRAQ,RELAY*:!3854.20N/07702.10W-hello\r");
  // Nothing is heard back without a digipeater.
  TncSimInput(sim, "\x03UN TRAQ\rconv\rdirect\r", 104);
  EXPECT_EQ(TncSimPoll(sim, 110), "");
  // The direct packet counts as sent even though it is not heard back.
  EXPECT_EQ(sim.packetsSent, 2);
  EXPECT_EQ(TncSimConnect(sim, "k1abc"), "\r*** CONNECTED to K1ABC\r");
}

TEST(TncSim, CaptureReplaysAtItsPaceOrFaster) {
  auto path = std::filesystem::temp_directory_path() / "traq-sim-capture.txt";
  // Only lines that start with a time are kept, so the comment, the blank line and "not a line"
  // leave three.
  std::ofstream(path) << "# a capture\n0 A>B:1\n\nnot a line\n2.5 A>B:2\n10 A>B:3\n";
  TncSimOptions o;
  o.capturePath = path.string();
  o.speed = 10;
  o.loop = true;
  TncSim sim;
  ASSERT_TRUE(TncSimStart(sim, o, 1000));
  ASSERT_EQ(sim.capture.size(), 3u);
  EXPECT_EQ(TncSimPoll(sim, 1000), "A>B:1\r\n");
  EXPECT_EQ(TncSimPoll(sim, 1000.2), "");
  // At ten times the speed the 2.5 s line is due at 1000.25, which is 0.05 s away.
  EXPECT_NEAR(TncSimNextEvent(sim, 1000.2), 0.05, 1e-9);
  EXPECT_EQ(TncSimPoll(sim, 1001), "A>B:2\r\nA>B:3\r\n");
  // Again from the start, one average gap (5 s) after the last line.
  EXPECT_EQ(TncSimPoll(sim, 1001.49), "");
  // The gaps average (10 - 0) / 2 = 5 s, or 0.5 s at this speed, so the second pass starts at 1001
  // + 0.5.
  EXPECT_EQ(TncSimPoll(sim, 1001.5), "A>B:1\r\n");
  // Lines are held while the TNC is in command mode.
  TncSimInput(sim, "\x03", 1001.5);
  // "A>B:2" fell due at 1001.75, so only command mode holds it back here.
  EXPECT_EQ(TncSimPoll(sim, 1001.8), "");
  TncSimInput(sim, "K\r", 1001.8);
  EXPECT_NE(TncSimPoll(sim, 1001.8).find("A>B:2"), std::string::npos);
  std::filesystem::remove(path);
  TncSim missing;
  std::string why;
  o.capturePath = "/no/such/capture";
  EXPECT_FALSE(TncSimStart(missing, o, 0, &why));
  EXPECT_NE(why.find("/no/such/capture"), std::string::npos);
}

TEST(TncSim, GarbageNeverBreaksIt) {
  TncSim sim;
  ASSERT_TRUE(TncSimStart(sim, {}, 0));
  std::string bytes;
  // 7919 is odd, so each run of 256 steps yields every byte value once, Ctrl-C and CR included.
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>((i * 7919) % 256);
  bytes += std::string(5000, 'x');  // a line longer than the TNC holds
  TncSimInput(sim, bytes, 0);
  EXPECT_LE(sim.typed.size(), 256u);
  TncSimInput(sim, "\x03UN\r", 0);
  EXPECT_EQ(TncSimSetting(sim, "UNPROTO").size() <= 256, true);
}

}  // namespace
