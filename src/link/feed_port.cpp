// The network feed beside the TNC: its port, its login, its lines and the
// copies of packets that both sources bring.
#include "link/feed_port.h"

#include <algorithm>

#include "core/channel_settings.h"
#include "core/display.h"
#include "core/loop_state.h"
#include "core/options.h"
#include "core/vars.h"
#include "decode/packet.h"
#include "decode/position.h"
#include "link/backlog.h"
#include "link/ports.h"
#include "platform/clock.h"
#include "platform/script.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "stations/tables.h"

FeedPortState feedPort;

namespace {

// A line that never ends is taken once it holds this much, so a server
// sending without line ends cannot grow the buffer without bound.
constexpr std::size_t kMaxFeedLine = 4096;

std::string OwnCall() {
  if (tables.positTable.empty()) return RTrim(tables.ownCall);
  return RTrim(tables.positTable[0].Mid(1, 9));
}

void SendLogin() {
  Send(kPortFeed, StationLoginLine());
  ++feedPort.logins;
  feedPort.commentShown = false;
}

// The feed's line ends (CR LF, or LF alone) become one CR each.
std::string FoldLineEnds(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    if (c == '\n') {
      if (!feedPort.afterCr) out += '\r';
      feedPort.afterCr = false;
      continue;
    }
    feedPort.afterCr = c == '\r';
    out += c;
  }
  return out;
}

// A server comment ("# ..."): counted, the first one of each connection
// shown on the bottom row; it never reaches the decoder.
bool SkipComment(const std::string& line) {
  if (line.empty() || line[0] != '#') return false;
  ++feedPort.comments;
  if (!feedPort.commentShown) {
    feedPort.commentShown = true;
    ShowLine(2, Left(line, 78));
  }
  return true;
}

// A message for this station: the radio's copy is always decoded, so that
// it is acknowledged over the air (a copy from the feed is not).
bool ForOwnStation(const std::string& line) {
  std::string own = Upper(OwnCall());
  if (own.empty()) return false;
  std::size_t gt = line.find('>'), colon = line.find(':');
  if (gt == std::string::npos || colon == std::string::npos || colon < gt) return false;
  std::string dest = Upper(line.substr(gt + 1, colon - gt - 1));
  dest = dest.substr(0, dest.find(','));
  if (dest.rfind(own, 0) == 0) return true;
  std::string info = line.substr(colon + 1);
  if (!info.empty() && info[0] == ':') info.erase(0, 1);
  return info.size() >= 10 && info[9] == ':' && Upper(RTrim(info.substr(0, 9))) == own;
}

}  // namespace

void ResetFeedPort() { feedPort = FeedPortState{}; }

std::string FeedPortTarget(std::string_view setting) {
  std::string s = Trim(setting);
  if (s.empty() || Upper(s) == "NONE") return "";
  if (Upper(Left(s, 5)) == "FEED:") s = s.substr(5);
  return "feed:" + s;
}

std::string StationLoginLine() {
  Position own = tables.positTable.empty() ? Position{} : TextToPosition(tables.positTable[0]);
  return FeedLoginLine(OwnCall(), channel.passcode, loop.versionText, channel.feedFilter, own.lat, own.lon);
}

void OpenFeedPort() {
  // --feed HOST:PORT stands for the setting during this run.
  feedPort.target = FeedPortTarget(options.feed.empty() ? channel.feedPort : options.feed);
  if (feedPort.target.empty()) return;
  feedPort.open = true;
  // The server may come later: the port then keeps trying, less often each
  // time, and the login goes out when it is made (FeedPortBack).
  if (OpenPortKeepTrying(kPortFeed, PortOpenText(feedPort.target, "9600"), kFeedBufferBytes)) SendLogin();
}

void ReopenFeedPort() {
  if (feedPort.open) ClosePort(kPortFeed);
  DuplicateFilter copies = std::move(feedPort.copies);
  long taken = feedPort.linesTaken, comments = feedPort.comments, logins = feedPort.logins;
  feedPort = FeedPortState{};
  feedPort.copies = std::move(copies);
  feedPort.linesTaken = taken;
  feedPort.comments = comments;
  feedPort.logins = logins;
  OpenFeedPort();
}

