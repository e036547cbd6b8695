// Map lists, map files, the four slots and the choice of map.
#include "core/seams.h"
#include "maps/maplist.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "core/display.h"
#include "core/keys.h"
#include "core/recover.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/packet.h"
#include "maps/view.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"

MapState maps;

namespace {

// One line of a map list or map file: numbers end at a comma, a blank or
// the line end; texts at a comma or the line end; leading blanks skipped.
struct LineFields {
  std::string_view s;
  size_t p = 0;

  void SkipBlanks() {
    while (p < s.size() && s[p] == ' ') ++p;
  }
  // Passes the separator after a field: a comma, or a blank (with a comma
  // after blanks counting as the separator).
  void Separator() {
    if (p >= s.size()) return;
    if (s[p] == ',') {
      ++p;
      return;
    }
    size_t q = p;
    while (q < s.size() && s[q] == ' ') ++q;
    p = (q < s.size() && s[q] == ',') ? q + 1 : p + 1;
  }
  double Number() {
    SkipBlanks();
    size_t b = p;
    while (p < s.size() && s[p] != ',' && s[p] != ' ') ++p;
    double v = Val(s.substr(b, p - b));
    Separator();
    return std::isfinite(v) ? v : 0;
  }
  std::string Text() {
    SkipBlanks();
    size_t b = p;
    while (p < s.size() && s[p] != ',') ++p;
    std::string t(s.substr(b, p - b));
    if (p < s.size()) ++p;
    return t;
  }
  std::string Remark() const { return std::string(s.substr(std::min(p, s.size()))); }
};

// Splits a file's text into lines ended by CR LF (or LF alone).
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = next;
  }
  return lines;
}

bool Blank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

int16_t ToInt16(double v) {
  if (!std::isfinite(v)) return 0;
  v = std::clamp(v, -32768.0, 32767.0);
  return static_cast<int16_t>(RoundInt(v));
}

float Single(double v) { return ToSingle(v); }

// A full slot's file is well under a megabyte; a file far larger than any
// map (a wrong file named in the list) is read only this far.
constexpr size_t kMaxMapFileBytes = 16 << 20;

// The file's text, at most kMaxMapFileBytes of it; truncated tells whether
// more was there.
bool ReadWholeFile(std::string_view name, std::string& text, bool* truncated = nullptr) {
  std::ifstream in(ResolvePath(name), std::ios::binary);
  if (!in) return false;
  text.resize(kMaxMapFileBytes);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (truncated) *truncated = text.size() == kMaxMapFileBytes && in.peek() != std::char_traits<char>::eof();
  return !in.bad();
}

int TextRows() { return display.bottomRow; }

// A compressed point line: first, second and last characters.
MapPoint DecodeCompressed(std::string_view line, float vscale) {
  int c1 = static_cast<unsigned char>(line[0]);
  int c2 = static_cast<unsigned char>(line.size() > 1 ? line[1] : line[0]);
  int c3 = static_cast<unsigned char>(line.back());
  int t = c3 - 27;
  int q = static_cast<int>(std::floor(t / 8.0));
  int r = t - 8 * q;
  int x = 16 * c1 + q - 432;
  int y = 8 * c2 + r - 216;
  MapPoint point;
  // A point that decodes to x = 0 would be taken for a segment header;
  // one unit east is the same pixel at every range a map is drawn at.
  point.x = static_cast<int16_t>(x == 0 ? 1 : x);
  point.y = ToInt16(y * static_cast<double>(vscale));
  return point;
}

int Colour(double value) {
  if (!std::isfinite(value)) return 15;
  return static_cast<int>(std::clamp(RoundInt(std::clamp(value, -1e6, 1e6)), 0L, 15L));
}

}  // namespace

void ResetMapState() { maps = MapState{}; }

float PowerOfTwoRange(double value) {
  if (!std::isfinite(value) || value <= 0) return 8192;
  double e = std::floor(std::log2(value) + 0.000001);
  e = std::clamp(e, -20.0, 20.0);
  return static_cast<float>(std::pow(2.0, e));
}

