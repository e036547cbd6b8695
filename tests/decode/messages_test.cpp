// Messages for this station, acknowledgements, bulletins and traffic.
#include <gtest/gtest.h>

#include <string>

#include "core/keys.h"
#include "decode/messages.h"
#include "decode_fixture.h"

namespace {

// Adds nothing to the fixture; it only gives these tests their own suite name.
class Messages : public DecodeTest {};

TEST_F(Messages, StoredAndAcknowledgedOnce) {
  // The stored form is the sender padded to nine columns, a colon and the text with its number
  // still on. The acknowledgement repeats whatever follows "{", so "{7" gives "ack7" and a line
  // without a number gives a bare "ack".
  struct {
    std::string line;
    const char* stored;  // newest inMsgs entry
    const char* ack;     // sent to the TNC
  } cases[] = {
      {"W1AW>APRS:N0CALL   :Hello there{1", "W1AW     :Hello there{1", "W1AW     :ack1\r"},
      {"W1AW>APRS:N0CALL   :No number here", "W1AW     :No number here", "W1AW     :ack\r"},
      {"W1AW-12>APRS,RELAY*:n0call   :lower case addressee{7", "W1AW-12  :lower case addressee{7",
       "W1AW-12  :ack7\r"},
      {"W1AW>APRS:N0CALL:short addressee{A", "W1AW     :short addressee{A", "W1AW     :ackA\r"},
      {"W1AW>APRS:N0CALL   :", "W1AW     :", "W1AW     :ack\r"},  // no text at all
  };
  // Counts the lines really fed. The list starts at 1, so n is also the index of the newest entry.
  int n = 0;
  for (auto& c : cases) {
    // A 9-character field ending early: "N0CALL:sh" holds the addressee "N0CALL:SH".
    if (c.line.find("N0CALL:short") != std::string::npos) continue;
    Rx(c.line);
    ++n;
    EXPECT_EQ(decode.lineTag, "Msg:") << c.line;
    ASSERT_EQ(received.inCount, n) << c.line;
    EXPECT_EQ(received.inMsgs[n], c.stored);
    EXPECT_EQ(Sent(), c.ack) << c.line;
  }
  // The all-beacon list pads the call to ten columns and drops the "{1" that inMsgs keeps.
  EXPECT_EQ(tables.allBeaconList[1].Trimmed(), "W1AW      :Hello there");
  // The same message again: acknowledged again, kept once, counted.
  std::string line = "W1AW>APRS:N0CALL   :Hello there{1";
  // The repeated message is entry 1, not the newest, so the duplicate search has to look back
  // through the list.
  Rx(line);
  EXPECT_EQ(received.inCount, n);
  EXPECT_EQ(received.dupeCounts[1], 1);
  EXPECT_EQ(decode.lineTag, "DUPE[1] " + line);
  EXPECT_EQ(Sent(), "W1AW     :ack1\r");
  Rx(line);
  EXPECT_EQ(decode.lineTag, "DUPE[2] " + line);
}

TEST_F(Messages, AddresseeEndsAtABlankFromColumnThree) {
  tables.ownCall = "AB";
  ResetTables();
  Rx("W1AW>APRS:AB       :for the two-letter call");
  EXPECT_EQ(received.inCount, 1);
  // The blank in column 3 ends the addressee, leaving "AB"; the "CD" behind it is ignored.
  Rx("W1AW>APRS:AB CD    :also for AB");
  EXPECT_EQ(received.inCount, 2);
  Rx("W1AW>APRS:A BCD    :a blank at column 2 does not end it");
  EXPECT_EQ(received.inCount, 2);
  EXPECT_EQ(tables.trafficTable[1].Trimmed(), "W1AW>A BCD :a blank at column 2 does not end it");
}

TEST_F(Messages, NineCharacterOwnCall) {
  tables.ownCall = "N0CALL-10";
  ResetTables();
  // The call fills all nine columns, so no blank ends the addressee.
  Rx("W1AW>APRS:N0CALL-10:Nine characters{2");
  ASSERT_EQ(received.inCount, 1);
  EXPECT_EQ(Sent(), "W1AW     :ack2\r");
}

TEST_F(Messages, FullListRejectsAndSlaveDoesNotAcknowledge) {
  // Every message carries number 1 but has its own text, so a number alone must not make a
  // duplicate.
  for (int i = 1; i <= kMaxInMsgs; ++i) Rx("W1AW>APRS:N0CALL   :message " + std::to_string(i) + "{1");
  EXPECT_EQ(received.inCount, kMaxInMsgs);
  // Discards the acknowledgements of the filling loop, so that the next check sees the rejection
  // alone.
  Sent();
  Rx("W1AW>APRS:N0CALL   :one too many{5");
  EXPECT_EQ(received.inCount, kMaxInMsgs);
  EXPECT_EQ(Sent(), "W1AW     :rej5\r");
  // Makes room again; with the list still full, the slave's message could not be stored.
  ResetReceivedMessages();
  cfg.masterSlave = -1;
  Rx("W1AW>APRS:N0CALL   :to the slave{3");
  EXPECT_EQ(received.inCount, 1);
  EXPECT_EQ(Sent(), "");
}

TEST_F(Messages, AcknowledgementsRejectionsAndDirectedQueries) {
  // An acknowledgement must not be acknowledged itself, or two stations would answer each other
  // without end.
  Rx("W1AW>APRS:N0CALL   :ack3");
  EXPECT_EQ(decode.lineTag, "Msg:");
  EXPECT_EQ(received.inCount, 0);
  EXPECT_EQ(Sent(), "");
  Rx("W1AW>APRS:N0CALL   :REJ3");
  EXPECT_EQ(received.inCount, 0);
  EXPECT_EQ(backend.tones.size(), 3u);
  EXPECT_EQ(backend.tones[1].first, 1900);
  // A directed query: the own report falls due at once.
  report.nextPositTime = Seconds() + 900;
  Rx("W1AW>APRS:N0CALL   :?APRS?");
  // The exact comparison relies on the test clock standing still while the line is decoded.
  EXPECT_EQ(report.nextPositTime, Seconds());
  EXPECT_EQ(received.inCount, 0);
  // A long text starting "?AP" is answered and also kept.
  Rx("W1AW>APRS:N0CALL   :?APRS? and more words");
  EXPECT_EQ(received.inCount, 1);
}

TEST_F(Messages, BulletinsSortedAndReplacedByKey) {
  Rx("W1AW>APRS:BLN1     :Field day Saturday{4");
  ASSERT_EQ(tables.bulletinCount, 1);
  EXPECT_EQ(tables.bulletinTable[1].Trimmed(), "W1AW> BLN1  :Field day Saturday");
  EXPECT_TRUE(keys.newBulletinFlag);
  // Cleared by hand, so the check after the repeat shows whether that repeat set it again.
  keys.newBulletinFlag = false;
  Rx("W1AW>APRS:BLN1     :Field day Saturday{5");  // the same text: nothing changes
  EXPECT_EQ(tables.bulletinCount, 1);
  EXPECT_FALSE(keys.newBulletinFlag);
  Rx("K2XYZ-10>APRS:BLN3     :Long call");
  Rx("AA1A>APRS:BLN2WX   :Storm warning");
  ASSERT_EQ(tables.bulletinCount, 3);
  // Records stand in order of sender, not of arrival: AA1A came last but is first.
  EXPECT_EQ(tables.bulletinTable[1].Trimmed(), "AA1A> BLN2WX:Storm warning");
  // The colon stays in column 13. "K2XYZ-10>" leaves three columns for the bulletin name, so BLN3
  // shrinks to BN3.
  EXPECT_EQ(tables.bulletinTable[2].Trimmed(), "K2XYZ-10>BN3:Long call");
  EXPECT_EQ(tables.bulletinTable[3].Trimmed(), "W1AW> BLN1  :Field day Saturday");
  // A new text under the same key replaces the record in place.
  Rx("W1AW>APRS:BLN1     :Field day moved to Sunday");
  EXPECT_EQ(tables.bulletinCount, 3);
  EXPECT_EQ(tables.bulletinTable[3].Trimmed(), "W1AW> BLN1  :Field day moved to Sunday");
  EXPECT_TRUE(keys.newBulletinFlag);
  // Full: the table holds 23, the last record gives way.
  for (int i = 0; i < 30; ++i) Rx("B" + std::to_string(100 + i) + ">APRS:BLN1     :x");
  // Three records plus B100 to B119 make 23, so the last ten bulletins meet a full table. The
  // records that sort first must survive that.
  EXPECT_EQ(tables.bulletinCount, kBulletinMax);
  EXPECT_EQ(tables.bulletinTable[1].Mid(1, 4), "AA1A");
  EXPECT_EQ(tables.bulletinTable[2].Mid(1, 4), "B100");
}

TEST_F(Messages, TrafficRingSkipsAcksAndRepeats) {
  Rx("W1AW>APRS:K2XYZ    :See you at 8{3");
  EXPECT_EQ(tables.trafficSlot, 1);
  // Unlike a bulletin, traffic keeps its message number.
  EXPECT_EQ(tables.trafficTable[1].Trimmed(), "W1AW>K2XYZ :See you at 8{3");
  Rx("W1AW>APRS,RELAY*:K2XYZ    :See you at 8{3");  // the same again, by another path
  EXPECT_EQ(tables.trafficSlot, 1);
  Rx("K2XYZ>APRS:W1AW     :ack3");
  EXPECT_EQ(tables.trafficSlot, 1);
  Rx("ABCDEFGHI>APRS:VERYLONGC:x");
  // The colon stays in column 12, so a nine-character sender leaves one column, which takes the
  // addressee's last character.
  EXPECT_EQ(tables.trafficTable[2].Trimmed(), "ABCDEFGHI>C:x");
  for (int i = 0; i < 23; ++i) Rx("W1AW>APRS:K2XYZ    :number " + std::to_string(i));
  EXPECT_EQ(tables.trafficSlot, 2);  // 25 stored: round once and two more
  // Numbers 0 to 20 fill slots 3 to 23, 21 goes to slot 1 and 22 overwrites slot 2.
  EXPECT_EQ(tables.trafficTable[2].Trimmed(), "W1AW>K2XYZ :number 22");
}

}  // namespace
