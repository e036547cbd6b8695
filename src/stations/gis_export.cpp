/*
 * Writes the stations in the position table and the tracks in the track history to a KML, GPX or
 * GeoJSON file. Stations() and Tracks() turn fixed-column records into plain structs, dropping
 * those without a usable position; one of three writers then builds the whole document as a
 * string. ExportGis puts that string on disk through a temporary file. The menu and the "export"
 * script command both end in ExportGis and, after success, take their totals from the counts left
 * by the last text built.
 */
#include "stations/gis_export.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "core/keys.h"
#include "core/settings.h"
#include "core/vars.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"

namespace {

// Set by GisExportText before anything is written to disk, so after a failed write it still holds
// the totals of that attempt. Both callers read it only after success.
GisExportCounts lastCounts;

struct Point {
  double lat = 0, lon = 0;  // degrees, north and EAST positive (as GIS tools read them)
};

// The strings keep the record's PC character set; conversion and escaping are left to the writers,
// so a new writer must pass each one through Xml or Json.
struct Station {
  std::string name, stamp, symbol, comment, type;
  Point at;
};

struct Track {
  std::string name;
  std::vector<Point> points;
};

// The position of a record from its text, in double precision: columns
// 26-33 latitude DDMM.mmN, 35-43 longitude DDDMM.mmW. False when no
// position is known ("0000.00N/00000.00W") or the text does not read.
bool RecordPoint(const Record& rec, Point& p) {
  std::string lat = rec.Mid(26, 8), lon = rec.Mid(35, 9);
  // This text would parse as a valid 0,0, so it has to be caught before the numbers are read.
  if (lat == "0000.00N" && lon == "00000.00W") return false;
  char ns = static_cast<char>(std::toupper(static_cast<unsigned char>(lat[7])));
  char ew = static_cast<char>(std::toupper(static_cast<unsigned char>(lon[8])));
  if ((ns != 'N' && ns != 'S') || (ew != 'W' && ew != 'E')) return false;
  // Degrees plus minutes over 60: "3330.00N" gives 33 + 30.00/60 = 33.5, and "08415.00W" gives
  // 84.25, stored below as -84.25. The point is assigned only after every check, so a rejected
  // record leaves it unchanged.
  double la = Val(Mid(lat, 1, 2)) + Val(Mid(lat, 3, 5)) / 60.0;
  double lo = Val(Mid(lon, 1, 3)) + Val(Mid(lon, 4, 5)) / 60.0;
  if (!std::isfinite(la) || !std::isfinite(lo) || la > 90 || lo > 180) return false;
  p.lat = ns == 'S' ? -la : la;
  p.lon = ew == 'W' ? -lo : lo;
  return true;
}

// Record text in the PC character set as UTF-8, control characters dropped.
std::string Utf8(std::string_view text) {
  std::string out;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    // XML 1.0 forbids most control characters and JSON wants them escaped; dropping them here lets
    // Xml and Json deal with punctuation only.
    if (c < 32 || c == 127) continue;
    if (c < 128) {
      out += ch;
      continue;
    }
    // Code points below 0x800 take two bytes, the rest three: U+00E9 becomes C3 A9, U+2500 becomes
    // E2 94 80.
    uint32_t u = kCp437Unicode[c];
    if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// Escapes in a single pass over the converted text, so the "&" of an inserted entity is not
// escaped again.
std::string Xml(std::string_view text) {
  std::string out;
  for (char c : Utf8(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// Returns the value with its surrounding quotes; callers must not add their own.
std::string Json(std::string_view text) {
  std::string out = "\"";
  for (char c : Utf8(text)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Positions come in hundredths of a minute, about 0.000167 degree, so six decimals keep their full
// resolution.
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

std::vector<Station> Stations() {
  std::vector<Station> out;
  // positCount is used as the highest index, not as a size, and index 0 is read too. The clamp
  // keeps the loop inside the table; an empty table gives -1 and no pass.
  int last = std::min(tables.positCount, static_cast<int>(tables.positTable.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    const Record& rec = tables.positTable[i];
    Station s;
    // RecordPoint also fills s.at, so this test supplies the position as well as filtering.
    if (RTrim(rec.Mid(1, 9)).empty() || !RecordPoint(rec, s.at)) continue;
    s.name = RTrim(rec.Mid(1, 9));
    s.stamp = rec.Mid(11, 6);
    s.type = rec.Mid(18, 1);
    // The two symbol characters are stored apart, one right after the latitude and one right after
    // the longitude.
    s.symbol = rec.Mid(34, 1) + rec.Mid(44, 1);
    s.comment = Trim(rec.Mid(45));
    out.push_back(s);
  }
  return out;
}

// The track history by station, in the order the points were stored; a
// track needs two points to be a line.
std::vector<Track> Tracks() {
  std::vector<Track> out;
  // Maps a name to its index in out, not to a pointer, because push_back may move the tracks.
  std::map<std::string, size_t> byName;
  int last = std::min(tables.trackCount, static_cast<int>(tables.trackHistory.size()) - 1);
  // Unlike the position table, the history is read from index 1.
  for (int i = 1; i <= last; ++i) {
    const Record& rec = tables.trackHistory[i];
    Point p;
    std::string name = RTrim(rec.Mid(1, 9));
    if (name.empty() || !RecordPoint(rec, p)) continue;
    auto it = byName.find(name);
    if (it == byName.end()) {
      it = byName.emplace(name, out.size()).first;
      out.push_back(Track{name, {}});
    }
    out[it->second].points.push_back(p);
  }
  std::vector<Track> lines;
  for (Track& t : out)
    if (t.points.size() >= 2) lines.push_back(std::move(t));
  return lines;
}

// KML wants longitude before latitude in coordinates, with blanks between the points of a line.
std::string Kml(const std::vector<Station>& stations, const std::vector<Track>& tracks) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>TRAQ stations</name>\n"
                  "<Folder><name>Stations</name>\n";
  for (const Station& st : stations) {
    s += "<Placemark><name>" + Xml(st.name) + "</name><description>" + Xml(st.comment) +
         "</description><ExtendedData><Data name=\"symbol\"><value>" + Xml(st.symbol) +
         "</value></Data><Data name=\"heard\"><value>" + Xml(st.stamp) +
         "</value></Data></ExtendedData><Point><coordinates>" + Number(st.at.lon) + "," + Number(st.at.lat) +
         "</coordinates></Point></Placemark>\n";
  }
  s += "</Folder>\n<Folder><name>Tracks</name>\n";
  for (const Track& t : tracks) {
    s += "<Placemark><name>" + Xml(t.name) + "</name><LineString><coordinates>";
    for (size_t i = 0; i < t.points.size(); ++i)
      s += (i ? " " : "") + Number(t.points[i].lon) + "," + Number(t.points[i].lat);
    s += "</coordinates></LineString></Placemark>\n";
  }
  return s + "</Folder>\n</Document>\n</kml>\n";
}

// Waypoints go before tracks because the GPX schema fixes that order.
std::string Gpx(const std::vector<Station>& stations, const std::vector<Track>& tracks) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<gpx version=\"1.1\" creator=\"TRAQ\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  for (const Station& st : stations) {
    s += "<wpt lat=\"" + Number(st.at.lat) + "\" lon=\"" + Number(st.at.lon) + "\"><name>" + Xml(st.name) +
         "</name><desc>" + Xml(st.comment) + "</desc><sym>" + Xml(st.symbol) + "</sym></wpt>\n";
  }
  for (const Track& t : tracks) {
    s += "<trk><name>" + Xml(t.name) + "</name><trkseg>\n";
    for (const Point& p : t.points)
      s += "<trkpt lat=\"" + Number(p.lat) + "\" lon=\"" + Number(p.lon) + "\"></trkpt>\n";
    s += "</trkseg></trk>\n";
  }
  return s + "</gpx>\n";
}

std::string GeoJson(const std::vector<Station>& stations, const std::vector<Track>& tracks) {
  std::string s = "{\"type\":\"FeatureCollection\",\"features\":[";
  // Shared by both loops, so a comma also separates the last station from the first track, and a
  // track that opens the list gets none.
  bool first = true;
  for (const Station& st : stations) {
    s += std::string(first ? "\n" : ",\n") + "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[" +
         Number(st.at.lon) + "," + Number(st.at.lat) + "]},\"properties\":{\"kind\":\"station\",\"name\":" +
         Json(st.name) + ",\"heard\":" + Json(st.stamp) + ",\"symbol\":" + Json(st.symbol) +
         ",\"comment\":" + Json(st.comment) + "}}";
    first = false;
  }
  for (const Track& t : tracks) {
    s += std::string(first ? "\n" : ",\n") +
         "{\"type\":\"Feature\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":[";
    for (size_t i = 0; i < t.points.size(); ++i)
      s += (i ? ",[" : "[") + Number(t.points[i].lon) + "," + Number(t.points[i].lat) + "]";
    s += "]},\"properties\":{\"kind\":\"track\",\"name\":" + Json(t.name) + "}}";
    first = false;
  }
  return s + "\n]}\n";
}

const char* Extension(GisFormat f) {
  return f == GisFormat::Kml ? ".kml" : f == GisFormat::Gpx ? ".gpx" : ".geojson";
}

}  // namespace

// On false the format is left untouched, so callers must not use it then.
bool GisFormatFromText(std::string_view text, GisFormat& format) {
  std::string t = Upper(Trim(text));
  if (t == "KML") format = GisFormat::Kml;
  else if (t == "GPX") format = GisFormat::Gpx;
  else if (t == "GEOJSON" || t == "JSON") format = GisFormat::GeoJson;
  else return false;
  return true;
}

std::string GisExportText(GisFormat format) {
  std::vector<Station> stations = Stations();
  std::vector<Track> tracks = Tracks();
  lastCounts = GisExportCounts{static_cast<int>(stations.size()), static_cast<int>(tracks.size())};
  switch (format) {
    case GisFormat::Kml: return Kml(stations, tracks);
    case GisFormat::Gpx: return Gpx(stations, tracks);
    default: return GeoJson(stations, tracks);
  }
}

// The text goes to "<target>.new" and is renamed over the target only when complete, so a failed
// write leaves an earlier export intact.
bool ExportGis(GisFormat format, const std::string& name, std::string& error) {
  if (Trim(name).empty()) {
    error = "no file name";
    return false;
  }
  std::string target = ResolvePath(Trim(name));
  std::string temp = target + ".new";
  std::string text = GisExportText(format);
  std::error_code ec;
  {
    // The inner block closes the stream before the rename, which Windows may refuse on an open
    // file. Binary mode keeps the line ends as built.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write " + Trim(name);
      return false;
    }
    out << text;
    // Forces buffered data out so that a write error shows in the test below rather than being
    // lost in the destructor.
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      error = "cannot write " + Trim(name) + " (disk full?)";
      return false;
    }
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    error = "cannot put " + Trim(name) + " in place";
    return false;
  }
  return true;
}

GisExportCounts LastGisExportCounts() { return lastCounts; }

void ExportMenu() {
  std::string answer = MenuPrompt("EXPORT FOR GIS:  Gpx,  Kml,  geoJson");
  GisFormat format;
  if (answer == "G") format = GisFormat::Gpx;
  else if (answer == "K") format = GisFormat::Kml;
  else if (answer == "J") format = GisFormat::GeoJson;
  else return;
  std::string fallback = std::string("TRAQ") + Extension(format);
  std::string name = AskLine("Export to file (" + fallback + ")");
  // Only this default name gets an extension; a typed name is used as it stands.
  if (Trim(name).empty()) name = fallback;
  std::string error;
  ClearInputArea();
  if (ExportGis(format, name, error)) {
    GisExportCounts c = LastGisExportCounts();
    Print("Exported " + std::to_string(c.stations) + " stations and " + std::to_string(c.tracks) +
          " tracks to " + Trim(name));
  } else {
    Print("Export FAILED: " + error);
    if (!cfg.beepsOff) Beep();
  }
}

void RegisterExportCommand() {
  RegisterScriptCommand("export", [](std::string_view arg, std::string& output) {
    std::string a = Trim(arg);
    size_t blank = a.find(' ');
    GisFormat format;
    // Only the first blank splits the argument, so file names may contain blanks: "kml my map.kml"
    // exports KML to "my map.kml". A missing name or unknown format returns false with no output
    // text.
    if (blank == std::string::npos || !GisFormatFromText(a.substr(0, blank), format)) return false;
    std::string error;
    if (!ExportGis(format, Trim(a.substr(blank + 1)), error)) {
      output = "export failed: " + error + "\n";
      return false;
    }
    GisExportCounts c = LastGisExportCounts();
    output = "exported " + std::to_string(c.stations) + " stations, " + std::to_string(c.tracks) + " tracks\n";
    return true;
  });
}
