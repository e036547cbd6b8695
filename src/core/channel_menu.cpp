#include "core/channel_menu.h"

#include "core/channel_settings.h"
#include "core/keys.h"
#include "core/options.h"
#include "core/settings.h"
#include "link/channel_ports.h"
#include "link/feed_port.h"
#include "link/ports.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"

namespace {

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

// A port answer: 1 to 4, 0 for "None" (first letter N), -1 for anything
// else. Only these reach the port name, so an answer never names a device
// or a path of its own.
int PortAnswer(const std::string& answer) {
  std::string a = Upper(Trim(answer));
  if (!a.empty() && a[0] == 'N') return 0;
  if (a.size() == 1 && a[0] >= '1' && a[0] <= '4') return a[0] - '0';
  return -1;
}

// The TNC port answer: 1 to 4, 0 for "None", or kPortText with the text
// in portText when the answer names a port TRAQ opens (a device path,
// tcp:, kiss:, kiss-tcp:, feed:). Such a text is checked by opening it;
// one that cannot be opened is told, and the question asked again.
int AskTncPort(std::string_view question, std::string_view emptyAnswer, std::string& portText) {
  for (;;) {
    ClearInputArea();
    std::string answer = InputLine(question);
    if (Trim(answer).empty()) {
      if (emptyAnswer.empty()) return -1;  // keep what there is
      answer = emptyAnswer;
    }
    int port = PortAnswer(answer);
    if (port >= 0) return port;
    if (!PortTextAnswer(answer)) continue;
    std::string why;
    if (CheckPortText(answer, why)) {
      ShowPrompt("", 0);
      portText = Trim(answer);
      return kPortText;
    }
    ShowPrompt(" Cannot open " + Trim(answer) + ": " + why + ".  Try again, or 1-4 or None ", 12);
    if (!cfg.beepsOff) Beep();
  }
}

std::string AskPasscode() {
  std::string code = Trim(ReadHidden("Enter network passcode (ENTER for receive only)? "));
  ClearInputArea();
  Print(code.empty() ? "Passcode cleared: receive-only login." : "Passcode set.");
  return Left(code, 16);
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

