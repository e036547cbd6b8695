// The TNC stand-in. It keeps the commands TRAQ sends as settings, answers
// the way a TNC-2 type does (an echo when ECHO is on, "cmd:" without a line
// end, "?EH" for what it does not know) and turns each converse-mode line
// into one logged packet.
#include "link/tnc_sim.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// One entry of the command table. A typed word matches when it is a prefix of full and has at
// least minLength letters.
struct CommandName {
  const char* full;
  int minLength;  // shortest accepted abbreviation
};

// Order matters where abbreviations overlap: the first match wins.
const CommandName kCommands[] = {
    {"MYALIAS", 3},  {"MYCALL", 2},   {"MONITOR", 1},  {"MCOM", 4},    {"MCON", 4},
    {"MRPT", 2},     {"MSTAMP", 2},   {"MAXFRAME", 3}, {"UNPROTO", 1}, {"BTEXT", 2},
    {"BKONDEL", 2},  {"BEACON", 1},   {"ECHO", 1},     {"FLOW", 1},    {"FULLDUP", 2},
    {"HEADERLN", 3}, {"HBAUD", 2},    {"VHF", 3},      {"AX25L2V2", 4}, {"TXDELAY", 2},
    {"AUTOLF", 2},   {"ALFDISP", 4},     {"LFADD", 4},    {"SCREENLN", 2}, {"SENDPAC", 3},
    {"CR", 2},       {"CPACTIME", 2}, {"PACTIME", 3},  {"PACLEN", 1},  {"DAYTIME", 2},
    {"XFLOW", 2},    {"DWAIT", 2},    {"PERSIST", 2},  {"SLOTTIME", 2}, {"RESPTIME", 3},
    {"RETRY", 3},    {"DIGIPEAT", 2}, {"DISCONNE", 1}, {"CONVERSE", 4}, {"K", 1},
    {"CONNECT", 1},  {"MHEARD", 2},   {"DISPLAY", 4},
};

// Aliases that are not prefixes of the full name.
const std::pair<const char*, const char*> kAliases[] = {
    {"SCRN", "SCREENLN"}, {"MAX", "MAXFRAME"}, {"AX25", "AX25L2V2"}, {"FULL", "FULLDUP"},
    {"TXD", "TXDELAY"},   {"CONV", "CONVERSE"}, {"HEADERLINE", "HEADERLN"},
};

// Folds ASCII letters only and leaves every other byte alone, so the result does not depend on the
// locale.
std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string TrimText(std::string_view text) {
  std::size_t a = 0, b = text.size();
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  return std::string(text.substr(a, b - a));
}

// Only an AUTOLF of exactly "OFF" gives a bare carriage return; an unset AUTOLF counts as on.
std::string LineEnd(const TncSim& sim) {
  return TncSimSetting(sim, "AUTOLF") == "OFF" ? "\r" : "\r\n";
}

// Everything the TNC prints goes through here, so the prompt knows whether
// it stands at the start of a line.
void Out(TncSim& sim, std::string& out, std::string_view text) {
  if (text.empty()) return;
  out.append(text);
  // Echoed characters pass here too, so after a half-typed line lastOut is its last letter and the
  // next prompt or answer first ends that line.
  sim.lastOut = text.back();
}

// Leaves the output standing after "cmd:" without a line end. A second prompt in a row therefore
// comes out as a line end and then "cmd:", because lastOut is ':'.
void Prompt(TncSim& sim, std::string& out) {
  if (sim.lastOut != '\r' && sim.lastOut != '\n') Out(sim, out, LineEnd(sim));
  Out(sim, out, "cmd:");
}

// Prints one whole line on a row of its own, whatever was printed before it. Answers, notices and
// monitor lines all count in linesPrinted; prompts and echo do not.
void PrintLine(TncSim& sim, std::string& out, std::string_view line) {
  if (sim.lastOut != '\r' && sim.lastOut != '\n') Out(sim, out, LineEnd(sim));
  Out(sim, out, line);
  Out(sim, out, LineEnd(sim));
  ++sim.linesPrinted;
}

