// Outgoing messages and bulletins: entry, the retry schedule that grows
// until the addressee acknowledges, one outstanding line per addressee,
// erasing, and the messages screen that shows them above the lines received.
#include "transmit/messages.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/display.h"
#include "core/keys.h"
#include "core/channel_settings.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/messages.h"
#include "link/paths.h"
#include "link/tnc.h"
#include "link/transmit_set.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/record.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/outgoing_line.h"
#include "stations/tables.h"
#include "transmit/channel_modes.h"

// Outgoing lines are numbered from 1. Line text, next due time and retry interval share the same
// index, so whatever moves one of them must move all three.
MessageState msgs;

namespace {

// The trailing blank is part of the mark: Acked compares the whole mark field, so a mark without
// it would not be recognised.
constexpr const char* kAckMark = "*ACK* ";
constexpr const char* kRejMark = "*REJ* ";
constexpr float kFirstInterval = 8;

bool enteringLine = false;  // the outgoing area is outlined in yellow meanwhile

int TextLen(std::string_view text) { return static_cast<int>(text.size()); }

// Loops run to this clamped count, which keeps them inside the arrays whatever the raw field
// holds.
int OutCount() { return std::clamp(msgs.outCount, 0, kMaxOutMsgs); }
int InCount() { return std::clamp(received.inCount, 0, kMaxInMsgs); }

std::string Addressee(const std::string& line) { return outmsg::Get(line, outmsg::kAddressee); }
bool IsBulletin(const std::string& line) { return outmsg::Get(line, outmsg::kBulletinTag) == "BLN"; }
bool Acked(const std::string& line) { return Upper(outmsg::Get(line, outmsg::kMark)) == kAckMark; }

// Record 0 of the position table is the own station; tables.ownCall serves only while that table
// is empty.
std::string OwnCall() {
  if (tables.positTable.empty()) return RTrim(tables.ownCall);
  return RTrim(posit::Call(tables.positTable[0]));
}

// With the "CGA" display the message lines count as visible in every screen mode, so changes are
// drawn at once there.
bool MessagesShown() { return keys.screenMode == screens::kMsgs || display.displayKind == "CGA"; }

void BlankRow(int row) {
  if (row < 1 || row > display.bottomRow || !MessagesShown()) return;
  Locate(row, 1);
  Print(Spaces(80));
}

// The first outgoing row: the outgoing lines stand right above the incoming.
int FirstOutRow() { return display.bottomRow - 1 - InCount() - OutCount(); }

void RedrawIfShown() {
  if (MessagesShown()) ShowMsgs();
}

void Outline(int colour) {
  int n = OutCount();
  if (n == 0) return;
  double rh = display.rowHeight;
  // With more lines than rows the block would begin above the screen, so the box starts at row 1
  // at the earliest.
  int first = std::max(1, FirstOutRow());
  Box(0, (first - 1) * rh, kScreenWidth - 1, (first - 1 + n) * rh, colour);
}

void EntryCue() {
  Outline(14);
  if (!cfg.beepsOff) Tone(1000, 3);
}

void DrawMsgs(bool fresh) {
  bool cga = display.displayKind == "CGA";
  // The heading is painted only on request or when coming from another screen; otherwise the lines
  // are drawn over the old ones. That is why deletions must blank the row they free.
  if (!cga && (fresh || keys.screenMode != screens::kMsgs)) {
    ClearScreen();
    keys.screenMode = screens::kMsgs;
    double rh = display.rowHeight;
    FilledBox(0, 0, kScreenWidth - 1, 2.3 * rh, 13);
    FilledBox(5, 5, kScreenWidth - 6, 2.3 * rh - 5, 5);
    int fg = screen.fg, bg = screen.bg;
    Colour(15, 5);
    Locate(2, 4);
    Print(" ALL MESSAGES TO/FROM YOU ");
    Colour(fg, bg);
    Locate(4, 1);
    Print(" You may have a max of 10 outgoing  or 23 incoming lines until the screen fills.");
    Locate(5, 1);
    Print(" Then msgs will be REJected.   Use E to erase your lines or  K to kill old msgs.");
    Locate(6, 1);
    Print(" For minimum QRM,  please choose the minimum  UNPROTO  path for real time chats.");
  }
  // With bottomRow 25, two outgoing and three incoming lines, the outgoing ones stand in rows 19
  // and 20 and the incoming ones in 21 to 23.
  int row = FirstOutRow();
  for (int i = 1; i <= OutCount(); ++i, ++row) {
    if (row < 1) continue;
    const std::string& line = msgs.outMsgs[i];
    Locate(row, 1);
    // The last two characters are the "{" and the one-digit message number, which are not shown. A
    // slot still being entered is empty, hence the floor of 0.
    Print(PadTo(Left(line, std::max(0, TextLen(line) - 2)), 80));
  }
  // In the view mode of this display only the outgoing lines are drawn, so the incoming ones do
  // not cover the view.
  if (cga && keys.screenMode == screens::kView) {
    Outline(13);
    return;
  }
  row = display.bottomRow - 1 - InCount();
  for (int i = 1; i <= InCount(); ++i, ++row) {
    if (row < 1) continue;
    std::string text = received.inMsgs[i];
    text = MessageWithoutNumber(text);
    Locate(row, 1);
    Print(PadTo("Fm " + text, 77));
  }
  Outline(enteringLine ? 14 : 13);
}

// Erases one line: an answered one first; the erase command, when none is
// answered, the first message that is no bulletin, or else line 1. The entry
// form removes answered lines only.
bool EraseLines(bool fromEntry) {
  if (!(fromEntry || MessagesShown())) return false;
  bool removed = false;
  for (int i = 1; i <= OutCount() && !removed; ++i) {
    // One line goes per call. The loop must stop after a deletion, because the later lines have
    // moved down by one index.
    std::string mark = Upper(outmsg::Get(msgs.outMsgs[i], outmsg::kMark));
    if (mark == kAckMark || mark == kRejMark) {
      DeleteOutMsg(i);
      removed = true;
    }
  }
  if (!fromEntry && !removed) {
    for (int i = 1; i <= OutCount() && !removed; ++i) {
      if (!IsBulletin(msgs.outMsgs[i])) {
        DeleteOutMsg(i);
        removed = true;
      }
    }
    if (!removed && OutCount() > 0) {
      // All are bulletins: the oldest goes and the next one starts afresh.
      DeleteOutMsg(1);
      removed = true;
      if (OutCount() > 0) {
        msgs.msgNextTime[1] = Seconds();
        msgs.msgInterval[1] = kFirstInterval;
      }
      SendMsgs("");
    }
  }
  // The UNPROTO destination names the addressee in this mode, so it is set up again after the
  // lines may have changed.
  if (modes.mscatterMode) InitTnc();
  return removed;
}

// Proposes the hooked station first, then the addressee of the line before, then the sender of the
// newest line received. The hook is used up by this, so the next entry does not propose it again.
// Index 0, the own station, does not count as hooked.
std::string DefaultAddressee(int slot) {
  if (tables.hookedIndex > 0 && tables.hookedIndex < static_cast<int>(tables.positTable.size())) {
    std::string call = posit::Call(tables.positTable[static_cast<size_t>(tables.hookedIndex)]);
    tables.hookedIndex = -1;
    return PadTo(call, 9);
  }
  std::string to;
  if (slot > 1) to = Addressee(msgs.outMsgs[static_cast<size_t>(slot - 1)]);
  if (RTrim(to).empty() && InCount() > 0) to = Left(received.inMsgs[InCount()], 9);
  to = PadTo(to, 9);
  if (Left(to, 3) == "BLN") {
    // Bulletins go out as BLN0 to BLN9 in turn.
    char c = to[3];
    // BLN3 is followed by BLN4 and BLN9 by BLN0; anything but a digit in that place also starts at
    // 0.
    to[3] = (c >= '0' && c < '9') ? static_cast<char>(c + 1) : '0';
  }
  return to;
}

// The slot must be the last one, since the count falls back to the line before it.
void AbandonSlot(int slot) {
  msgs.outMsgs[static_cast<size_t>(slot)].clear();
  msgs.outCount = slot - 1;
}

}  // namespace

