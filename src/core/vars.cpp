/*
 * Keeps three registries, each a map from a name to what the script can reach by it: values, table
 * dumps and commands. A value's entry holds a pointer or function, not a copy, so GetVar and
 * SetVar look up the name and then ReadEntry or WriteEntry works directly on the owning module's
 * variable, chosen by the entry's kind. Those variables must therefore outlive the registry's use.
 * Modules have to register before the script asks for their names.
 */
#include "core/vars.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <type_traits>

#include "platform/text.h"

namespace {
// The map is built on the first call, so a module may register during static initialisation,
// whatever the order. std::less<> lets find take a string_view without making a string.
std::map<std::string, VarEntry, std::less<>>& Vars() {
  static std::map<std::string, VarEntry, std::less<>> vars;
  return vars;
}
std::map<std::string, DumpFunction, std::less<>>& Dumps() {
  static std::map<std::string, DumpFunction, std::less<>> dumps;
  return dumps;
}

// A number argument must be a whole number text (sign, digits, point, exponent).
bool ParseNumber(std::string_view text, double& out) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') digits = true;
    else if (c == '.' && !point) point = true;
    else break;
  }
  // A sign or point alone is refused, while "5." and ".5" pass.
  if (!digits) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool exp = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') { ++i; exp = true; }
    if (!exp) return false;
  }
  // Anything left over makes the text malformed: "1.2.3" stops at the second point. Words such as
  // "inf" or "nan" and hex forms, which strtod would take, never get this far.
  if (i != t.size()) return false;
  // strtod does not know the D exponent and would read "1.5D2" as 1.5; as "1.5E2" it gives 150.
  for (char& c : t)
    if (c == 'D' || c == 'd') c = 'E';
  out = std::strtod(t.c_str(), nullptr);  // unclamped, so range checks see it
  return true;
}

// The target is written only after every check has passed, so a refused text leaves the old value.
// Whole types are range-checked before rounding, which keeps the cast defined: for an int16_t
// 32767.4 is refused, although it would round to 32767. Under the default rounding mode halves go
// to the even number, so 2.5 stores 2.
template <typename T>
bool SetNumber(T* value, std::string_view text) {
  double v;
  if (!ParseNumber(text, v)) return false;
  if constexpr (std::is_integral_v<T>) {
    // Out of range is a malformed value, not a wrapped one.
    if (!(v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max())) return false;
    *value = static_cast<T>(std::nearbyint(v));
  } else if constexpr (std::is_same_v<T, float>) {
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return false;
    *value = static_cast<T>(v);
  } else {
    *value = v;
  }
  return true;
}

// Every number passes through float here, so whole numbers are sure to be exact only up to
// 16777216 and doubles show about seven digits.
template <typename T>
std::string GetNumber(const T* value) {
  return NumField(static_cast<float>(*value));
}

// Takes TRUE or FALSE in either case, or a number where anything but zero is true. The "-1" and
// "0" that ReadEntry returns can thus be written back.
bool SetFlag(bool* value, std::string_view text) {
  double v;
  std::string t = Upper(Trim(text));
  if (t == "TRUE") { *value = true; return true; }
  if (t == "FALSE") { *value = false; return true; }
  if (!ParseNumber(text, v)) return false;
  *value = v != 0;
  return true;
}

// Two entries are the same declaration when they name the same value the same way.
bool SameEntry(const VarEntry& a, const VarEntry& b) {
  // The kinds must match before the switch, since only the union member named by the kind may be
  // read. Computed entries compare function pointers, so registering one table twice matches.
  if (a.kind != b.kind || a.set != b.set) return false;
  switch (a.kind) {
    case VarEntry::Kind::Float: return a.target.f == b.target.f;
    case VarEntry::Kind::Double: return a.target.d == b.target.d;
    case VarEntry::Kind::Int: return a.target.i == b.target.i;
    case VarEntry::Kind::Int16: return a.target.s == b.target.s;
    case VarEntry::Kind::Bool: return a.target.b == b.target.b;
    case VarEntry::Kind::Text: return a.target.t == b.target.t;
    case VarEntry::Kind::Computed: return a.target.get == b.target.get;
  }
  return false;
}

