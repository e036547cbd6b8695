#include "stations/tables.h"
StationTables tables;
void ResetTables() {}
void RegisterTableVars() {}
int FindPosit(std::string_view) { return -1; }
int FindLatest(std::string_view) { return -1; }
int AddPosit(std::string_view) { return -1; }
int AddLatest(std::string_view, std::string_view) { return -1; }
void AppendAll(const Record&) {}
void StorePosit(int, const Record&) {}
bool PositFilter(const Record&, const Record&, int) { return false; }
bool DeletePosit(int, bool) { return false; }
void ClearTables() {}
void AdvanceHourSlot(int) {}
void CountHeard(int) {}
int CurrentSlotHour() { return 0; }
std::string Call10(std::string_view c) { return std::string(c); }
