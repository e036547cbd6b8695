#include "stations/tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/display.h"
#include "core/keys.h"
#include "core/screen_modes.h"
#include "core/seams.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/packet.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "sources/streets.h"
#include "stations/backup.h"
#include "stations/commands.h"
#include "stations/lists.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"

StationTables tables;

namespace {

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// Counts can be set by the script and written by the backup loader; every
// routine here works on counts brought back into the allocated range first.
void ClampCounts() {
  StationTables& t = tables;
  t.positCount = Clamp(t.positCount, 0, t.positCapacity);
  t.latestCount = Clamp(t.latestCount, 0, t.latestCapacity);
  t.allCount = Clamp(t.allCount, 0, t.latestCapacity);
  t.trackCount = Clamp(t.trackCount, 0, kTrackRecords - 1);
  t.hourSlot = Clamp(t.hourSlot, 0, kHourSlotLast);
}

// key10 is the padded call, exactly posit::kKey (= latest::kKey) long.
bool SameCall(const Record& record, std::string_view key10) {
  static_assert(posit::kKey.col == 1 && latest::kKey.col == 1 && posit::kKey.len == latest::kKey.len);
  constexpr int n = posit::kKey.len;
  return record.Length() >= n && std::memcmp(record.Text().data(), key10.data(), n) == 0;
}

// The classic tables are searched record by record, as they always were;
// larger ones through their index.
bool Indexed(int capacity) { return capacity > kPositCapacity; }

bool addingAtFull = false;  // AddPosit is making room

// How many of the oldest records give way when a table is full: one, as
// the classic tables do; a large table drops its oldest hundredth at once,
// so that a full table of 100,000 moves its records once in a thousand
// new stations instead of at every one.
int DropCount(int capacity) { return Indexed(capacity) ? std::max(1, capacity / 100) : 1; }

// The index after records 1..k went and the rest moved down by k.
void IndexDropOldest(StationTables::CallIndex& index, const std::vector<Record>& table, int k, int countBefore) {
  if (index.count != countBefore || index.duplicates) {
    index.count = -1;
    return;
  }
  for (int i = 1; i <= k; ++i) {
    auto it = index.seq.find(table[static_cast<size_t>(i)].Mid(1, 10));
    if (it != index.seq.end() && it->second - index.base == i) index.seq.erase(it);
  }
  index.base += k;
  index.count = countBefore - k;
}

void FollowBulkDeletion(int& index, int k) {
  if (index >= 1 && index <= k) index = -1;
  else if (index > k) index -= k;
}

// A full large position table: its k oldest records go at once (the
// indexes held elsewhere follow, as for one deletion).
void DropOldestPosits(int k) {
  StationTables& t = tables;
  int last = t.positCount;  // records in use before the new one
  k = std::min(k, last);
  if (k < 1) return;
  IndexDropOldest(t.positIndex, t.positTable, k, last);
  std::rotate(t.positTable.begin() + 1, t.positTable.begin() + 1 + k, t.positTable.begin() + last + 1);
  for (auto* v : {&t.plotState, &t.nextXmtTime, &t.xmtInterval}) {
    std::copy(v->begin() + 1 + k, v->begin() + last + 1, v->begin() + 1);
    std::fill(v->begin() + last - k + 1, v->begin() + last + 1, 0.0f);
  }
  for (int i = last - k + 1; i <= last; ++i) t.positTable[static_cast<size_t>(i)].Clear();
  t.positCount = last - k;
  FollowBulkDeletion(t.trackedIndex, k);
  FollowBulkDeletion(t.alarmIndex, k);
  FollowBulkDeletion(t.currentStation, k);
  FollowBulkDeletion(t.pendingStation, k);
  t.hookedIndex = -1;
}

void Rebuild(StationTables::CallIndex& index, const std::vector<Record>& table, int count) {
  index.seq.clear();
  // Short bucket chains: a lookup in a table of 100,000 should touch one
  // node, not walk several scattered ones.
  index.seq.max_load_factor(0.5f);
  index.seq.reserve(static_cast<size_t>(count) + static_cast<size_t>(count) / 4);
  index.base = 0;
  index.duplicates = false;
  for (int i = 1; i <= count; ++i)
    if (!index.seq.emplace(table[static_cast<size_t>(i)].Mid(1, 10), i).second) index.duplicates = true;
  index.count = count;
}

// The index of the first record 1..count holding key10, through the index.
int Lookup(StationTables::CallIndex& index, const std::vector<Record>& table, int count,
           const std::string& key10) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (index.count != count) Rebuild(index, table, count);
    auto it = index.seq.find(key10);
    if (it == index.seq.end()) return -1;
    long at = it->second - index.base;
    if (at >= 1 && at <= count && SameCall(table[static_cast<size_t>(at)], key10)) return static_cast<int>(at);
    index.count = -1;  // out of step: build it again and look once more
  }
  return -1;
}

