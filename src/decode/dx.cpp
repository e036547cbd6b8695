#include "decode/dx.h"

#include <algorithm>
#include <cctype>

#include "core/display.h"
#include "core/keys.h"
#include "core/random.h"
#include "core/recover.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/columns.h"
#include "decode/messages.h"
#include "decode/packet.h"
#include "decode/position.h"
#include "maps/draw.h"
#include "maps/grid.h"
#include "maps/view.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/lists.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "transmit/morse.h"

DxState dx;

namespace {

constexpr int kDxCallsFile = 14;
constexpr const char* kDxCallsName = "SYSTEM\\DXcalls.dat";
constexpr int kTextMax = 75;  // a cluster line is kept to this many characters

// The spot line's columns (the information field, counted from 1).
constexpr int kMhzCol = 17, kMhzLen = 3;  // the frequency's megahertz part
constexpr int kDxCallCol = 27, kDxCallLen = 10;
constexpr int kCommentCol = 40, kCommentLen = 36;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return IsDigit(c); });
}

// One line of the prefix file: "PREFIX,LAT,LON". Blanks around the fields
// are allowed; a prefix ends at its first blank and keeps 3 characters.
bool ParseCallLine(const std::string& line, DxCallArea& out, bool& end) {
  end = false;
  size_t c1 = line.find(',');
  std::string name = LTrim(line.substr(0, c1));
  size_t blank = name.find(' ');
  if (blank != std::string::npos) name.resize(blank);
  if (name.size() > 3) name.resize(3);
  name = Upper(name);
  if (name == "END") {
    end = true;
    return false;
  }
  if (name.empty() || c1 == std::string::npos) return false;
  size_t c2 = line.find(',', c1 + 1);
  if (c2 == std::string::npos) return false;
  // Whole degrees within the earth; anything else is refused, not clamped,
  // so that a damaged line cannot place a whole country wrongly.
  double lat = Val(line.substr(c1 + 1, c2 - c1 - 1));
  double lon = Val(line.substr(c2 + 1));
  if (!(std::abs(lat) <= 90 && std::abs(lon) <= 180)) return false;
  out.prefix = name;
  out.lat = static_cast<int>(lat);
  out.lon = static_cast<int>(lon);
  return true;
}

// Leaves a position record for the main loop to store under call.
void LeaveRecord(const std::string& call10, const std::string& body) {
  DecodeState& d = decode;
  d.record.Assign(PadTo(call10, posit::kKey.len) + stamps.timeStamp + " " + body);
  int index = FindPosit(call10);
  if (index < 0) index = AddPosit(call10);
  tables.currentStation = index;
  nmea.storeNow = index >= 0;
}

// The cluster's location reply for the pending user: degrees and minutes
// of both coordinates at fixed places, the hemisphere after each. Returns
// the 18-character position text, empty when the reply does not hold one.
std::string LocationText(const std::string& text) {
  std::string latDeg = Mid(text, 16, 2), latMin = Mid(text, 19, 2);
  int b = InStr(text, " ", 19);
  if (b == 0) return "";
  char latHemi = static_cast<char>(std::toupper(static_cast<unsigned char>(CharAt(text, b + 1))));
  std::string lonDeg = Mid(text, b + 3, 3), lonMin = Mid(text, b + 7, 2);
  int b2 = InStr(text, " ", b + 7);
  if (b2 == 0) return "";
  char lonHemi = static_cast<char>(std::toupper(static_cast<unsigned char>(CharAt(text, b2 + 1))));
  if (!AllDigits(latDeg) || !AllDigits(latMin) || !AllDigits(lonDeg) || !AllDigits(lonMin)) return "";
  if (Len(latDeg) != 2 || Len(latMin) != 2 || Len(lonDeg) != 3 || Len(lonMin) != 2) return "";
  if ((latHemi != 'N' && latHemi != 'S') || (lonHemi != 'E' && lonHemi != 'W')) return "";
  if (Val(latDeg) > 90 || Val(lonDeg) > 180 || Val(latMin) >= 60 || Val(lonMin) >= 60) return "";
  return latDeg + latMin + ".  " + latHemi + "/" + lonDeg + lonMin + ".  " + lonHemi;
}

