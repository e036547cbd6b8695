// Fixture of the map maker's tests that draw made maps: the map tests'
// scratch station, and helpers that load a list entry, draw it alone and
// measure how far a known place lands from its true projection.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "maps/maps_fixture.h"
#include "mapgen/mapgen.h"
#include "platform/screen.h"
#include "platform/text.h"

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::string Line(const std::string& text, int n) {  // 1-based, without CR LF
  std::istringstream in(text);
  std::string l;
  for (int i = 0; i < n && std::getline(in, l); ++i) {
  }
  if (!l.empty() && l.back() == '\r') l.pop_back();
  return l;
}

// A place to find on a map: its true position and what marks it there.
struct Known {
  const char* list;
  const char* map;
  const char* what;
  double lat, lonE;    // the true position
  int colour;          // the segment colour it lies on; -1 for a label
  const char* label;   // the label's text
};

struct MapgenMapsTest : MapsTest {
  int Entry(const std::string& name) {
    for (int i = 1; i <= maps.mapCount; ++i)
      if (RTrim(maps.entries[i].mapFileName) == name) return i;
    return 0;
  }

  // Centres the view on a place at a range, as the map redraw sets it up.
  void ViewAt(double lat, double lonE, float range) {
    view.viewLat = static_cast<float>(lat);
    view.viewLon = static_cast<float>(-lonE);
    view.range = range;
    view.cosLat = std::cos(view.viewLat / 57.296f);
    ViewScales();
  }

  // Loads a list entry into a slot and draws it alone (labels off, so that
  // their text hides no vector), returning the slot.
  int LoadAndDraw(int entry) {
    LoadMap(entry);
    int slot = maps.currentSlot;
    mapDraw.lockedSlot = slot;
    mapDraw.showLabels = false;
    PltLines();
    mapDraw.showLabels = true;
    return slot;
  }

  // The drawn pixel nearest the true place: of the slot's vertices (for a
  // line) or of its label of that text; the distance in pixels.
  double Miss(const MapSlot& s, const Known& k, const std::string& where) {
    double tx = Xval(static_cast<float>(-k.lonE)), ty = Yval(static_cast<float>(k.lat));
    double best = 1e9;
    if (k.colour < 0) {
      for (int i = 1; i <= s.labelCount; ++i) {
        if (RTrim(s.labels[i].text) != k.label) continue;
        EXPECT_GE(s.labels[i].maxRange, view.range) << k.label << " is shown at the finest range";
        best = std::hypot(Xval(s.labels[i].lon) - tx, Yval(s.labels[i].lat) - ty);
      }
      return best;
    }
    double ky = view.pixelsPerDegree / s.mapExtent, kx = ky * view.xStretch;
    double x0 = Xval(s.lon), y0 = Yval(s.lat);
    int colour = -1;
    for (int i = 1; i <= s.pointCount; ++i) {
      const MapPoint& p = s.points[i];
      if (p.x == 0) {
        colour = p.y;
        continue;
      }
      if (colour != k.colour) continue;
      best = std::min(best, std::hypot(kx * p.x + x0 - tx, ky * p.y + y0 - ty));
    }
    // The picture itself: a pixel of the line's colour within one pixel.
    bool drawn = false;
    int cx = static_cast<int>(std::lround(tx)), cy = static_cast<int>(std::lround(ty));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) drawn |= Point(cx + dx, cy + dy) == k.colour;
    EXPECT_TRUE(drawn) << where << ": no pixel of colour " << k.colour << " at " << cx << "," << cy;
    return best;
  }
};

