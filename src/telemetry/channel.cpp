/*
 * Builds the telemetry page and estimates how busy the channel is. The definitions are not stored:
 * CurrentTelemetryDefinitions rebuilds them on each call from the defaults, then the traffic
 * records, then the own outgoing lines, so the last one read wins. TelemetryRow checks one beacon
 * record and scales it with them; the page and the "tlmrows" dump both scan the beacon list
 * backwards through it. The load meter is separate: CountChannelLine adds up lines, and
 * ChannelLoad turns the count into a percentage and restarts it.
 */
#include "telemetry/channel.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/display.h"
#include "core/keys.h"
#include "core/screen_modes.h"
#include "core/vars.h"
#include "decode/messages.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/outgoing_line.h"
#include "stations/tables.h"
#include "transmit/messages.h"

ChannelLoadState channelLoad;

namespace {

constexpr const char* kDefaultParm = "Analog1,Analog2,Anlog3,Anlog4,Reltv4,Digtl1,Digtl2,Digtl3,Dig4,Dig5";
constexpr const char* kDefaultUnit = "units1,units2,units3,units4,unts5,on,on,on,on,on";
constexpr const char* kDefaultEqns = "0,1,0,0,1,0,0,1,0,0,1,0,0,1,0";
constexpr const char* kDefaultBits = "11111,DEFAULT TITLE";

// The page's column widths: analog channels 1-5, then digital 1-5.
constexpr int kWidths[kTelemetryChannels] = {9, 9, 7, 7, 7, 7, 7, 7, 5, 5};
constexpr int kFirstRow = 7;

// The telemetry packet inside an all-beacon record.
constexpr int kTimeCol = 13, kTimeLen = 4;  // hhmm of the time stamp
constexpr int kMarkCol = 18;                // "T#"
constexpr int kSerialCol = 20, kSerialLen = 3;
constexpr int kCommaCol = 23;
constexpr int kBitsBase = 39;  // bit n at kBitsBase + n

// An empty list gives one empty item and "a,,b" gives three, so blank items keep the later ones in
// position.
std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(',', start);
    items.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

// All ten names are replaced together: a shorter list blanks the remaining names and leaves no
// default standing. Items past the tenth are ignored.
void SetParm(TelemetryDefinitions& d, const std::string& list) {
  std::vector<std::string> items = Split(list);
  for (int i = 0; i < kTelemetryChannels; ++i) d.names[i] = i < static_cast<int>(items.size()) ? items[i] : "";
}
void SetUnit(TelemetryDefinitions& d, const std::string& list) {
  std::vector<std::string> items = Split(list);
  for (int i = 0; i < kTelemetryChannels; ++i) d.units[i] = i < static_cast<int>(items.size()) ? items[i] : "";
}
void SetEqns(TelemetryDefinitions& d, const std::string& list) {
  std::vector<std::string> items = Split(list);
  // A missing coefficient becomes 0, so channels beyond the end of a short list read 0.
  for (size_t i = 0; i < d.eqns.size(); ++i) d.eqns[i] = i < items.size() ? Val(items[i]) : 0;
}
void SetBits(TelemetryDefinitions& d, const std::string& list) {
  // Only the first comma separates: "11010,Pond, north" gives the senses "11010" and a title that
  // keeps its own comma.
  size_t comma = list.find(',');
  d.senses = list.substr(0, comma);
  d.title = comma == std::string::npos ? "" : list.substr(comma + 1);
}

// A definition message: keyword in its first four characters, the list from
// its sixth (after one separator); a message number at the end is dropped.
void TakeDefinition(TelemetryDefinitions& d, const std::string& message) {
  std::string keyword = Left(message, 4);
  if (keyword != "PARM" && keyword != "UNIT" && keyword != "EQNS" && keyword != "BITS") return;
  std::string list = Mid(MessageWithoutNumber(RTrim(message)), 6);
  if (keyword == "PARM") SetParm(d, list);
  else if (keyword == "UNIT") SetUnit(d, list);
  else if (keyword == "EQNS") SetEqns(d, list);
  else SetBits(d, list);
}

std::string Cell(std::string_view text, int width) { return PadTo(text, width); }

}  // namespace

void ResetChannelLoad() { channelLoad = ChannelLoadState{}; }

