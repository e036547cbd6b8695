// The map maker: turns geographic lines and places into TRAQ map files and
// map lists.
//
// A map file holds its points as whole numbers: x eastward and y southward
// from a reference point (its north-west corner here), in units of 1/scale
// degree, where scale is the number on the file's third header line. A slot
// holds at most kMaxRecords records (points and segment headers together)
// and kMaxLabels labels, so every map is simplified at its own resolution
// until it fits. The compressed form packs a point into three characters,
// which keeps x within 1..3663 and y within 0..1831; the plain form keeps
// both within 16 bits. The scale of each file is chosen so that the map's
// whole area stays inside the range of its form.
//
// Longitudes are east positive inside the map maker (as the geographic
// sources give them) and are turned west positive where they are written,
// as TRAQ reads them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mapgen {

constexpr int kMaxRecords = 3000;
constexpr int kMaxLabels = 199;
constexpr int kMaxCompressedX = 3663;
constexpr int kMaxCompressedY = 1831;
constexpr int kMaxPlain = 32767;

// Colours of the segments, by what they show. Borders, water and roads are
// the colours the map screen switches as features; a coastline stays when
// rivers and lakes are switched off.
constexpr int kCoastColour = 9;    // light blue
constexpr int kWaterColour = 3;    // rivers and lake shores
constexpr int kBorderColour = 6;   // national and state borders
constexpr int kCountyColour = 8;   // county lines, drawn dashed
constexpr int kRoadColour = 4;     // roads, when a road layer is given
constexpr int kLabelSectionColour = 15;

struct GeoPoint {
  double lat = 0, lonE = 0;
};

struct Line {
  int colour = 0;
  std::vector<GeoPoint> pts;
};

struct Place {
  std::string name;
  double lat = 0, lonE = 0;
  long population = 0;
};

// A box of the earth; west may lie below -180 for a box across the date line.
struct Box {
  double south = 0, north = 0, west = 0, east = 0;
};

enum class Form { Plain, Compressed };

// One map to make.
struct MapPlan {
  std::string file;   // 8.3 name under MAPS
  std::string title;  // the list line's remark
  double lat = 0, lonE = 0;  // centre, as the map list gives it
  double extent = 0;  // half-height in nautical miles, as the map list gives it
  Box area;           // what the map draws
  double finestRange = 0;  // the smallest range it is meant for (statute miles)
  double tolerancePx = 0.7;  // simplification at the finest range, in pixels
};

struct Record {
  int16_t x = 0, y = 0;  // x = 0: a segment header whose y is the colour
};

struct Label {
  std::string text;
  double lat = 0, lonE = 0;
  double maxRange = 0;
};

struct MapFile {
  std::string title;
  float lat0 = 0, lonW0 = 0;  // reference point: north-west corner, west positive
  float scale = 0;            // units per degree
  double finestRange = 0;
  double tolerancePx = 0;     // the simplification that made the map fit
  std::vector<Record> records;
  std::vector<Label> labels;
};

// Every map's own box: the area its list line claims (extent nautical miles
// each way), widened to what the screen shows around any view the list
// gives the map to.
Box DrawnArea(double lat, double lonE, double extent);
// The largest power of two not above half the extent: below it the next,
// smaller map of a nested list takes over.
double FinestRange(double extent);
// A map centred on a place with the extent its list line gives, and the
// area and finest range that follow from them.
MapPlan PlanAround(const std::string& file, const std::string& title, double lat, double lonE,
                   double extent);
// Place names for a label: common words shortened, cut to 12 characters.
std::string LabelText(const std::string& name);
// maxRange of a place by its size: larger places stay on the map further out.
double RangeForPopulation(long population);
// Units per degree that keep the whole area inside the range of the form.
float ChooseScale(const Box& area, Form form);
// Pixels per unit of a map at its finest range, in the y direction (the
// coarser one): half of it is the most a rounded point is off.
double UnitPixels(const MapPlan& plan, Form form);

// Simplifies, quantises and labels one map; tolerancePx grows until the map
// fits a slot. splitWanted is set when it had to grow beyond maxTolerancePx,
// so the caller can add smaller maps of the region.
MapFile BuildMap(const MapPlan& plan, const std::vector<Line>& lines,
                 const std::vector<Place>& places, Form form, double maxTolerancePx,
                 bool& splitWanted);

// The text of a map file (lines ended by CR LF).
std::string WriteMap(const MapFile& map, Form form);

// The compressed three characters of one point.
std::string CompressPoint(int x, int y);

struct ListHeader {
  double lat = 0, lonE = 0, range = 0;
  std::string title;
  bool isDefault = false;
  std::vector<std::string> notes;  // free lines before the entries
};
// The text of a map list; entries are written in the order given.
std::string WriteMapList(const ListHeader& header, const std::vector<MapPlan>& entries);

// Where a point of a map lies: the inverse of the quantisation, as TRAQ
// reads it (latitude, east-positive longitude).
GeoPoint PointPosition(const MapFile& map, const Record& r);

// Douglas-Peucker in a plane: for every vertex, the tolerance below which it
// is kept; the end points are always kept.
std::vector<double> Significance(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace mapgen