// Drops the oldest entry beyond 1000, so a log's size is no running total; commandCount and
// packetsSent keep counting.
void Keep(std::deque<std::string>& log, std::string line) {
  log.push_back(std::move(line));
  if (log.size() > 1000) log.pop_front();
}

// "TRAQ V RELAY,WIDE" -> "TRAQ VIA RELAY,WIDE".
std::string NormaliseUnproto(std::string_view args) {
  // Upper case and single blanks matter beyond looks: PacketHeader and HeardBack find the path by
  // searching the stored value for " VIA ".
  std::string text = UpperText(TrimText(args));
  std::string out;
  std::size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    if (word == "V") word = "VIA";
    if (!first) out += ' ';
    out += word;
    first = false;
  }
  return out;
}

// The header of an own packet as a monitor line shows it: MYCALL>DEST,DIGIS,
// with the first digipeater marked when it has repeated the packet.
std::string PacketHeader(const TncSim& sim, bool repeated) {
  // With MYCALL W3ABC and UNPROTO "TRAQ VIA RELAY,WIDE" this gives "W3ABC>TRAQ,RELAY,WIDE", or
  // "W3ABC>TRAQ,RELAY*,WIDE" when repeated. Without " VIA ", find returns npos, substr(0, npos)
  // keeps the whole text as the destination, and no digipeaters follow.
  std::string unproto = TncSimSetting(sim, "UNPROTO");
  std::size_t via = unproto.find(" VIA ");
  std::string dest = unproto.substr(0, via);
  std::string digis = via == std::string::npos ? std::string() : unproto.substr(via + 5);
  digis.erase(std::remove(digis.begin(), digis.end(), ' '), digis.end());
  if (repeated && !digis.empty()) {
    std::size_t comma = digis.find(',');
    // The mark goes before the first comma, or at the end when there is a single digipeater.
    digis.insert(comma == std::string::npos ? digis.size() : comma, "*");
  }
  return TncSimSetting(sim, "MYCALL") + ">" + dest + (digis.empty() ? "" : "," + digis);
}

// The monitor line of an own packet heard back through its first
// digipeater; none without a digipeater.
std::string HeardBack(const TncSim& sim, std::string_view text) {
  if (TncSimSetting(sim, "UNPROTO").find(" VIA ") == std::string::npos) return {};
  return PacketHeader(sim, true) + ":" + std::string(text);
}

// Names the settings that take ON/YES/Y or OFF/NO/N. A command in kCommands but not listed here,
// and without a branch of its own in Command, stores whatever text it is given.
bool IsOnOff(const std::string& name) {
  static const char* kFlags[] = {"MONITOR", "MCOM",  "MCON",    "MRPT",   "MSTAMP",
                                 "ECHO",    "FLOW",  "FULLDUP", "HEADERLN", "VHF",
                                 "AX25L2V2", "AUTOLF", "ALFDISP",  "LFADD",  "CR",
                                 "XFLOW",   "BKONDEL", "DIGIPEAT", "CPACTIME"};
  for (const char* f : kFlags)
    if (name == f) return true;
  return false;
}