// A record added at the end of the table.
void IndexAdd(StationTables::CallIndex& index, const std::string& key10, int at, int countBefore) {
  if (index.count != countBefore) {
    index.count = -1;
    return;
  }
  if (!index.seq.emplace(key10, at + index.base).second) index.duplicates = true;
  index.count = at;
}

// Record 1 dropped and the rest moved down by one.
void IndexDropFirst(StationTables::CallIndex& index, const std::string& key10, int countBefore) {
  // With a call standing twice the later record takes over: build again.
  if (index.count != countBefore || index.duplicates) {
    index.count = -1;
    return;
  }
  auto it = index.seq.find(key10);
  if (it != index.seq.end() && it->second - index.base == 1) index.seq.erase(it);
  ++index.base;
  index.count = countBefore - 1;
}

// Follows a position-table index across the removal of record i.
void FollowDeletion(int& index, int i) {
  if (index == i) index = -1;
  else if (index > i) --index;
}

void CallSaveTrackHistory() {
  if (seams.saveTrackHistory) seams.saveTrackHistory();
  else SaveTrackHistory();
}
void CallListLine(const Record& record, std::string_view tag) {
  if (seams.listLine) seams.listLine(record, tag);
  else ListLine(record, tag);
}
void CallStreetsExport() {
  if (seams.streetsExport) seams.streetsExport();
  else StreetsExport();
}

// Adds one track point, saving and re-seeding the history when it is full.
void AddTrackPoint(const Record& record) {
  if (tables.trackCount >= kTrackSaveAt) CallSaveTrackHistory();
  ClampCounts();
  // The save re-seeds the history; should it not have, the oldest point
  // gives way so that the history never runs past its last record.
  if (tables.trackCount >= kTrackRecords - 1) {
    std::rotate(tables.trackHistory.begin() + 1, tables.trackHistory.begin() + 2,
                tables.trackHistory.end());
    tables.trackCount = kTrackRecords - 2;
  }
  ++tables.trackCount;
  tables.trackHistory[tables.trackCount].Assign(record.Text());
}

void RefusalNotice() {
  int row = std::max(1, display.bottomRow - 1);
  Locate(row, 1);
  int fg = screen.fg;
  Colour(12);
  Print("KILL vice DELETE your own OBJ so that it is killed from everyone elses screen!");
  Colour(fg);
  double y = row * static_cast<double>(display.rowHeight) - 1;
  Line(0, y, 80, y, 4);
  if (!cfg.beepsOff) Beep();
  Sleep(3);
}

}  // namespace

void CallDrwUnit(int index, int mode, bool erase) {
  if (seams.drwUnit) seams.drwUnit(index, mode);
  else DrwUnit(index, mode, erase);
}
void CallAutoTrack(int index, bool forced) {
  if (seams.autoTrack) seams.autoTrack(index);
  else AutoTrack(index, forced);
}

std::string Call10(std::string_view call) { return PadTo(call, posit::kKey.len); }

void ResetTables() {
  std::string ownCall = PadTo(tables.ownCall, 9);
  tables = StationTables{};
  tables.ownCall = ownCall;
  tables.positTable[0].Assign(Call10(ownCall) + stamps.timeStamp7 + std::string(kNoPosition));
}

