// Files and commands.
//
// Every file name resolves inside the station directory: "\" separates
// directories, an existing name matches without regard to case, and a
// leading "\" means the station directory's own root (never the file
// system's root), as does a drive letter ("C:\"); ".." never climbs above
// it; trailing blanks and dots of a name part are dropped, as on DOS.
// Lines are written with CR LF and read with CR LF or LF.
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
// A regular file / a directory of that name exists.
bool FileExists(std::string_view name);
bool DirExists(std::string_view name);

// Numbered files 1..15. A failure is reported to the recovery handler (53
// file not found, 76 path not found, 64 bad name or not a plain file, 52 bad
// number or already open, 57 no access) and the file stays closed; the
// result says whether it opened. Reading or writing a number that is not
// open in that direction is fault 52. Written text is kept in memory and
// put on disk by Close (appended text also in pieces of 64 KB), which
// reports 57 when that fails; a file opened for writing then keeps its old
// content, an appended one loses only the new text. A retried fault is
// tried again at most a few times.
bool OpenFile(int number, std::string_view name, FileMode mode);
// Why the last failed open or write failed ("No space left on device",
// "no such directory" ...), for a message that names the file.
std::string LastFileFailure();
// Removes the temporaries that TRAQ's own atomic saves left behind when they
// were cut short (a kill, a power cut), in the station directory and the
// directories in it; returns how many.
int RemoveStaleTemporaries(const std::string& dir);
bool FileOpen(int number);
// Whole line; past the end reports fault 62 and gives an empty text.
std::string ReadLine(int number);
// One field, as INPUT# reads it: leading blanks are skipped and an
// exhausted line hands over to the next. A text field ends at a comma or
// the line end; a text beginning with a double quote runs to the next one,
// which is dropped, and the rest up to the next comma is passed over.
// Past the end: fault 62 and an empty text (0 for a number).
std::string ReadTextField(int number);
// A number field ends at a comma, a blank or the line end.
double ReadNumberField(int number);
// ReadField: one field into a text or a number, as INPUT# reads into a
// string or a numeric variable.
inline void ReadField(int number, std::string& text) { text = ReadTextField(number); }
inline void ReadField(int number, double& value) { value = ReadNumberField(number); }
bool AtEnd(int number);
void WriteLine(int number, std::string_view text);
// Comma-separated fields: texts in double quotes, numbers in number text
// without the leading blank, flags -1 or 0. A double quote inside a text
// would end the field early, so it is written as an apostrophe.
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
// Close for the saves the line loop makes: the file is put on disk by a
// background writer, atomically as Close does, and this returns at once. A
// whole-file save still waiting is replaced by a newer one of the same file.
// Reading, listing, checking or closing that file in the foreground waits
// for it first; a save the writer could not make is made again (and its
// fault reported) in the foreground by SettleSaves or the next wait.
void CloseInBackground(int number);
// Makes again the background saves that failed; does not wait.
void SettleSaves();
// Waits until every background save is on disk (then as SettleSaves).
void FinishSaves();
// Closes every file and waits for the background saves.
void CloseAll();

// Names of the plain files matching a pattern ("MAPS\*.MAP": DOS wildcards
// * and ? in the last part, without regard to case), sorted.
std::vector<std::string> MatchFiles(std::string_view pattern);
// Prints the matching names in five columns from the text cursor; no match
// is fault 53.
void ListFiles(std::string_view pattern);
// Runs a command of the operating system; an empty command gives the
// operator an interactive shell in the terminal TRAQ was started from.
// Returns the command's exit status, -1 when it could not run (an empty
// command without a terminal).
int Shell(std::string_view command);
// Available memory in bytes.
long FreeMemory();

// Makes the station directory (and the directories above it) and copies
// into it what the template directory has and it lacks; nothing existing
// is overwritten. On failure returns false with the reason in error, and
// what this call created is removed again.
bool PrepareStationDir(const std::string& dir, const std::string& templateDir, std::string& error);
// $XDG_DATA_HOME/traq, or ~/.local/share/traq.
std::string DefaultStationDir();

// True when text is a usable file-name extension: one to three letters,
// digits or the punctuation DOS names allow (!#$%&'()-@^_`{}~), optionally
// padded with blanks on the right.
bool ExtensionAllowed(std::string_view text);
