#include "link/feed.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Degrees(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", std::isfinite(v) ? v : 0.0);
  // No "-0.00" for a place on the equator or the zero meridian.
  if (std::string(buf) == "-0.00") return "0.00";
  return buf;
}

}  // namespace

std::string FeedLoginLine(std::string_view call, std::string_view passcode, std::string_view version,
                          std::string_view filter, double lat, double lonWest) {
  std::string line = "user " + std::string(call) + " pass " +
                     (passcode.empty() ? std::string("-1") : std::string(passcode)) + " vers TRAQ " +
                     std::string(version);
  std::string f(filter);
  if (f.empty()) f = "r/" + Degrees(lat) + "/" + Degrees(-lonWest) + "/200";
  return line + " filter " + f + "\r\n";
}

std::string DuplicateKey(std::string_view line) {
  size_t gt = line.find('>'), colon = line.find(':');
  if (gt == std::string_view::npos || colon == std::string_view::npos || colon < gt) return "";
  std::string_view dest = line.substr(gt + 1, colon - gt - 1);
  dest = dest.substr(0, dest.find(','));
  std::string_view source = line.substr(0, gt);
  if (!source.empty() && source.back() == '*') source.remove_suffix(1);
  std::string key(source);
  key += '>';
  key += dest;
  key += line.substr(colon);
  // A trailing blank or line end is no difference.
  while (!key.empty() && (key.back() == ' ' || key.back() == '\r' || key.back() == '\n')) key.pop_back();
  return key;
}

bool DuplicateFilter::Repeat(std::string_view line, double now, int source) {
  auto forget = [this](const Entry& e) {
    auto it = seen.find(e.key);
    if (it == seen.end()) return;
    if (it->second.at[e.source] == e.at) it->second.at[e.source] = -1;
    if (it->second.at[0] < 0 && it->second.at[1] < 0) seen.erase(it);
  };
  // Forget what is older than the window (and anything from "the future",
  // after the clock went back at midnight).
  while (!order.empty() && (now - order.front().at > window || now < order.front().at)) {
    forget(order.front());
    order.pop_front();
  }
  std::string key = DuplicateKey(line);
  if (key.empty()) return false;
  int mine = source == 1 ? 1 : 0;
  auto it = seen.find(key);
  if (it != seen.end()) {
    auto within = [&](double at) { return at >= 0 && now - at <= window && now >= at; };
    bool copy = source < 0 ? within(it->second.at[0]) || within(it->second.at[1])
                           : within(it->second.at[1 - mine]);
    if (copy) {
      ++repeats;
      return true;
    }
  }
  seen[key].at[mine] = now;
  order.push_back(Entry{now, std::move(key), mine});
  // A feed at full rate keeps at most a window's worth.
  while (order.size() > 200000) {
    forget(order.front());
    order.pop_front();
  }
  return false;
}
