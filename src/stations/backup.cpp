#include "stations/backup.h"

bool LoadBackup(const std::string&) { return false; }
void SaveBackup(const std::string&) {}
void SaveTrackHistory() {}
void WriteStationData(const std::string&) {}
void WriteLogFiles() {}
