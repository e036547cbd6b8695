// Messages for this station (kept, acknowledged, duplicates counted),
// bulletins (a sorted table keyed by sender and bulletin id) and the traffic
// between other stations (a ring).
#include "decode/messages.h"

#include <algorithm>

#include "core/display.h"
#include "core/keys.h"
#include "core/channel_settings.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/columns.h"
#include "decode/current_forms.h"
#include "decode/packet.h"
#include "decode/reports.h"
#include "link/transmit_set.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "transmit/channel_modes.h"
#include "transmit/messages.h"
#include "link/feed_port.h"

ReceivedMessages received;

namespace {

std::string OwnCall9() { return tables.positTable.empty() ? std::string() : posit::Call(tables.positTable[0]); }

// The sender's call as a key: blanks at the end removed, at most 9 characters.
std::string KeyCall(std::string_view call) { return Left(RTrim(call), 9); }

std::string Tail(std::string_view text, int count) { return Right(text, count); }

bool NumberChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Where the message number starts: after the last "{", when 1 to 5 letters
// or digits end the text there (today's senders number with up to five);
// 0 when the text carries none.
// A single character after the "{" is a number whatever it is, as it
// always was.
int NumberStart(const std::string& text) {
  int n = Len(text);
  for (int len = 1; len <= 5 && len < n; ++len) {
    if (len > 1 && !NumberChar(text[static_cast<size_t>(n - len)])) return 0;
    if (text[static_cast<size_t>(n - len - 1)] == '{') return n - len + 1;
  }
  return 0;
}

// A message text without its "{" + number (the number is not part of it).
std::string WithoutNumber(const std::string& text) {
  int start = NumberStart(text);
  if (start > 0) return text.substr(0, static_cast<size_t>(start - 2));
  return text;
}

// The number an acknowledgement or rejection names: the letters and digits
// after "ack" or "rej", whatever their count.
std::string AckNumber(std::string_view text) {
  std::string number;
  for (char c : text) {
    if (!NumberChar(c)) break;
    number += c;
  }
  return number;
}


}  // namespace

std::string MessageWithoutNumber(const std::string& text) { return WithoutNumber(text); }

void ResetReceivedMessages() { received = ReceivedMessages{}; }

void HandleMessage(const std::string& line, int colonPos, const std::string& sourceCall) {
  decode.lineTag = "Msg:";
  std::string info = Mid(line, colonPos + 1);
  // The addressee: a blank from column 3 on ends it.
  std::string head = Left(info, 9);
  int blank = InStr(head, " ", 3);
  if (blank > 0) head = Left(head, blank - 1);
  std::string addressee = Upper(RTrim(head));
  // Between other stations.
  std::string own = Upper(RTrim(OwnCall9()));
  if (own.empty() || addressee != own) {
    if (StartsWith(info, "BLN"))
      StoreBulletin(line, colonPos, sourceCall, addressee);
    else
      StoreTraffic(line, colonPos, sourceCall, addressee);
    ViewMark(5);
    return;
  }
  // For this station.
  std::string t = Upper(Mid(info, 11, 3));
  if (t == "?AP") AnswerQuery(line, false);
  if (Len(line) >= colonPos + 17 || t != "?AP") {
    if (t == "ACK") {
      AckMsg(sourceCall, AckNumber(Mid(info, 14)));
    } else if (t == "REJ") {
      if (!cfg.beepsOff)
        for (double f : {800.0, 1900.0, 500.0}) Tone(f, 2);
    } else {
      std::string sender = PadTo(Left(sourceCall, 9), 9);
      // A reply-ack in the message acknowledges our own line.
      if (!currentForms.last.replyAck.empty()) AckMsg(sourceCall, currentForms.last.replyAck);
      std::string ack = StoreMessage(line, sender + Left(Mid(info, 10), 67));
      // A message heard on the feed beside the TNC is not answered on the
      // radio (its copy heard on the radio is).
      if (cfg.masterSlave != -1 && !HeardOnFeedBeside()) SendInfo(TodaysForm(':', sender + ack));
    }
  }
}