void ResetMessageState() {
  msgs = MessageState{};
  enteringLine = false;
}

std::vector<std::string> OutgoingLines() {
  std::vector<std::string> lines;
  for (int i = 1; i <= OutCount(); ++i) lines.push_back(msgs.outMsgs[static_cast<size_t>(i)]);
  return lines;
}

// Replaces the whole message state, so the sequence number starts over too. Lines beyond
// kMaxOutMsgs are dropped, and acknowledged ones are kept but do not make messages pending.
void RestoreOutgoingLines(const std::vector<std::string>& lines) {
  ResetMessageState();
  MessageState& m = msgs;
  double now = Seconds();
  for (const std::string& line : lines) {
    if (m.outCount >= kMaxOutMsgs) break;
    size_t i = static_cast<size_t>(++m.outCount);
    m.outMsgs[i] = line;
    m.msgNextTime[i] = now - 1;  // due at the next transmit set
    m.msgInterval[i] = 8;
    if (!Acked(line)) m.msgPending = true;
  }
  m.nextMsgTime = now;
}

void MessageStep() { SendMsgs(""); }

int PendingMessageCount() { return OutCount(); }
std::string PendingMessageLine() { return OutCount() > 0 ? msgs.outMsgs[1] : std::string(); }

void EnterMsg() {
  MessageState& m = msgs;
  m.outCount = OutCount();
  // Room: acknowledged lines give way; the screen holds 22 lines in all.
  bool full = false;
  // From nine lines on, an answered line must give way first; if there is none, the entry is
  // refused.
  if (m.outCount >= 9 && !EraseLines(true)) full = true;
  if (full || m.outCount + InCount() > 21 || m.outCount >= kMaxOutMsgs) {
    if (!cfg.beepsOff) Beep();
    ShowPrompt(" *** Outgoing MSG buffer full!   ", 12);
    return;
  }
  // The slot is taken before the questions, so that the screen shows where
  // the line will stand.
  int slot = ++m.outCount;
  m.outMsgs[static_cast<size_t>(slot)].clear();
  enteringLine = true;
  ShowMsgs();
  // Addressee and path.
  std::string to = DefaultAddressee(slot);
  std::string prefix = "To ";
  EntryCue();
  std::string answer = AskLine("To:" + to);
  if (!answer.empty() && answer[0] == ' ') answer.erase(0, 1);
  int slash = InStr(answer, "/");
  std::string call = answer;
  if (slash > 0) {
    // The answer "N0CALL/w2" gives the prefix "W2 " and the call "N0CALL". The prefix stays three
    // characters wide, like "To ", so that the columns after it do not shift.
    prefix = PadTo(Upper(Mid(answer, slash + 1, 2)), 2) + " ";
    call = Left(answer, slash - 1);
  }
  // A path alone keeps the default addressee.
  if (!call.empty()) to = PadTo(Left(Upper(call), outmsg::kAddressee.len), outmsg::kAddressee.len);
  EntryCue();
  std::string text = AskLine("Entr MsgText:           ");
  enteringLine = false;
  // A note for the log only.
  if (to == "LOG      ") {
    if (!text.empty()) AppendAll(Record(latest::kLength, ">" + to + ":" + Left(text, outmsg::kText.len)));
    AbandonSlot(slot);
    ShowMsgs();
    return;
  }
  // Nothing to send, nobody to send to, or a slave (bulletins only).
  if (text.empty() || RTrim(to).empty() || (cfg.masterSlave == -1 && Left(to, 3) != "BLN")) {
    AbandonSlot(slot);
    ShowMsgs();
    return;
  }
  // The new line is due at once.
  if (TextLen(text) < 6) text += "    ";
  // The number runs from 1 to 9 and then starts at 1 again. It must stay one digit, because
  // DrawMsgs cuts exactly two characters off the end.
  m.msgSeq = (m.msgSeq >= 1 && m.msgSeq < 9) ? m.msgSeq + 1 : 1;
  // A finished line looks like "To N0CALL   :Hello there{4". The text is cut before the number is
  // added, so a long text cannot push the number out.
  std::string line = prefix + to + ":" + Left(text, outmsg::kText.len) + "{" + std::to_string(m.msgSeq);
  m.outMsgs[static_cast<size_t>(slot)] = line;
  // One second in the past, because SendMsgs sends only what is due strictly before now.
  m.msgNextTime[static_cast<size_t>(slot)] = Seconds() - 1;
  m.msgInterval[static_cast<size_t>(slot)] = kFirstInterval;
  SendMsgs("");
  if (!cfg.dxMode) AppendAll(Record(latest::kLength, ">" + outmsg::Info(line)));
  if (modes.mscatterMode) {
    // One line at a time: the UNPROTO destination names its addressee.
    for (int i = 2; i <= m.outCount; ++i) m.outMsgs[static_cast<size_t>(i)].clear();
    m.outCount = std::min(m.outCount, 1);
    InitTnc();
  }
  ShowMsgs();
}