// The call the prefix table is asked for: Canadian and United States calls
// by their call area, all others by the call itself.
std::string LookupCall(const std::string& text) {
  std::string p = Mid(text, kDxCallCol, 2);
  char area = CharAt(text, kDxCallCol + 2);
  if (!IsDigit(area)) area = CharAt(text, kDxCallCol + 1);
  if (p == "VE" || p == "VA") return std::string("*") + area;
  auto between = [&](const char* lo, const char* hi) { return p > lo && p < hi; };
  if (between("A9", "AH") || between("K/", "KH") || between("N/", "NH") || between("W/", "WH"))
    return std::string("#") + area;
  return Mid(text, kDxCallCol, kDxCallLen - 1);
}

// The frequency as the Morse read-out says it: kHz, or megahertz with "R"
// for the point.
std::string CwFrequency(const std::string& text) {
  if (CharAt(text, 23) == '.') return Mid(text, kMhzCol, 6);
  if (CharAt(text, 22) == '.') return Mid(text, kMhzCol, 5);
  if (CharAt(text, 20) == '.') return Mid(text, kMhzCol, 3) + "R" + Mid(text, 21, 3);
  return "";
}

bool SpotFiltered(const std::string& text) {
  double mhz = Val(Mid(text, kMhzCol, kMhzLen));
  if (cfg.dxSpotFilter == 1) return mhz >= 30;
  if (cfg.dxSpotFilter == 2) return mhz <= 26;
  return false;
}

bool InAllList(const std::string& text) {
  int last = std::min(tables.allCount, static_cast<int>(tables.allBeaconList.size()) - 1);
  for (int i = 1; i <= last; ++i)
    if (RTrim(tables.allBeaconList[i].Text()) == text) return true;
  return false;
}

// A new spot printed live on the ALL screen where the list will show it.
void ShowLiveSpot(const std::string& text) {
  int row = kListFirstRow + tables.allCount + 1 - lists.allFirst;
  if (row < 0 || row > 23) row = display.bottomRow - 2;
  Locate(row, 1);
  Print(PadTo(text, 80));
  if (row == 23) {
    double rh = display.rowHeight;
    Box(0, 22 * rh, kScreenWidth - 1, 23 * rh - 1, 12);
  }
}

// The mail listing: header records 1..dxMailCount, cut to what the table holds.
int MailCount() {
  int most = std::min(tables.latestCapacity, static_cast<int>(tables.headerTable.size()) - 1) - 1;
  lists.dxMailCount = std::clamp(lists.dxMailCount, 0, std::max(most, 0));
  return lists.dxMailCount;
}

}  // namespace

void ResetDxState() { dx = DxState{}; }

void LoadDxCalls() {
  if (dx.callTableRead) return;
  dx.callTableRead = true;
  dx.callTable.clear();
  if (!FileExists(kDxCallsName)) return;
  recover.fileName = kDxCallsName;
  if (!OpenFile(kDxCallsFile, kDxCallsName, FileMode::Read)) return;
  while (!AtEnd(kDxCallsFile) && static_cast<int>(dx.callTable.size()) < kDxCallsMax) {
    DxCallArea entry;
    bool end = false;
    if (ParseCallLine(ReadLine(kDxCallsFile), entry, end)) dx.callTable.push_back(entry);
    if (end) break;
  }
  Close(kDxCallsFile);
}

std::string CallAreaPosition(std::string_view callIn) {
  LoadDxCalls();
  std::string call = Upper(callIn);
  int lat = 0, lon = 0;
  for (const DxCallArea& e : dx.callTable) {
    if (e.prefix > Left(call, Len(e.prefix))) break;
    lat = e.lat;
    lon = e.lon;
  }
  if (lat == 0 || lon == 0) return "";
  // A few degrees of scatter, so that spots of one country do not all stand
  // on one point; longitudes past the date line come round the other side.
  float la = static_cast<float>(lat + IntPart(Rnd() * 5 - 2));
  float lo = static_cast<float>(lon + IntPart(Rnd() * 7 - 3));
  la = std::clamp(la, -90.0f, 90.0f);
  if (lo > 180) lo -= 360;
  if (lo < -180) lo += 360;
  PositionText p = PositionToText(la, lo);
  std::string out = "/" + p.lat + "/" + p.lon;
  // Whole minutes only: the position is approximate.
  out.replace(5, 3, "   ");
  out.replace(15, 3, "   ");
  return out;
}