std::string MapFilePath(std::string_view name) {
  std::string n = RTrim(name);
  if ((n.size() > 1 && n[1] == ':') || Left(n, 1) == "\\" || Left(n, 2) == "..") return n;
  return "MAPS\\" + n;
}

int ParseMapList(std::string_view text) {
  std::vector<std::string_view> lines = SplitLines(text);
  auto line = [&](size_t i) { return i < lines.size() ? lines[i] : std::string_view(); };

  LineFields l1{line(0)};
  maps.defaultLat = Single(l1.Number());
  std::string remark1 = l1.Remark();
  maps.mapListIsDefault = InStr(remark1, "DEFAULT") > 14;
  LineFields l2{line(1)};
  maps.defaultLon = Single(l2.Number());
  LineFields l3{line(2)};
  maps.defaultRange = PowerOfTwoRange(l3.Number());
  LineFields l4{line(3)};
  l4.Number();
  std::string remark4 = l4.Remark();
  if (remark4.size() == 24 && Left(remark4, 7) == "!TRAQ1<") decode.ssidSymbols = Right(remark4, 17);

  size_t i = 4;
  while (i < lines.size() && lines[i] != "* BEGIN *") ++i;
  ++i;  // past the "* BEGIN *" line (or the end)

  int entry = 1;
  maps.mapCount = 0;
  for (; entry <= kMaxMaps && i < lines.size(); ++i) {
    if (Blank(lines[i])) continue;  // an empty line names no map
    LineFields f{lines[i]};
    std::string name = Left(f.Text(), kMapNameLength);
    if (Left(name, 1) == "*") continue;  // disabled: read, not kept
    MapListEntry& e = maps.entries[entry];
    e.mapFileName = PadTo(name, kMapNameLength);
    e.lat = Single(f.Number());
    e.lon = Single(f.Number());
    e.mapExtent = Single(f.Number());
    maps.mapCount = entry;
    ++entry;
  }
  return entry;
}

void ParseMapFile(std::string_view text, MapSlot& slot) {
  std::vector<std::string_view> lines = SplitLines(text);
  auto line = [&](size_t i) { return i < lines.size() ? lines[i] : std::string_view(); };
  slot.lat = Single(LineFields{line(0)}.Number());
  slot.lon = Single(LineFields{line(1)}.Number());
  slot.mapExtent = Single(LineFields{line(2)}.Number());
  bool compressed = line(7) == "Compressed";
  float vscale = display.vscale;

  int n = 0, labels = 0;
  slot.pointsCut = slot.labelsCut = 0;
  bool headerSeen = false;
  size_t i = 8;
  for (; i < lines.size(); ++i) {
    std::string_view l = lines[i];
    bool header = false, labelHeader = false;
    MapPoint point;
    if (compressed) {
      if (l == " 0,0" || l == " 0,-1") {
        header = true;
        labelHeader = l == " 0,-1";
      } else if (l.empty()) {
        continue;  // no characters: no point
      } else {
        point = DecodeCompressed(l, vscale);
      }
    } else {
      if (Blank(l)) continue;
      LineFields f{l};
      double x = f.Number();
      double y = f.Number();
      if (ToInt16(x) == 0) {
        header = true;
        labelHeader = RoundInt(std::clamp(y, -2.0, 2.0)) == -1;
      } else {
        point.x = ToInt16(x);
        point.y = ToInt16(y * static_cast<double>(vscale));
      }
    }
    if (header) {
      headerSeen = true;
      point.x = 0;
      point.y = 0;
      if (i + 1 < lines.size()) {
        ++i;
        point.y = static_cast<int16_t>(Colour(LineFields{lines[i]}.Number()));
      }
      if (labelHeader) {
        if (n < kMaxPoints) slot.points[++n] = point;
        else ++slot.pointsCut;
        ++i;
        break;
      }
    } else if (!headerSeen) {
      continue;  // a point before the first header belongs to no segment
    }
    if (n < kMaxPoints) slot.points[++n] = point;
    else ++slot.pointsCut;
  }
  slot.pointCount = n;

  // The label section: every remaining line is one label.
  for (; i < lines.size(); ++i) {
    if (Blank(lines[i])) continue;
    if (labels >= kMaxLabels) {
      ++slot.labelsCut;
      continue;
    }
    LineFields f{lines[i]};
    MapLabel& label = slot.labels[++labels];
    label.text = PadTo(Left(f.Text(), kLabelTextLength), kLabelTextLength);
    label.lat = Single(f.Number());
    label.lon = Single(f.Number());
    label.maxRange = Single(f.Number());
  }
  slot.labelCount = labels;
}

