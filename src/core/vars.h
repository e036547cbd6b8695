// Named state for the headless script's get, set and dump commands.
//
// Each subsystem declares the settings and state it owns once, in a table of
// VarEntry beside its global instance, and registers the table with one call:
//
//   constexpr VarEntry kReportVars[] = {
//       {"nextPositTime", &report.nextPositTime},
//       {"ownCall", [] { return tables.ownCall; }, [](std::string_view t) { ... }},
//   };
//   RegisterVars(kReportVars);
//
// A name belongs to one module: a second registration of a name that is
// already taken by another value is refused (the first stays) and reported.
// Registering the very same entry again is harmless. Numbers are shown as
// their number text without the leading blank, flags as -1 or 0.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct VarEntry {
  enum class Kind : uint8_t { Float, Double, Int, Int16, Bool, Text, Computed };
  using Getter = std::string (*)();
  using Setter = void (*)(std::string_view);

  const char* name;
  Kind kind;
  union Target {
    float* f;
    double* d;
    int* i;
    int16_t* s;
    bool* b;
    std::string* t;
    Getter get;
  } target;
  Setter set = nullptr;  // a computed value without one is read only

  constexpr VarEntry(const char* n, float* v) : name(n), kind(Kind::Float), target{.f = v} {}
  constexpr VarEntry(const char* n, double* v) : name(n), kind(Kind::Double), target{.d = v} {}
  constexpr VarEntry(const char* n, int* v) : name(n), kind(Kind::Int), target{.i = v} {}
  constexpr VarEntry(const char* n, int16_t* v) : name(n), kind(Kind::Int16), target{.s = v} {}
  constexpr VarEntry(const char* n, bool* v) : name(n), kind(Kind::Bool), target{.b = v} {}
  constexpr VarEntry(const char* n, std::string* v) : name(n), kind(Kind::Text), target{.t = v} {}
  // A computed value: get returns the text, set (may be absent) takes one.
  constexpr VarEntry(const char* n, Getter g, Setter s = nullptr)
      : name(n), kind(Kind::Computed), target{.get = g}, set(s) {}
};

// Registers every entry of a table; returns how many names were refused
// because another value had them already.
int RegisterVars(std::span<const VarEntry> table);
// The names refused so far, in the order they came ("name" once per refusal).
const std::vector<std::string>& RefusedVarNames();

// False when the name is unknown (or, for SetVar, the value is malformed).
bool GetVar(std::string_view name, std::string& out);
bool SetVar(std::string_view name, std::string_view value);
std::vector<std::string> VarNames();

// A table for "dump NAME": fills one "INDEX|RECORD" line per record in use.
using DumpFunction = std::function<void(std::vector<std::string>& lines)>;
void RegisterDump(const char* name, DumpFunction dump);
bool DumpTable(std::string_view name, std::vector<std::string>& lines);

// A command of the script that a subsystem adds ("export FORMAT FILE"): it
// gets the argument, may leave text to print, and returns false for a
// malformed argument or a failure (the script then reports an error).
using ScriptCommandFunction = std::function<bool(std::string_view arg, std::string& output)>;
void RegisterScriptCommand(const char* verb, ScriptCommandFunction command);
// False (known false) when no subsystem added that verb.
bool RunScriptCommand(std::string_view verb, std::string_view arg, std::string& output, bool& known);

// Runs every subsystem's registration once (idempotent); returns the names
// that registration refused (none, in a sound build).
const std::vector<std::string>& RegisterAllVars();
