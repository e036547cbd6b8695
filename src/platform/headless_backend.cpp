#include "platform/headless_backend.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <istream>
#include <ostream>
#include <sstream>
#include <thread>

#include "platform/clock.h"
#include "platform/fault.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "platform/serial.h"
#include "platform/text.h"

namespace {

ScriptNamedValues scriptNames;

// Consecutive passes with keys still buffered after which the next command
// is taken anyway (far more than the longest line of keys).
constexpr int kKeyStallLimit = 10000;


bool Blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

std::string Word(std::string_view s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t");
  return std::string(s.substr(a, b - a + 1));
}

bool OneWord(std::string_view s) {
  std::string w = Word(s);
  return !w.empty() && w.find_first_of(" \t") == std::string::npos;
}

// "X1 Y1 X2 Y2": four whole numbers, a rectangle of at most 640 x 350
// pixels of the screen.
bool PixelRect(std::string_view s, int r[4]) {
  std::string text(s);
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    size_t start = at;
    if (at < text.size() && text[at] == '-') ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == start || at - start > 6 || (at - start == 1 && text[start] == '-')) return false;
    r[i] = std::stoi(text.substr(start, at - start));
  }
  if (!Blank(std::string_view(text).substr(at))) return false;
  if (r[0] > r[2]) std::swap(r[0], r[2]);
  if (r[1] > r[3]) std::swap(r[1], r[3]);
  return r[2] - r[0] < kScreenWidth && r[3] - r[1] < kMainHeight;
}

// An `until` value is reached when the value is the one asked for, or, both
// being numbers, at least that much (counts only grow).
bool UntilReached(const std::string& value, const std::string& wanted) {
  if (value == wanted) return true;
  char* endA = nullptr;
  char* endB = nullptr;
  double a = std::strtod(value.c_str(), &endA), b = std::strtod(wanted.c_str(), &endB);
  return !value.empty() && !wanted.empty() && *endA == 0 && *endB == 0 && a >= b;
}

}  // namespace

void SetScriptNamedValues(const ScriptNamedValues& values) { scriptNames = values; }

HeadlessBackend::HeadlessBackend(std::istream& script, std::ostream& out, double startLocalEpoch,
                                 bool realtime)
    : script_(script), out_(out), realtime_(realtime), virtualNow_(startLocalEpoch) {}

double HeadlessBackend::Now() { return realtime_ ? MachineLocalNow() : virtualNow_; }

void HeadlessBackend::AdvanceTo(double t) {
  if (std::isfinite(t) && t > virtualNow_) virtualNow_ = t;
}

void HeadlessBackend::Sleep(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  if (realtime_)
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  else
    virtualNow_ += seconds;
}

