// The network feed in the TNC's place: a TCP stream of monitor lines. TRAQ
// logs in with one line when the connection is made (and again after each
// reconnect); the server's "#" lines are comments, the first shown on the
// bottom row. The station's own transmissions go to the feed only when a
// passcode is set; the passcode is never shown or logged.
#include <string>

#include "core/channel_settings.h"
#include "core/loop_state.h"
#include "decode/position.h"
#include "link/feed.h"
#include "link/feed_port.h"
#include "link/ports.h"
#include "link/tnc.h"
#include "link/tnc_driver.h"
#include "decode/packet.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "stations/tables.h"

namespace {

struct FeedState {
  bool commentShown = false;
  long comments = 0;
} feed;

std::string OwnCall() {
  if (tables.positTable.empty()) return RTrim(tables.ownCall);
  return RTrim(tables.positTable[0].Mid(1, 9));
}

void SetUp() {
  TncPortWrite(StationLoginLine());
  feed.commentShown = false;
}

// A server comment ("# ..."): counted, and the first one shown on the
// bottom row; it never reaches the decoder.
bool SkipComment(const std::string& line) {
  if (line.empty() || line[0] != '#') return false;
  ++feed.comments;
  if (!feed.commentShown) {
    feed.commentShown = true;
    ShowLine(2, Left(line, 78));
  }
  return true;
}

std::string ReadLine() {
  for (int guard = 0; guard < 1000; ++guard) {
    std::string line = ReadTncLine();
    if (!SkipComment(line)) return line;
    if (tncLink.tncBuffer.find('\r') == std::string::npos && BytesWaiting(kPortTnc) <= 0) return "";
  }
  return "";
}

bool TakeLine(std::string& line) {
  for (int guard = 0; guard < 1000; ++guard) {
    if (!TakeTncLine(line)) return false;
    if (!SkipComment(line)) return true;
  }
  return false;
}

void SendInfo(std::string_view, std::string_view text) {
  if (channel.passcode.empty()) return;  // a receive-only login sends nothing
  std::string dest = Trim(tnc.unprotoCmd);
  if (Upper(Left(dest, 3)) == "UN ") dest = Trim(dest.substr(3));
  if (dest.empty()) dest = "TRAQ";
  TncPortWrite(OwnCall() + ">" + dest + ",TCPIP*:" + std::string(text) + "\r\n");
}

void Nothing() {}
bool PromptCame() { return true; }
void IgnoreCommand(std::string_view) {}
void IgnorePath(std::string_view) {}
std::string HeldPath() { return ""; }

}  // namespace

const TncDriver kFeedTnc{
    "feed",     SetUp,         ReadLine, TncLineWaiting, TakeLine, DrainTnc, SendInfo,   nullptr,  Nothing,
    PromptCame, IgnoreCommand, Nothing,  Nothing,  IgnorePath, HeldPath, Nothing,
};
