// Outgoing messages: entry and the line layout, the retry schedule, one
// outstanding line per addressee, acknowledgements, forced and filtered
// sends, erasing, the full-buffer refusal, killing received lines, the
// messages screen and the midnight restart.
#include <string>
#include <vector>

#include "core/display.h"
#include "core/keys.h"
#include "decode/messages.h"
#include "core/settings.h"
#include "link/link_fixture.h"
#include "transmit/messages.h"

namespace {

struct MessagesTest : LinkTest {
  void SetUp() override {
    LinkTest::SetUp();
    OpenTnc();
    TakeSent(1);
  }
  void TearDown() override {
    ResetMessageState();
    ResetReceivedMessages();
    LinkTest::TearDown();
  }
  // The "S" command with the answers to its two prompts.
  void Enter(const std::string& to, const std::string& text) {
    Keys(to + "\r" + text + "\r");
    keys.commandKey = "S";
    EnterMsg();
    keys.commandKey.clear();
    backend.keysAhead.clear();  // a refused entry reads none of them
  }
  // Puts a line straight into the buffer, not yet due.
  static void Hold(const std::string& line, double due = 1e9) {
    int i = ++msgs.outCount;
    msgs.outMsgs[i] = line;
    msgs.msgNextTime[i] = due;
    msgs.msgInterval[i] = 8;
  }
  static void Receive(const std::string& text) {
    received.inMsgs[++received.inCount] = text;
  }
};

TEST_F(MessagesTest, EntryQueuesTheLineAndSendsItAtOnce) {
  Enter("w1aw", "Hello there");
  ASSERT_EQ(msgs.outCount, 1);
  EXPECT_EQ(msgs.outMsgs[1], "To W1AW     :Hello there{1");
  EXPECT_EQ(msgs.msgSeq, 1);
  EXPECT_EQ(SentLines(), std::vector<std::string>{"W1AW     :Hello there{1"});
  // The sending notice follows the text handed to the TNC.
  EXPECT_GE(xmt.lastAnnounceTime, report.lastXmtTime);
  EXPECT_FLOAT_EQ(msgs.msgInterval[1], 14);
  // Due again 14 s after the send began (the announcement takes a moment).
  EXPECT_NEAR(msgs.msgNextTime[1], Now() + 14, 0.5);
  EXPECT_TRUE(msgs.msgPending);
  EXPECT_DOUBLE_EQ(msgs.nextMsgTime, msgs.msgNextTime[1]);
  EXPECT_EQ(RTrim(tables.allBeaconList[tables.allCount].Text()), ">W1AW     :Hello there{1");
  EXPECT_EQ(keys.screenMode, "MSGS");
  EXPECT_EQ(PendingMessageCount(), 1);
  EXPECT_EQ(PendingMessageLine(), msgs.outMsgs[1]);
}

TEST_F(MessagesTest, EntryAddresseePathAndTextForms) {
  struct Case {
    const char* to;
    const char* text;
    const char* line;  // empty: nothing queued
  } cases[] = {
      {" k2xyz", "abc", "To K2XYZ    :abc    {1"},        // leading blank dropped; short text padded
      {"k2xyz/xy", "via a path", "XY K2XYZ    :via a path{1"},
      {"ABCDEFGHIJKL", "long call", "To ABCDEFGHI:long call{1"},
      {"w1aw", "", ""},                                      // empty text abandons
      {"log", "a note", ""},                                 // logged, not sent
      {"", "nobody", ""},                                    // no default addressee
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    ResetMessageState();
    Enter(c.to, c.text);
    std::vector<std::string> sent = SentLines();
    if (*c.line) {
      ASSERT_EQ(msgs.outCount, 1);
      EXPECT_EQ(msgs.outMsgs[1], c.line);
      ASSERT_FALSE(sent.empty());
      EXPECT_EQ(sent.back(), std::string(c.line).substr(3));
    } else {
      EXPECT_EQ(msgs.outCount, 0);
      EXPECT_TRUE(msgs.outMsgs[1].empty());
      EXPECT_TRUE(sent.empty());
    }
  }
  EXPECT_EQ(RTrim(tables.allBeaconList[tables.allCount].Text()), ">LOG      :a note");
  // The text is cut to 67 characters.
  ResetMessageState();
  Enter("w1aw", std::string(70, 'x'));
  EXPECT_EQ(msgs.outMsgs[1], "To W1AW     :" + std::string(67, 'x') + "{1");
}

TEST_F(MessagesTest, DefaultAddresseesAndNumberWraps) {
  // The newest sender, then the previous line's addressee.
  Receive("K9ZZZ    :hi{3");
  Enter("", "first");
  EXPECT_EQ(Mid(msgs.outMsgs[1], 4, 9), "K9ZZZ    ");
  Enter("", "second");
  EXPECT_EQ(Mid(msgs.outMsgs[2], 4, 9), "K9ZZZ    ");
  // Bulletins advance BLN0 .. BLN9 and wrap; line numbers wrap 9 -> 1.
  ResetMessageState();
  msgs.msgSeq = 8;
  Enter("BLN8", "the news");
  Enter("", "more news");
  Enter("", "yet more");
  EXPECT_EQ(msgs.outMsgs[1], "To BLN8     :the news{9");
  EXPECT_EQ(msgs.outMsgs[2], "To BLN9     :more news{1");
  EXPECT_EQ(msgs.outMsgs[3], "To BLN0     :yet more{2");
  // The hooked station comes first, and the hook is released.
  tables.positTable[3].PutField(1, 9, "N5HOOK");
  tables.hookedIndex = 3;
  Enter("", "to the hooked one");
  EXPECT_EQ(Mid(msgs.outMsgs[4], 4, 9), "N5HOOK   ");
  EXPECT_EQ(tables.hookedIndex, -1);
}

TEST_F(MessagesTest, RetriesGrowByOneAndAHalfPlusTwoUpToMaxPeriod) {
  cfg.maxPeriod = 100;
  Enter("w1aw", "Hello there");
  std::vector<double> sends{Now()};
  SentLines();
  while (Now() - sends[0] < 700) {
    backend.now += 0.25;
    SendMsgs("");
    if (!SentLines().empty()) sends.push_back(Now());
  }
  std::vector<double> want{14, 23, 36.5, 56.75, 87.125, 100, 100, 100, 100};
  ASSERT_GE(sends.size(), want.size() + 1);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(sends[i + 1] - sends[i], want[i], 0.3) << i;
  EXPECT_FLOAT_EQ(msgs.msgInterval[1], 100);
}

TEST_F(MessagesTest, OneLinePerAddresseeUntilTheAckReleasesTheNext) {
  Enter("w1aw", "first one");
  Enter("w1aw", "second one");
  Enter("k2xyz", "other station");
  EXPECT_EQ(SentLines(), (std::vector<std::string>{"W1AW     :first one{1", "K2XYZ    :other station{3"}));
  // Forced: every first-in-line line again, the schedule untouched.
  double due1 = msgs.msgNextTime[1];
  keys.commandKey = "X";
  SendMsgs("");
  keys.commandKey.clear();
  EXPECT_EQ(SentLines(), (std::vector<std::string>{"W1AW     :first one{1", "K2XYZ    :other station{3"}));
  EXPECT_DOUBLE_EQ(msgs.msgNextTime[1], due1);
  EXPECT_FLOAT_EQ(msgs.msgInterval[1], 14);
  // Acknowledgements that match nothing change nothing.
  AckMsg("W1AW", "5");
  AckMsg("K2XYZ", "1");
  AckMsg("W1AW", "");
  EXPECT_EQ(msgs.outMsgs[1], "To W1AW     :first one{1");
  EXPECT_TRUE(SentLines().empty());
  // The ack marks the first and sends the second at once.
  AckMsg("W1AW", "1");
  EXPECT_EQ(msgs.outMsgs[1], "To W1AW     :*ACK* one{1");
  EXPECT_EQ(SentLines(), std::vector<std::string>{"W1AW     :second one{2"});
  EXPECT_FLOAT_EQ(msgs.msgInterval[2], 14);
  // The same ack again changes nothing.
  AckMsg("W1AW", "1");
  EXPECT_EQ(msgs.outMsgs[1], "To W1AW     :*ACK* one{1");
  EXPECT_TRUE(SentLines().empty());
  // All acknowledged: nothing is pending, nothing is retried.
  AckMsg("W1AW", "2");
  AckMsg("K2XYZ", "3");
  backend.now += 3000;
  SendMsgs("");
  EXPECT_TRUE(SentLines().empty());
  EXPECT_FALSE(msgs.msgPending);
  EXPECT_DOUBLE_EQ(msgs.nextMsgTime, Now() + 750);
}

TEST_F(MessagesTest, XmtMessagesOrBulletinsOnly) {
  Hold("To W1AW     :a message{1", 0);
  Hold("To BLN1     :a bulletin{2", 0);
  backend.now += 10;
  keys.commandKey = "X";
  SendMsgs("M");
  EXPECT_EQ(SentLines(), std::vector<std::string>{"W1AW     :a message{1"});
  SendMsgs("U");
  EXPECT_EQ(SentLines(), std::vector<std::string>{"BLN1     :a bulletin{2"});
  keys.commandKey.clear();
  // The own bulletin is kept as any bulletin heard.
  EXPECT_EQ(tables.bulletinCount, 1);
  EXPECT_EQ(RTrim(tables.bulletinTable[1].Text()), "W3XYZ-9>BLN1:a bulletin");
  // Without automatic transmission only a forced send goes out.
  cfg.autoXmt = false;
  SendMsgs("");
  EXPECT_TRUE(SentLines().empty());
}

TEST_F(MessagesTest, EraseOrder) {
  struct Case {
    std::vector<std::string> lines;
    std::string screen;
    std::vector<std::string> left;
  } cases[] = {
      // Acknowledged (or rejected) first, else the first message, else line 1.
      {{"To W1AW     :one{1", "To K2XY     :*ACK* two{2"}, "MSGS", {"To W1AW     :one{1"}},
      {{"To W1AW     :one{1", "To K2XY     :*rej* two{2"}, "MSGS", {"To W1AW     :one{1"}},
      {{"To BLN1     :bul{1", "To W1AW     :one{2"}, "MSGS", {"To BLN1     :bul{1"}},
      {{"To BLN1     :bul{1", "To BLN2     :bul{2"}, "MSGS", {"To BLN2     :bul{2"}},
      {{}, "MSGS", {}},
      // Not on the messages screen: only the screen is shown.
      {{"To W1AW     :one{1"}, "OTHR", {"To W1AW     :one{1"}},
  };
  for (const Case& c : cases) {
    ResetMessageState();
    for (const std::string& line : c.lines) Hold(line);
    keys.screenMode = c.screen;
    EraseOutMsg();
    std::vector<std::string> left(msgs.outMsgs.begin() + 1, msgs.outMsgs.begin() + 1 + msgs.outCount);
    EXPECT_EQ(left, c.left) << (c.lines.empty() ? "" : c.lines.back());
    EXPECT_EQ(keys.screenMode, "MSGS");
  }
  // The bulletin moved up starts its schedule afresh.
  EXPECT_FLOAT_EQ(msgs.msgInterval[1], 8);
}

TEST_F(MessagesTest, FullBufferRefusesTheEntry) {
  for (int i = 1; i <= 9; ++i) Hold("To W" + std::to_string(i) + "AW     :message{" + std::to_string(i));
  Enter("k2xyz", "refused");
  EXPECT_EQ(msgs.outCount, 9);
  EXPECT_TRUE(ScreenHas(" *** Outgoing MSG buffer full!   "));
  EXPECT_TRUE(SentLines().empty());
  // An acknowledged line makes room.
  AckMsg("W4AW", "4");
  Enter("k2xyz", "accepted");
  ASSERT_EQ(msgs.outCount, 9);
  EXPECT_EQ(msgs.outMsgs[4], "To W5AW     :message{5");
  EXPECT_EQ(msgs.outMsgs[9], "To K2XYZ    :accepted{1");
  // The screen is shared with the incoming lines.
  ResetMessageState();
  for (int i = 1; i <= 3; ++i) Hold("To W1AW     :msg{" + std::to_string(i));
  for (int i = 1; i <= 19; ++i) Receive("K9ZZZ    :hi");
  Enter("k2xyz", "refused");
  EXPECT_EQ(msgs.outCount, 3);
  received.inCount = 18;
  Enter("k2xyz", "accepted");
  EXPECT_EQ(msgs.outCount, 4);
}

TEST_F(MessagesTest, KillRemovesTheOldestIncomingLine) {
  Receive("K1AAA    :one{1");
  Receive("K2BBB    :two{2");
  received.dupeCounts[2] = 3;
  keys.screenMode = "OTHR";
  KillInMsg();  // first shows the screen
  EXPECT_EQ(received.inCount, 2);
  KillInMsg();
  ASSERT_EQ(received.inCount, 1);
  EXPECT_EQ(received.inMsgs[1], "K2BBB    :two{2");
  EXPECT_EQ(received.dupeCounts[1], 3);
  KillInMsg();
  KillInMsg();
  EXPECT_EQ(received.inCount, 0);
}

TEST_F(MessagesTest, MessagesScreen) {
  Hold("To W1AW     :outgoing text{1");
  Hold("To BLN1     :bulletin{2");
  Receive("K2XYZ    :incoming{4");
  Receive("K3ABC    :no number");
  ReadMsgs();
  EXPECT_EQ(RowFrom(2, 1), "    ALL MESSAGES TO/FROM YOU");
  EXPECT_EQ(RowFrom(4, 1), " You may have a max of 10 outgoing  or 23 incoming lines until the screen fills.");
  EXPECT_EQ(RowFrom(5, 1), " Then msgs will be REJected.   Use E to erase your lines or  K to kill old msgs.");
  EXPECT_EQ(RowFrom(6, 1), " For minimum QRM,  please choose the minimum  UNPROTO  path for real time chats.");
  int b = display.bottomRow;
  EXPECT_EQ(RowFrom(b - 5, 1), "To W1AW     :outgoing text");
  EXPECT_EQ(RowFrom(b - 4, 1), "To BLN1     :bulletin");
  EXPECT_EQ(RowFrom(b - 3, 1), "Fm K2XYZ    :incoming");
  EXPECT_EQ(RowFrom(b - 2, 1), "Fm K3ABC    :no number");
  // Erasing moves the outgoing lines down and blanks the freed row.
  EraseOutMsg();
  EXPECT_EQ(RowFrom(b - 5, 1), "");
  EXPECT_EQ(RowFrom(b - 4, 1), "To BLN1     :bulletin");
}

TEST_F(MessagesTest, MidnightAndQueryDelays) {
  Enter("w1aw", "Hello there");
  msgs.msgInterval[1] = 36.5;
  cfg.autoXmt = false;
  backend.SetLocal(2026, 3, 10, 23, 59, 50);
  TransmitSet();
  backend.SetLocal(2026, 3, 11, 0, 0, 5);
  TransmitSet();
  EXPECT_DOUBLE_EQ(msgs.msgNextTime[1], 36.5);
  // A position query spreads the pending retries out.
  Hold("To K2XYZ    :later{2", Now() + 500);
  DelayMsgRetries(Now() + 10, 4);
  EXPECT_DOUBLE_EQ(msgs.msgNextTime[2], Now() + 10 + 8);
}

TEST_F(MessagesTest, SlaveSendsBulletinsOnly) {
  cfg.masterSlave = -1;
  Enter("w1aw", "not from a slave");
  EXPECT_EQ(msgs.outCount, 0);
  Enter("bln1", "but bulletins");
  EXPECT_EQ(msgs.outCount, 1);
  EXPECT_EQ(SentLines(), std::vector<std::string>{"BLN1     :but bulletins{1"});
}

TEST_F(MessagesTest, PathPrefixSelectsTheStoredPathElseTheNormalOne) {
  cfg.namedPaths[0] = Record(64, "XY VIA WIDE2-2");
  Enter("k2xyz/xy", "over the stored path");
  std::vector<std::string> sent = SentLines();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), "K2XYZ    :over the stored path{1");
  EXPECT_EQ(xmt.lastVia, " VIA WIDE2-2");
  // An unknown name, and the normal prefix, go over the normal path.
  Enter("w1aw/zz", "no such path");
  EXPECT_EQ(msgs.outMsgs[2], "ZZ W1AW     :no such path{2");
  EXPECT_EQ(xmt.lastVia, cfg.unprotoVia);
  EXPECT_EQ(SentLines().back(), "W1AW     :no such path{2");
}

}  // namespace
