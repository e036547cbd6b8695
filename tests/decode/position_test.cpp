#include "decode/position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/text.h"

namespace {

Record At26(const std::string& posText, char type = '!', char symbol = '>') {
  Record r(80, "W1AW      101200 " + std::string(1, type) + "******/");
  r.Put(26, posText);
  r.PutChar(44, symbol);
  return r;
}

TEST(TextToPosition, ReadsBothFormsOfTheMinutes) {
  struct Case {
    const char* text;
    float lat, lon;
  } cases[] = {
      {"3859.11N/07701.50W", 38.98517f, 77.025f},
      {"3859.11N/07701.50E", 38.98517f, -77.025f},
      {"3859.11s/07701.50e", -38.98517f, -77.025f},  // hemispheres in either case
      {"3830   N/07715   W", 38.5f, 77.25f},          // the old blank-padded form
      {"3830.  N/07715.  W", 38.5f, 77.25f},          // a four-character grid square
      {"0000.00N/00000.00W", 0.0f, 0.0f},
      {"        /         ", 0.0f, 0.0f},             // nothing there reads as 0
      {"3 59.11N/077 1.50W", 3.98517f, 77.025f},     // blanks anywhere are ignored
  };
  for (const Case& c : cases) {
    Position p = TextToPosition(At26(c.text, '@', '_'));
    EXPECT_NEAR(p.lat, c.lat, 1e-4) << c.text;
    EXPECT_NEAR(p.lon, c.lon, 1e-4) << c.text;
    EXPECT_EQ(p.type, '@');
    EXPECT_EQ(p.symbol, '_');
  }
  // A short text reads what exists.
  EXPECT_EQ(TextToPosition(std::string("W1AW")).lat, 0.0f);
}

TEST(PositionToText, WritesMinutesAsTwoDigitsPointTwoDigitsCut) {
  struct Case {
    float lat, lon;
    const char* latText;
    const char* lonText;
  } cases[] = {
      {38.5f, 77.25f, "3830.00N", "07715.00W"},
      {38.0123f, -77.25f, "3800.73N", "07715.00E"},  // .738 minutes cut, not rounded
      {-38.5f, 0.0f, "3830.00S", "00000.00W"},
      {-38.0f, 1.0f, "3800.00S", "00100.00W"},
      {38.98517f, 77.025f, "3859.11N", "07701.50W"},
      // Single precision: 10.0875 is 10.08749962, 5.249977 minutes, but it is
      // also what the text 1005.25N reads as, so it writes back as that text.
      {10.0875f, 120.0f + 25.123f / 60, "1005.25N", "12025.12W"},
      // Just below a hundredth by more than single precision resolves: cut.
      {std::nextafter(10.0875f, 0.0f), 0.0f, "1005.24N", "00000.00W"},
      {12.00084f, -12.125f, "1200.05N", "01207.50E"},  // 0.0504 minutes: "00.0" + 5
      {12.0006f, -12.0016f, "1200.03N", "01200.09E"},
      {45.0f + 0.008f / 60, 179.99f, "4500.00N", "17959.40W"},
      {89.9999999f, -0.0f, "9000.00N", "00000.00W"},  // 59.99999 minutes carry into the degrees
  };
  for (const Case& c : cases) {
    PositionText t = PositionToText(c.lat, c.lon);
    EXPECT_EQ(t.lat, c.latText) << c.lat;
    EXPECT_EQ(t.lon, c.lonText) << c.lon;
  }
  // Whatever the value, the texts keep their widths and read back.
  for (float v : {1e30f, -1e30f, 12345.678f, std::numeric_limits<float>::quiet_NaN(),
                  std::numeric_limits<float>::infinity()}) {
    PositionText t = PositionToText(v, v);
    EXPECT_EQ(t.lat.size(), 8u);
    EXPECT_EQ(t.lon.size(), 9u);
    EXPECT_EQ(t.lat[4], '.');
  }
  for (float lat = -89.9f; lat < 90; lat += 7.31f) {
    PositionText t = PositionToText(lat, -lat * 1.9f);
    Position p = TextToPosition(At26(t.lat + "/" + t.lon));
    EXPECT_NEAR(p.lat, lat, 0.01 / 60 + 1e-5);
    EXPECT_NEAR(p.lon, -lat * 1.9f, 0.01 / 60 + 1e-4);
  }
}

// A text TRAQ read writes back as the same text: every hundredth of a
// minute over whole degrees near the equator, the poles, the date line and
// in between, in all four hemispheres.
TEST(PositionToText, EveryTextReadWritesBackAsItself) {
  struct Span {
    int firstDegree, lastDegree;
    bool longitude;
  } spans[] = {{0, 2, false}, {38, 38, false}, {88, 89, false},
               {0, 1, true},  {77, 77, true},  {178, 179, true}};
  int checked = 0, wrong = 0;
  for (const Span& s : spans) {
    for (char hemi : s.longitude ? std::string("WE") : std::string("NS")) {
      for (int d = s.firstDegree; d <= s.lastDegree; ++d) {
        for (int h = 0; h < 6000; ++h) {
          char text[16];
          std::snprintf(text, sizeof text, s.longitude ? "%03d%02d.%02d%c" : "%02d%02d.%02d%c", d,
                        h / 100, h % 100, hemi);
          std::string posText = s.longitude ? "0000.00N/" + std::string(text)
                                            : std::string(text) + "/00000.00W";
          Position p = TextToPosition(At26(posText));
          PositionText back = PositionToText(p.lat, p.lon);
          ++checked;
          // Zero has no hemisphere: 0000.00S is the place 0000.00N names.
          if (d == 0 && h == 0) text[std::strlen(text) - 1] = s.longitude ? 'W' : 'N';
          if ((s.longitude ? back.lon : back.lat) != text && ++wrong <= 10)
            ADD_FAILURE() << text << " wrote back as " << (s.longitude ? back.lon : back.lat);
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << checked;
  // The corners by name, both at once.
  for (const char* corner : {"0000.00N/00000.00W", "8959.99N/17959.99W", "8959.99S/17959.99E",
                             "3830.64N/07701.50W", "0000.01S/00000.01E"}) {
    Position p = TextToPosition(At26(corner));
    PositionText back = PositionToText(p.lat, p.lon);
    EXPECT_EQ(back.lat + "/" + back.lon, corner);
  }
}

TEST(DistanceBearing, SphericalRangeAndBearing) {
  RangeBearing south = DistanceBearing(38, 77, 37, 77);
  EXPECT_NEAR(south.distance, 60, 1e-3);
  EXPECT_EQ(south.bearing, 180);
  RangeBearing north = DistanceBearing(38, 77, 39, 77);
  EXPECT_NEAR(north.distance, 60, 1e-3);
  EXPECT_EQ(north.bearing, 0);
  RangeBearing same = DistanceBearing(38, 77, 38, 77);
  EXPECT_EQ(same.distance, 0);
  EXPECT_EQ(same.bearing, 0);
  // Along the equator one degree is 60 nautical miles; west is 270 (longitude
  // grows to the west), east 90.
  RangeBearing west = DistanceBearing(0, 10, 0, 11);
  EXPECT_NEAR(west.distance, 60, 0.01);
  EXPECT_NEAR(west.bearing, 270, 0.01);
  RangeBearing east = DistanceBearing(0, 10, 0, 9);
  EXPECT_NEAR(east.bearing, 90, 0.01);
  // North-east of Washington to New York: about 180 nm at about 50 degrees.
  RangeBearing ny = DistanceBearing(38.9f, 77.03f, 40.71f, 74.0f);
  EXPECT_NEAR(ny.distance, 177, 3);
  EXPECT_NEAR(ny.bearing, 52, 2);
  // Antipodes and a pole stay finite.
  RangeBearing far = DistanceBearing(0, 0, 0, 180);
  EXPECT_NEAR(far.distance, 10800, 1);
  RangeBearing pole = DistanceBearing(90, 0, 10, 20);
  EXPECT_FALSE(std::isnan(pole.bearing));
  EXPECT_NEAR(pole.distance, 80 * 60, 1);
}

TEST(DistanceBearing, Readouts) {
  EXPECT_EQ(BearingText(45.7f), "045");
  EXPECT_EQ(BearingText(359.99f), "359");
  EXPECT_EQ(BearingText(0), "000");
  EXPECT_EQ(DistanceText(60, false), "69mi");   // 60 nm = 69.05 statute miles
  EXPECT_EQ(DistanceText(60, true), "111km");   // 69.05 mi = 111.1 km
  EXPECT_EQ(DistanceText(0.5f, false), "0mi");
}

}  // namespace
