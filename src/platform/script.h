// The pieces of the headless script language (docs/headless.md): splitting
// a line into its command and argument, key texts with named keys, byte
// texts with escapes, and the printed form of sent bytes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Blank lines and lines whose first non-blank character is "#" are skipped.
bool ScriptLineSkipped(std::string_view line);

// "keys A<Enter>" -> verb "keys", arg "A<Enter>". The argument is everything
// after the one blank that follows the verb, so leading blanks of a text
// survive ("set unprotoVia  VIA RELAY" sets " VIA RELAY").
struct ScriptCommand {
  std::string verb;
  std::string arg;
  bool hasArg = false;
};
ScriptCommand SplitScriptLine(std::string_view line);

// The key text of a named key ("Enter", "F10", "Alt-Q", "Ctrl-N" ...),
// empty when there is no such name. Names are matched without regard to case.
std::string NamedKey(std::string_view name);

// The keys of a `keys` text: each character one key, <NAME> a named key and
// "<<" a literal "<". False (and no keys) for an unknown or unclosed name.
bool ParseScriptKeys(std::string_view text, std::vector<std::string>& keys);

// The bytes of an `rx` text with the escapes \r \n \\ and \xNN (two hex
// digits). False for any other backslash sequence.
bool ParseScriptBytes(std::string_view text, std::string& bytes);

// A `wait` argument: a non-negative number of seconds, nothing else.
bool ParseScriptSeconds(std::string_view text, double& seconds);

// The body of a `tx` dump: printable bytes as they are, others as \xNN,
// except that a carriage return is written "\r" and ends the output line.
// Non-empty output always ends with a line break.
std::string FormatSentBytes(std::string_view bytes);

// Sent bytes with the passcode of every feed login line ("user CALL pass
// CODE vers ...") written as "*****", so a dump never shows it. The
// receive-only code "-1" is no secret and stays.
std::string HidePasscode(std::string_view bytes);
