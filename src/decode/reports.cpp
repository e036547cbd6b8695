// Station reports: the per-station bookkeeping, objects, position records,
// latest texts, queries and remote weather data.
#include "decode/reports.h"

#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "core/loop_state.h"
#include "core/random.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "decode/columns.h"
#include "decode/current_forms.h"
#include "decode/dx.h"
#include "decode/messages.h"
#include "decode/packet.h"
#include "decode/position.h"
#include "link/transmit_set.h"
#include "maps/grid.h"
#include "maps/view.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/lists.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "telemetry/channel.h"
#include "transmit/channel_modes.h"
#include "transmit/messages.h"
#include "transmit/morse.h"
#include "transmit/own_report.h"
#include "weather/wx_alarm.h"
#include "weather/wx_station.h"
#include "link/feed_port.h"

namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool ValidLatest(int li) { return li >= 0 && li < static_cast<int>(tables.latestTable.size()); }
bool ValidPosit(int i) { return i >= 0 && i < static_cast<int>(tables.positTable.size()); }

std::string LatestText(int li) { return ValidLatest(li) ? latest::Text(tables.latestTable[li]) : ""; }

// Leaves a position record for the main loop to store under call.
int LeaveRecord(const std::string& call, std::string_view body) {
  DecodeState& d = decode;
  d.record.Assign(PadTo(call, posit::kKey.len) + stamps.timeStamp + " " + std::string(body));
  int index = FindPosit(call);
  if (index < 0) index = AddPosit(call);
  tables.currentStation = index;
  nmea.storeNow = index >= 0;
  return index;
}

// The position comment and the station's latest text: a "NEW" station takes
// the comment as its text; otherwise a repeated comment only refreshes the
// time of the latest record.
void PositionComment(int li, const std::string& comment, std::string& newText, bool& update) {
  std::string latest = LatestText(li);
  if (EndsWith(latest, "NEW")) {
    newText = comment;
    update = true;
    return;
  }
  update = false;
  if (ValidLatest(li) && EndsWith(latest, RTrim(comment))) tables.latestTable[li].Put(latest::kStamp.col, stamps.timeStamp);
}

// Objects: name (9) + "*" live or "_" killed + time + position + symbol +
// comment. The line becomes a report of the object, its owner in the
// comment's last five columns.
void RewriteObject(std::string& line, const std::string& senderCall) {
  DecodeState& d = decode;
  std::string info = Mid(line, d.colonPos + 1);
  std::string call = PadTo(Left(info, posit::kCall.len), posit::kKey.len);
  std::string head = call + Mid(line, d.gtPos + 1, d.colonPos - d.gtPos);
  line = head + Mid(info, 10) + Spaces(80);
  d.colonPos = Len(head);
  d.gtPos = 10;
  d.sourceCall = call;
  d.infoType = Mid(line, d.colonPos + 1, 1);
  std::string owner = "<" + Right(RTrim(senderCall), 3) + ">";
  size_t at = static_cast<size_t>(d.colonPos + posit::InReport(posit::kOwner) - 1);
  if (at + owner.size() <= line.size()) line.replace(at, owner.size(), owner);
}

