#include "platform/text.h"
std::string NumText(float) { return " 0"; }
std::string NumField(float) { return "0"; }
double Val(std::string_view) { return 0; }
long RoundInt(double v) { return static_cast<long>(v); }
long IntPart(double v) { return static_cast<long>(v); }
std::string UsingText(std::string_view, double) { return {}; }
std::string Mid(std::string_view t, int, int) { return std::string(t); }
std::string Left(std::string_view t, int) { return std::string(t); }
std::string Right(std::string_view t, int) { return std::string(t); }
int InStr(std::string_view, std::string_view, int) { return 0; }
std::string Upper(std::string_view t) { return std::string(t); }
std::string RTrim(std::string_view t) { return std::string(t); }
std::string LTrim(std::string_view t) { return std::string(t); }
std::string Trim(std::string_view t) { return std::string(t); }
std::string Spaces(int n) { return std::string(n > 0 ? n : 0, ' '); }
std::string PadTo(std::string_view t, int) { return std::string(t); }
std::string TwoDigits(int) { return "00"; }