void CountChannelLine() {
  // The count stops at INT_MAX, since overflowing a signed int is undefined.
  if (channelLoad.heardLines < INT_MAX) ++channelLoad.heardLines;
}

void ChannelLoad() {
  ChannelLoadState& c = channelLoad;
  double elapsed = Seconds() - c.lastChannelLoadTime;
  // Each packet heard counts as 2 s of channel time. After a long blocking
  // operation (or a clock step back) the count only starts again.
  if (elapsed > 0 && elapsed < 600) {
    // At 2 s per line, 12 lines in 60 s give 12 * 200 / 60 = 40 percent. The figure can pass 100,
    // as the 2 s are only an estimate.
    long load = IntPart(c.heardLines * 200.0 / elapsed);
    c.load = static_cast<int>(std::min<long>(load, INT_MAX));
    int colour = load > 90 ? 12 : load > 60 ? 14 : 10;
    if (load > 30) {
      int row = display.bottomRow;
      double rh = display.rowHeight;
      Locate(row, 56);
      Print(Left(" Channel Load is at" + NumText(static_cast<float>(load)) + "%", 25));
      Box(440, (row - 1) * rh, kScreenWidth - 1, row * rh - 1, colour);
    }
  }
  // Set on every call, also when the interval was rejected, so that the next call measures from
  // here with a zero count.
  c.lastChannelLoadTime = Seconds();
  c.heardLines = 0;
}

TelemetryDefinitions CurrentTelemetryDefinitions() {
  TelemetryDefinitions d;
  SetParm(d, kDefaultParm);
  SetUnit(d, kDefaultUnit);
  SetEqns(d, kDefaultEqns);
  SetBits(d, kDefaultBits);
  // The traffic table is a ring: from the oldest record to the newest, so
  // that the newest definition wins.
  int newest = std::clamp(tables.trafficSlot, 0, kTrafficLast);
  if (static_cast<int>(tables.trafficTable.size()) > kTrafficLast) {
    for (int k = 1; k <= kTrafficLast; ++k) {
      // The index runs through 1 to kTrafficLast and leaves out slot 0. With five slots and the
      // newest in 3 the order is 4, 5, 1, 2, 3.
      int i = (newest + k - 1) % kTrafficLast + 1;
      TakeDefinition(d, tables.trafficTable[i].Mid(traffic::kText.col + 1));
    }
  }
  int count = std::clamp(msgs.outCount, 0, kMaxOutMsgs);
  for (int i = 1; i <= count; ++i) TakeDefinition(d, Mid(msgs.outMsgs[i], outmsg::kText.col));
  return d;
}

// Fields are taken by fixed column: readings start four columns apart, so analog 1 is at column
// 24, analog 4 at 36, and the bits fill 40 to 44.
std::string TelemetryRow(const std::string& record, const TelemetryDefinitions& d) {
  if (Mid(record, kMarkCol, 2) != "T#" || Mid(record, kCommaCol, 1) != ",") return "";
  std::string row = Mid(record, kSerialCol, kSerialLen) + " " + Mid(record, kTimeCol, kTimeLen);
  double x = 0;
  for (int ch = 1; ch <= 5; ++ch) {
    // Channel 5 has no reading of its own: analog 4 through the fifth equation.
    if (ch <= 4) x = Val(Mid(record, kSerialCol + 4 * ch));
    // The coefficients lie in threes, so channel 2 uses eqns[3] to eqns[5]. With 0, 0.5, 10 a
    // reading of 100 becomes 60.
    const double* k = &d.eqns[static_cast<size_t>(3 * (ch - 1))];
    float value = ToSingle(k[0] * x * x + k[1] * x + k[2]);
    row += Cell(" " + NumText(value), kWidths[ch - 1]);
  }
  // Serial and time take 8 columns but their heading 9. This blank makes up the difference, so
  // that the bits stand under their names.
  row += " ";
  for (int bit = 1; bit <= 5; ++bit) {
    // A record that is too short gives '\0' here. The test below rejects it, as a short sense list
    // would otherwise match it with its own '\0'.
    char c = Mid(record, kBitsBase + bit, 1).c_str()[0];
    char sense = bit <= static_cast<int>(d.senses.size()) ? d.senses[static_cast<size_t>(bit - 1)] : '\0';
    row += Cell(c != '\0' && c == sense ? d.units[static_cast<size_t>(4 + bit)] : "...    ", kWidths[4 + bit]);
  }
  return row;
}

