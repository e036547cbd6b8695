// Today's channel settings, their file beside the configuration and the
// SETUP "Channel" menu.
#include "core/channel_settings.h"

#include <filesystem>
#include <fstream>

#include "core/settings.h"
#include "core/vars.h"
#include "platform/files.h"
#include "platform/serial.h"
#include "platform/text.h"

// Holds the shared record of channel settings, loads and saves it as name=value lines, and decides
// whether outgoing text takes today's forms. Reading and writing both get their path from
// ChannelFileName, so they meet in the same file for a given configuration name. Reading lays
// values over what the record already holds, so a reset has to come first where defaults are
// wanted. TodaysForm works the switch out anew on each call, so a changed port or setting acts on
// the next text.
ChannelSettings channel;

namespace {

bool Prefixed(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && Upper(text.substr(0, prefix.size())) == Upper(prefix);
}

// The negated test also catches NaN, which fails every comparison, and returns low before the
// cast, where NaN would be undefined. Fractions in range are cut toward zero: 30.9 gives 30.
int Clamp(double v, int low, int high) {
  if (!(v >= low)) return low;
  if (v > high) return high;
  return static_cast<int>(v);
}

}  // namespace

void ResetChannelSettings() { channel = ChannelSettings{}; }

bool TodaysEquipment(std::string_view portName) {
  std::string name(portName);
  // A COM name stands for the device the command line mapped it to.
  std::string upper = Upper(name);
  // The length test must come first, as it guards upper[3]. "com2:" passes and is replaced by the
  // device of port 2 before the prefixes are compared.
  if (upper.size() >= 4 && upper.compare(0, 3, "COM") == 0 && upper[3] >= '1' && upper[3] <= '4')
    name = ComDevice(upper[3] - '0');
  return Prefixed(name, "kiss:") || Prefixed(name, "kiss-tcp:") || Prefixed(name, "feed:");
}

bool TodaysFormsOn() {
  // An explicit 0 or 1 wins whatever the port is, even with the TNC switched off; only -1 goes on
  // to look at the port.
  if (channel.todaysForms >= 0) return channel.todaysForms != 0;
  return cfg.tncOn && TodaysEquipment(cfg.tncPortName);
}

std::string TodaysForm(char lead, std::string_view text) {
  if (!TodaysFormsOn()) return std::string(text);
  return std::string(1, lead) + std::string(text);
}

// Keeps the folder and extension and swaps the base name: "\CFIG73.GP " gives "\CHAN73.GP". A name
// without a dot takes QZV.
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
    // Only the first "=" splits the line, so a value may itself contain one. When a name is
    // repeated, the last line wins.
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq)), value = line.substr(eq + 1);
    double v = Val(value);
    // Numbers out of range are pulled to the nearest limit, not dropped: tableSize=20 becomes 79.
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
    // The inner block closes the stream before the file is renamed.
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
    // Buffered output may fail only when flushed, so the check has to follow it; on failure the
    // previous file stays untouched.
    out.flush();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  // The file holds the feed passcode: only the station's own user may read it.
  std::error_code ec;
  std::filesystem::permissions(temp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
  std::filesystem::rename(temp, target, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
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
