// The station tables: fixed-size tables of fixed-column text records.
//
// Everything known about other stations lives here. Tables are allocated
// once and never resized; a full table is no error, the oldest record gives
// way. Indexes kept elsewhere (hook, track, alarm, pending GPS fix) refer into
// positTable and follow it when it is compacted.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/record.h"
#include "stations/bulletin_record.h"
#include "stations/header_record.h"
#include "stations/latest_record.h"
#include "stations/posit_record.h"

constexpr int kPositCapacity = 79;
// Largest position and latest tables the station may ask for (a feed
// brings thousands of stations).
constexpr int kMaxTableCapacity = 100000;
constexpr int kLatestCapacity = 79;
constexpr int kPositLength = posit::kLength;
constexpr int kLatestLength = latest::kLength;
constexpr int kHeaderLength = header::kLength;
constexpr int kTrackRecords = 200;   // 0..199
constexpr int kTrackSaveAt = 198;    // the history is saved and re-seeded here
constexpr int kBulletinRecords = 25; // 0..24, 24 is scratch
constexpr int kBulletinMax = 23;
constexpr int kTrafficRecords = 25;  // 0..24, 1..23 in use
constexpr int kTrafficLast = 23;
constexpr int kViewLines = 13;       // 0..12
constexpr int kHourSlots = 26;       // 0..25
constexpr int kHourSlotLast = 23;    // past this the slots roll down by one
constexpr int kHeardMax = 99;

// The text after call, time stamp and blank of a record made for a new call.
inline constexpr std::string_view kNoPosition = "@******/0000.00N/00000.00W/000/000";

// The own call before the configuration names one.
inline constexpr const char* kNoOwnCall = "NOCALL   ";

struct StationTables {
  int positCapacity = kPositCapacity;
  int latestCapacity = kLatestCapacity;

  // 0..positCapacity+1, 80 characters; record 0 is the own station.
  std::vector<Record> positTable =
      std::vector<Record>(kPositCapacity + 2, Record(kPositLength));
  std::vector<float> plotState = std::vector<float>(kPositCapacity + 2, 0.0f);
  std::vector<float> nextXmtTime = std::vector<float>(kPositCapacity + 1, 0.0f);
  std::vector<float> xmtInterval = std::vector<float>(kPositCapacity + 1, 0.0f);
  int positCount = 0;

  // 0..latestCapacity+1, 120 characters; record 0 is the own beacon text.
  std::vector<Record> latestTable =
      std::vector<Record>(kLatestCapacity + 2, Record(kLatestLength));
  // Parallel to latestTable (in DX mode: the cluster's mail listing lines).
  std::vector<Record> headerTable =
      std::vector<Record>(kLatestCapacity + 2, Record(kHeaderLength));
  int latestCount = 0;
  // heardCounts[slot][station]: packets per hour; [slot][0] = hour of day.
  std::vector<std::vector<int16_t>> heardCounts = std::vector<std::vector<int16_t>>(
      kHourSlots, std::vector<int16_t>(kLatestCapacity + 1, 0));
  int hourSlot = 0;

  // 0..latestCapacity+1, 120 characters: each new beacon text at first receipt.
  std::vector<Record> allBeaconList =
      std::vector<Record>(kLatestCapacity + 2, Record(kLatestLength));
  int allCount = 0;
  int allHook = 0;                    // hook cursor of the ALL list

  std::vector<Record> trackHistory =
      std::vector<Record>(kTrackRecords, Record(kPositLength));
  int trackCount = 0;

  std::vector<Record> bulletinTable =
      std::vector<Record>(kBulletinRecords, Record(bulletin::kLength));
  int bulletinCount = 0;
  std::vector<Record> trafficTable =
      std::vector<Record>(kTrafficRecords, Record(traffic::kLength));
  int trafficSlot = 0;

  std::vector<std::string> viewBuffer = std::vector<std::string>(kViewLines);
  int viewSlot = 0;

  // Indexes into positTable that follow its compaction.
  int hookedIndex = -1;
  int trackedIndex = -1;
  int alarmIndex = -1;
  bool alarmRaised = false;  // the alarm station was heard; the loop shows it
  int pendingStation = -1;
  int currentStation = -1;            // the last found, added or stored station
  int currentLatest = -1;             // latestTable index of the station summed up

  std::string ownCall = kNoOwnCall;  // 9 characters

  // Tables larger than the classic 79 records are searched by call through
  // an index beside them: call -> sequence number, the record's index being
  // the sequence number less the base. Dropping record 1 (the oldest, as a
  // full table does) only moves the base; any other change the index does
  // not follow is found when a looked-up record does not hold the call, or
  // the count moved without it, and the index is built again.
  struct CallIndex {
    std::unordered_map<std::string, long> seq;
    long base = 0;
    int count = -1;  // the table's count when the index was last in step
    bool duplicates = false;  // a call stands twice: only the first is indexed
  };
  CallIndex positIndex, latestIndex;
};
extern StationTables tables;

// The routines of other modules that StorePosit calls. Empty members mean
// the real routines; tests put their own in to watch the calls.
// DrwUnit and AutoTrack through the seam (the replay of the backup files
// draws its points the same way).
// erase takes the last course line away and draws the point in light cyan
// (a track point of the replay); the replay follows its chosen station
// whether tracked or not (forced).
void CallDrwUnit(int index, int mode, bool erase = false);
void CallAutoTrack(int index, bool forced = false);

// Allocates every table empty; record 0 of positTable gets the own call
// (tables.ownCall, which the reset keeps) and the no-position text.
void ResetTables();
// Allocates the position and latest tables (and those that follow their
// size) for capacity records, 79 to kMaxTableCapacity, keeping the records
// held that fit. The counts and indexes follow.
void ResizeTables(int capacity);
// The call indexes built again from the tables (after records were moved
// or renamed in place: a loaded backup, the ordered lists).
void ReindexTables();
// Registers the counts, indexes and capacities and the table dumps.
void RegisterTableVars();

// First record whose first 10 characters equal the call, or -1; record 0
// (the own station) included. Both set the current station index.
int FindPosit(std::string_view call10);
int FindLatest(std::string_view call10);
// A fresh record for a new call; when the table is full record 1 (the
// oldest) makes room first. Returns its index.
int AddPosit(std::string_view call10);
// kind is "NEW" or "DXcluster user"; when full the oldest station goes.
int AddLatest(std::string_view call10, std::string_view kind);
void AppendAll(const Record& record120);
// Stores a decoded position record: filter, track point, map, lists, export.
// An index outside 0..positCount names no record in use and stores nothing.
void StorePosit(int index, const Record& record80);
// True when the record counts as movement against the stored one (a new
// track point); raises the alarm for the alarm station.
bool PositFilter(const Record& fresh, const Record& stored, int index);
// Removes record index (1..positCount) and moves the later ones down; an
// uplinked object ("+") other than record 1 is refused, with a notice unless
// quiet. True when deleted.
bool DeletePosit(int index, bool quiet = false);
// The ZeroMem command: every station record goes, record 0 stays.
void ClearTables();
// A new hour: advance the hour slot of the heard counts.
void AdvanceHourSlot(int hour);
// One packet heard from latest-table station i, 1 or more (at most 99 an
// hour; entry 0 of a slot holds its hour).
void CountHeard(int latestIndex);
// The hour stored for the current hour slot.
int CurrentSlotHour();
// The 10-character padded form of a call.
std::string Call10(std::string_view call);