// Runs one finished command line. Each path ends with a prompt except those that leave command
// mode (CONVERSE, K, and CONNECT with a call), after which input goes to Converse.
void Command(TncSim& sim, std::string_view lineText, double now, std::string& out) {
  std::string line = TrimText(lineText);
  // Logged before it is parsed, so blank and unknown lines are in the log and the count as well.
  Keep(sim.commands, line);
  ++sim.commandCount;
  if (line.empty()) {
    Prompt(sim, out);
    return;
  }
  std::size_t blank = line.find(' ');
  std::string word = line.substr(0, blank);
  std::string args = blank == std::string::npos ? std::string() : TrimText(line.substr(blank));
  // From here on only the full name is used, so "MY W3ABC" and "MYCALL W3ABC" change the same
  // setting.
  std::string name = TncSimCommandName(word);
  if (name.empty()) {
    PrintLine(sim, out, "?EH");
    Prompt(sim, out);
    return;
  }
  if (name == "CONVERSE" || name == "K") {
    sim.commandMode = false;
    return;
  }
  if (name == "DISCONNE") {
    if (sim.connected) PrintLine(sim, out, "*** DISCONNECTED");
    sim.connected = false;
    Prompt(sim, out);
    return;
  }
  if (name == "CONNECT") {
    if (args.empty()) {
      PrintLine(sim, out, "Link state is: DISCONNECTED");
    } else {
      sim.connected = true;
      PrintLine(sim, out, "*** CONNECTED to " + UpperText(args));
      sim.commandMode = false;
      return;
    }
    Prompt(sim, out);
    return;
  }
  if (name == "MHEARD" || name == "DISPLAY") {
    PrintLine(sim, out, name == "MHEARD" ? "Heard list is empty" : "MYCALL " +
                                                                       TncSimSetting(sim, "MYCALL"));
    Prompt(sim, out);
    return;
  }
  // A command without an argument is a question: "UN" answers "UNPROTO TRAQ VIA RELAY" and changes
  // nothing. A known command that was never set answers its name with an empty value.
  if (args.empty()) {
    std::string value = TncSimSetting(sim, name);
    PrintLine(sim, out, name + " " + value);
    Prompt(sim, out);
    return;
  }
  std::string value;
  if (name == "UNPROTO") {
    value = NormaliseUnproto(args);
  } else if (name == "BTEXT") {
    value = args;  // kept as typed
  } else if (name == "BEACON") {
    // The interval is stored in its long form: "B E 120" arrives here as "E 120" and is kept as
    // "EVERY 120".
    std::string up = UpperText(args);
    // "E 120" and "EVERY 120", "A 30" and "AFTER 30".
    std::size_t sp = up.find(' ');
    std::string how = up.substr(0, sp);
    std::string n = sp == std::string::npos ? "" : TrimText(up.substr(sp));
    if (how == "E" || how == "EVERY") value = "EVERY " + n;
    else if (how == "A" || how == "AFTER") value = "AFTER " + n;
    else value = up;
  } else if (IsOnOff(name)) {
    std::string up = UpperText(args);
    if (up == "ON" || up == "YES" || up == "Y") value = "ON";
    else if (up == "OFF" || up == "NO" || up == "N") value = "OFF";
    else {
      // Returning before the store keeps the old value after a bad parameter.
      PrintLine(sim, out, "?bad parameter");
      Prompt(sim, out);
      return;
    }
  } else {
    value = UpperText(args);
  }
  sim.settings[name] = value;
  (void)now;
  Prompt(sim, out);
}

// Turns one line into one packet under the current MYCALL and UNPROTO. While connected the line
// belongs to the link instead: it is logged with a mark, but not counted as a packet or heard
// back.
void Converse(TncSim& sim, std::string_view lineText, double now, std::string& out) {
  std::string line(lineText);
  if (line.empty()) return;
  if (sim.connected) {
    Keep(sim.transmitted, "(connected) " + line);
    return;
  }
  Keep(sim.transmitted, PacketHeader(sim, false) + ":" + line);
  ++sim.packetsSent;
  if (sim.options.digiEcho) {
    std::string back = HeardBack(sim, line);
    // The same delay is added for each packet, so the queue stays in time order as long as now
    // does not run backwards; TncSimPoll looks only at its front.
    if (!back.empty()) sim.heard.push_back({now + sim.options.digiDelay, back});
  }
}

}  // namespace