void HeadlessBackend::RealWait(double seconds) {
  if (!(seconds > 0)) return;
  pollfd fds[3];
  int count = 0;
  for (int port = 1; port <= 3; ++port) {
    int fd = PortPollFd(port);
    if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
  }
  int ms = static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000));
  if (count > 0)
    ::poll(fds, static_cast<nfds_t>(count), ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool HeadlessBackend::WaitRunning() {
  if (waitEnd_ < 0) return false;
  bool reached = false;
  if (!untilName_.empty()) {
    std::string value;
    reached = scriptNames.get && scriptNames.get(untilName_, value) && UntilReached(value, untilValue_);
  }
  if (reached || Now() >= waitEnd_) {
    waitEnd_ = -1;
    untilName_.clear();
    return false;
  }
  return true;
}

void HeadlessBackend::LoopTick() {
  if (WaitRunning()) return;
  // Keys typed ahead are handled (one per pass) before the next command.
  if ((KeyWaiting() || MouseWaiting()) && ++keyStall_ < kKeyStallLimit) return;
  keyStall_ = 0;
  TakeCommand();
}

void HeadlessBackend::Idle(double maxSeconds) {
  // Between commands no time passes: only a wait lets the clock run.
  if (!WaitRunning()) return;
  double now = Now();
  double step = std::min(maxSeconds, waitEnd_ - now);
  // An in-process port (the TNC simulator) may have bytes due sooner.
  step = std::min({step, PortNextEventIn(1), PortNextEventIn(2)});
  step = std::min(std::max(step, 0.001), waitEnd_ - now);
  if (realtime_)
    RealWait(step);
  else
    AdvanceTo(now + step);
}

void HeadlessBackend::WaitForKey(double maxSeconds) {
  if (WaitRunning()) {
    double now = Now();
    double step = std::min(maxSeconds > 0 ? maxSeconds : 0.001, waitEnd_ - now);
    if (realtime_)
      RealWait(step);
    else
      AdvanceTo(now + step);
    return;
  }
  TakeCommand();
}

void HeadlessBackend::PlayTone(double frequencyHz, double ticks) {
  // A script that never asks would otherwise keep every tone of a long run
  // (days of alarms and beeps): the oldest give way, counted, in blocks.
  if (tones_.size() >= kMaxTones) {
    size_t drop = kMaxTones / 4;
    tones_.erase(tones_.begin(), tones_.begin() + static_cast<long>(drop));
    tonesDropped_ += drop;
  }
  tones_.emplace_back(frequencyHz, ticks);
}

void HeadlessBackend::TakeCommand() {
  std::string line;
  while (std::getline(script_, line)) {
    if (ScriptLineSkipped(line)) continue;
    RunLine(line);
    return;
  }
  out_.flush();
  throw ProgramExit{0};
}

void HeadlessBackend::Error(const std::string& line) { out_ << "error: " << line << '\n'; }

void HeadlessBackend::RunLine(const std::string& rawLine) {
  std::string line = rawLine;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (ScriptLineSkipped(line)) return;
  ScriptCommand cmd = SplitScriptLine(line);
  const std::string& v = cmd.verb;
  bool noArg = !cmd.hasArg || Blank(cmd.arg);

  if (v == "keys" || v == "line") {
    std::vector<std::string> keys;
    if ((v == "keys" && cmd.arg.empty()) || !ParseScriptKeys(cmd.arg, keys)) {
      Error(line);
    } else {
      if (v == "line") keys.emplace_back("\r");
      for (const std::string& k : keys) PushKey(k);
    }
  } else if (v == "rx" || v == "rx2" || v == "rawrx" || v == "rawrx2") {
    std::string bytes;
    if (!ParseScriptBytes(cmd.arg, bytes)) {
      Error(line);
    } else {
      if (v == "rx" || v == "rx2") bytes += '\r';
      FeedPort(v.back() == '2' ? 2 : 1, bytes);
    }
  } else if (v == "wait") {
    double seconds = 0;
    if (!cmd.hasArg || !ParseScriptSeconds(cmd.arg, seconds))
      Error(line);
    else if (seconds > 0)
      waitEnd_ = Now() + seconds;
  } else if (v == "until") {
    // until NAME VALUE SECONDS: a wait that ends early once get NAME gives
    // VALUE (for runs on the machine's clock, where how long something
    // takes is not known beforehand).
    std::istringstream in(cmd.arg);
    std::string name, value, secondsText, extra;
    double seconds = 0;
    std::string probe;
    if (!(in >> name >> value >> secondsText) || (in >> extra) || !ParseScriptSeconds(secondsText, seconds) ||
        !scriptNames.get || !scriptNames.get(name, probe)) {
      Error(line);
    } else if (!UntilReached(probe, value) && seconds > 0) {
      untilName_ = name;
      untilValue_ = value;
      waitEnd_ = Now() + seconds;
    }
  } else if (v == "screen" && noArg) {
    out_ << "--- screen\n";
    int rows = std::clamp(screen.textRows, 1, kMaxTextRows);
    for (int row = 1; row <= rows; ++row) out_ << ScreenRowUtf8(row) << '\n';
    out_ << "--- end\n";
  } else if ((v == "tx" || v == "tx2") && noArg) {
    out_ << "--- tx\n" << FormatSentBytes(HidePasscode(TakeSent(v == "tx2" ? 2 : 1))) << "--- end\n";
  } else if (v == "dump" && OneWord(cmd.arg)) {
    std::string name = Word(cmd.arg);
    std::vector<std::string> lines;
    if (!scriptNames.dump || !scriptNames.dump(name, lines)) {
      Error(line);
    } else {
      out_ << "--- " << name << '\n';
      for (const std::string& l : lines) out_ << l << '\n';
      out_ << "--- end\n";
    }
  } else if (v == "get" && OneWord(cmd.arg)) {
    std::string name = Word(cmd.arg), value;
    if (!scriptNames.get || !scriptNames.get(name, value))
      Error(line);
    else
      out_ << name << '=' << value << '\n';
  } else if (v == "set" && cmd.hasArg && !Blank(cmd.arg)) {
    // NAME, one blank, then the value exactly as written (it may be empty
    // or begin with blanks).
    std::string_view rest = cmd.arg;
    size_t a = rest.find_first_not_of(" \t");
    rest.remove_prefix(a);
    size_t blank = rest.find_first_of(" \t");
    std::string name(rest.substr(0, blank));
    std::string value = blank == std::string_view::npos ? std::string()
                                                         : std::string(rest.substr(blank + 1));
    if (!scriptNames.set || !scriptNames.set(name, value)) Error(line);
  } else if (v == "png" && cmd.hasArg && !Blank(cmd.arg)) {
    if (!WritePng(Word(cmd.arg))) Error(line);
  } else if (v == "pixels" && cmd.hasArg) {
    int r[4];
    if (!PixelRect(cmd.arg, r)) {
      Error(line);
    } else {
      // One line per pixel row of the shown page, one hexadecimal digit per
      // pixel: its colour attribute; "." outside the screen.
      SettleScreen();
      const std::vector<uint8_t>& page = screen.pages[screen.showPage];
      out_ << "--- pixels\n";
      for (int y = r[1]; y <= r[3]; ++y) {
        std::string row;
        for (int x = r[0]; x <= r[2]; ++x) {
          bool inside = x >= 0 && x < kScreenWidth && y >= 0 && y < screen.height &&
                        static_cast<size_t>(y) * kScreenWidth + x < page.size();
          row += inside ? "0123456789ABCDEF"[page[static_cast<size_t>(y) * kScreenWidth + x] & 15] : '.';
        }
        out_ << row << '\n';
      }
      out_ << "--- end\n";
    }
  } else if (v == "tones" && noArg) {
    out_ << "--- tones\n";
    if (tonesDropped_ > 0) out_ << "(" << tonesDropped_ << " earlier tones not kept)\n";
    tonesDropped_ = 0;
    for (const auto& [frequency, ticks] : tones_)
      out_ << NumField(static_cast<float>(frequency)) << ' ' << NumField(static_cast<float>(ticks))
           << '\n';
    tones_.clear();
    out_ << "--- end\n";
  } else if (v == "mouse" && cmd.hasArg) {
    // X Y [left|right|up|down]: the pointer to a pixel, then the button
    // (or the wheel) there.
    std::istringstream in(cmd.arg);
    int x = -1, y = -1;
    std::string button, extra;
    in >> x >> y;
    bool ok = !in.fail() && x >= 0 && x < kScreenWidth && y >= 0 && y < screen.height;
    const char* const kButtons[] = {"left", "right", "up", "down"};
    int code = 0;
    if (ok && in >> button) {
      for (int b = 0; b < 4; ++b)
        if (button == kButtons[b]) code = b + 1;
      ok = code != 0 && !(in >> extra);
    }
    if (!ok) {
      Error(line);
    } else {
      PushMouse(MouseEvent{x, y, 0});
      if (code != 0) PushMouse(MouseEvent{x, y, code});
    }
  } else if (v == "quit" && noArg) {
    out_.flush();
    throw ProgramExit{0};
  } else {
    // A command one of TRAQ's subsystems adds (export ...).
    std::string output;
    bool known = false;
    bool ok = scriptNames.command && scriptNames.command(v, cmd.arg, output, known);
    out_ << output;
    if (!ok) Error(line);
  }
  out_.flush();
}