bool DxListingLine(std::string_view text) {
  if (!cfg.dxMode) return false;
  if (CharAt(text, 37) != '-' || Mid(text, 23, 2) != "  " || Mid(text, 46, 2) != "Z ") return false;
  std::string line = PadTo(Left(text, header::kLength), header::kLength);
  int count = MailCount();
  for (int i = 1; i <= count; ++i)
    if (tables.headerTable[i].Text() == line) return true;
  ++count;
  int cap = std::min(tables.latestCapacity, static_cast<int>(tables.headerTable.size()) - 1);
  if (count >= cap) {
    count = cap - 1;
    for (int i = 1; i < count; ++i) tables.headerTable[i] = tables.headerTable[i + 1];
  }
  if (count < 1) return true;
  lists.dxMailCount = count;
  tables.headerTable[count].Assign(line);
  dx.newListing = true;
  return true;
}

void SortDxSpots() {
  int count = MailCount();
  std::sort(tables.headerTable.begin() + 1, tables.headerTable.begin() + 1 + count,
            [](const Record& a, const Record& b) { return a.Text() > b.Text(); });
  dx.newListing = false;
}

void DecodeDxLine(std::string&, int, const std::string& textIn, const std::string& destination) {
  recover.diagText = "In DecodeDxLine";
  std::string text = textIn;
  if (Mid(text, 46, 2) == "Z " && DxListingLine(text)) return;

  // An announcement to someone: "To ALL de CALL: text" goes to the traffic
  // table, sender and addressee as in a message between two stations.
  int de = InStr(text, " de ");
  if (de > 4 && de < 11) {
    int colon = InStr(text, ": ", 13);
    if (colon > 12 && colon < de + 4 + 12) {
      std::string message = text;
      while (!message.empty() && message.back() == '\a') message.pop_back();
      std::string sender = PadTo(Mid(message, de + 4, colon - de - 4), 10);
      StoreTraffic(Spaces(9) + Mid(message, colon), 0, sender, Left(message, de - 1));
    }
  }

  std::string kind = Mid(text, 1, 6);
  std::string posText, typeField, comment, call;
  if (kind == "User  ") {
    std::string user = Mid(text, 16);
    size_t blank = user.find(' ');
    if (blank != std::string::npos) user.resize(blank);
    dx.pendingUser = user.empty() ? "xxxx" : Left(user, posit::kKey.len);
    return;
  }
  if (kind == "Locati") {
    if (dx.pendingUser == "xxxx") return;
    std::string where = LocationText(text);
    if (!where.empty()) {
      call = dx.pendingUser;
      posText = where;
      typeField = "*DXbase/";
      comment = "? From Cluster Database";
    }
    dx.pendingUser = "xxxx";
  } else if (kind == "DX de " || kind == "To ALL" || kind == "To LOC" || kind == "WX de " ||
             kind == "WWV de") {
    text = RTrim(Left(text, kTextMax));
    // The station the cluster addressed is one of its users.
    std::string user = destination.substr(0, destination.find(','));
    user = PadTo(Left(user, 10), 10);
    if (!RTrim(user).empty() && FindLatest(user) < 0) {
      AddLatest(user, "DXcluster user");
      decode.lineTag = "DX";
    }
    if (InAllList(text)) return;
    bool spot = kind == "DX de ";
    if (!spot || SpotFiltered(text)) {
      AppendAll(Record(latest::kLength, text));
      return;
    }
    if (keys.screenMode == screens::kAll) ShowLiveSpot(text);
    call = PadTo(Mid(text, kDxCallCol, kDxCallLen), kDxCallLen);
    bool named = !RTrim(call).empty();
    if (named && FindPosit(call) < 0) AddPosit(call);
    char symbol = 'c';
    if (Upper(Mid(text, kCommentCol, 4)) == "IOTA") {
      symbol = 'i';
    } else if (InStr(text, " ", kCommentCol) == kCommentCol + 4) {
      GridPosition grid = parseGdSq("[" + Mid(text, kCommentCol, 4) + "] /", 0, call);
      if (!grid.posText.empty()) {
        posText = Mid(grid.posText, 2);
        if (!grid.comment.empty()) symbol = grid.comment[0];
      }
    }
    if (posText.empty()) {
      std::string area = CallAreaPosition(LookupCall(text));
      if (!area.empty()) posText = Mid(area, 2);
    }
    if (cfg.cwOn) {
      std::string freq = cfg.cwDxFreq ? LTrim(CwFrequency(text)) : "";
      SendCw(RTrim(Mid(text, kDxCallCol, 6)) + (freq.empty() ? "" : " AT " + freq));
    }
    typeField = "*ByCall/";
    comment = std::string(1, symbol) + Mid(text, kCommentCol, kCommentLen);
    AppendAll(Record(latest::kLength, text));
    if (!named) posText.clear();
  }
  if (posText.empty()) return;
  LeaveRecord(call, typeField + PadTo(posText, posit::kPosition.len) + comment);
  if (keys.screenMode == screens::kAll) AllList();
}

