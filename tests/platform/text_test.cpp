/*
 * Checks number formatting, number parsing, rounding and string helpers against literal results
 * that follow BASIC conventions: positions count from one, a blank holds the place of a plus sign,
 * and unusable input yields a value instead of an error. Tables pair an input with its expected
 * result and a loop runs through them; the remaining checks are single calls. The tests share no
 * state, so their order does not matter. Formatting and parsing meet in one round trip, where the
 * text from NumText goes back through Val.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace {

struct NumCase {
  float value;
  // Expected NumText result, including the leading blank that a non-negative value gets in place
  // of a sign.
  const char* text;
};

TEST(NumText, WritesSinglesAsBasicDoes) {
  // The small values pin where exponent form begins: -0.0001234 needs exactly seven decimal places
  // and stays plain, while 0.00012345 would need eight and becomes 1.2345E-04. Infinities are
  // written as the largest single, NaN as zero.
  const NumCase cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f, " 1"},
      {-3.0f, "-3"},
      {12.5f, " 12.5"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {123.456f, " 123.456"},
      {-1234.5f, "-1234.5"},
      {1200.0f, " 1200"},
      {0.1f + 0.2f, " .3"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      // Largest unscaled values, then exponent form.
      {1000000.0f, " 1000000"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {15000000.0f, " 1.5E+07"},
      {12345678.0f, " 1.234568E+07"},
      {-12345678.0f, "-1.234568E+07"},
      // Rounding at the seventh digit carries up, and exact ties round up.
      {9999999.5f, " 1E+07"},
      {999999.97f, " 1000000"},
      {0.99999994f, " .9999999"},
      {1234567.5f, " 1234568"},
      {1234568.5f, " 1234569"},
      {123456.25f, " 123456.3"},
      // Small values: unscaled while the digits fit in seven places.
      {0.01f, " .01"},
      {0.001f, " .001"},
      {0.0078125f, " .0078125"},
      {0.0123f, " .0123"},
      {1e-6f, " .000001"},
      {1e-7f, " .0000001"},
      {1e-8f, " 1E-08"},
      {1.5e-7f, " 1.5E-07"},
      {1.0f / 30.0f, " 3.333334E-02"},
      {1.0f / 300.0f, " 3.333333E-03"},
      {0.099999994f, " 9.999999E-02"},
      {-0.0001234f, "-.0001234"},
      {0.00012345f, " 1.2345E-04"},
      {FLT_MAX, " 3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {std::numeric_limits<float>::infinity(), " 3.402823E+38"},
      {-std::numeric_limits<float>::infinity(), "-3.402823E+38"},
      {std::numeric_limits<float>::quiet_NaN(), " 0"},
  };
  for (const NumCase& c : cases) {
    EXPECT_EQ(NumText(c.value), c.text) << "value " << c.value;
    // NumField must give the same digits without the sign blank, so one table serves both
    // functions; a minus sign stays.
    std::string field = c.text[0] == ' ' ? c.text + 1 : c.text;
    EXPECT_EQ(NumField(c.value), field) << "value " << c.value;
  }
}

TEST(NumText, ReadsBackWhatItWrites) {
  const float values[] = {0.5f, -0.25f, 1e7f, 12345678.0f, 1.5e-7f, 1e-8f, 98.7654f, -42.125f, 1e-7f};
  for (float v : values) {
    float back = static_cast<float>(Val(NumText(v)));
    // Seven digits cannot restore each value exactly, so the tolerance is relative. 12345678 is
    // written as 1.234568E+07 and comes back 2 too high, within the allowed 12.3.
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-6f) << NumText(v);
  }
}

struct ValCase {
  const char* text;
  double value;
};

TEST(Val, ReadsTheNumberAtTheStart) {
  const ValCase cases[] = {
      {"", 0},
      {"abc", 0},
      {"  12.5xyz", 12.5},
      {"\t7", 7},
      {"-3", -3},
      {"+4", 4},
      {".5", 0.5},
      {"-.25", -0.25},
      {"5.", 5},
      {".", 0},
      {"-", 0},
      {"- 5", 0},
      {"1 2", 1},
      {"3.4.5", 3.4},
      {"1E3", 1000},
      {"1e-2", 0.01},
      {"2D2", 200},
      {"1E+07", 1e7},
      {"1E", 1},
      {"1E+", 1},
      {"1Ex", 1},
      {"12,34", 12},
      {"&H1F", 0},
      {"0000000000000000000042", 42},
      {"1E999", FLT_MAX},
      {"-1E999", -FLT_MAX},
      {"1E-999", 0},
      {"-0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
       0},
      {"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
       FLT_MAX},
      {"0.00001E+999", FLT_MAX},
      {"123456E-999", 0},
      {"1E40", FLT_MAX},
      {"4000N", 4000},
  };
  // Parsing stops at the first character that cannot continue the number, and an incomplete
  // exponent such as "1E+" is dropped, leaving 1. The cap is the single range although the result
  // is compared as a double: 1E40 would fit a double but must give FLT_MAX.
  for (const ValCase& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << '"' << c.text << '"';
}

TEST(Rounding, TiesToEvenAndFloor) {
  const struct {
    double v;
    long round, floor;
  } cases[] = {
      {0.5, 0, 0},   {1.5, 2, 1},   {2.5, 2, 2},    {-0.5, 0, -1}, {-1.5, -2, -2},
      {-2.5, -2, -3}, {2.49, 2, 2}, {-0.1, 0, -1},  {7, 7, 7},     {-7.9, -8, -8},
  };
  for (const auto& c : cases) {
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2.
    EXPECT_EQ(RoundInt(c.v), c.round) << c.v;
    // Rounds toward minus infinity: -0.1 gives -1, where a plain cast would give 0.
    EXPECT_EQ(IntPart(c.v), c.floor) << c.v;
  }
  // Converting NaN or an out-of-range double to an integer is undefined in C++, so these results
  // have to come from explicit checks before the cast.
  EXPECT_EQ(RoundInt(std::nan("")), 0);
  EXPECT_EQ(RoundInt(1e300), LONG_MAX);
  EXPECT_EQ(IntPart(-1e300), LONG_MIN);
  EXPECT_EQ(ToSingle(1e300), FLT_MAX);
  EXPECT_EQ(ToSingle(-1e300), -FLT_MAX);
  EXPECT_EQ(ToSingle(std::nan("")), 0.0f);
}

TEST(UsingText, RightAlignsWithThousandsCommas) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {0, "      0"},         {7, "      7"},         {1234, "  1,234"},
      {999999, "999,999"},     {-99999, "-99,999"},   {1234.5, "  1,235"},
      {-0.4, "      0"},       {1234567, "%1,234,567"}, {-999999, "%-999,999"},
  };
  // The comma counts toward the width of seven. A result that does not fit is written in full
  // behind a percent sign: -999,999 needs eight places. Unlike RoundInt, the tie 1234.5 goes up to
  // 1,235, and -0.4 loses its sign once it rounds to zero.
  for (const auto& c : cases) EXPECT_EQ(UsingText("###,###", c.v), c.text) << c.v;
  EXPECT_EQ(UsingText("##.##", 3.14159), " 3.14");
  // With no place before the point, the leading zero is left out.
  EXPECT_EQ(UsingText(".##", 0.5), ".50");
  EXPECT_EQ(UsingText("Rng ### mi", 42), "Rng  42 mi");
}

TEST(Substrings, CountFromOneAndNeverReachOutside) {
  EXPECT_EQ(Mid("ABCDEF", 2, 3), "BCD");
  EXPECT_EQ(Mid("ABCDEF", 5, 10), "EF");
  EXPECT_EQ(Mid("ABCDEF", 3), "CDEF");
  EXPECT_EQ(Mid("ABCDEF", 7, 2), "");
  EXPECT_EQ(Mid("ABCDEF", 100), "");
  // The count runs from the requested start, even before the text: positions 0 and 1 are asked for
  // and only 1 exists.
  EXPECT_EQ(Mid("ABCDEF", 0, 2), "A");
  EXPECT_EQ(Mid("ABCDEF", -5, 2), "");
  EXPECT_EQ(Mid("ABCDEF", 2, 0), "");
  EXPECT_EQ(Mid("ABCDEF", 2, -3), "");
  // Adding start and count as int would overflow here.
  EXPECT_EQ(Mid("ABCDEF", 2, INT_MAX), "BCDEF");
  EXPECT_EQ(Mid("", 1, 1), "");

  EXPECT_EQ(Left("ABC", 2), "AB");
  EXPECT_EQ(Left("ABC", 9), "ABC");
  EXPECT_EQ(Left("ABC", -1), "");
  EXPECT_EQ(Right("ABC", 2), "BC");
  EXPECT_EQ(Right("ABC", 9), "ABC");
  EXPECT_EQ(Right("ABC", 0), "");

  EXPECT_EQ(InStr("N0CALL>APRS", ">"), 7);
  EXPECT_EQ(InStr("ABCABC", "BC", 3), 5);
  // A start below one searches from the first character.
  EXPECT_EQ(InStr("ABCABC", "BC", -4), 2);
  EXPECT_EQ(InStr("ABC", "X"), 0);
  EXPECT_EQ(InStr("ABC", "C", 4), 0);
  // An empty search text is found at the start position, but in an empty text the answer is 0.
  EXPECT_EQ(InStr("ABC", "", 2), 2);
  EXPECT_EQ(InStr("", ""), 0);
  EXPECT_EQ(InStr("AB", "ABC"), 0);
}

TEST(TextForms, CaseBlanksAndPadding) {
  // The byte above the ASCII range must pass through unchanged.
  EXPECT_EQ(Upper("n0call-9 \x82x"), "N0CALL-9 \x82X");
  EXPECT_EQ(RTrim("  a b  "), "  a b");
  EXPECT_EQ(LTrim("  a b  "), "a b  ");
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");  // blanks only
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Spaces(3), "   ");
  EXPECT_EQ(Spaces(-2), "");
  EXPECT_EQ(PadTo("ab", 4), "ab  ");
  EXPECT_EQ(PadTo("abcdef", 4), "abcd");
  EXPECT_EQ(PadTo("ab", 0), "");
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(59), "59");
  EXPECT_EQ(TwoDigits(123), "23");
  EXPECT_EQ(TwoDigits(-5), "05");
  // INT_MIN has no positive counterpart in int, so negating it first would overflow; its last two
  // digits are 48.
  EXPECT_EQ(TwoDigits(INT_MIN), "48");
}

}  // namespace