// "M" holds back bulletins and "U" holds back ordinary messages; any other text sends both kinds.
// The command key "X" sends even with automatic transmission off and regardless of due times.
void SendMsgs(std::string_view which) {
  bool forced = keys.commandKey == "X";
  if (!(cfg.autoXmt || forced)) return;
  MessageState& m = msgs;
  double now = Seconds();
  // The next pass is at most 750 s away; the loop brings it forward to the earliest retry it
  // finds.
  m.nextMsgTime = now + 750;
  m.msgPending = false;
  std::vector<std::string> seen;
  for (int i = 1; i <= OutCount(); ++i) {
    const std::string line = m.outMsgs[static_cast<size_t>(i)];
    if (Acked(line)) continue;
    std::string to = Addressee(line);
    // One outstanding line per addressee: later ones wait for the ack.
    if (std::find(seen.begin(), seen.end(), to) != seen.end()) continue;
    m.msgPending = true;
    double& due = m.msgNextTime[static_cast<size_t>(i)];
    if (due - now > 0 && due < m.nextMsgTime) m.nextMsgTime = due;
    bool bulletin = IsBulletin(line);
    bool send = (due < now || forced) && !(bulletin && which == "M") && !(!bulletin && which == "U");
    if (send) {
      std::string prefix = outmsg::Get(line, outmsg::kPrefix);
      // "To " means no named path was given. An unusable path name also falls back to the default
      // UNPROTO path.
      if (prefix == "To " || !SelectNamedPath(outmsg::Get(line, outmsg::kPathName))) {
        xmt.wantedVia = cfg.unprotoVia;
        PathSwitch();
      }
      SendInfo(TodaysForm(':', outmsg::Info(line)));
      AnnounceSend();
      // A forced send leaves the schedule alone. Otherwise the wait grows from 8 to 14, 23 and
      // 36.5 s, until maxPeriod caps it.
      if (!forced) {
        float& interval = m.msgInterval[static_cast<size_t>(i)];
        interval = std::min(interval * 1.5f + 2, cfg.maxPeriod);
        due = now + interval;
        m.nextMsgTime = std::min(m.nextMsgTime, due);
      }
      // A bulletin sent is also stored under the own call.
      if (bulletin) StoreBulletin(":" + outmsg::Info(line), 1, OwnCall(), Upper(RTrim(to)));
    }
    // Noted even when nothing was sent, so a line still waiting for its retry time holds back
    // later ones to the same addressee.
    seen.push_back(to);
  }
}