void DrawCallAreas() {
  LoadDxCalls();
  double rh = display.rowHeight;
  for (const DxCallArea& e : dx.callTable) {
    double x = Xval(static_cast<float>(e.lon));
    double y = Yval(static_cast<float>(e.lat));
    if (!(y > rh && y < 349 * display.vscale && x > 8 && x < 616)) continue;
    int row = static_cast<int>(IntPart(y / rh));
    int col = static_cast<int>(IntPart(x / 8)) + 3;
    // Nothing is printed past pixel 615 (column 77).
    int room = 78 - col;
    if (room <= 0 || row < 1) continue;
    Locate(row, col);
    Print(Left(RTrim(e.prefix), room));
  }
}

void DxModeSwitched() {
  lists.dxMailCount = 0;
  lists.dxMailFirst = 0;
  dx.newListing = false;
  // The map shown follows the view at once (the world in DX mode).
  if (keys.screenMode == screens::kMap) RedrawMap();
}

void DXall() {
  // The names stand on the map of the view in use: drawn afresh, since the
  // picture shown may be of another view or another screen.
  RedrawMap();
  int fg = screen.fg, bg = screen.bg;
  Colour(14);
  DrawCallAreas();
  Colour(fg, bg);
}

void ChooseDxSpotFilter() {
  std::string answer = MenuPrompt("Select DX-spot filter for HF freqs, VHF freqs, or ALL freqs");
  cfg.dxSpotFilter = answer == "H" ? 1 : answer == "V" ? 2 : 0;
}

namespace {

constexpr VarEntry kDxVars[] = {
    {"pendingUser", &dx.pendingUser},
    {"dxNewListing", &dx.newListing},
    {"dxCallCount",
     [] {
       LoadDxCalls();
       return std::to_string(dx.callTable.size());
     }},
};

}  // namespace

void RegisterDxVars() {
  RegisterVars(kDxVars);
  RegisterDump("dxcalls", [](std::vector<std::string>& lines) {
    LoadDxCalls();
    for (size_t i = 0; i < dx.callTable.size(); ++i) {
      const DxCallArea& e = dx.callTable[i];
      lines.push_back(std::to_string(i + 1) + "|" + e.prefix + "|" + std::to_string(e.lat) + "|" +
                      std::to_string(e.lon));
    }
  });
  RegisterDump("dxmail", [](std::vector<std::string>& lines) {
    int count = MailCount();
    for (int i = 1; i <= count; ++i) lines.push_back(std::to_string(i) + "|" + tables.headerTable[i].Text());
  });
  RegisterDump("dxspots", [](std::vector<std::string>& lines) {
    int last = std::min(tables.allCount, static_cast<int>(tables.allBeaconList.size()) - 1);
    for (int i = 1; i <= last; ++i) {
      const std::string& rec = tables.allBeaconList[i].Text();
      if (rec.compare(0, 6, "DX de ") == 0) lines.push_back(std::to_string(i) + "|" + RTrim(rec));
    }
  });
}
