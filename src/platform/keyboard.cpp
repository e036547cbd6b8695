#include "platform/keyboard.h"
std::string ExtKey(unsigned char scan) { return std::string(1, '\0') + static_cast<char>(scan); }
unsigned char AltScan(char) { return 0; }
std::string ReadKey() { return {}; }
std::string WaitKey(double) { return {}; }
std::string InputLine(std::string_view) { return {}; }
const std::string& LastInputLine() { static std::string s; return s; }
void PushKey(std::string_view) {}
bool KeyWaiting() { return false; }
void Beep() {}
void Tone(double, double) {}