void FeedPortBack() {
  if (!feedPort.open) return;
  // The server forgets a dropped connection: the new one starts with the
  // login, and a line cut off by the drop is no line.
  feedPort.buffer.clear();
  feedPort.afterCr = false;
  SendLogin();
}

void PumpFeedPort() {
  if (!feedPort.open || !PortOpen(kPortFeed)) return;
  int waiting = BytesWaiting(kPortFeed);
  if (waiting <= 0) return;
  std::string text = FoldLineEnds(ReadPortBytes(kPortFeed, waiting));
  AppendBounded(feedPort.buffer, text);
}

bool FeedLineWaiting() {
  if (!feedPort.open) return false;
  PumpFeedPort();
  return feedPort.buffer.find('\r') != std::string::npos || feedPort.buffer.size() >= kMaxFeedLine;
}

bool TakeFeedLine(std::string& line) {
  if (!feedPort.open) return false;
  PumpFeedPort();
  for (;;) {
    std::size_t cr = feedPort.buffer.find('\r');
    if (cr == std::string::npos) {
      if (feedPort.buffer.size() < kMaxFeedLine) return false;
      cr = kMaxFeedLine;
      line = feedPort.buffer.substr(0, cr);
      feedPort.buffer.erase(0, cr);
    } else {
      line = feedPort.buffer.substr(0, cr);
      feedPort.buffer.erase(0, cr + 1);
    }
    if (line.empty()) continue;
    ++feedPort.linesTaken;
    AddPortLines(kPortFeed, 1);
    if (SkipComment(line)) continue;
    return true;
  }
}

bool ChannelCopy(const std::string& line, bool fromFeed) {
  if (!feedPort.open) return false;
  bool copy = feedPort.copies.Repeat(line, Seconds(), fromFeed ? 1 : 0);
  // A message for this station heard on the radio is decoded (and so
  // acknowledged over the air) even when the feed brought it first.
  if (copy && !fromFeed && ForOwnStation(line)) {
    --feedPort.copies.repeats;
    return false;
  }
  return copy;
}

bool HeardOnFeedBeside() { return feedPort.lineInHand; }

std::string ViewSourceLabel(bool fromFeed) {
  if (!feedPort.open) return "";
  return fromFeed ? "NET" : "RF ";
}

namespace {

constexpr VarEntry kFeedPortVars[] = {
    {"feedOpen", &feedPort.open},
    {"feedConnected", [] { return std::string(feedPort.open && PortOpen(kPortFeed) && !PortLost(kPortFeed) ? "-1" : "0"); }},
    {"linesTakenFeed", [] { return std::to_string(feedPort.linesTaken); }},
    {"feedComments", [] { return std::to_string(feedPort.comments); }},
    {"feedLogins", [] { return std::to_string(feedPort.logins); }},
    {"reconnectsFeed", [] { return std::to_string(PortReconnects(kPortFeed)); }},
    {"feedCopies", [] { return std::to_string(feedPort.copies.repeats); }},
};

}  // namespace

void RegisterFeedPortVars() {
  RegisterVars(kFeedPortVars);
  // The feed port of a script: "rxfeed TEXT" arrives on it as a line from
  // the server (a CR LF added), "txfeed" shows what TRAQ sent it (the
  // passcode of a login hidden).
  RegisterScriptCommand("rxfeed", [](std::string_view arg, std::string&) {
    std::string bytes;
    if (!ParseScriptBytes(arg, bytes)) return false;
    FeedPort(kPortFeed, bytes + "\r\n");
    return true;
  });
  RegisterScriptCommand("txfeed", [](std::string_view arg, std::string& out) {
    if (Trim(arg) != "") return false;
    out = "--- txfeed\n" + FormatSentBytes(HidePasscode(TakeSent(kPortFeed))) + "--- end\n";
    return true;
  });
}
