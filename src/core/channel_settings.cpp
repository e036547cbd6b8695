// Today's channel settings, their file beside the configuration and the
// SETUP "Channel" menu.
#include "core/channel_settings.h"

#include <filesystem>
#include <fstream>

#include "core/config.h"
#include "core/keys.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/vars.h"
#include "link/channel_ports.h"
#include "link/feed_port.h"
#include "link/ports.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"

ChannelSettings channel;

namespace {

constexpr int kMaxTableSize = 100000;

bool Prefixed(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && Upper(text.substr(0, prefix.size())) == Upper(prefix);
}

int Clamp(double v, int low, int high) {
  if (!(v >= low)) return low;
  if (v > high) return high;
  return static_cast<int>(v);
}

// The typed text stays off the screen: each key shows as "*", and the line
// is not kept as the last input line (the fault dump prints that).
std::string ReadHidden(std::string_view question) {
  ClearInputArea();
  Print(question);
  std::string text;
  for (;;) {
    std::string key = WaitKey(60);
    if (key.empty() || key == "\r" || key == "\n") break;
    if (key == "\b" || key == "\x7f") {
      if (!text.empty()) {
        text.pop_back();
        Print("\b \b");
      }
      continue;
    }
    if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 32 || text.size() >= 16) continue;
    text += key;
    Print("*");
  }
  return text;
}

}  // namespace

std::string AskPasscode() {
  std::string code = Trim(ReadHidden("Enter network passcode (ENTER for receive only)? "));
  ClearInputArea();
  Print(code.empty() ? "Passcode cleared: receive-only login." : "Passcode set.");
  return Left(code, 16);
}

void ResetChannelSettings() { channel = ChannelSettings{}; }

bool TodaysEquipment(std::string_view portName) {
  std::string name(portName);
  // A COM name stands for the device the command line mapped it to.
  std::string upper = Upper(name);
  if (upper.size() >= 4 && upper.compare(0, 3, "COM") == 0 && upper[3] >= '1' && upper[3] <= '4')
    name = ComDevice(upper[3] - '0');
  return Prefixed(name, "kiss:") || Prefixed(name, "kiss-tcp:") || Prefixed(name, "feed:");
}

bool TodaysFormsOn() {
  if (channel.todaysForms >= 0) return channel.todaysForms != 0;
  return cfg.tncOn && TodaysEquipment(cfg.tncPortName);
}

std::string TodaysForm(char lead, std::string_view text) {
  if (!TodaysFormsOn()) return std::string(text);
  return std::string(1, lead) + std::string(text);
}

std::string ChannelFileName(const std::string& configName) {
  std::string name = RTrim(configName);
  size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "QZV" : name.substr(dot + 1);
  size_t slash = name.find_last_of("\\/");
  std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  return dir + "CHAN73." + ext;
}

void ReadChannelFile(const std::string& configName) {
  std::string name = ChannelFileName(configName);
  if (!FileExists(name)) return;
  std::ifstream in(ResolvePath(name));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq)), value = line.substr(eq + 1);
    double v = Val(value);
    if (key == "todaysForms") channel.todaysForms = Clamp(v, -1, 1);
    else if (key == "passcode") channel.passcode = Left(Trim(value), 16);
    else if (key == "feedFilter") channel.feedFilter = Left(Trim(value), 200);
    else if (key == "feedPort") channel.feedPort = Left(Trim(value), 200);
    else if (key == "kissTxDelay") channel.kissTxDelay = Clamp(v, 0, 255);
    else if (key == "kissPersist") channel.kissPersist = Clamp(v, 0, 255);
    else if (key == "kissSlotTime") channel.kissSlotTime = Clamp(v, 0, 255);
    else if (key == "tableSize") channel.tableSize = Clamp(v, 79, kMaxTableSize);
  }
}