namespace {

// The map list named by cfg.mapListName. At start-up without a configured
// view centre the list's default view becomes the view.
void ReadMapList(bool startUp, bool viewConfigured) {
  std::string name = cfg.mapListName;
  recover.fileName = name;
  if (!FileExists(name)) {
    bool centreSet = RoundInt(view.viewLat) != 0 || RoundInt(view.viewLon) != 0;
    ClearScreen();
    if (centreSet) {
      Locate(1, 1);
      PrintLine("FILE NOT FOUND");
      cfg.mapListName = "MAPLIST.USA";
      return;
    }
    // Without a map list the station still runs: the map stays empty
    // until maps are copied or generated and Home redraws.
    maps.notice = "Can't run without " + name + " file!";
    PrintAt(RoundInt(0.48 * TextRows()), 20, maps.notice);
    Sleep(3);
    return;
  }
  std::string text;
  if (!ReadWholeFile(name, text)) {
    PrintAt(1, 1, "Can't find MAPS or MAPS directory");
    return;
  }
  if (maps.notice == "Can't run without " + name + " file!") maps.notice.clear();
  int entry = ParseMapList(text);
  if (entry >= 169) {
    ClearScreen();
    PrintAt(RoundInt(0.48 * TextRows()), 25, "Too many MAPS in MAPLIST.map file");
    PrintAt(RoundInt(0.56 * TextRows()), 16, "Remove mapnames for maps you dont need from the file.");
    Sleep(4);
  }
  view.listView = SavedView{maps.defaultLat, maps.defaultLon, maps.defaultRange};

  view.cursorLat = maps.defaultLat;
  view.cursorLon = maps.defaultLon;
  PlotCur();

  if (startUp && !viewConfigured) {
    view.viewLat = maps.defaultLat;
    view.viewLon = maps.defaultLon;
    view.range = maps.defaultRange;
  } else {
    int row = display.bottomRow;
    PrintAt(row, 1,
            " Hit HOME to redraw map at new MAPLIST default  or ESC to return cursor here. ");
    FrameRow(row, 14);
  }
  view.range = PowerOfTwoRange(view.range);
}

}  // namespace

void LoadMapList(bool viewConfigured) { ReadMapList(true, viewConfigured); }
void LoadMapList() { ReadMapList(false, true); }

void ChangeMapList() {
  ShowPrompt("Current MAPLIST is " + cfg.mapListName + ".  Enter another extension", 14);
  ClearInputArea();
  std::string answer = InputLine();
  if (!answer.empty() && answer.size() <= 3) {
    std::string ext = Left(Upper(answer) + "  ", 3);
    // The extension names a file of the station directory, nothing else.
    if (ExtensionAllowed(RTrim(ext))) cfg.mapListName = "MAPLIST." + ext;
  }
  LoadMapList();
  if (seams.statusBar) seams.statusBar();
}

int ChooseMap(float viewLat, float viewLon, float range, float cosLat) {
  int current = 1;
  for (int i = 1; i <= maps.mapCount; ++i) {
    const MapListEntry& e = maps.entries[i];
    if (std::fabs(viewLon - e.lon) * 60 * cosLat + range < e.mapExtent &&
        std::fabs(viewLat - e.lat) * 60 + range < e.mapExtent) {
      maps.alternateMap = current;
      current = i;
    }
  }
  maps.currentMap = current;
  return current;
}

