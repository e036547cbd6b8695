// Named state for the headless script's get, set and dump commands.
//
// Each subsystem registers the settings and state it owns under the names
// they have in the design (positCount, maxPeriod, lineTag ...). Numbers are
// shown as their number text without the leading blank, flags as -1 or 0.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

void RegisterVar(const char* name, float* value);
void RegisterVar(const char* name, double* value);
void RegisterVar(const char* name, int* value);
void RegisterVar(const char* name, int16_t* value);
void RegisterVar(const char* name, bool* value);
void RegisterVar(const char* name, std::string* value);
// A computed value: get returns the text, set (may be empty) takes one.
void RegisterVar(const char* name, std::function<std::string()> get,
                 std::function<void(std::string_view)> set = {});

// False when the name is unknown (or, for SetVar, the value is malformed).
bool GetVar(std::string_view name, std::string& out);
bool SetVar(std::string_view name, std::string_view value);
std::vector<std::string> VarNames();

// A table for "dump NAME": fills one "INDEX|RECORD" line per record in use.
using DumpFunction = std::function<void(std::vector<std::string>& lines)>;
void RegisterDump(const char* name, DumpFunction dump);
bool DumpTable(std::string_view name, std::vector<std::string>& lines);

// Runs every subsystem's registration once (idempotent).
void RegisterAllVars();