std::vector<std::string>& Refused() {
  static std::vector<std::string> refused;
  return refused;
}

std::string ReadEntry(const VarEntry& e) {
  switch (e.kind) {
    case VarEntry::Kind::Float: return GetNumber(e.target.f);
    case VarEntry::Kind::Double: return GetNumber(e.target.d);
    case VarEntry::Kind::Int: return GetNumber(e.target.i);
    case VarEntry::Kind::Int16: return GetNumber(e.target.s);
    case VarEntry::Kind::Bool: return *e.target.b ? "-1" : "0";
    case VarEntry::Kind::Text: return *e.target.t;
    case VarEntry::Kind::Computed: return e.target.get();
  }
  return {};
}

bool WriteEntry(const VarEntry& e, std::string_view text) {
  switch (e.kind) {
    case VarEntry::Kind::Float: return SetNumber(e.target.f, text);
    case VarEntry::Kind::Double: return SetNumber(e.target.d, text);
    case VarEntry::Kind::Int: return SetNumber(e.target.i, text);
    case VarEntry::Kind::Int16: return SetNumber(e.target.s, text);
    case VarEntry::Kind::Bool: return SetFlag(e.target.b, text);
    case VarEntry::Kind::Text: *e.target.t = std::string(text); return true;
    case VarEntry::Kind::Computed:
      if (!e.set) return false;
      // The setter returns nothing, so true here means only that it was called, not that it
      // accepted the text.
      e.set(text);
      return true;
  }
  return false;
}
}  // namespace

int RegisterVars(std::span<const VarEntry> table) {
  int refused = 0;
  for (const VarEntry& e : table) {
    // try_emplace leaves an existing entry alone, and the iterator then points to the one that was
    // there first, which is what SameEntry needs to compare.
    auto [it, added] = Vars().try_emplace(e.name, e);
    if (added || SameEntry(it->second, e)) continue;
    // A name has one owner: the first stays, so what the script reads does
    // not depend on the order the modules happen to register in.
    ++refused;
    Refused().push_back(e.name);
    std::fprintf(stderr, "traq: the named value %s is registered twice; the first is kept\n",
                 e.name);
  }
  return refused;
}

const std::vector<std::string>& RefusedVarNames() { return Refused(); }

// On an unknown name out keeps its old content.
bool GetVar(std::string_view name, std::string& out) {
  auto it = Vars().find(name);
  if (it == Vars().end()) return false;
  out = ReadEntry(it->second);
  return true;
}

bool SetVar(std::string_view name, std::string_view value) {
  auto it = Vars().find(name);
  if (it == Vars().end()) return false;
  return WriteEntry(it->second, value);
}

std::vector<std::string> VarNames() {
  std::vector<std::string> names;
  for (auto& [name, var] : Vars()) names.push_back(name);
  return names;
}

// Unlike RegisterVars, a second registration under the same name replaces the first without a
// report; script commands behave the same way.
void RegisterDump(const char* name, DumpFunction dump) { Dumps()[name] = std::move(dump); }

namespace {
std::map<std::string, ScriptCommandFunction, std::less<>>& ScriptCommands() {
  static std::map<std::string, ScriptCommandFunction, std::less<>> commands;
  return commands;
}
}  // namespace

void RegisterScriptCommand(const char* verb, ScriptCommandFunction command) {
  ScriptCommands()[verb] = std::move(command);
}

// Both an unknown verb and a failed command return false; known tells them apart. The && also
// keeps the end iterator from being dereferenced.
bool RunScriptCommand(std::string_view verb, std::string_view arg, std::string& output, bool& known) {
  auto it = ScriptCommands().find(verb);
  known = it != ScriptCommands().end();
  return known && it->second(arg, output);
}

// lines is handed over uncleared, so whether old content stays is up to the dump function.
bool DumpTable(std::string_view name, std::vector<std::string>& lines) {
  auto it = Dumps().find(name);
  if (it == Dumps().end()) return false;
  it->second(lines);
  return true;
}
