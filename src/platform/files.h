// Files and commands.
//
// Every file name resolves inside the station directory: "\" separates
// directories, an existing name matches without regard to case, and a
// leading "\" means the station directory's own root (never the file
// system's root). Lines are written with CR LF and read with CR LF or LF.
#pragma once
#include <string>
#include <string_view>
#include <vector>

enum class FileMode { Read, Write, Append };

void SetStationDir(const std::string& dir);
const std::string& StationDir();
// The host path a station file name stands for (existing names matched
// without regard to case; missing parts kept as written).
std::string ResolvePath(std::string_view name);
bool FileExists(std::string_view name);

// Numbered files. A failure is reported to the recovery handler (53 file
// not found, 76 path not found, 64 bad name, 52 bad number) and the file
// stays closed; the result says whether it opened.
bool OpenFile(int number, std::string_view name, FileMode mode);
bool FileOpen(int number);
// Whole line; past the end reports fault 62 and gives an empty text.
std::string ReadLine(int number);
// One field: a text field ends at a comma or the line end, a text beginning
// with a double quote runs to the next one, which is dropped.
std::string ReadTextField(int number);
// A number field ends at a comma, a blank or the line end.
double ReadNumberField(int number);
bool AtEnd(int number);
void WriteLine(int number, std::string_view text);
// Comma-separated fields: texts in double quotes, numbers in number text
// without the leading blank.
struct FieldValue {
  FieldValue(std::string_view t) : isText(true), text(t) {}
  FieldValue(const char* t) : isText(true), text(t) {}
  FieldValue(const std::string& t) : isText(true), text(t) {}
  FieldValue(double n) : isText(false), number(n) {}
  FieldValue(float n) : isText(false), number(n) {}
  FieldValue(int n) : isText(false), number(n) {}
  FieldValue(bool flag) : isText(false), number(flag ? -1 : 0) {}
  bool isText;
  std::string text;
  double number = 0;
};
void WriteFields(int number, const std::vector<FieldValue>& values);
void Close(int number);
void CloseAll();

// Names matching a pattern (DOS wildcards * and ?) in a station directory.
std::vector<std::string> MatchFiles(std::string_view pattern);
// Prints the matching names in columns from the text cursor.
void ListFiles(std::string_view pattern);
// Runs a command of the operating system; an empty command gives the
// operator an interactive shell in the terminal TRAQ was started from.
int Shell(std::string_view command);
long FreeMemory();
