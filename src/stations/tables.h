// The station tables: fixed-size tables of fixed-column text records.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/record.h"

constexpr int kPositCapacity = 79;
constexpr int kLatestCapacity = 79;
constexpr int kTrackRecords = 200;   // 0..199
constexpr int kBulletinRecords = 25; // 0..24, 24 is scratch
constexpr int kTrafficRecords = 25;  // 0..24, 1..23 in use
constexpr int kViewLines = 13;       // 0..12
constexpr int kHourSlots = 26;       // 0..25

struct StationTables {
  int positCapacity = kPositCapacity;
  int latestCapacity = kLatestCapacity;

  std::vector<Record> positTable;     // 0..positCapacity+1, 80 characters
  std::vector<float> plotState;       // parallel to positTable
  std::vector<float> nextXmtTime;     // 0..positCapacity
  std::vector<float> xmtInterval;     // 0..positCapacity
  int positCount = 0;

  std::vector<Record> latestTable;    // 0..latestCapacity+1, 120 characters
  std::vector<Record> headerTable;    // parallel, 80 characters
  int latestCount = 0;
  // heardCounts[slot][station]: packets per hour; [slot][0] = hour of day.
  std::vector<std::vector<int16_t>> heardCounts;
  int hourSlot = 0;

  std::vector<Record> allBeaconList;  // 0..latestCapacity+1, 120 characters
  int allCount = 0;
  int allHook = 0;                    // hook cursor of the ALL list

  std::vector<Record> trackHistory;   // 0..199, 80 characters
  int trackCount = 0;

  std::vector<Record> bulletinTable;  // 0..24, 80 characters
  int bulletinCount = 0;
  std::vector<Record> trafficTable;   // 0..24, 80 characters
  int trafficSlot = 0;

  std::vector<std::string> viewBuffer;  // 0..12, raw monitor lines
  int viewSlot = 0;

  // Indexes into positTable that follow its compaction.
  int hookedIndex = -1;
  int trackedIndex = -1;
  int alarmIndex = -1;
  int pendingStation = -1;
  int currentStation = -1;            // the current station index

  std::string ownCall = "NOCALL   "; // 9 characters
};
extern StationTables tables;

// Allocates every table empty; record 0 of positTable gets the own call
// and the default position.
void ResetTables();
void RegisterTableVars();

int FindPosit(std::string_view call10);
int FindLatest(std::string_view call10);
int AddPosit(std::string_view call10);
int AddLatest(std::string_view call10, std::string_view kind);
void AppendAll(const Record& record120);
void StorePosit(int index, const Record& record80);
// True when the record counts as movement against the stored one.
bool PositFilter(const Record& fresh, const Record& stored, int index);
bool DeletePosit(int index, bool quiet = false);
void ClearTables();
// A new hour: advance the hour slot of the heard counts.
void AdvanceHourSlot(int hour);
// One packet heard from latest-table station i (at most 99 an hour).
void CountHeard(int latestIndex);
// The hour stored for the current hour slot.
int CurrentSlotHour();
// The 10-character padded form of a call.
std::string Call10(std::string_view call);