void DecodeFields(std::string& line, int li, const std::string& senderCall, const std::string& path) {
  DecodeState& d = decode;
  d.lineTag = "QZV:";
  // The whole information field is the station's new latest text, unless a
  // position below takes its comment instead or leaves the text as it is.
  std::string newText = Mid(line, d.colonPos + 1);
  d.repeatedText = false;
  bool update = true;
  // A "!" position may stand anywhere after the header.
  int base = d.colonPos;
  char type = CharAt(line, d.colonPos + 1);
  int bang = InStr(line, "!", 7);
  bool bangReport = bang > 0 && CharAt(line, bang + 5) == '.';
  if (bangReport) base = bang - 8;
  d.positionBase = base;
  // A position needs its time field's last character, the symbol table and
  // the longitude hemisphere where the layout puts them.
  using posit::InReport;
  char zone = CharAt(line, base + InReport(posit::kZone));
  char table = CharAt(line, base + InReport(posit::kTable));
  char lonHemi = UpperChar(CharAt(line, base + InReport(posit::kLonHemi)));
  bool valid = (zone == '/' || zone == 'z' || zone == '!') && (table == '/' || table == '\\') &&
               (lonHemi == 'W' || lonHemi == 'E');
  bool typed = type != '\0' && std::string_view("@zZ*-/").find(type) != std::string_view::npos;
  if (valid && (typed || bangReport)) {
    std::string timeText;
    std::string body;
    if (bangReport) {
      d.colonPos = bang - 1;
      body = "!******/" + Mid(line, bang + 1);
    } else {
      timeText = Mid(line, d.colonPos + 1, posit::kHeader.len - 1) + "/";
      body = Mid(line, d.colonPos + 1);
    }
    int index = LeaveRecord(d.sourceCall, body);
    char symbol = CharAt(line, base + InReport(posit::kSymbol));
    // The comment follows the symbol, or course "/" speed and one separator.
    int commentAt = base + InReport(posit::kRest);
    if (CharAt(line, base + InReport(posit::kCourseSlash)) == '/')
      commentAt += posit::kCourse.len + posit::kCourseSlash.len + posit::kSpeed.len + 1;
    if (symbol == '_' || symbol == 'W') {
      int colour = 0;
      WxAlarmCheck(Record(posit::kLength, Spaces(posit::kStamp.End()) + d.record.Mid(posit::kStamp.Next())),
                   colour);
      if (colour == 12 && index >= 0) tables.alarmIndex = index;
    }
    d.lineTag = "Pos:";
    ViewMark(11, " Pos:");
    PositionComment(li, timeText + Mid(line, commentAt), newText, update);
  } else if (!valid && (type == '[' || type == '@' || cfg.gdsqFilter)) {
    // A grid-square position, from the report or (grid-square mode) the destination.
    int gridBase = d.colonPos, offset = 0;
    if (cfg.gdsqFilter) {
      gridBase = d.gtPos;
      offset = 1;
    } else if (CharAt(line, d.colonPos + 8) == ']') {
      offset = 9;
    } else if (CharAt(line, d.colonPos + 6) == ']') {
      offset = 7;
    }
    if (offset > 0) {
      GridPosition grid = parseGdSq(line, gridBase, d.sourceCall);
      if (!grid.posText.empty()) {
        // The locator columns and the position keep their places in the record.
        LeaveRecord(d.sourceCall, PadTo(Mid(line, gridBase + 1, posit::kHeader.len), posit::kHeader.len) +
                                      PadTo(Mid(grid.posText, 2), posit::kPosition.len) +
                                      Left(grid.comment, posit::kSymbol.len));
        d.lineTag = "Pos:";
        ViewMark(11, " Pos:");
        PositionComment(li, Mid(line, d.colonPos + offset), newText, update);
      }
    }
  }
  // A DX cluster's lines carry spots and users besides the report.
  if (cfg.dxMode) {
    DecodeDxLine(line, d.colonPos, Mid(line, d.colonPos + 1), path);
    li = FindLatest(senderCall);  // the cluster's users may have moved the table
  }
  // The latest text, last: a position report above decides whether it changes.
  if (!ValidLatest(li) || !update) return;
  Record& rec = tables.latestTable[li];
  if (EndsWith(latest::Text(rec), RTrim(newText))) d.repeatedText = true;
  d.lineTag = "BCN:";
  rec.Assign(PadTo(senderCall, latest::kKey.len) + stamps.timeStamp + " " + newText);
  ViewMark(10, " Bcn:");
  if ((cfg.gdsqFilter || cfg.otherBcnsFilter) && !cfg.dxMode && !d.repeatedText) {
    AppendAll(rec);
    AnnounceNewestBeacon();
    d.lineTag = "New:";
    if (!cfg.beepsOff) Tone(1200, 2);
  }
  if (!d.repeatedText && keys.screenMode == screens::kLatestList) ListLine(rec, " Bcn");
  if (StartsWith(newText, "T#") && keys.screenMode == screens::kTelemetry) ShowTelemetry(false);
}

}  // namespace

// Bottom-row display and Morse read-out of the newest all-beacon record.
void AnnounceNewestBeacon() {
  if (!cfg.cwOn || tables.allCount < 0 ||
      tables.allCount >= static_cast<int>(tables.allBeaconList.size()))
    return;
  const Record& rec = tables.allBeaconList[tables.allCount];
  Locate(display.bottomRow, 1);
  Print(rec.Mid(1, 80));
  SendCw("de " + latest::Call(rec) + RTrim(rec.Mid(latest::kReadOut)));
}

