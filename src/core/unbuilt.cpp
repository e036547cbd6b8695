/*
 * Keeps one program-wide list of names, adding a name only if a linear search does not find it,
 * and numbers the entries from 1 when the script dumps them.
 */
#include "core/unbuilt.h"

#include <algorithm>

#include "core/vars.h"

namespace {
std::vector<std::string>& Reached() {
  static std::vector<std::string> reached;
  return reached;
}
}  // namespace

void Unbuilt(const char* name) {
  std::vector<std::string>& reached = Reached();
  if (std::find(reached.begin(), reached.end(), name) == reached.end()) reached.emplace_back(name);
}

const std::vector<std::string>& UnbuiltReached() { return Reached(); }

void ResetUnbuilt() { Reached().clear(); }

void RegisterUnbuiltDump() {
  RegisterDump("unbuilt", [](std::vector<std::string>& lines) {
    int i = 0;
    for (const std::string& name : Reached()) lines.push_back(std::to_string(++i) + "|" + name);
  });
}
