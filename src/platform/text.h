// Text and number conventions shared by screens, packets and files.
//
// Texts are byte strings in the PC character set (code page 437). Positions
// count from 1; taking characters past the end gives only what exists; a
// search that finds nothing returns 0.
#pragma once
#include <string>
#include <string_view>

// Number text of a single-precision real: " 12.5", "-3", " .5", " 1E+07".
std::string NumText(float value);
// Number text without its leading blank (the form most fields use).
std::string NumField(float value);
// Number reading: skips leading blanks, takes sign, digits, one point and an
// exponent, stops at the first other character; no number gives 0.
double Val(std::string_view text);
// Rounding to an integer: nearest, ties to even.
long RoundInt(double value);
// Integer part: toward minus infinity.
long IntPart(double value);
// PrintUsing("###,###", n): right-aligned in seven places with thousands comma;
// a number too wide for the field gets a leading "%".
std::string UsingText(std::string_view format, double value);
// A real as a single-precision one without undefined conversions: NaN gives
// 0, values beyond the single range the largest single of that sign.
float ToSingle(double value);

// 1-based; len -1 = to the end, other negative lengths or 0 = empty.
std::string Mid(std::string_view text, int pos, int len = -1);
std::string Left(std::string_view text, int len);
std::string Right(std::string_view text, int len);
int InStr(std::string_view text, std::string_view find, int start = 1);  // 1-based, 0 when absent
std::string Upper(std::string_view text);
std::string RTrim(std::string_view text);
std::string LTrim(std::string_view text);
std::string Trim(std::string_view text);
std::string Spaces(int count);
// Blank-padded on the right or cut to exactly len characters.
std::string PadTo(std::string_view text, int len);
// Two digits with a leading zero ("07").
std::string TwoDigits(int value);
