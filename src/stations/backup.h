// Backup, track-history and log files.
#pragma once
#include <string>

bool LoadBackup(const std::string& name);
void SaveBackup(const std::string& name);
void SaveTrackHistory();
void WriteStationData(const std::string& name);
void WriteLogFiles();

// FILE "Save": asks the name (empty keeps def); the name in BAKS.
std::string AskSaveName(const std::string& def);
// FILE "Load"/"Append": asks the name; empty when aborted.
std::string AskLoadName();
// Loads a backup, or appends it to the tables (Append).
bool LoadBackup(const std::string& name, bool append);
// Replays a track file (fromFile) or the track memory on the map.
void ReplayTracks(bool fromFile);