void ResizeTables(int capacity) {
  capacity = Clamp(capacity, kPositCapacity, kMaxTableCapacity);
  StationTables& t = tables;
  ClampCounts();
  t.positCapacity = t.latestCapacity = capacity;
  t.positTable.resize(static_cast<size_t>(capacity) + 2, Record(kPositLength));
  t.plotState.resize(static_cast<size_t>(capacity) + 2, 0.0f);
  t.nextXmtTime.resize(static_cast<size_t>(capacity) + 1, 0.0f);
  t.xmtInterval.resize(static_cast<size_t>(capacity) + 1, 0.0f);
  t.latestTable.resize(static_cast<size_t>(capacity) + 2, Record(kLatestLength));
  t.headerTable.resize(static_cast<size_t>(capacity) + 2, Record(kHeaderLength));
  t.allBeaconList.resize(static_cast<size_t>(capacity) + 2, Record(kLatestLength));
  for (auto& row : t.heardCounts) row.resize(static_cast<size_t>(capacity) + 1, 0);
  // A smaller table keeps its oldest records that fit (the counts stay
  // below the capacity as the adding rules keep them).
  t.positCount = std::min(t.positCount, capacity - 1);
  t.latestCount = std::min(t.latestCount, capacity - 1);
  t.allCount = std::min(t.allCount, capacity);
  ReindexTables();
}

void ReindexTables() {
  StationTables& t = tables;
  t.positIndex.count = -1;
  t.latestIndex.count = -1;
}

int FindPosit(std::string_view call10) {
  std::string key = Call10(call10);
  int last = Clamp(tables.positCount, 0, tables.positCapacity);
  int found = -1;
  if (Indexed(tables.positCapacity)) {
    found = SameCall(tables.positTable[0], key) ? 0 : Lookup(tables.positIndex, tables.positTable, last, key);
    tables.currentStation = found;
    return found;
  }
  for (int i = 0; i <= last; ++i) {
    if (SameCall(tables.positTable[i], key)) {
      found = i;
      break;
    }
  }
  tables.currentStation = found;
  return found;
}

int FindLatest(std::string_view call10) {
  std::string key = Call10(call10);
  int last = Clamp(tables.latestCount, 0, tables.latestCapacity);
  if (Indexed(tables.latestCapacity))
    return SameCall(tables.latestTable[0], key) ? 0 : Lookup(tables.latestIndex, tables.latestTable, last, key);
  for (int i = 0; i <= last; ++i)
    if (SameCall(tables.latestTable[i], key)) return i;
  return -1;
}

int AddPosit(std::string_view call10) {
  ClampCounts();
  ++tables.positCount;
  decode.lineTag = "Add:";
  if (tables.positCount >= tables.positCapacity && Indexed(tables.positCapacity)) {
    --tables.positCount;
    DropOldestPosits(DropCount(tables.positCapacity));
    ++tables.positCount;
  } else if (tables.positCount >= tables.positCapacity) {
    tables.positCount = tables.positCapacity;
    // The last record is the blank slot the new one takes: the index holds
    // one record less than the count says here.
    addingAtFull = true;
    DeletePosit(1, true);  // the oldest; records stay in order of first appearance
    addingAtFull = false;
  }
  int i = tables.positCount;
  tables.positTable[i].Assign(Call10(call10) + stamps.timeStamp7 + std::string(kNoPosition));
  IndexAdd(tables.positIndex, Call10(call10), i, i - 1);
  tables.nextXmtTime[i] = 0;
  tables.xmtInterval[i] = 8;
  tables.plotState[i] = 0;
  tables.currentStation = i;
  return i;
}

