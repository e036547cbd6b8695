#include "core/vars.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <type_traits>

#include "platform/text.h"

namespace {
struct Var {
  std::function<std::string()> get;
  std::function<bool(std::string_view)> set;
};
std::map<std::string, Var, std::less<>>& Vars() {
  static std::map<std::string, Var, std::less<>> vars;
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
  if (!digits) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool exp = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') { ++i; exp = true; }
    if (!exp) return false;
  }
  if (i != t.size()) return false;
  for (char& c : t)
    if (c == 'D' || c == 'd') c = 'E';
  out = std::strtod(t.c_str(), nullptr);  // unclamped, so range checks see it
  return true;
}

template <typename T>
void RegisterNumber(const char* name, T* value) {
  Vars()[name] = Var{[value] { return NumField(static_cast<float>(*value)); },
                     [value](std::string_view text) {
                       double v;
                       if (!ParseNumber(text, v)) return false;
                       if constexpr (std::is_integral_v<T>) {
                         // Out of range is a malformed value, not a wrapped one.
                         if (!(v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max()))
                           return false;
                         *value = static_cast<T>(std::nearbyint(v));
                       } else if constexpr (std::is_same_v<T, float>) {
                         if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return false;
                         *value = static_cast<T>(v);
                       } else {
                         *value = v;
                       }
                       return true;
                     }};
}
}  // namespace

void RegisterVar(const char* name, float* value) { RegisterNumber(name, value); }
void RegisterVar(const char* name, double* value) { RegisterNumber(name, value); }
void RegisterVar(const char* name, int* value) { RegisterNumber(name, value); }
void RegisterVar(const char* name, int16_t* value) { RegisterNumber(name, value); }

void RegisterVar(const char* name, bool* value) {
  Vars()[name] = Var{[value] { return std::string(*value ? "-1" : "0"); },
                     [value](std::string_view text) {
                       double v;
                       std::string t = Upper(Trim(text));
                       if (t == "TRUE") { *value = true; return true; }
                       if (t == "FALSE") { *value = false; return true; }
                       if (!ParseNumber(text, v)) return false;
                       *value = v != 0;
                       return true;
                     }};
}

void RegisterVar(const char* name, std::string* value) {
  Vars()[name] = Var{[value] { return *value; },
                     [value](std::string_view text) {
                       *value = std::string(text);
                       return true;
                     }};
}

void RegisterVar(const char* name, std::function<std::string()> get,
                 std::function<void(std::string_view)> set) {
  Var v;
  v.get = std::move(get);
  if (set) v.set = [set](std::string_view text) { set(text); return true; };
  Vars()[name] = std::move(v);
}

bool GetVar(std::string_view name, std::string& out) {
  auto it = Vars().find(name);
  if (it == Vars().end()) return false;
  out = it->second.get();
  return true;
}

bool SetVar(std::string_view name, std::string_view value) {
  auto it = Vars().find(name);
  if (it == Vars().end() || !it->second.set) return false;
  return it->second.set(value);
}

std::vector<std::string> VarNames() {
  std::vector<std::string> names;
  for (auto& [name, var] : Vars()) names.push_back(name);
  return names;
}

void RegisterDump(const char* name, DumpFunction dump) { Dumps()[name] = std::move(dump); }

bool DumpTable(std::string_view name, std::vector<std::string>& lines) {
  auto it = Dumps().find(name);
  if (it == Dumps().end()) return false;
  it->second(lines);
  return true;
}