void DecodeReport(std::string& line) {
  DecodeState& d = decode;
  std::string senderCall = d.sourceCall;
  std::string path = Mid(line, d.gtPos + 2, d.colonPos - d.gtPos - 2);
  // Space mode: the space station (the UNPROTO path's first call) heard.
  if (modes.spaceMode) {
    int n = Len(cfg.unprotoVia) - 5;
    if (n < 1) n = 0;
    if (Left(senderCall, n) == Mid(cfg.unprotoVia, 6)) modes.spaceHeardTime = Seconds();
  }
  // Information column 10 holds an object's marker or the ":" that ends a
  // message's addressee. A killed object's marker reads as "-" from here on.
  int markerCol = d.colonPos + posit::InObject(posit::kType);
  char marker = CharAt(line, markerCol);
  bool killed = marker == '_';
  if (killed) line[static_cast<size_t>(markerCol - 1)] = '-';
  // Bookkeeping of the sender for every packet: latest record, raw header and
  // hourly count. The kill of an unknown object makes no new station.
  int li = FindLatest(senderCall);
  if (!(killed && li < 0)) {
    if (li < 0) li = AddLatest(senderCall, "NEW");
    if (ValidLatest(li)) {
      if (!cfg.dxMode && li < static_cast<int>(tables.headerTable.size())) {
        Record& header = tables.headerTable[li];
        header.Put(header::kLine.col, Left(line, d.colonPos) + Spaces(30));
        // Heard direct: no digipeater marked the path. Only the header counts;
        // the information field of an object always holds a "*".
        int gt = InStr(line, ">");
        if (Mid(line, gt + 1, d.colonPos - gt - 1).find('*') == std::string::npos) header.PutChar(header::kDirect, '*');
      }
      CountHeard(li);
    }
  }
  // Identification packets of known stations say nothing new.
  if (d.destPrefix == "ID" && !EndsWith(LatestText(li), "NEW")) {
    d.lineTag = "ID: ";
    return;
  }
  // Messages and bulletins: the addressee ends at information column 10.
  if (marker == ':') {
    HandleMessage(line, d.colonPos, d.sourceCall);
    return;
  }
  // Objects are decoded as reports of the object, under its name. Today's
  // objects and items may stand on the alternate symbol table.
  char objectTable = CharAt(line, d.colonPos + posit::InObject(posit::kTable));
  if ((marker == '*' || marker == '_') &&
      (objectTable == '/' || (objectTable == '\\' && currentForms.last.itemOrObject)))
    RewriteObject(line, senderCall);
  int station = FindPosit(d.sourceCall);
  if (killed && station < 0) {
    d.lineTag = "Kld:";
    return;
  }
  // An NMEA sentence relayed from the station's GPS.
  if (CharAt(line, d.colonPos + 1) == '$') {
    NmeaInput(line, d.colonPos, d.sourceCall, d.record);
    return;
  }
  DecodeFields(line, li, senderCall, path);
}

void AnswerQuery(const std::string& line, bool withArea) {
  // A query heard on the feed beside the TNC is not answered on the radio.
  if (HeardOnFeedBeside()) return;
  std::string info = Mid(line, decode.colonPos + 1);
  // Without an area every station answers; a directed query answers at once.
  double radius = withArea ? 1e30 : 0;
  if (withArea && Len(info) > 19) {
    double qlat = Val(Mid(info, 7, 6));
    double qlon = -Val(Mid(info, 14, 7));  // sent east positive
    radius = Val(Mid(info, 22, 4));
    Position own = TextToPosition(tables.positTable[0]);
    double cosLat = std::cos(view.viewLat / 57.296);
    if (!(std::fabs(own.lat - qlat) < radius / 70 && std::fabs(own.lon - qlon) < radius * cosLat / 70))
      return;
  }
  double bf = loop.bandFactor;
  int r = std::pow(8.0, bf) > radius ? 0 : 1;
  double delay = 4 * bf + static_cast<double>(IntPart(Rnd() * 60 * bf)) * r;
  double now = Seconds();
  report.nextPositTime = now + delay - 4;
  xmt.nextBeaconTime = now + delay + 4;
  // Own objects and messages answer after the report, one by one.
  double after = now + delay + 8;
  int last = tables.positCount;
  if (last > static_cast<int>(tables.nextXmtTime.size()) - 1) last = static_cast<int>(tables.nextXmtTime.size()) - 1;
  for (int i = 1; i <= last; ++i)
    if (tables.nextXmtTime[i] > after) tables.nextXmtTime[i] = static_cast<float>(after + i);
  DelayMsgRetries(after, 2 * bf);
}

void WeatherQuery() {
  if (HeardOnFeedBeside()) return;
  if (!tables.positTable.empty() && posit::Symbol(tables.positTable[0]) == '_')
    report.nextPositTime = Seconds() + Rnd() * 30;
}

void RemoteWeather(const std::string& line) {
  DecodeState& d = decode;
  d.lineTag = "WX:";
  std::string comment;
  ParseUltimeter(Mid(line, d.colonPos), comment, 99);
  int station = FindPosit(d.sourceCall);
  if (station < 0 || posit::Symbol(tables.positTable[station]) != '_') return;
  Record rec = tables.positTable[station];
  rec.Put(posit::kStamp.col, stamps.timeStamp + " " + stamps.stampField);
  rec.Put(posit::kWeather.col, comment);
  rec.Put(posit::kWeatherSource.col, "remote) ");
  d.record = rec;
  tables.currentStation = station;
  nmea.storeNow = true;
}

std::string DefaultSymbol(int index) {
  if (!ValidPosit(index)) return "/";
  const Record& rec = tables.positTable[index];
  std::string symbol = "/";
  std::string call = posit::Key(rec);
  int dash = InStr(call, "-");
  if (dash > 0) {
    long ssid = static_cast<long>(Val(rec.Mid(dash + 1, 2)));
    if (ssid > 0) symbol = ssid <= Len(decode.ssidSymbols) ? Mid(decode.ssidSymbols, static_cast<int>(ssid), 1) : "";
  }
  int li = FindLatest(call);
  if (ValidLatest(li)) {
    const Record& text = tables.latestTable[li];
    if (text.At(latest::kSymbolOpen) == '{' && text.At(latest::kSymbolClose) == '}')
      symbol = std::string(1, text.At(latest::kSymbolChar));
  }
  if (index == 0) symbol = std::string(1, posit::Symbol(rec));
  return symbol;
}