void AckMsg(std::string_view sender, std::string_view digit) {
  if (digit.empty()) return;
  MessageState& m = msgs;
  std::string from = Upper(PadTo(Left(sender, outmsg::kAddressee.len), outmsg::kAddressee.len));
  for (int i = 1; i <= OutCount(); ++i) {
    std::string& line = m.outMsgs[static_cast<size_t>(i)];
    // The whole number after the line's last "{" must match: an
    // acknowledgement "ack13" is not one for line 3.
    size_t brace = line.rfind('{');
    bool same = brace != std::string::npos && std::string_view(line).substr(brace + 1) == digit;
    // The length is tested first, so that the mark columns exist before they are overwritten. Both
    // marks end in "* ", so a line already answered is passed over.
    if (TextLen(line) < outmsg::kMark.End() || Addressee(line) != from || !same ||
        outmsg::Get(line, outmsg::kMarkTail) == "* ")
      continue;
    line.replace(outmsg::kMark.col - 1, outmsg::kMark.len, kAckMark);
    RedrawIfShown();
    if (!cfg.beepsOff) Tone(500, 2);
    // The next line to the same station goes out at once.
    bool more = false;
    // All later lines to this station become due with a fresh interval, but SendMsgs sends only
    // the first unacknowledged one; the others wait for its acknowledgement in turn.
    for (int j = i + 1; j <= OutCount(); ++j) {
      if (Addressee(m.outMsgs[static_cast<size_t>(j)]) != from) continue;
      m.msgNextTime[static_cast<size_t>(j)] = Seconds() - 1;
      m.msgInterval[static_cast<size_t>(j)] = kFirstInterval;
      more = true;
    }
    if (more) SendMsgs("");
    return;
  }
}

