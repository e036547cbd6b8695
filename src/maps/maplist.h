// Map lists and map files.
//
// A map list names up to 170 maps with their reference points and sizes;
// four slots hold loaded maps. Each redraw chooses the last listed map that
// covers the whole view, so a list ordered from large maps to small ones
// gives the most detailed map that fits. A slot keeps its map until it is
// reused (least used first), also across a change of map list.
//
// Map lists and map files come from outside (edited by hand, passed around):
// a slot never takes more than its capacity, whatever a file holds.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kMaxMaps = 170;     // list entries 1..170
constexpr int kSlotCount = 4;     // slots 0..3
constexpr int kMaxPoints = 3000;  // records 1..3000 of a slot
constexpr int kMaxLabels = 199;   // labels 1..199 of a slot
constexpr int kMapNameLength = 12;
constexpr int kLabelTextLength = 12;

struct MapListEntry {
  std::string mapFileName = std::string(kMapNameLength, ' ');  // blank-padded
  float lat = 0, lon = 0;  // reference point, degrees (west positive)
  float mapExtent = 0;     // half-height in minutes of latitude
};

// A record with x = 0 is a segment header; its y is the segment colour.
struct MapPoint {
  int16_t x = 0, y = 0;
};

struct MapLabel {
  std::string text = std::string(kLabelTextLength, ' ');
  float lat = 0, lon = 0, maxRange = 0;
};

struct MapSlot {
  std::string mapFileName = std::string(kMapNameLength, ' ');
  float lat = 0, lon = 0, mapExtent = 0;  // from the map file's own header
  float useCount = 0;
  int labelCount = 0, pointCount = 0;
  std::array<MapPoint, kMaxPoints + 1> points{};  // 1..pointCount
  std::array<MapLabel, kMaxLabels + 1> labels{};  // 1..labelCount
  // Records and labels the file held beyond the slot's capacity (dropped).
  int pointsCut = 0, labelsCut = 0;
};

struct MapState {
  std::array<MapListEntry, kMaxMaps + 1> entries{};  // 1..mapCount
  int mapCount = 0;
  int currentMap = 1;
  int alternateMap = 1;
  bool mapListIsDefault = false;
  float defaultLat = 0, defaultLon = 0, defaultRange = 0;

  std::array<MapSlot, kSlotCount> slots{};
  int nextSlot = 0;
  int currentSlot = 0;   // the slot drawn; -1 while no map is at hand
  bool mapLoaded = false;
  // Why the map is empty (a missing list or map file), shown on the map.
  std::string notice;
};
extern MapState maps;

void ResetMapState();
void RegisterMapListVars();

// viewConfigured: the configuration gave a view centre (start-up only).
void LoadMapList(bool viewConfigured);
// The map list named by cfg.mapListName, read again (not at start-up).
void LoadMapList();
// MAP "Chng": another map list, then loads it.
void ChangeMapList();
// The last listed map that covers the view; entry 1 when none does.
int ChooseMap(float viewLat, float viewLon, float range, float cosLat);
// The slot holding entry currentMap, loading it when needed; -1 when no
// map is at hand (the map is then drawn empty).
int ObtainSlot(int currentMap);
// Loads a list entry into a slot (the next free one, or the least used).
void LoadMap(int entry);

// Reading steps, on a file's whole text (also used by the fuzz target).
// A map list: lines 1-4 and the map lines into maps; returns the entry
// counter after the map lines (mapCount + 1 when the last line was kept).
int ParseMapList(std::string_view text);
// A map file into a slot (header values, records, labels).
void ParseMapFile(std::string_view text, MapSlot& slot);
// The file a list entry's name stands for: "MAPS\" + name, or the name
// itself when it carries a drive, a root or a parent ("C:", "\", "..").
std::string MapFilePath(std::string_view name);
// 2 to the power floor(log2(value) + 0.000001); 8192 for no positive value.
float PowerOfTwoRange(double value);