int AddLatest(std::string_view call10, std::string_view kind) {
  ClampCounts();
  StationTables& t = tables;
  ++t.latestCount;
  if (t.latestCount >= t.latestCapacity) {
    // The k oldest records go (one in the classic table); the rest move
    // down by swaps, so a large table moves no text.
    int k = DropCount(t.latestCapacity);
    int before = t.latestCapacity - 1;
    t.latestCount = t.latestCapacity - k;
    IndexDropOldest(t.latestIndex, t.latestTable, k, before);
    std::rotate(t.latestTable.begin() + 1, t.latestTable.begin() + 1 + k, t.latestTable.begin() + t.latestCapacity + 1);
    if (!cfg.dxMode)
      std::rotate(t.headerTable.begin() + 1, t.headerTable.begin() + 1 + k, t.headerTable.begin() + t.latestCapacity + 1);
    // Heard counts belong to their station in DX mode too.
    for (int s = 1; s <= t.hourSlot; ++s) {
      std::vector<int16_t>& row = t.heardCounts[s];
      std::copy(row.begin() + 1 + k, row.begin() + t.latestCapacity + 1, row.begin() + 1);
    }
    for (int i = t.latestCount + 1; i < t.latestCapacity; ++i) t.latestTable[static_cast<size_t>(i)].Clear();
  }
  int i = t.latestCount;
  t.latestTable[i].Assign(Call10(call10) + stamps.timeStamp7 + std::string(kind));
  IndexAdd(t.latestIndex, Call10(call10), i, i - 1);
  // In DX mode the header records are the cluster's mail lines: keep them.
  if (!cfg.dxMode) t.headerTable[i].Clear();
  // A new station has not been heard in any hour yet.
  for (int s = 1; s < kHourSlots; ++s) t.heardCounts[s][i] = 0;
  return i;
}

void AppendAll(const Record& record120) {
  ClampCounts();
  StationTables& t = tables;
  ++t.allCount;
  if (t.allCount >= t.latestCapacity + 1) {
    int k = DropCount(t.latestCapacity);
    // The beacon log saves what is about to be lost; records dropped by the
    // hundred are saved before they go.
    for (int j = 0; j < k; ++j) BeaconListShifting();
    if (k > 1 && backup.saveLogsRequest) {
      t.allCount = t.latestCapacity;
      WriteLogFiles();
      backup.saveLogsRequest = false;
    }
    t.allCount = t.latestCapacity + 1 - k;
    std::rotate(t.allBeaconList.begin() + 1, t.allBeaconList.begin() + 1 + k,
                t.allBeaconList.begin() + t.latestCapacity + 2);
    if (t.allHook >= 1 && t.allHook <= k) t.allHook = 0;
    else if (k > 1 && t.allHook > k) t.allHook -= k;
  }
  t.allBeaconList[t.allCount].Assign(record120.Text());
}

bool PositFilter(const Record& fresh, const Record& stored, int index) {
  float threshold = cfg.posFilter ? 0.005f : 0.04f;
  bool moved = false;
  char symbol = posit::Symbol(fresh);
  if (cfg.posFilter && (symbol == '_' || symbol == 'W' || symbol == '\\')) {
    moved = true;
  } else {
    // Minutes of arc as the single-precision numbers DDMM.mm and DDDMM.mm.
    float lat1 = ToSingle(Val(fresh.Mid(posit::kLatNumber)));
    float lat2 = ToSingle(Val(stored.Mid(posit::kLatNumber)));
    float lon1 = ToSingle(Val(fresh.Mid(posit::kLonNumber)));
    float lon2 = ToSingle(Val(stored.Mid(posit::kLonNumber)));
    if (std::fabs(lat1 - lat2) > threshold) moved = true;
    else if (std::fabs(lon1 - lon2) > threshold) moved = true;
    else if (RTrim(fresh.Mid(posit::kComment)) != RTrim(stored.Mid(posit::kComment))) moved = true;
  }
  if (moved && index >= 0 && index == tables.alarmIndex) tables.alarmRaised = true;
  return moved;
}