std::string StoreMessage(const std::string& line, const std::string& text) {
  ReceivedMessages& m = received;
  m.inCount = std::clamp(m.inCount, 0, kMaxInMsgs);
  // The last equal entry is the duplicate.
  int dupe = 0;
  for (int i = 1; i <= m.inCount; ++i)
    if (m.inMsgs[i] == text) dupe = i;
  // The acknowledgement carries the message's number, when it had one.
  int start = NumberStart(line);
  std::string number = start > 0 ? Mid(line, start) : "";
  std::string ack = ":ack" + number;
  if (dupe > 0) {
    // Acknowledged again: the first acknowledgement did not arrive.
    int count = ++m.dupeCounts[dupe];
    decode.lineTag = "DUPE[" + std::to_string(count) + "] " + Left(line, 70);
    if (count > 3 && modes.mscatterMode) {
      if (!cfg.beepsOff) Tone(500, 2);
      int row = display.bottomRow - 1;
      Locate(row, 1);
      Print(" Your ACKS to " + Left(text, 9) + "may not be routed correctly.  Check your digipeater path");
      FrameRow(row, 12);
      if (!cfg.beepsOff) Tone(500, 2);
    }
    return ack;
  }
  // The list shares its room with the pending outgoing lines.
  int room = kMaxInMsgs - std::max(0, PendingMessageCount());
  if (m.inCount + 1 > room) {
    ack = ":rej" + number;
  } else {
    ++m.inCount;
    m.inMsgs[m.inCount] = text;
    m.dupeCounts[m.inCount] = 0;
    if (keys.screenMode == screens::kMsgs) ShowMsgs();
    if (!cfg.dxMode) AppendAll(Record(latest::kLength, Left(text, 9) + " " + WithoutNumber(Mid(text, 10))));
    // After the append, so that the read-out is this message, not the one before.
    AnnounceNewestBeacon();
  }
  if (!cfg.beepsOff) Tone(1000, 2);
  return ack;
}

void StoreBulletin(const std::string& line, int colonPos, std::string_view call, std::string_view addressee) {
  std::vector<Record>& table = tables.bulletinTable;
  if (table.size() < static_cast<size_t>(kBulletinRecords)) return;
  // Key: sender + ">" + "B" for a long call + the end of the addressee.
  std::string sender = KeyCall(call);
  int n = Len(sender);
  std::string key = PadTo(sender + ">" + (n > 6 ? "B" : " ") + Tail(addressee, 10 - n), bulletin::kKey.len);
  std::string text = Mid(line, colonPos + 10);
  int brace = InStr(text, "{");
  if (brace > 0) text = Left(text, brace - 1);
  Record fresh(bulletin::kLength, key + text);
  table[kBulletinRecords - 1] = fresh;  // scratch
  // The table stands in text order: find the place, a duplicate or the same key.
  int count = std::clamp(tables.bulletinCount, 0, kBulletinMax);
  int at = 1;
  bool sameKey = false;
  for (int i = 1; i <= count; ++i) {
    if (table[i] == fresh) return;  // heard before
    if (fresh.Text() > table[i].Text()) at = i + 1;
    if (table[i].Mid(bulletin::kKey) == key) {
      at = i;
      sameKey = true;
      break;
    }
  }
  keys.newBulletinFlag = true;
  if (!sameKey) {
    count = std::min(count + 1, kBulletinMax);
    for (int j = count; j > at; --j) table[j] = table[j - 1];  // the last is lost when full
  }
  tables.bulletinCount = count;
  if (at <= kBulletinMax) table[at] = fresh;
}

void StoreTraffic(const std::string& line, int colonPos, std::string_view call, std::string_view addressee) {
  std::vector<Record>& table = tables.trafficTable;
  if (table.size() <= static_cast<size_t>(kTrafficLast)) return;
  // Acknowledgements between others are not worth keeping.
  std::string body = Mid(line, colonPos + 10);
  if (Upper(Left(body, 4)) == ":ACK") return;
  // Traffic heard again over another digipeater is kept once.
  std::string want = Left(body, traffic::kCompared.len);
  for (int i = 1; i <= kTrafficLast; ++i)
    if (Mid(table[i].Trimmed(), traffic::kCompared.col, traffic::kCompared.len) == want) return;
  std::string sender = KeyCall(call);
  std::string head = PadTo(sender + ">" + Tail(addressee, 10 - Len(sender)), traffic::kHead.len);
  int slot = tables.trafficSlot + 1;
  if (slot < 1 || slot > kTrafficLast) slot = 1;
  tables.trafficSlot = slot;
  table[slot].Assign(head + Left(body, 71));
  if (keys.screenMode == screens::kMail) {
    Locate(24, 1);
    Print(table[slot].Text());
  }
}

constexpr VarEntry kReceivedMessageVars[] = {
    {"inCount", &received.inCount},
    {"dupeCounts",
     [] {
       std::string out;
       int count = std::clamp(received.inCount, 0, kMaxInMsgs);
       for (int i = 1; i <= count; ++i)
         out += (i > 1 ? "," : "") + std::to_string(received.dupeCounts[i]);
       return out;
     }},
};

void RegisterReceivedMessageVars() {
  RegisterVars(kReceivedMessageVars);
  RegisterDump("inmsgs", [](std::vector<std::string>& lines) {
    int count = std::clamp(received.inCount, 0, kMaxInMsgs);
    for (int i = 1; i <= count; ++i)
      lines.push_back(std::to_string(i) + "|" + received.inMsgs[i]);
  });
}
