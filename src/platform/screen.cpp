#include "platform/screen.h"
ScreenState screen;
void ResetScreen() {}
void SetMode(ScreenMode) {}
void SetPages(int, int) {}
void SetRows(int) {}
void SetPalette(int, int) {}
void Locate(int, int) {}
void Colour(int, int) {}
void Print(std::string_view) {}
void PrintLine(std::string_view) {}
void Tab(int) {}
void PrintUsing(std::string_view, double) {}
void Line(double, double, double, double, int, uint16_t) {}
void Box(double, double, double, double, int, uint16_t) {}
void FilledBox(double, double, double, double, int) {}
void Circle(double, double, double, int, double, double, double) {}
void SetPixel(double, double, int) {}
int Point(int, int) { return -1; }
void Paint(double, double, int, int) {}
ScreenImage Capture(double, double, double, double) { return {}; }
void PutImage(double, double, const ScreenImage&) {}
void ClearPage() {}
void DrawMacro(std::string_view) {}
std::string ScreenRowText(int) { return std::string(80, ' '); }
std::string ScreenRowUtf8(int) { return std::string(80, ' '); }
std::string Cp437ToUtf8(uint8_t c) { return std::string(1, static_cast<char>(c)); }
uint32_t PaletteRgb(int) { return 0; }
bool WritePng(const std::string&) { return false; }