int ObtainSlot(int currentMap) {
  if (currentMap < 1 || currentMap > kMaxMaps) currentMap = 1;
  const std::string& name = maps.entries[currentMap].mapFileName;
  if (!RTrim(name).empty()) {
    for (int s = kSlotCount - 1; s >= 0; --s) {
      if (maps.slots[s].mapFileName == name) {
        maps.currentSlot = s;
        return s;
      }
    }
  }
  if (currentMap <= maps.mapCount) LoadMap(currentMap);
  if (!maps.mapLoaded) {
    // No map file has ever been read: the station goes on with an empty map.
    if (maps.notice.empty())
      maps.notice = "Can't find MAPS!  Did you use PKUNZIP -d when you installed TRAQ???";
    maps.currentSlot = -1;
    return -1;
  }
  return maps.currentSlot;
}

void LoadMap(int entry) {
  if (entry < 1 || entry > kMaxMaps) return;
  const MapListEntry& e = maps.entries[entry];
  int slot = maps.nextSlot;
  if (slot > kSlotCount - 1) {
    slot = 0;
    for (int s = 1; s < kSlotCount; ++s)
      if (maps.slots[s].useCount < maps.slots[slot].useCount) slot = s;
    for (MapSlot& s : maps.slots) s.useCount = 1;
  }
  int row = display.bottomRow;
  std::string name = RTrim(e.mapFileName);
  PrintAt(row, 1, "   ******   LOADING  NEW  MAP  (" + name + ")  INTO  ON-LINE  MEMORY   ******   ");
  FrameRow(row, 12);

  std::string path = MapFilePath(e.mapFileName);
  recover.fileName = path;
  std::string text;
  if (name.empty() || !FileExists(path)) {
    maps.currentSlot = 0;
    Sleep(1);
    return;
  }
  bool truncated = false;
  if (!ReadWholeFile(path, text, &truncated)) {
    PrintAt(row, 1, PadTo("Maps or MAPS directory not found!", 80));
    maps.currentSlot = 0;
    return;
  }
  maps.mapLoaded = true;
  maps.notice.clear();
  MapSlot& s = maps.slots[slot];
  ParseMapFile(text, s);
  s.mapFileName = e.mapFileName;
  maps.currentSlot = slot;
  maps.nextSlot = slot + 1;
  if (s.pointsCut > 0 || s.labelsCut > 0 || truncated) {
    // More than a slot holds: the rest is dropped, and the operator told.
    std::string cut = " MAP " + name + " CUT:";
    if (truncated) cut += " file over 16 MB";
    if (s.pointsCut > 0) cut += " " + std::to_string(s.pointsCut) + " records over 3000";
    if (s.labelsCut > 0) cut += " " + std::to_string(s.labelsCut) + " labels over 199";
    PrintAt(row, 1, PadTo(cut, 80));
    FrameRow(row, 12);
    Sleep(2);
  }
}

constexpr VarEntry kMapListVars[] = {
    {"mapCount", &maps.mapCount},
    {"currentMap", &maps.currentMap},
    {"alternateMap", &maps.alternateMap},
    {"mapListIsDefault", &maps.mapListIsDefault},
    {"nextSlot", &maps.nextSlot},
    {"currentSlot", &maps.currentSlot},
    {"mapLoaded", &maps.mapLoaded},
    {"mapNotice", &maps.notice},
    {"defaultLat", &maps.defaultLat},
    {"defaultLon", &maps.defaultLon},
    {"defaultRange", &maps.defaultRange},
};

void RegisterMapListVars() {
  RegisterVars(kMapListVars);
  RegisterDump("maplist", [](std::vector<std::string>& lines) {
    for (int i = 1; i <= maps.mapCount; ++i) {
      const MapListEntry& e = maps.entries[i];
      lines.push_back(std::to_string(i) + "|" + e.mapFileName + "|" + NumField(e.lat) + "|" +
                      NumField(e.lon) + "|" + NumField(e.mapExtent));
    }
  });
  RegisterDump("slots", [](std::vector<std::string>& lines) {
    for (int i = 0; i < kSlotCount; ++i) {
      const MapSlot& s = maps.slots[i];
      lines.push_back(std::to_string(i) + "|" + s.mapFileName + "|" + NumField(s.lat) + "|" +
                      NumField(s.lon) + "|" + NumField(s.mapExtent) + "|" + NumField(s.useCount) +
                      "|" + std::to_string(s.pointCount) + "|" + std::to_string(s.labelCount));
    }
  });
}
