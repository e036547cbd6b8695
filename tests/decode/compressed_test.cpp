// Compressed positions: each field of the six destination and six payload
// characters, the old-fix mark and the rewritten report.
#include "core/recover.h"
#include "decode/compressed.h"

#include <gtest/gtest.h>

#include <string>

#include "decode_fixture.h"

namespace {

class Compressed : public DecodeTest {};

TEST_F(Compressed, FieldsOfTheSixAndSixCharacters) {
  struct Case {
    const char* name;
    std::string line;  // colonPos 12, destination from column 6
    const char* report;  // the information field afterwards, blanks at the end removed
  } cases[] = {
      // First destination value 28: north, west, hundreds 1; speed 5 x 10, course 5.
      {"north west", "W1AW>T01010:\x1c`@@BEE", "@101200/0100.00N/10100.00W.005/050/TRAQc"},
      {"south east", "W1AW>401010:\x1c`@@BEE", "@101200/0100.00S/10100.00E.005/050/TRAQc"},
      {"south east 0", "W1AW>001010:\x1c`@@BEE", "@101200/0100.00S/00100.00E.005/050/TRAQc"},
      // 38 59.11 N, 77 01.50 W, course 90 (26 + 64), speed 45.
      {"full position", "W1AW>Q5PS71:\x1c`KrDZm", "@101200/3859.11N/07701.50W.090/045/TRAQc"},
      // W1 bits add 64 hundredths; W4 adds 100 and 64 to the course, 64 to the speed.
      {"high bits", "W1AW>T00000:\x1c" "c@@MAA", "@101200/0000.64N/10000.64W.165/065/TRAQc"},
      {"speed times ten", "W1AW>T01010:\x1c`@@CAA", "@101200/0100.00N/10100.00W.001/650/TRAQc"},
      // W1 below 32: an old fix, even without text after the payload.
      {"old fix", "W1AW>T01010:\x1c@@@@@@", "@101200/0100.00N/10100.00W.000/000/TRAQc            (old fix)"},
      {"old fix with text", "W1AW>T01010:\x1c@@@@@@*mobile",
       "@101200/0100.00N/10100.00W.000/000/TRAQc *mobile    (old fix)"},
      // Characters below the ranges count as 0.
      {"junk", "W1AW>  !!!!:\x1c      ", "@101200/0000.00N/00000.00W.000/000/TRAQc            (old fix)"},
      {"short destination", "W1A>T0:\x1c`@@BEE", nullptr},
  };
  for (const Case& c : cases) {
    tables.currentStation = -1;
    std::string line = c.line;
    int colon = static_cast<int>(line.find(':')) + 1;
    int gt = static_cast<int>(line.find('>')) + 1;
    Ctraq(Mid(line, gt + 1, 6), line, colon);
    EXPECT_EQ(Left(line, colon), Left(c.line, colon)) << c.name;
    if (c.report) EXPECT_EQ(RTrim(Mid(line, colon + 1)), c.report) << c.name;
    EXPECT_EQ(Mid(line, colon + 1, 1), "@") << c.name;
    EXPECT_EQ(Mid(line, colon + 35, 7), "/TRAQc ") << c.name;
    EXPECT_EQ(recover.diagText, "Finished Ctraq");
  }
  // Every byte value in every place keeps the layout.
  for (int b = 0; b < 256; ++b) {
    std::string ch(1, static_cast<char>(b));
    std::string line = "W1AW>" + std::string(6, ch[0]) + ":\x1c" + std::string(6, ch[0]);
    Ctraq(Mid(line, 6, 6), line, 12);
    ASSERT_EQ(line.size(), 12u + 8 + 18 + 1 + 7 + 7 + 21) << b;
    EXPECT_EQ(Mid(line, 13 + 8 + 4, 1), ".") << b;
    EXPECT_EQ(Mid(line, 13 + 8 + 8, 1), "/") << b;
  }
}

}  // namespace
