// Own objects: the object step (when an object goes out, what it sends, how
// its interval grows, what counts as pending), the edit dialog (course and
// speed, area objects, comments, the time entry, confirmation, game moves)
// and control bytes kept out of what is sent.
#include <cmath>
#include <string>
#include <vector>

#include "core/channel_settings.h"
#include "core/keys.h"
#include "core/loop.h"
#include "core/settings.h"
#include "link/link_fixture.h"
#include "maps/view.h"
#include "transmit/objects.h"

namespace {

// The symbol picker's answer ahead of the dialog's own questions (Enter:
// the symbol stays).
const std::string kSymbolKeys = "\r";

// Drives the object step and the edit dialog with a test link that captures what goes to the TNC,
// a clock moved by hand and keys queued ahead. SetUp discards what opening the port sent, then
// fills records 1 and 2 of the shared position table. Column 18 tells them apart: '+' is an own
// live object, '_' an own killed one, '*' a received one. The sending tests set nextXmtTime and
// xmtInterval, call ObjSend or ObjectSweep, and check the output and timers; the dialog tests
// queue the answers before they call EditPosit.
struct ObjectsTest : LinkTest {
  void SetUp() override {
    LinkTest::SetUp();
    OpenTnc();
    TakeSent(1);
    MakeTimeStamp();
    xmt.lastVia = cfg.unprotoVia;  // the normal path is set: no switch
    tables.positCount = 2;
    tables.positTable[1].Assign("EVENT     101200 +101200/3907.50N/07715.00W/090/010/Field day");
    tables.positTable[2].Assign("FLOOD     101200 *101155z3910.00N/07710.00W/Water");
  }
};

TEST_F(ObjectsTest, ObjectStepCases) {
  struct Case {
    const char* name;
    // A live object is stored with '+' but goes out with '*', while '_' goes out unchanged. The
    // packet is columns 1-9, this character, then the record from column 19 on.
    char type;          // column 18 and the flag passed
    bool uplinks, autoXmt, forced;
    double dueIn;       // nextXmtTime - now
    float interval;
    const char* sent;   // nullptr: nothing sent
    // Unforced sending grows the interval to 1.5 times its value plus 2: 5 gives 9.5 and 8 gives
    // 14. From 1000 it would be 1502, so maxPeriod holds it at 1200.
    float intervalAfter;
    // Pending means an own object with uplinks on, not that something was sent: it stays true
    // while the object is not yet due or automatic transmission is off.
    bool pending;
  } cases[] = {
      {"live and due", '+', true, true, false, -1, 5,
       "EVENT    *101200/3907.50N/07715.00W/090/010/Field day", 9.5f, true},
      {"killed and due", '_', true, true, false, -1, 8,
       "EVENT    _101200/3907.50N/07715.00W/090/010/Field day", 14, true},
      {"received object", '*', true, true, false, -1, 5, nullptr, 5, false},
      {"uplinks off", '+', false, true, false, -1, 5, nullptr, 5, false},
      {"not yet due", '+', true, true, false, 30, 5, nullptr, 5, true},
      {"forced keeps the interval", '+', true, true, true, 30, 9.5f,
       "EVENT    *101200/3907.50N/07715.00W/090/010/Field day", 9.5f, true},
      {"automatic transmission off", '+', true, false, false, -1, 5, nullptr, 5, true},
      {"capped at maxPeriod", '+', true, true, false, -1, 1000,
       "EVENT    *101200/3907.50N/07715.00W/090/010/Field day", 1200, true},
  };
  for (const Case& c : cases) {
    tables.positTable[1].PutChar(18, c.type);
    cfg.uplinksOn = c.uplinks;
    cfg.autoXmt = c.autoXmt;
    keys.commandKey = c.forced ? "X" : "";
    double now = Seconds();
    tables.nextXmtTime[1] = static_cast<float>(now + c.dueIn);
    tables.xmtInterval[1] = c.interval;
    objects.objPending = false;
    objects.nextObjTime = now + 600;
    ObjSend(1, c.type);
    std::vector<std::string> sent = SentLines();
    if (c.sent) {
      ASSERT_EQ(sent.size(), 1u) << c.name;
      EXPECT_EQ(sent[0], c.sent) << c.name;
      if (!c.forced) {
        // Times are kept as float, which above 65536 seconds moves in steps of 1/128, so the
        // tolerance has to absorb rounding.
        EXPECT_NEAR(tables.nextXmtTime[1], Seconds() + c.intervalAfter, 0.02) << c.name;
      }
    } else {
      EXPECT_TRUE(sent.empty()) << c.name;
    }
    EXPECT_FLOAT_EQ(tables.xmtInterval[1], c.intervalAfter) << c.name;
    EXPECT_EQ(objects.objPending, c.pending) << c.name;
  }
  keys.commandKey.clear();
}

TEST_F(ObjectsTest, RepeatsGrowByHalfAndTheCountdownFollows) {
  tables.xmtInterval[1] = kNewObjectInterval;
  tables.nextXmtTime[1] = static_cast<float>(Seconds());
  std::vector<double> gaps;
  double last = -1;
  double start = Seconds();
  while (Seconds() - start < 200) {
    backend.now += 0.25;
    ObjectSweep();
    if (!SentLines().empty()) {
      if (last >= 0) gaps.push_back(Seconds() - last);
      last = Seconds();
    }
    // The countdown names the object's next time, never a later one.
    EXPECT_LE(objects.nextObjTime, tables.nextXmtTime[1] + 0.01);
  }
  // The interval grows at each sending, so the first gap is already 5 * 1.5 + 2 = 9.5. The five
  // add up to about 158 s; the next would need some 98 s more, beyond the 200 s loop.
  const double want[] = {9.5, 16.25, 26.375, 41.5625, 64.34375};
  ASSERT_GE(gaps.size(), 5u);
  // The sweep runs every quarter second here, and the pause before each
  // transmission is part of the gap.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(gaps[i], want[i], 1.0) << i;
  EXPECT_TRUE(objects.objPending);
}

TEST_F(ObjectsTest, OnlyOwnObjectsArePendingAndCounted) {
  tables.positTable[1].PutChar(18, '*');
  ObjectSweep();
  EXPECT_FALSE(objects.objPending);
  EXPECT_NEAR(objects.nextObjTime, Seconds() + kNoObjectWait, 0.5);
  // A killed object still counts as own, because its '_' form must be repeated too. It is due in
  // 100 s, so the sweep only takes over its time.
  tables.positTable[2].PutChar(18, '_');
  tables.nextXmtTime[2] = static_cast<float>(Seconds() + 100);
  ObjectSweep();
  EXPECT_TRUE(objects.objPending);
  EXPECT_NEAR(objects.nextObjTime, tables.nextXmtTime[2], 0.01);
}

// The comment below is written as separate literals because a hex escape takes every hex digit
// that follows: "\x03B" in one piece would be a single escape.
TEST_F(ObjectsTest, ControlBytesNeverReachTheTnc) {
  // A comment relayed from the channel, or typed, with bytes that would act
  // on the TNC in converse mode.
  tables.positTable[1].PutField(53, 28, std::string("A\x03" "B\rC\x1b" "D"));
  tables.nextXmtTime[1] = static_cast<float>(Seconds() - 1);
  ObjSend(1, '+');
  // The raw bytes are compared, not split lines, so a stray control byte would show. The one
  // carriage return left is the packet's own end; one inside the comment would have ended the
  // packet early.
  std::string sent = TakeSent(1);
  EXPECT_EQ(sent, "EVENT    *101200/3907.50N/07715.00W/090/010/ABCD\r");
}

TEST_F(ObjectsTest, TodaysFormLeadsWithASemicolon) {
  channel.todaysForms = 1;
  tables.nextXmtTime[1] = static_cast<float>(Seconds() - 1);
  ObjSend(1, '+');
  EXPECT_EQ(TakeSent(1), ";EVENT    *101200/3907.50N/07715.00W/090/010/Field day\r");
  // The channel settings are global, so the flag must not leak into later tests. The check above
  // is an EXPECT, which lets this line run even when it fails.
  ResetChannelSettings();
}

TEST_F(ObjectsTest, EditDialogCases) {
  struct Case {
    const char* name;
    // Answers come in the order course, speed, comment, time, confirmation; a bare Enter keeps the
    // first three. For the time, S keeps the old one, Enter takes the current stamp, and 1530 is
    // stored with day 00.
    const char* keys;
    bool confirmed;
    const char* from44;  // the record from column 44 on, blanks at the end removed
    const char* time;    // columns 19-25
  } cases[] = {
      {"course and speed", "180\r25\rNew comment\rS\rY\r", true, "/180/025/New comment",
       "101200/"},
      {"all kept", "\r\r\rS\rY\r", true, "/090/010/Field day", "101200/"},
      {"refused", "\r\r\rS\rN\r", false, "/090/010/Field day", "101200/"},
      {"asked again until Y or N", "\r\r\rS\rmaybe\rY\r", true, "/090/010/Field day",
       "101200/"},
      {"a PHG comment from column 45", "\r\rPHG5130\rS\rY\r", true, "/PHG5130", "101200/"},
      {"time 1530", "\r\r\r1530\rY\r", true, "/090/010/Field day", "001530/"},
      {"time 281530z", "\r\r\r281530z\rY\r", true, "/090/010/Field day", "281530z"},
      {"time now", "\r\r\r\rY\r", true, "/090/010/Field day", "101200z"},
      {"no time, asked again", "\r\r\r12:30\rS\rY\r", true, "/090/010/Field day", "101200/"},
      {"speed too large is cut to three digits", "\r99999\r\rS\rY\r", true,
       "/090/999/Field day", "101200/"},
  };
  // The trailing z differs from the '/' in the record, so the "time now" case can be told from a
  // kept time.
  stamps.stampField = "@101200z";
  for (const Case& c : cases) {
    Record rec(kPositLength, "EVENT     101100 +101200/3907.50N/07715.00W/090/010/Field day");
    Record before = rec;
    // Keys left over from a failed case would otherwise answer the next case's questions.
    backend.keysAhead.clear();
    Keys(kSymbolKeys + c.keys);
    bool ok = EditPosit(rec);
    EXPECT_EQ(ok, c.confirmed) << c.name;
    // An empty queue shows that the dialog asked for every answer, so a question dropped from it
    // is noticed.
    EXPECT_TRUE(backend.keysAhead.empty()) << c.name;
    if (!c.confirmed) {
      EXPECT_EQ(rec, before) << c.name;
      continue;
    }
    EXPECT_EQ(RTrim(rec.Mid(44)), c.from44) << c.name;
    EXPECT_EQ(rec.Mid(19, 7), c.time) << c.name;
    // Columns 11-16 start as 101100 and must take the current stamp even when the object's own
    // time in columns 19-25 is kept.
    EXPECT_EQ(rec.Mid(11, 7), stamps.timeStamp + " ") << c.name;
  }
}

TEST_F(ObjectsTest, AreaObjects) {
  struct Case {
    const char* name;
    const char* keys;   // shape, fill, colour
    float cursorLat, cursorLon;
    // Column 45 is the shape, 46-47 the latitude code, 48-49 the colour and 50-51 the longitude
    // code. So 9121217 reads 9, 12, 12, 17. A one-digit colour is written with a slash, as in /3,
    // and /5 stands for a missing or out-of-range one.
    const char* comment;  // columns 45-51
    bool warned;
  } cases[] = {
      // Offsets 0.1 and 0.2 degrees: codes 12 and 17.
      {"filled box, colour 12", "BY\r12\r", 39.1f, 77.2f, "9121217", false},
      {"circle, colour 3", "CN\r3\r", 39.1f, 77.2f, "012/317", false},
      {"triangle, default colour", "TN\r\r", 39.1f, 77.2f, "312/517", false},
      {"line west of the centre", "L\r", 39.1f, 77.2f, "612/517", false},
      {"line east of the centre", "L\r", 39.1f, 76.8f, "112/517", false},
      {"colour out of range", "BN\r77\r", 39.1f, 77.2f, "412/517", false},
      {"too large", "BN\r\r", 49.0f, 77.2f, "499/517", true},
  };
  // Extents are measured from the view centre to the cursor, not from the object's position: 39.1
  // - 39 gives 0.1 and 77.2 - 77 gives 0.2.
  view.viewLat = 39;
  view.viewLon = 77;
  for (const Case& c : cases) {
    view.cursorLat = c.cursorLat;
    view.cursorLon = c.cursorLon;
    Record rec(kPositLength, "AREA      101100 +101200/3907.50N/07715.00W/object");
    // The symbol 'l' makes this an area object, so the dialog asks for shape, fill and colour in
    // place of course and speed; a line skips the fill question.
    rec.PutChar(44, 'l');
    backend.keysAhead.clear();
    backend.tones.clear();
    Keys(kSymbolKeys + c.keys + "Storm area\rS\rY\r");
    ASSERT_TRUE(EditPosit(rec)) << c.name;
    EXPECT_EQ(rec.Mid(45, 7), c.comment) << c.name;
    EXPECT_EQ(RTrim(rec.Mid(53)), "Storm area") << c.name;
    EXPECT_EQ(!backend.tones.empty(), c.warned) << c.name;
  }
}

TEST_F(ObjectsTest, GameMoveAsksNothing) {
  cfg.gameMode = true;
  objects.moveNo = 2;
  objects.hisMove = 5;
  Record rec(kPositLength, "PIECE     101100 +101200/3907.50N/07715.00W/Old");
  tables.positTable[1].PutChar(18, '+');
  // No keys are queued: a game move must be confirmed without any input.
  ASSERT_TRUE(EditPosit(rec));
  EXPECT_EQ(objects.moveNo, 3);
  EXPECT_EQ(RTrim(rec.Mid(45)), "Move # 3");
  EXPECT_EQ(tables.positTable[1].At(18), '*');  // earlier moves are no longer uplinked
  EXPECT_EQ(RTrim(Mid(ScreenRowText(2), 20, 22)), "My Move # 3    His # 5");
}

TEST(ObjectParts, ExtentCodesAndIntervals) {
  struct Case {
    float offset;
    // The code fills two columns, hence the limits 1 and 99. The pairs fit the whole part of the
    // square root of 1500 times the offset: 0.1 gives 12.2, so 12. Huge and NaN offsets must be
    // caught before conversion to int, which is undefined for them.
    int code;
  } cases[] = {{0, 1}, {0.1f, 12}, {1, 38}, {6.5f, 98}, {7, 99}, {1e30f, 99}, {NAN, 99}};
  for (const Case& c : cases) EXPECT_EQ(ExtentCode(c.offset), c.code) << c.offset;
  // This test has no fixture to reset the settings, so it sets the ceiling it relies on. A NaN
  // interval must also end at that ceiling.
  cfg.maxPeriod = 1200;
  EXPECT_FLOAT_EQ(NextObjectInterval(5), 9.5f);
  EXPECT_FLOAT_EQ(NextObjectInterval(8), 14);
  EXPECT_FLOAT_EQ(NextObjectInterval(1000), 1200);
  EXPECT_FLOAT_EQ(NextObjectInterval(NAN), 1200);
}

}  // namespace
