#include "stations/backup.h"

bool LoadBackup(const std::string&) { return false; }
void SaveBackup(const std::string&) {}
void SaveTrackHistory() {}
void WriteStationData(const std::string&) {}
void WriteLogFiles() {}

std::string AskSaveName(const std::string& def) { return def; }
std::string AskLoadName() { return {}; }
bool LoadBackup(const std::string&, bool) { return false; }
void ReplayTracks(bool) {}