bool WriteChannelFile(const std::string& configName) {
  std::string target = ResolvePath(ChannelFileName(configName));
  std::string temp = target + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const ChannelSettings& c = channel;
    out << "todaysForms=" << c.todaysForms << "\r\n"
        << "passcode=" << c.passcode << "\r\n"
        << "feedFilter=" << c.feedFilter << "\r\n"
        << "feedPort=" << c.feedPort << "\r\n"
        << "kissTxDelay=" << c.kissTxDelay << "\r\n"
        << "kissPersist=" << c.kissPersist << "\r\n"
        << "kissSlotTime=" << c.kissSlotTime << "\r\n"
        << "tableSize=" << c.tableSize << "\r\n";
    out.flush();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

void ChannelMenu() {
  std::string answer =
      MenuPrompt("CHANNEL:  Forms, Passcode, fIlter, fEed-port, tnc-pOrt, Kiss, Tables");
  ChannelSettings& c = channel;
  if (answer == "F") {
    // Follow the port, then on, then off.
    c.todaysForms = c.todaysForms == -1 ? 1 : c.todaysForms == 1 ? 0 : -1;
    ClearInputArea();
    Print(std::string("Today's forms for messages and objects: ") +
          (c.todaysForms == -1 ? "as the TNC port (" : c.todaysForms == 1 ? "ON (" : "OFF (") +
          (TodaysFormsOn() ? "on now)" : "off now)"));
  } else if (answer == "P") {
    c.passcode = AskPasscode();
  } else if (answer == "I") {
    std::string text = AskLine("Enter feed filter (ENTER for r/LAT/LON/200 around you)");
    c.feedFilter = Trim(text);
  } else if (answer == "E") {
    std::string text = Trim(AskLine("Enter feed HOST:PORT beside the TNC (NONE for none)"));
    if (text.empty()) return;
    std::string target = FeedPortTarget(text), why;
    if (!target.empty() && !CheckPortText(target, why)) {
      ShowPrompt(" Cannot open " + target + ": " + why + ".  Feed port not changed ", 12);
      return;
    }
    c.feedPort = target.empty() ? "" : target.substr(5);
    options.feed.clear();  // the operator's choice stands for --feed now
    ReopenFeedPort();
    ClearInputArea();
    Print(target.empty() ? "No feed beside the TNC." : "Feed beside the TNC: " + c.feedPort);
  } else if (answer == "O") {
    std::string text;
    int port = AskTncPort("TNC port (1,2,3,4, None, or kiss-tcp:HOST:PORT ...) [" + RTrim(cfg.tncPortName) + "]", "", text);
    if (port < 0) return;
    cfg.tncOn = port > 0;
    cfg.tncPortName = port == 0 ? "NONE" : port == kPortText ? text : "COM" + std::to_string(port) + ":";
    tncLink.tncBuffer.clear();
    OpenTncPort();
    ClearInputArea();
    Print("TNC port: " + cfg.tncPortName + (cfg.tncOn && !PortOpen(1) ? " (not open)" : ""));
  } else if (answer == "K") {
    std::string text = AskLine("KISS TXDELAY (10 ms units) (" + std::to_string(c.kissTxDelay) + ")");
    if (!text.empty()) c.kissTxDelay = Clamp(Val(text), 0, 255);
    text = AskLine("KISS persistence 0-255 (" + std::to_string(c.kissPersist) + ")");
    if (!text.empty()) c.kissPersist = Clamp(Val(text), 0, 255);
    text = AskLine("KISS slot time (10 ms units) (" + std::to_string(c.kissSlotTime) + ")");
    if (!text.empty()) c.kissSlotTime = Clamp(Val(text), 0, 255);
  } else if (answer == "T") {
    std::string text = AskLine("Station table size 79 to 100000, used at next start (" +
                               std::to_string(c.tableSize) + ")");
    if (!text.empty()) c.tableSize = Clamp(Val(text), 79, kMaxTableSize);
  }
}

constexpr VarEntry kChannelVars[] = {
    {"todaysForms", &channel.todaysForms},
    {"todaysFormsOn", [] { return std::string(TodaysFormsOn() ? "-1" : "0"); }},
    // The passcode can be set from a script but never read back.
    {"passcode", [] { return std::string(channel.passcode.empty() ? "" : "(set)"); },
     [](std::string_view v) { channel.passcode = Left(Trim(v), 16); }},
    {"feedFilter", &channel.feedFilter},
    {"feedPort", &channel.feedPort},
    {"kissTxDelay", &channel.kissTxDelay},
    {"kissPersist", &channel.kissPersist},
    {"kissSlotTime", &channel.kissSlotTime},
    {"tableSize", &channel.tableSize},
};

void RegisterChannelVars() { RegisterVars(kChannelVars); }