// Aliases are tried first, then the table in its order. "B" gives BEACON because BTEXT and BKONDEL
// need two letters; "DIS" gives DISCONNE, and only "DISP" reaches DISPLAY.
std::string TncSimCommandName(std::string_view word) {
  std::string up = UpperText(word);
  if (up.empty()) return {};
  for (const auto& [alias, full] : kAliases)
    if (up == alias) return full;
  for (const CommandName& c : kCommands) {
    std::string_view full = c.full;
    if (static_cast<int>(up.size()) >= c.minLength && up.size() <= full.size() &&
        full.substr(0, up.size()) == up)
      return std::string(full);
  }
  return {};
}

std::string TncSimSetting(const TncSim& sim, std::string_view name) {
  auto it = sim.settings.find(std::string(name));
  return it == sim.settings.end() ? std::string() : it->second;
}

bool TncSimLoadCapture(const std::string& path, std::vector<TncSimCaptureLine>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Cleared only after the file has opened, so a failed open leaves the caller's lines as they
  // were.
  lines.clear();
  std::string text;
  double last = 0;
  while (std::getline(in, text)) {
    // The file is read as binary, so the carriage return of a CR LF line end is still there and
    // has to go.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty() || text[0] == '#') continue;
    char* end = nullptr;
    double at = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !end || *end != ' ') continue;  // no time: not a capture line
    std::string line(end + 1);
    if (line.empty()) continue;
    // Keeps the times from ever falling, which TncSimPoll relies on when it stops at the first
    // line not yet due. Times 12.5 and then 10 are stored as 12.5 and 12.5.
    if (at < last) at = last;  // out of order: played at once after the one before
    last = at;
    lines.push_back({at, line});
  }
  return true;
}

// Everything from an earlier run is dropped. When the capture cannot be read, the result is false
// but the defaults are already in place and the capture is empty.
bool TncSimStart(TncSim& sim, const TncSimOptions& options, double now, std::string* error) {
  sim = TncSim{};
  sim.options = options;
  // Replay times are divided by the speed, so it has to be above zero.
  if (sim.options.speed <= 0) sim.options.speed = 1;
  // A TNC-2 as it comes out of the box.
  sim.settings = {{"MYCALL", "NOCALL"}, {"MYALIAS", ""},       {"UNPROTO", "CQ"},
                  {"BTEXT", ""},        {"BEACON", "EVERY 0"}, {"ECHO", "ON"},
                  {"FLOW", "ON"},       {"MCON", "OFF"},       {"MCOM", "OFF"},
                  {"MONITOR", "ON"},    {"MRPT", "ON"},        {"MSTAMP", "OFF"},
                  {"HEADERLN", "OFF"},  {"AUTOLF", "ON"},      {"MAXFRAME", "4"},
                  {"AX25L2V2", "ON"},   {"TXDELAY", "30"},     {"FULLDUP", "OFF"},
                  {"HBAUD", "1200"},    {"VHF", "ON"}};
  sim.captureStart = now;
  if (!options.capturePath.empty() && !TncSimLoadCapture(options.capturePath, sim.capture)) {
    if (error) *error = "cannot read the capture " + options.capturePath;
    return false;
  }
  return true;
}

// Takes the bytes in pieces of any size: an unfinished line waits in sim.typed for the next call.
std::string TncSimInput(TncSim& sim, std::string_view bytes, double now) {
  std::string out;
  bool echo = TncSimSetting(sim, "ECHO") == "ON";
  for (char ch : bytes) {
    // As an unsigned value, a byte above 127 passes the control-character test below; a signed
    // char would be negative and be dropped there.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == 3) {
      // Ctrl-C throws away the unfinished line and prompts again even when command mode is already
      // on. It does not end a connection.
      sim.typed.clear();
      sim.commandMode = true;
      Prompt(sim, out);
      continue;
    }
    if (c == '\r') {
      // The line end is echoed before the command runs, so the answer starts on a fresh row.
      if (echo) Out(sim, out, LineEnd(sim));
      std::string line;
      line.swap(sim.typed);
      if (sim.commandMode) Command(sim, line, now, out);
      else Converse(sim, line, now, out);
      // The line just run may have been an ECHO command, which must apply to the bytes that follow
      // it in the same call.
      echo = TncSimSetting(sim, "ECHO") == "ON";
      continue;
    }
    if (c == 8 || c == 127) {
      if (!sim.typed.empty()) {
        sim.typed.pop_back();
        if (echo) Out(sim, out, "\b \b");
      }
      continue;
    }
    if (c < 32) continue;              // line feeds and other controls
    // Characters beyond 256 are dropped without an echo; the carriage return, backspace and Ctrl-C
    // are handled above and still work.
    if (sim.typed.size() >= 256) continue;  // the TNC's line is full
    sim.typed.push_back(ch);
    if (echo) Out(sim, out, std::string_view(&ch, 1));
  }
  return out;
}