void ShowTelemetry(bool fresh) {
  keys.screenMode = screens::kTelemetry;
  if (fresh) ClearScreen();
  TelemetryDefinitions d = CurrentTelemetryDefinitions();
  double rh = display.rowHeight;
  FilledBox(0, 0, kScreenWidth - 1, 2.3 * rh, 5);
  FilledBox(5, 5, kScreenWidth - 6, 2.3 * rh - 5, 14);
  int fg = screen.fg, bg = screen.bg;
  Colour(1, 14);
  Locate(2, 3);
  // Padded across the band, so that a shorter title covers a longer one.
  Print(PadTo(" TRAQ TELEMETRY FOR " + d.title, 76));
  Colour(fg, bg);

  std::string names = "SER TIME ";
  std::string units = Spaces(9);
  for (int i = 0; i < kTelemetryChannels; ++i) {
    names += Cell(d.names[static_cast<size_t>(i)], kWidths[i]);
    // The digital columns say "BIT" because their unit text appears in the rows, as the value of a
    // bit that matches its sense.
    units += Cell(i < 5 ? d.units[static_cast<size_t>(i)] : "BIT", kWidths[i]);
  }
  Locate(4, 1);
  Print(names);
  Locate(5, 1);
  Print(units);
  Locate(6, 1);
  Print("--- ---- -------- -------- ------ ------ ------ ------ ------ ------ ---- ----");

  int row = kFirstRow;
  // The count is held to the last valid index; an empty list gives -1 and so no rows.
  int newest = std::min(tables.allCount, static_cast<int>(tables.allBeaconList.size()) - 1);
  for (int i = newest; i >= 1 && row < kFirstRow + kTelemetryRows; --i) {
    std::string line = TelemetryRow(tables.allBeaconList[static_cast<size_t>(i)].Text(), d);
    if (line.empty()) continue;
    Locate(row++, 1);
    Print(line);
  }
}

namespace {

// The table holds addresses inside channelLoad, which stay valid because ResetChannelLoad assigns
// to the object in place.
constexpr VarEntry kChannelLoadVars[] = {
    {"lastChannelLoadTime", &channelLoad.lastChannelLoadTime},
    {"heardLines", &channelLoad.heardLines},
    {"channelLoad", &channelLoad.load},
};

}  // namespace

void RegisterChannelLoadVars() {
  RegisterVars(kChannelLoadVars);
  // The definitions the page uses: line 0 the title, lines 1-5 the analog
  // channels (name, unit, k2,k1,k0), lines 6-10 the bits (name, "on" text,
  // sense).
  RegisterDump("telemetry", [](std::vector<std::string>& lines) {
    TelemetryDefinitions d = CurrentTelemetryDefinitions();
    lines.push_back("0|" + d.title);
    for (int i = 0; i < kTelemetryChannels; ++i) {
      std::string tail;
      if (i < 5) {
        for (int k = 0; k < 3; ++k)
          tail += (k ? "," : "") + NumField(static_cast<float>(d.eqns[static_cast<size_t>(3 * i + k)]));
      } else {
        size_t b = static_cast<size_t>(i - 5);
        tail = b < d.senses.size() ? std::string(1, d.senses[b]) : "";
      }
      lines.push_back(std::to_string(i + 1) + "|" + d.names[static_cast<size_t>(i)] + "|" +
                      d.units[static_cast<size_t>(i)] + "|" + tail);
    }
  });
  // The list rows of the page, newest first.
  RegisterDump("tlmrows", [](std::vector<std::string>& lines) {
    TelemetryDefinitions d = CurrentTelemetryDefinitions();
    int newest = std::min(tables.allCount, static_cast<int>(tables.allBeaconList.size()) - 1);
    int n = 0;
    for (int i = newest; i >= 1 && n < kTelemetryRows; --i) {
      std::string line = TelemetryRow(tables.allBeaconList[static_cast<size_t>(i)].Text(), d);
      if (!line.empty()) lines.push_back(std::to_string(++n) + "|" + line);
    }
  });
}
