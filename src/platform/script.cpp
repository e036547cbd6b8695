/*
 * Breaks script lines into commands and turns their texts into keys, bytes or seconds, and turns
 * sent bytes back into readable text. Nothing is kept between calls; the one shared table is
 * constant. The parsers that take an output argument return false on bad input and leave that
 * argument untouched; on success the key and byte parsers append to it. HidePasscode looks for
 * real line ends, so it has to run on the raw bytes before FormatSentBytes rewrites them.
 */
#include "platform/script.h"

#include <cmath>
#include <cstdlib>

#include "platform/keyboard.h"

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A non-null text wins and scan is then ignored, so a row for an extended key must leave text
// null.
struct Named {
  const char* name;
  const char* text;  // one character
  unsigned char scan;  // extended key when text is null
};
const Named kNamed[] = {
    {"Enter", "\r", 0},        {"Esc", "\x1b", 0},        {"Tab", "\t", 0},
    {"BS", "\b", 0},           {"Up", nullptr, kKeyUp},   {"Down", nullptr, kKeyDown},
    {"Left", nullptr, kKeyLeft}, {"Right", nullptr, kKeyRight}, {"Home", nullptr, kKeyHome},
    {"End", nullptr, kKeyEnd}, {"PgUp", nullptr, kKeyPgUp}, {"PgDn", nullptr, kKeyPgDn},
    {"Ctrl-PgUp", nullptr, kKeyCtrlPgUp}, {"Ctrl-PgDn", nullptr, kKeyCtrlPgDn},
    {"Ins", nullptr, kKeyIns}, {"Del", nullptr, kKeyDel},
};

}  // namespace

bool ScriptLineSkipped(std::string_view line) {
  // Counting the carriage return as blank lets an empty line with a CR LF ending be skipped too.
  size_t i = line.find_first_not_of(" \t\r");
  return i == std::string_view::npos || line[i] == '#';
}

ScriptCommand SplitScriptLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  ScriptCommand cmd;
  size_t blank = line.find_first_of(" \t");
  if (blank == std::string_view::npos) {
    cmd.verb = std::string(line);
    return cmd;
  }
  cmd.verb = std::string(line.substr(0, blank));
  cmd.arg = std::string(line.substr(blank + 1));
  // Set even when nothing follows the blank, so "keys " with an empty argument differs from a bare
  // "keys".
  cmd.hasArg = true;
  return cmd;
}

std::string NamedKey(std::string_view name) {
  for (const Named& n : kNamed) {
    if (!SameName(name, n.name)) continue;
    return n.text ? std::string(n.text) : ExtKey(n.scan);
  }
  // F1..F10: scan codes 59..68.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    std::string_view digits = name.substr(1);
    int n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return {};
      n = n * 10 + (c - '0');
      // Stopping as soon as the value passes 10 also keeps a long run of digits from overflowing
      // n.
      if (n > 10) return {};
    }
    // Refuses forms the value alone would let through: "F01" and "F001" both come to 1, and "F0"
    // is below the range.
    if (digits.size() > 2 || (digits.size() == 2 && digits[0] == '0') || n < 1) return {};
    return ExtKey(static_cast<unsigned char>(kKeyF1 + n - 1));
  }
  // Alt-A..Alt-Z and Ctrl-A..Ctrl-Z.
  if (name.size() == 5 && SameName(name.substr(0, 4), "Alt-")) {
    unsigned char scan = AltScan(name[4]);
    if (scan) return ExtKey(scan);
    return {};
  }
  if (name.size() == 6 && SameName(name.substr(0, 5), "Ctrl-")) {
    char c = Lower(name[5]);
    // Control codes count from 1 at "a", so Ctrl-N gives 13 + 1 = 14.
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 1));
    return {};
  }
  return {};
}

bool ParseScriptKeys(std::string_view text, std::vector<std::string>& keys) {
  // Keys gather here first, so a bad name late in the text leaves the caller's list as it was.
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '<') {
      out.emplace_back(1, c);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '<') {
      out.emplace_back("<");
      ++i;
      continue;
    }
    size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) return false;
    std::string key = NamedKey(text.substr(i + 1, close - i - 1));
    // NamedKey answers an unknown name with an empty string, and "<>" ends here as well.
    if (key.empty()) return false;
    out.push_back(std::move(key));
    i = close;
  }
  keys.insert(keys.end(), out.begin(), out.end());
  return true;
}

bool ParseScriptBytes(std::string_view text, std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 1 >= text.size()) return false;
    char e = text[++i];
    if (e == 'r') {
      out += '\r';
    } else if (e == 'n') {
      out += '\n';
    } else if (e == '\\') {
      out += '\\';
    } else if (e == 'x') {
      // Here i is on the "x", so both digits at i + 1 and i + 2 must exist; "\x1B" then gives 1 *
      // 16 + 11 = 27.
      if (i + 2 >= text.size()) return false;
      int hi = HexDigit(text[i + 1]);
      int lo = HexDigit(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      return false;
    }
  }
  bytes += out;
  return true;
}

bool ParseScriptSeconds(std::string_view text, double& seconds) {
  size_t a = text.find_first_not_of(" \t");
  if (a == std::string_view::npos) return false;
  std::string t(text.substr(a));
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  // strtod alone would also take signs, exponents, hex, "inf" and "nan"; only digits and dots get
  // past this loop.
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // The end check refuses "1.2.3", where strtod stops at the second dot, and a lone ".", where it
  // reads nothing. A digit string too long for a double becomes infinite and fails isfinite.
  if (end != t.c_str() + t.size() || !std::isfinite(v) || v < 0) return false;
  seconds = v;
  return true;
}

std::string HidePasscode(std::string_view bytes) {
  std::string out(bytes);
  std::size_t at = 0;
  while ((at = out.find("user ", at)) != std::string::npos) {
    // Only a "user " that opens a line counts as a login; the same word inside other text is left
    // alone.
    bool lineStart = at == 0 || out[at - 1] == '\n' || out[at - 1] == '\r';
    std::size_t end = out.find_first_of("\r\n", at);
    if (end == std::string::npos) end = out.size();
    std::size_t pass = out.find(" pass ", at);
    if (lineStart && pass != std::string::npos && pass < end) {
      std::size_t code = pass + 6;
      std::size_t codeEnd = out.find_first_of(" \r\n", code);
      if (codeEnd == std::string::npos) codeEnd = out.size();
      if (out.compare(code, codeEnd - code, "-1") != 0 && codeEnd > code) {
        out.replace(code, codeEnd - code, "*****");
        // The replacement can change the length, so the line end is looked up again: a four-digit
        // code grows by one character.
        end = out.find_first_of("\r\n", at);
        if (end == std::string::npos) end = out.size();
      }
    }
    // Resuming at the line end moves past the "user " just found, so the loop must finish.
    at = end;
  }
  return out;
}

std::string FormatSentBytes(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\r') {
      out += "\\r\n";
    } else if (c < 32 || c > 126) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  // Text ending in a carriage return already has its line break, so none is added.
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}
