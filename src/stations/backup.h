// Backup, track-history and log files.
//
// A backup ("BK" file) is the station tables as text, one record per line,
// each line led by a kind letter and ",": the view ("c,"), latest records
// ("l,"), outgoing and incoming messages ("s,", "t,"), position records
// ("p,"), the all-beacon list ("a,"), the traffic list ("r,") and the heard
// counts ("h,"). A network master writes the same text to backupPath +
// "TRAQ.DAT" for the stations that share its disk. Track histories (HSTS)
// and beacon logs (LOGS) are plain record files for later review.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// File numbers of this module (the recovery handler closes 3 and 5 itself).
constexpr int kBackupFile = 7;
constexpr int kLogFile = 8;
constexpr int kReplayFile = 9;

// What the loader holds of each section at most.
constexpr int kLoadAllMax = 48;
constexpr int kLoadOutMax = 8;
constexpr int kLoadInMax = 22;
constexpr int kInMsgLength = 76;  // call (9) + at most 67 characters

struct BackupState {
  // allBeaconList record last written to a beacon log; 0 when none yet.
  int lastLogged = 0;
  // The last file loaded was written by this station (its own messages
  // were restored with it).
  bool ownFile = false;
  // Track replay: seconds per point, call labels, dots.
  double replayDelay = 0.4;
  bool replayCalls = true;
  bool replayDots = false;
  // A network master's shared backup: the directory TRAQ.DAT goes to, the
  // minutes between two writes (0: none) and when the last one went.
  std::string backupPath;
  int16_t backupInterval = 0;
  double lastNetDataTime = 0;
  bool saveLogsRequest = false;  // the beacon log is to be written at the next step
};
extern BackupState backup;

void ResetBackupState();
void RegisterBackupVars();

// dir + "\" + name, unless the name has ":" as its second character, begins
// with "\" or begins with "..".
std::string WithDirectory(std::string_view dir, std::string_view name);
// The file a backup name stands for: a bare name is in BAKS, a name with a
// directory part (or drive) is used as given.
std::string BackupFilePath(std::string_view name);
// The rules of the save and load questions, from the operator's answer:
// the file name in BAKS ("BAKS\NONE.BK" for "N"); AskLoadName's rule gives
// an empty text for an empty answer.
std::string SaveNameFromAnswer(std::string_view answer, const std::string& def);
std::string LoadNameFromAnswer(std::string_view answer, bool hfBand);
// "TKddhhmm.HST"; "BLddhhmm.LOG" ("DXddhhmm.LOG" in DX mode).
std::string TrackHistoryName();
std::string BeaconLogName();

// The lines of a backup file for the tables as they stand.
std::vector<std::string> BackupLines();
// Writes the backup text to the file (name as given). The text is made
// first and the platform replaces an old file only once the new one is
// complete on disk, so a failed save leaves the previous backup as it was.
// False when the file could not be written (recover.lastError says why).
bool WriteBackupFile(const std::string& path);

// Load (start-up /B): the tables are replaced by the file's.
bool LoadBackup(const std::string& name);
// Save: " SAVING " + name, the BK file, and (unless the name is BACKUP.BK or
// ends in DAT) the track history and the beacon log. False when the BK file
// could not be written: the prompt row then says so, with the file and the
// reason (" SAVE FAILED: BAKS\BACKUP.BK: No space left on device ").
bool SaveBackup(const std::string& name);
// StorePosit's call when the history is full: saves when logging is on.
void SaveTrackHistory();
// Writes the history when logging is on or force, then re-seeds it from the
// current position records.
void SaveTrackHistory(bool force);
void SaveBeaconLog(bool force);
// The network master's shared data file (name as given, no questions, no
// track history or log).
void WriteStationData(const std::string& name);
// The periodic step's log request: the beacon log, without force.
void WriteLogFiles();
// To be called by AppendAll when the full all-beacon list is about to drop
// its oldest record: asks the periodic step for a beacon log when the
// dropped record is the last one logged (or nothing was logged yet), and
// moves the marker with the shift.
void BeaconListShifting();

// FILE "Save": asks the name (empty keeps def); the name in BAKS.
std::string AskSaveName(const std::string& def);
// FILE "Load"/"Append": asks the name; empty when aborted.
std::string AskLoadName();
// Loads a backup, or appends it to the tables (Append). True when the file
// was read.
bool LoadBackup(const std::string& name, bool append);
// Replays a track file (fromFile) or the track memory on the map.
void ReplayTracks(bool fromFile);
// The replay of records already chosen: the file opened as kReplayFile in
// the given kind ('H' track history, 'B' backup, 'D' NMEA text, 'M' the
// track memory), points of call only (all when empty).
void ReplayRecords(char kind, const std::string& call);
