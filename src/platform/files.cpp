#include "platform/files.h"
static std::string gDir = ".";
void SetStationDir(const std::string& d) { gDir = d; }
const std::string& StationDir() { return gDir; }
std::string ResolvePath(std::string_view n) { return std::string(n); }
bool FileExists(std::string_view) { return false; }
bool OpenFile(int, std::string_view, FileMode) { return false; }
bool FileOpen(int) { return false; }
std::string ReadLine(int) { return {}; }
std::string ReadTextField(int) { return {}; }
double ReadNumberField(int) { return 0; }
bool AtEnd(int) { return true; }
void WriteLine(int, std::string_view) {}
void WriteFields(int, const std::vector<FieldValue>&) {}
void Close(int) {}
void CloseAll() {}
std::vector<std::string> MatchFiles(std::string_view) { return {}; }
void ListFiles(std::string_view) {}
int Shell(std::string_view) { return 0; }
long FreeMemory() { return 0; }