// Heard-back packets come out first, then the capture lines due by now. With MONITOR off both are
// still used up, so turning it on later does not bring them back.
std::string TncSimPoll(TncSim& sim, double now) {
  std::string out;
  // Monitor output waits while the TNC is in command mode and while a line
  // is being typed to it, so that answers are never split.
  if (sim.commandMode || !sim.typed.empty()) return out;
  bool monitor = TncSimSetting(sim, "MONITOR") != "OFF";
  while (!sim.heard.empty() && sim.heard.front().at <= now) {
    if (monitor) PrintLine(sim, out, sim.heard.front().line);
    sim.heard.pop_front();
  }
  if (sim.capture.empty()) return out;
  double speed = sim.options.speed;
  // Far behind (TRAQ was busy for long): skip ahead rather than flood.
  constexpr double kMaxLag = 30;
  for (int guard = 0; guard < 100000; ++guard) {
    if (sim.nextCapture >= sim.capture.size()) {
      if (!sim.options.loop) break;
      // The next round starts one average gap after the last line.
      double span = sim.capture.back().at - sim.capture.front().at;
      double gap = sim.capture.size() > 1 ? span / (sim.capture.size() - 1) : 1;
      // Moves the time origin and leaves the stored offsets alone. Lines at 0, 10 and 20 s at
      // speed 2 have a gap of 10, so the origin moves by (20 + 10) / 2 = 15 s. The minimum of 0.1
      // makes each round advance even when all lines share one time.
      sim.captureStart += (sim.capture.back().at + std::max(gap, 0.1)) / speed;
      sim.nextCapture = 0;
    }
    const TncSimCaptureLine& line = sim.capture[sim.nextCapture];
    double due = sim.captureStart + line.at / speed;
    if (due > now) break;
    ++sim.nextCapture;
    // The lag is in clock seconds, after the speed is applied. When command mode has held the
    // output for 40 s, lines due in the first 10 s are skipped and the rest are printed at once.
    if (now - due > kMaxLag) continue;
    if (monitor) PrintLine(sim, out, line.text);
  }
  return out;
}

// Gives the caller a waiting time, 0 for something overdue. It holds only until the next input,
// since leaving command mode or finishing a line can release held output.
double TncSimNextEvent(const TncSim& sim, double now) {
  double next = 1e9;
  if (sim.commandMode || !sim.typed.empty()) return next;  // output is held
  if (!sim.heard.empty()) next = std::min(next, sim.heard.front().at - now);
  if (!sim.capture.empty()) {
    if (sim.nextCapture < sim.capture.size())
      next = std::min(next, sim.captureStart + sim.capture[sim.nextCapture].at /
                                                   sim.options.speed - now);
    else if (sim.options.loop)
      next = std::min(next, 0.0);
  }
  return std::max(next, 0.0);
}

// Also ends command mode, so lines typed next go over the link through Converse until DISCONNE is
// given. The caller has to pass on the returned notice; it is not queued for TncSimPoll.
std::string TncSimConnect(TncSim& sim, std::string_view call) {
  std::string out;
  sim.connected = true;
  sim.commandMode = false;
  PrintLine(sim, out, "*** CONNECTED to " + UpperText(call));
  return out;
}
