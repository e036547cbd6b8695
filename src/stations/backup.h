// Backup, track-history and log files.
#pragma once
#include <string>

bool LoadBackup(const std::string& name);
void SaveBackup(const std::string& name);
void SaveTrackHistory();
void WriteStationData(const std::string& name);
void WriteLogFiles();