void StorePosit(int index, const Record& record80) {
  ClampCounts();
  if (index < 0 || index > tables.positCount) return;
  tables.currentStation = index;
  // Positions carrying "%" or "&" in the header or position text are junk.
  std::string head = record80.Mid(posit::kHeadAndPosition);
  if (head.find_first_of("%&") != std::string::npos) return;

  Record fresh(kPositLength, record80.Text());
  Record& stored = tables.positTable[index];
  // The filter compares with the stored record, so it runs before the store.
  bool moved = PositFilter(fresh, stored, index);
  bool onMap = keys.screenMode == screens::kMap;
  // The old position stays on the map as a blue mark.
  if (onMap) CallDrwUnit(index, 2);
  // A networked station does not overwrite what the operator killed or uplinked.
  char kind = posit::Type(stored);
  if (!(cfg.masterSlave != 0 && (kind == '_' || kind == '+'))) {
    // A record stored under another call renames its station.
    if (!SameCall(stored, fresh.Mid(1, 10))) ReindexTables();
    stored = fresh;
  }
  // A track point only when the station moved (or its comment changed).
  if (moved) AddTrackPoint(stored);
  // Tracking re-centres the map before the new symbol is drawn on it.
  if (onMap) {
    if (index == tables.trackedIndex) CallAutoTrack(index);
    CallDrwUnit(index, 1);
  }
  if (keys.screenMode == screens::kPosits) CallListLine(tables.positTable[index], " Pos");
  if (cfg.streetsOut) {
    CallStreetsExport();
    nmea.lastGpsTime = Seconds();
  }
}

bool DeletePosit(int index, bool quiet) {
  ClampCounts();
  StationTables& t = tables;
  // Record 0 is the own station and never goes.
  if (index < 1 || index > t.positCount) return false;
  if (posit::Type(t.positTable[index]) == '+' && index != 1) {
    if (!quiet) RefusalNotice();
    return false;
  }
  int last = t.positCount;
  if (index == 1) IndexDropFirst(t.positIndex, t.positTable[1].Mid(1, 10), addingAtFull ? last - 1 : last);
  else t.positIndex.count = -1;  // every later record moves: build it again when asked
  --t.positCount;
  std::rotate(t.positTable.begin() + index, t.positTable.begin() + index + 1, t.positTable.begin() + last + 1);
  for (auto* v : {&t.plotState, &t.nextXmtTime, &t.xmtInterval})
    std::copy(v->begin() + index + 1, v->begin() + last + 1, v->begin() + index);
  t.positTable[last].Clear();
  t.plotState[last] = 0;
  t.nextXmtTime[last] = 0;
  t.xmtInterval[last] = 0;

  FollowDeletion(t.trackedIndex, index);
  FollowDeletion(t.alarmIndex, index);
  FollowDeletion(t.currentStation, index);
  // A fix held for the deleted station must not land on the one moved into
  // its place.
  if (t.pendingStation == index) {
    t.pendingStation = -1;
  } else if (t.pendingStation > index) {
    --t.pendingStation;
    if (t.pendingStation == 0) t.pendingStation = -1;
  }
  t.hookedIndex = -1;
  return true;
}

void ClearTables() {
  ClampCounts();
  StationTables& t = tables;
  for (int i = 1; i <= t.latestCount; ++i) {
    t.latestTable[i].Clear();
    for (int s = 1; s <= t.hourSlot; ++s) t.heardCounts[s][i] = 0;
  }
  for (int i = 1; i <= t.positCount; ++i) {
    t.positTable[i].Clear();
    t.plotState[i] = 0;
  }
  for (int i = 1; i <= kTrafficLast; ++i) t.trafficTable[i].Clear();
  t.latestCount = t.positCount = t.trafficSlot = t.allCount = t.hourSlot = 0;
  t.positIndex = StationTables::CallIndex{};
  t.latestIndex = StationTables::CallIndex{};
  t.alarmIndex = t.trackedIndex = -1;
  // No station record is left for these to point at.
  t.hookedIndex = -1;
  if (t.pendingStation > 0) t.pendingStation = -1;
  if (t.currentStation > 0) t.currentStation = -1;
}

void AdvanceHourSlot(int hour) {
  ClampCounts();
  StationTables& t = tables;
  ++t.hourSlot;
  t.heardCounts[t.hourSlot][0] = static_cast<int16_t>(Clamp(hour, 0, 23));
  // A new hour starts with nothing heard.
  for (int i = 1; i <= t.latestCapacity; ++i) t.heardCounts[t.hourSlot][i] = 0;
  if (t.hourSlot > kHourSlotLast) {
    int last = Clamp(t.latestCount, 0, t.latestCapacity);
    for (int s = 1; s <= t.hourSlot; ++s)
      for (int i = 0; i <= last; ++i) t.heardCounts[s][i] = t.heardCounts[s + 1][i];
    --t.hourSlot;
  }
}