void EraseOutMsg() {
  EraseLines(false);
  ShowMsgs();
}

void DeleteOutMsg(int i) {
  MessageState& m = msgs;
  int n = OutCount();
  if (i < 1 || i > n) return;
  // Taken before the count changes: the block is anchored at the bottom, so removing any line
  // frees its top row. If it began at row 19 it now begins at 20, and 19 must be blanked.
  int freed = FirstOutRow();
  for (int j = i; j < n; ++j) {
    m.outMsgs[static_cast<size_t>(j)] = m.outMsgs[static_cast<size_t>(j + 1)];
    m.msgNextTime[static_cast<size_t>(j)] = m.msgNextTime[static_cast<size_t>(j + 1)];
    m.msgInterval[static_cast<size_t>(j)] = m.msgInterval[static_cast<size_t>(j + 1)];
  }
  m.outMsgs[static_cast<size_t>(n)].clear();
  m.msgNextTime[static_cast<size_t>(n)] = 0;
  m.msgInterval[static_cast<size_t>(n)] = 0;
  m.outCount = n - 1;
  BlankRow(freed);
}

// Removes the oldest incoming line, but only if the messages are already visible; otherwise the
// call just opens the screen. The outgoing block moves down with the incoming one, so its old top
// row is the one to blank.
void KillInMsg() {
  if (MessagesShown()) {
    ReceivedMessages& r = received;
    int n = InCount();
    int freed = FirstOutRow();
    if (n > 0) {
      for (int j = 1; j < n; ++j) {
        r.inMsgs[static_cast<size_t>(j)] = r.inMsgs[static_cast<size_t>(j + 1)];
        r.dupeCounts[static_cast<size_t>(j)] = r.dupeCounts[static_cast<size_t>(j + 1)];
      }
      r.inMsgs[static_cast<size_t>(n)].clear();
      r.dupeCounts[static_cast<size_t>(n)] = 0;
      BlankRow(freed);
    }
    r.inCount = std::max(0, n - 1);
  }
  ShowMsgs();
}

void ReadMsgs() { DrawMsgs(true); }

void ShowMsgs() { DrawMsgs(false); }

void DelayMsgRetries(double after, double spacing) {
  for (int i = 1; i <= OutCount(); ++i) {
    if (Acked(msgs.outMsgs[static_cast<size_t>(i)])) continue;
    double& due = msgs.msgNextTime[static_cast<size_t>(i)];
    if (due > after) due = after + spacing * i;
  }
}

void RestartMsgTimes() {
  // The due time becomes the bare interval, as if the clock had just started from zero: an
  // interval of 14 makes the line due at 14.
  for (int i = 1; i <= kMaxOutMsgs; ++i) msgs.msgNextTime[static_cast<size_t>(i)] = msgs.msgInterval[static_cast<size_t>(i)];
}

constexpr VarEntry kMessageVars[] = {
    {"outCount", &msgs.outCount},
    {"msgSeq", &msgs.msgSeq},
    {"nextMsgTime", &msgs.nextMsgTime},
    {"msgPending", &msgs.msgPending},
};

void RegisterMessageVars() {
  RegisterVars(kMessageVars);
  RegisterDump("outmsgs", [](std::vector<std::string>& lines) {
    for (int i = 1; i <= OutCount(); ++i) {
      char due[32];
      // Due times are written with two decimals, so the dump has a fixed form.
      std::snprintf(due, sizeof due, "%.2f", msgs.msgNextTime[static_cast<size_t>(i)]);
      lines.push_back(std::to_string(i) + "|" + msgs.outMsgs[static_cast<size_t>(i)] + "|" + due + "|" +
                      NumField(msgs.msgInterval[static_cast<size_t>(i)]));
    }
  });
}
