// Today's report forms: each line is decoded to the same position record
// and latest text as its classic equivalent; messages with long numbers and
// reply-acks, objects and items, third-party packets, weather fields, the
// destination-coded form with its status and emergency, and the line
// length of KISS and feed lines.
#include <gtest/gtest.h>

#include <string>

#include "core/channel_settings.h"
#include "core/display.h"
#include "decode/current_forms.h"
#include "decode_fixture.h"
#include "transmit/messages.h"

namespace {

class CurrentFormsTest : public DecodeTest {
 protected:
  void Fresh() {
    ResetTables();
    tables.positTable[0].Put(26, "3859.11N/07701.50W-");
    ResetDecode();
    ResetReceivedMessages();
  }
  // The position record and latest text of a call after one line.
  std::pair<std::string, std::string> After(const std::string& line, const std::string& call) {
    Fresh();
    Rx(line);
    return {Posit(call), Latest(call)};
  }
};

TEST_F(CurrentFormsTest, EachFormDecodesAsItsClassicEquivalent) {
  struct Case {
    const char* name;
    std::string today;
    std::string classic;
    const char* call;
  } cases[] = {
      {"= takes messages", "W1AW>APDW16:=3859.11N/07701.50W-home", "W1AW>APRS:!3859.11N/07701.50W-home", "W1AW"},
      {"@ with UTC time of day", "W1AW>APRS:@114530h3859.11N/07701.50W>test",
       "W1AW>APRS:@101145z3859.11N/07701.50W>test", "W1AW"},
      {"h still ahead is yesterday", "W1AW>APRS:/123000h3859.11N/07701.50W>test",
       "W1AW>APRS:/091230z3859.11N/07701.50W>test", "W1AW"},
      {"compressed, course and speed", "W1AW>APRS:!/:h_);#G^>7SCcomment",
       "W1AW>APRS:!3859.11N/07701.50W>088/046/comment", "W1AW"},
      {"compressed with time", "W1AW>APRS:@092345z/:h_);#G^>7SCcomment",
       "W1AW>APRS:@092345z3859.11N/07701.50W>088/046/comment", "W1AW"},
      {"compressed, no course", "W1AW>APRS:=/:h_);#G^-  Chome", "W1AW>APRS:!3859.11N/07701.50W-home", "W1AW"},
      {"compressed altitude", "W1AW>APRS:!/:h_);#G^>H/3up", "W1AW>APRS:!3859.11N/07701.50W>/A=001235up", "W1AW"},
      {"compressed range", "W1AW>APRS:!/:h_);#G^#{5C", "W1AW>APRS:!3859.11N/07701.50W#RNG0009", "W1AW"},
      {"compressed overlay", "W1AW>APRS:!D:h_);#G^#  C", "W1AW>APRS:!3859.11N\\07701.50W#", "W1AW"},
      {"overlay, lower-case hemispheres", "W1AW>APRS:!3859.11n207701.50w#digi",
       "W1AW>APRS:!3859.11N\\07701.50W#digi", "W1AW"},
      {"ambiguity to whole degrees", "W1AW>APRS:!38  .  N/077  .  W-home", "W1AW>APRS:!3830.00N/07730.00W-home",
       "W1AW"},
      {"ambiguity to minutes", "W1AW>APRS:!3859.  N/07701.  W-home", "W1AW>APRS:!3859.50N/07701.50W-home", "W1AW"},
      {"ambiguity to tenths", "W1AW>APRS:!3859.1 N/07701.5 W-home", "W1AW>APRS:!3859.15N/07701.55W-home", "W1AW"},
      {"destination-coded", "W1AW-9>SX5Y1Q,WIDE1-1:`iYNn\"O>/\"4I}Mobile",
       "W1AW-9>APRS:!3859.11N/07701.50W>251/020/En Route /A=000164 Mobile", "W1AW-9"},
      {"older tracker, ambiguity", "W1AW-9>SX5YLZ:'iYNn\"O>/", "W1AW-9>APRS:!3859.50N/07701.50W>251/020/En Route",
       "W1AW-9"},
      {"destination-coded custom", "W1AW-9>DX5Y1Q:`iYNn\"Ok/", "W1AW-9>APRS:!3859.11N/07701.50Wk251/020/Custom-1",
       "W1AW-9"},
      {"longitude past 100", "W1AW-9>PP0PPP:`i(((((>/", "W1AW-9>APRS:!0000.00N/17712.12W>212/121/En Route",
       "W1AW-9"},
      {"object", "W1AW>APRS:;EVENT    *092345z3858.00N/07702.00W>Field day site",
       "W1AW>APRS:EVENT    *092345z3858.00N/07702.00W>Field day site", "EVENT"},
      {"item", "W1AW>APRS:)AID#2!3858.00N/07702.00W+First aid",
       "W1AW>APRS:AID#2    *101200/3858.00N/07702.00W+First aid", "AID#2"},
      {"third party", "W1GATE>APRS,TCPIP*:}W1AW>APRS,TCPIP,W1GATE*:!3859.11N/07701.50W-home",
       "W1AW>APRS:!3859.11N/07701.50W-home", "W1AW"},
      {"weather after a position", "W1AW>APRS:!3859.11N/07701.50W_220/004g005t077r000p001P002h50b10132wRSW",
       "W1AW>APRS:!3859.11N/07701.50W_220/004/T077/R000/P001/B132/G005/H050 wRSW", "W1AW"},
      {"comment straight after course and speed", "W1AW>APRS:=3859.11N/07701.50W>088/036Lead car",
       "W1AW>APRS:!3859.11N/07701.50W>088/036/Lead car", "W1AW"},
      {"object, comment straight after course and speed",
       "W1AW>APRS:;LEADER   *092345z3859.11N/07701.50W>088/036Lead car",
       "W1AW>APRS:LEADER   *092345z3859.11N/07701.50W>088/036/Lead car", "LEADER"},
      {"weather, negative temperature", "W1AW>APRS:@092345z3859.11N/07701.50W_000/000t-05h00",
       "W1AW>APRS:@092345z3859.11N/07701.50W_360/000/T-05/H100", "W1AW"},
  };
  for (const Case& c : cases) {
    auto today = After(c.today, c.call);
    auto classic = After(c.classic, c.call);
    EXPECT_NE(today.first, "") << c.name;
    EXPECT_EQ(today.first, classic.first) << c.name;
    EXPECT_EQ(today.second, classic.second) << c.name;
  }
  // An object on the alternate table has no classic equivalent (the classic
  // object reads the primary table only): its record, owner included.
  After("W1AW>APRS:;STORM    *092345h\\:iQR;#66@  C", "STORM");
  EXPECT_EQ(Posit("STORM"), "STORM     101200 *100923z3858.00N\\07702.00W@" + Spaces(31) + "<1AW>");
}

TEST_F(CurrentFormsTest, ClassicFieldsStayByteForByte) {
  const char* fields[] = {
      "!3859.11N/07701.50W>Test",      "@092345z3859.11N/07701.50W>Test", "/092345/3859.11S\\07701.50E#Digi",
      ">Net tonight 8pm",              "N0CALL   :hello{3",                "!TRAQ1<aBfbYX's>SOjRkv",
      "@092345z3830   N/07715   W>x", "EVENT    *092345z3858.00N/07702.00W>x", "?TRAQ?",
      "_",                             "`short",                         ":too short",
  };
  for (const char* f : fields) {
    std::string info = f;
    FormResult result;
    EXPECT_FALSE(TranslateInfo("APRS", info, CurrentFormClock(), result)) << f;
    EXPECT_EQ(info, f);
  }
}

TEST_F(CurrentFormsTest, DestinationCodedStatusAndEmergency) {
  struct Case {
    const char* dest;
    const char* status;
  } cases[] = {
      {"SXUY1Q", "Off Duty"},  {"SX5Y1Q", "En Route"},  {"S8UY1Q", "In Service"}, {"S85Y1Q", "Returning"},
      {"3XUY1Q", "Committed"}, {"3X5Y1Q", "Special"},   {"38UY1Q", "Priority"},   {"3H5Y1Q", "Custom-5"},
  };
  for (const Case& c : cases) {
    std::string info = "`iYNn\"O>/";
    FormResult result;
    ASSERT_TRUE(TranslateInfo(c.dest, info, CurrentFormClock(), result)) << c.dest;
    EXPECT_EQ(result.status, c.status) << c.dest;
    EXPECT_FALSE(result.emergency);
  }
  // South and east, ambiguity at the destination's hemisphere characters.
  std::string info = "`iYNn\"O>/";
  FormResult result;
  ASSERT_TRUE(TranslateInfo("SX5918", info, CurrentFormClock(), result));
  EXPECT_EQ(info, "!3859.18S/07701.50E>251/020/En Route");
  // A destination that carries no latitude is no such report.
  info = "`iYNn\"O>/";
  EXPECT_FALSE(TranslateInfo("APRS", info, CurrentFormClock(), result));

  // An emergency sounds the alarm and holds the bottom row until a key.
  backend.tones.clear();
  Rx("W1AW-9>385Y1Q:`iYNn\"O>/help");
  EXPECT_EQ(Latest("W1AW-9"), "W1AW-9    101200 Emergency! help");
  EXPECT_TRUE(currentForms.emergencyShown);
  EXPECT_EQ(currentForms.emergencyCall, "W1AW-9");
  EXPECT_GE(backend.tones.size(), 8u);
  EXPECT_NE(ScreenRowText(display.bottomRow).find("EMERGENCY!  W1AW-9"), std::string::npos);
  Rx("K1ABC>APRS:>a status that would show on the bottom row");
  EXPECT_NE(ScreenRowText(display.bottomRow).find("EMERGENCY!"), std::string::npos);
  EmergencyKey();
  EXPECT_FALSE(currentForms.emergencyShown);
  EXPECT_EQ(ScreenRowText(display.bottomRow).find("EMERGENCY!"), std::string::npos);
}

TEST_F(CurrentFormsTest, MessagesNumbersAndReplyAcks) {
  channel.todaysForms = 1;
  // A 5-character number is acknowledged whole, in today's form.
  Rx("W1AW>APRS::N0CALL   :Hello there{12345");
  EXPECT_EQ(decode.lineTag, "Msg:");
  ASSERT_EQ(received.inCount, 1);
  EXPECT_EQ(received.inMsgs[1], "W1AW     :Hello there{12345");
  EXPECT_EQ(Sent(), ":W1AW     :ack12345\r");
  // The classic form is still read, and acknowledged as the setting says.
  channel.todaysForms = 0;
  Rx("W1AW>APRS:N0CALL   :Classic{7");
  EXPECT_EQ(Sent(), "W1AW     :ack7\r");

  // A reply-ack releases our own line; its own number is acknowledged.
  msgs.outMsgs[1] = "To W1AW     :Are you there{3";
  msgs.outMsgs[2] = "To W1AW     :Second line{4";
  msgs.outCount = 2;
  Rx("W1AW>APRS::N0CALL   :Yes I am{AB}3");
  EXPECT_EQ(Mid(msgs.outMsgs[1], 14, 6), "*ACK* ");
  EXPECT_EQ(received.inMsgs[3], "W1AW     :Yes I am{AB");
  std::string sent = Sent();
  EXPECT_NE(sent.find("W1AW     :ackAB\r"), std::string::npos) << sent;
  // "ack" with the whole number: "ack14" is not one for line 4; "ack4" is.
  Rx("W1AW>APRS::N0CALL   :ack14");
  EXPECT_NE(Mid(msgs.outMsgs[2], 14, 6), "*ACK* ");
  Rx("W1AW>APRS::N0CALL   :ack4");
  EXPECT_EQ(Mid(msgs.outMsgs[2], 14, 6), "*ACK* ");
  // A rejection of any length is read as one (no message stored).
  int held = received.inCount;
  Rx("W1AW>APRS::N0CALL   :rej12345");
  EXPECT_EQ(received.inCount, held);

  // Blanks after the number (some senders pad the line) leave it whole.
  Rx("W1AW>APRS::N0CALL   :Padded{AB7   ");
  EXPECT_EQ(Sent(), "W1AW     :ackAB7\r");

  // Bulletins and traffic between others in today's form.
  Rx("K1ABC>APRS::BLN1     :Net tonight at 8");
  EXPECT_EQ(tables.bulletinCount, 1);
  EXPECT_EQ(tables.bulletinTable[1].Trimmed(), "K1ABC> BLN1 :Net tonight at 8");
  Rx("K1ABC>APRS::K2XYZ    :see you{42");
  EXPECT_EQ(tables.trafficTable[tables.trafficSlot].Trimmed(), "K1ABC>K2XYZ:see you{42");
}

TEST_F(CurrentFormsTest, OutgoingFormsFollowTheSetting) {
  EXPECT_EQ(TodaysForm(':', "W1AW     :hi{1"), "W1AW     :hi{1");  // text-mode TNC: classic
  cfg.tncOn = true;
  cfg.tncPortName = "kiss-tcp:127.0.0.1:8001";
  EXPECT_TRUE(TodaysFormsOn());
  EXPECT_EQ(TodaysForm(';', "EVENT    *"), ";EVENT    *");
  cfg.tncPortName = "feed:rotate.example:14580";
  EXPECT_TRUE(TodaysFormsOn());
  cfg.tncPortName = "COM1:";
  EXPECT_FALSE(TodaysFormsOn());
  channel.todaysForms = 1;
  EXPECT_TRUE(TodaysFormsOn());
  cfg.tncPortName = "kiss:/dev/ttyUSB0*9600";
  channel.todaysForms = 0;
  EXPECT_FALSE(TodaysFormsOn());
}

TEST_F(CurrentFormsTest, PositionlessWeatherUpdatesTextAndPosition) {
  Fresh();
  Rx("W1AW>APRS:!3859.11N/07701.50W_220/004t077");
  Rx("W1AW>APRS:_10090556c180s010g015t050r001p002P003h45b10090");
  EXPECT_EQ(Latest("W1AW"), "W1AW      101200 _180/010/T050/R001/P002/B090/G015/H045");
  EXPECT_EQ(Posit("W1AW"), "W1AW      101200 @101200/3859.11N/07701.50W_180/010/T050/R001/P002/B090/G015/H04");
  // A station without a position takes the text only.
  Rx("K1ABC>APRS:_10090556c...s...t032");
  EXPECT_EQ(Latest("K1ABC"), "K1ABC     101200 _.../.../T032");
  EXPECT_EQ(Posit("K1ABC"), "");
}

TEST_F(CurrentFormsTest, KissAndFeedLinesRunTo256Characters) {
  std::string comment(200, 'x');
  std::string line = "W1AW>APRS,TCPIP*,qAC,T2USA:!3859.11N/07701.50W-" + comment;
  Fresh();
  Rx(line);
  EXPECT_EQ(decode.lineTag, "Long");
  currentForms.source = LineSource::Feed;
  Rx(line);
  EXPECT_EQ(decode.lineTag, "New:");
  EXPECT_EQ(Posit("W1AW"), Left("W1AW      101200 !******/3859.11N/07701.50W-" + comment, 80));
  currentForms.source = LineSource::Kiss;
  EXPECT_FALSE(LineTooLong("W1AW>APRS:" + std::string(256, 'x'), LineSource::Kiss));
  EXPECT_TRUE(LineTooLong("W1AW>APRS:" + std::string(257, 'x'), LineSource::Kiss));
}

}  // namespace