void CountHeard(int latestIndex) {
  ClampCounts();
  // Entry 0 of a slot is its hour, not a station.
  if (latestIndex < 1 || latestIndex > tables.latestCapacity) return;
  int16_t& n = tables.heardCounts[tables.hourSlot][latestIndex];
  if (n < kHeardMax) ++n;
}

int CurrentSlotHour() {
  ClampCounts();
  return tables.heardCounts[tables.hourSlot][0];
}

namespace {

void DumpRecords(std::vector<std::string>& lines, const std::vector<Record>& table, int first,
                 int last, bool skipEmpty) {
  last = std::min(last, static_cast<int>(table.size()) - 1);
  for (int i = first; i <= last; ++i) {
    if (skipEmpty && table[i].IsEmpty()) continue;
    lines.push_back(std::to_string(i) + "|" + table[i].Text());
  }
}

}  // namespace

constexpr VarEntry kTableVars[] = {
    // Plain numbers: a malformed value is refused by the registry, and every
    // routine here brings an out-of-range count back into the tables first.
    {"positCount", &tables.positCount},
    {"latestCount", &tables.latestCount},
    {"allCount", &tables.allCount},
    {"trackCount", &tables.trackCount},
    {"bulletinCount", &tables.bulletinCount},
    {"trafficSlot", &tables.trafficSlot},
    {"viewSlot", &tables.viewSlot},
    {"hourSlot", &tables.hourSlot},
    {"hookedIndex", &tables.hookedIndex},
    {"trackedIndex", &tables.trackedIndex},
    {"alarmIndex", &tables.alarmIndex},
    {"pendingStation", &tables.pendingStation},
    {"alarmRaised", &tables.alarmRaised},
    {"currentLatest", &tables.currentLatest},
    // Capacities size the allocation and are read only.
    {"positCapacity", [] { return NumField(static_cast<float>(tables.positCapacity)); }},
    {"latestCapacity", [] { return NumField(static_cast<float>(tables.latestCapacity)); }},
    {"ownCall", [] { return tables.ownCall; },
     [](std::string_view text) { tables.ownCall = PadTo(text, 9); }},
};

void RegisterTableVars() {
  RegisterVars(kTableVars);

  RegisterDump("posits", [](std::vector<std::string>& lines) {
    DumpRecords(lines, tables.positTable, 0, Clamp(tables.positCount, 0, tables.positCapacity),
                false);
  });
  RegisterDump("latest", [](std::vector<std::string>& lines) {
    DumpRecords(lines, tables.latestTable, 0,
                Clamp(tables.latestCount, 0, tables.latestCapacity), false);
  });
  RegisterDump("headers", [](std::vector<std::string>& lines) {
    DumpRecords(lines, tables.headerTable, 0,
                Clamp(tables.latestCount, 0, tables.latestCapacity), false);
  });
  RegisterDump("all", [](std::vector<std::string>& lines) {
    DumpRecords(lines, tables.allBeaconList, 1, Clamp(tables.allCount, 0, tables.latestCapacity),
                false);
  });
  RegisterDump("track", [](std::vector<std::string>& lines) {
    DumpRecords(lines, tables.trackHistory, 1, Clamp(tables.trackCount, 0, kTrackRecords - 1),
                false);
  });
  RegisterDump("bulletins", [](std::vector<std::string>& lines) {
    DumpRecords(lines, tables.bulletinTable, 1, Clamp(tables.bulletinCount, 0, kBulletinMax),
                false);
  });
  RegisterDump("traffic", [](std::vector<std::string>& lines) {
    DumpRecords(lines, tables.trafficTable, 1, kTrafficLast, true);
  });
  RegisterDump("view", [](std::vector<std::string>& lines) {
    for (int i = 0; i < kViewLines && i < static_cast<int>(tables.viewBuffer.size()); ++i)
      if (!tables.viewBuffer[i].empty())
        lines.push_back(std::to_string(i) + "|" + tables.viewBuffer[i]);
  });
}
