// DX-cluster lines: spots placed by locator or call-sign prefix, the spot
// filter, announcements, user and location replies, the mail listing, and
// the prefix file shipped with TRAQ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/keys.h"
#include "core/recover.h"
#include "core/screen_modes.h"
#include "decode/dx.h"
#include "decode/position.h"
#include "maps/view.h"
#include "core/display.h"
#include "decode_fixture.h"
#include "platform/files.h"
#include "stations/lists.h"
#include "transmit/morse.h"

namespace fs = std::filesystem;

namespace {

// A cluster spot as nodes send it: spotter, frequency in kHz ending at
// column 24, DX call from column 27, comment from column 40, time.
std::string Spot(const std::string& spotter, const std::string& khz, const std::string& call,
                 const std::string& comment, const std::string& time = "1234Z") {
  std::string s = "DX de " + PadTo(spotter + ":", 10);
  s += std::string(8 - khz.size(), ' ') + khz + "  ";
  s += PadTo(call, 13) + PadTo(comment, 30) + " " + time;
  return s;
}

class Dx : public DecodeTest {
 protected:
  std::string top, oldDir;

  void SetUp() override {
    DecodeTest::SetUp();
    char tmpl[] = "/tmp/traq-dx-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    top = tmpl;
    fs::create_directories(top + "/SYSTEM");
    fs::copy_file(std::string(TRAQ_DATA_DIR) + "/SYSTEM/DXcalls.dat", top + "/SYSTEM/DXcalls.dat");
    oldDir = StationDir();
    SetStationDir(top);
    cfg.dxMode = true;
    cfg.otherBcnsFilter = false;
    cfg.cwOn = false;
  }
  void TearDown() override {
    SetStationDir(oldDir);
    fs::remove_all(top);
    DecodeTest::TearDown();
  }
  void Cluster(const std::string& text, const std::string& to = "K1ABC") { Rx("W3LPL-1>" + to + ":" + text); }
  // Where a station was placed; false when it has no position record.
  bool Placed(const std::string& call, Position& where) {
    int i = FindPosit(PadTo(call, 10));
    if (i < 0 || tables.positTable[i].Mid(18, 7) != "*ByCall") return false;
    where = TextToPosition(tables.positTable[i]);
    return true;
  }
  static const DxCallArea* Entry(const std::string& prefix) {
    LoadDxCalls();
    for (const DxCallArea& e : dx.callTable)
      if (e.prefix == prefix) return &e;
    return nullptr;
  }
  int AllCount() const { return tables.allCount; }
};

TEST_F(Dx, ShippedPrefixFileIsAscendingWithinLimitsAndHasTheCallAreas) {
  LoadDxCalls();
  const auto& t = dx.callTable;
  ASSERT_GT(t.size(), 200u);
  EXPECT_LE(t.size(), static_cast<size_t>(kDxCallsMax));
  for (size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i - 1].prefix, t[i].prefix) << t[i].prefix;
  for (const DxCallArea& e : t) {
    EXPECT_LE(e.prefix.size(), 3u);
    // A zero coordinate would read as "no position".
    EXPECT_TRUE(e.lat != 0 && e.lon != 0 && std::abs(e.lat) <= 90 && std::abs(e.lon) <= 180) << e.prefix;
  }
  for (char d = '0'; d <= '9'; ++d) {
    EXPECT_NE(Entry(std::string("*") + d), nullptr) << d;
    EXPECT_NE(Entry(std::string("#") + d), nullptr) << d;
  }
}

TEST_F(Dx, MissingPrefixFileLeavesSpotsListedButUnplaced) {
  fs::remove(top + "/SYSTEM/DXcalls.dat");
  Cluster(Spot("W3LPL", "14025.0", "JA1ABC", "UP 2"));
  EXPECT_EQ(AllCount(), 1);
  EXPECT_TRUE(dx.callTable.empty());
  Position p;
  EXPECT_FALSE(Placed("JA1ABC", p));
  EXPECT_EQ(recover.lastError, 0);
  // On the ALL screen a new spot is printed where the list will show it:
  // record 2 of a list shown from record 0 stands at row 8.
  keys.screenMode = screens::kAll;
  Cluster(Spot("W3LPL", "14026.0", "JA2ABC", "UP 3"));
  EXPECT_EQ(RTrim(ScreenRowText(8)), Spot("W3LPL", "14026.0", "JA2ABC", "UP 3"));
  // Below the screen it goes two rows above the bottom row.
  lists.allFirst = 0;
  tables.allCount = 30;
  Cluster(Spot("W3LPL", "14027.0", "JA3ABC", "UP 4"));
  EXPECT_EQ(RTrim(ScreenRowText(display.bottomRow - 2)), Spot("W3LPL", "14027.0", "JA3ABC", "UP 4"));
}

TEST_F(Dx, SpotsArePlacedByTheirCallArea) {
  struct {
    const char* call;
    const char* entry;
  } cases[] = {
      {"K4ABC", "#4"},  {"KA4XYZ", "#4"}, {"W1AW", "#1"},   {"N6XYZ", "#6"},  {"AA0A", "#0"},
      {"VE3ABC", "*3"}, {"VA7XX", "*7"},  {"KH6ABC", "KH6"}, {"KL7AB", "KL"}, {"KK4ABC", "KI"},
      {"JA1ABC", "JA"}, {"G4ABC", "G"},   {"EA8ABC", "EA8"}, {"EB5XY", "EB"}, {"IT9ABC", "IT9"},
      {"ZL2AB", "ZK"},  {"VK2XY", "VH"},  {"PY2ABC", "PP"}, {"9M6XX", "9M6"}, {"UA9ABC", "UA9"},
  };
  for (const auto& c : cases) {
    Cluster(Spot("W3LPL", "14025.0", c.call, "cq dx"));
    const DxCallArea* e = Entry(c.entry);
    ASSERT_NE(e, nullptr) << c.entry;
    Position p;
    ASSERT_TRUE(Placed(c.call, p)) << c.call;
    // Whole degrees, scattered by at most 2 of latitude and 3 of longitude.
    EXPECT_LE(std::fabs(p.lat - e->lat), 2.01) << c.call;
    float dlon = std::fabs(p.lon - e->lon);
    if (dlon > 180) dlon = 360 - dlon;
    EXPECT_LE(dlon, 3.01) << c.call;
    const Record& rec = tables.positTable[FindPosit(PadTo(c.call, 10))];
    EXPECT_EQ(rec.Mid(18, 8), "*ByCall/");
    EXPECT_EQ(rec.Mid(30, 3), "   ") << "no decimals in an approximate position";
    EXPECT_EQ(rec.At(44), 'c');
    EXPECT_EQ(rec.Mid(45, 5), "cq dx");
  }
}

TEST_F(Dx, TwoPositionsOfOnePrefixDifferByTheScatter) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    std::string p = CallAreaPosition("JA1ABC");
    ASSERT_EQ(p.size(), 19u);
    seen.insert(p);
  }
  EXPECT_GT(seen.size(), 1u);
  EXPECT_EQ(CallAreaPosition("!ZZ"), "") << "before the first prefix";
}

TEST_F(Dx, LocatorOrIotaInTheComment) {
  // A locator wins over the prefix: JA1ABC in FN42 stands in New England.
  Cluster(Spot("W3LPL", "14025.0", "JA1ABC", "FN42 portable"));
  Position p;
  ASSERT_TRUE(Placed("JA1ABC", p));
  EXPECT_NEAR(p.lat, 42.5, 1.0);
  EXPECT_NEAR(p.lon, 71, 1.5);
  // Not a locator: three characters, or letters where digits belong.
  Cluster(Spot("W3LPL", "14026.0", "JA2ABC", "FN4 portable"));
  ASSERT_TRUE(Placed("JA2ABC", p));
  EXPECT_NEAR(p.lat, Entry("JA")->lat, 2.01);
  Cluster(Spot("W3LPL", "14027.0", "JA3ABC", "TNX QSO"));
  ASSERT_TRUE(Placed("JA3ABC", p));
  EXPECT_NEAR(p.lat, Entry("JA")->lat, 2.01);
  // IOTA spots take the island symbol and the prefix position.
  Cluster(Spot("W3LPL", "14260.0", "EA8ABC", "iota AF-004"));
  ASSERT_TRUE(Placed("EA8ABC", p));
  EXPECT_EQ(tables.positTable[FindPosit(PadTo("EA8ABC", 10))].At(44), 'i');
  EXPECT_NEAR(p.lat, 28, 2.01);
}

TEST_F(Dx, FrequencyFilterAndRepeats) {
  struct {
    int filter;
    const char* khz;
    bool placed;
  } cases[] = {
      {0, "14025.0", true},  {1, "14025.0", true},  {2, "14025.0", false}, {1, "28025.0", true},
      {2, "28025.0", true},  {1, "50110.0", false}, {2, "144300.0", true}, {1, "3525.0", true},
      {2, "26999.0", false}, {2, "27000.0", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    cfg.dxSpotFilter = static_cast<float>(c.filter);
    std::string call = "JA" + std::to_string(++n) + "AA";
    Cluster(Spot("W3LPL", c.khz, call, "cq"));
    Position p;
    EXPECT_EQ(Placed(call, p), c.placed) << c.filter << " " << c.khz;
    // Listed either way, once.
    EXPECT_EQ(AllCount(), n) << c.khz;
  }
  cfg.dxSpotFilter = 0;
  Cluster(Spot("W3LPL", "14025.0", "JA1AA", "cq"));
  Cluster(Spot("W3LPL", "14025.0", "JA1AA", "cq"), "K2XYZ");
  EXPECT_EQ(AllCount(), n) << "the same spot text is listed once";
}

TEST_F(Dx, ClusterUsersAnnouncementsAndWeather) {
  Cluster(Spot("W3LPL", "14025.0", "JA1ABC", "cq"), "K1ABC,WIDE2-1");
  EXPECT_EQ(Latest("K1ABC"), "K1ABC     101200 DXcluster user");
  // "To ALL" goes to the traffic table, bells at the end removed.
  Cluster("To ALL de W3LPL: Contest this weekend\a\a");
  EXPECT_EQ(tables.trafficTable[1].Trimmed(), "W3LPL>o ALL: Contest this weekend");
  // Announcements and propagation notes are listed, once, but not placed.
  int before = AllCount();
  Cluster("WWV de W0MU <18>:   SFI=150, A=8, K=2, No Storms -> No Storms");
  Cluster("WWV de W0MU <18>:   SFI=150, A=8, K=2, No Storms -> No Storms");
  Cluster("WX de K3LR: rain");
  EXPECT_EQ(AllCount(), before + 2);
  EXPECT_EQ(tables.allBeaconList[before + 1].Mid(1, 11), "WWV de W0MU");
  // A cut and trimmed text: a long line keeps 75 characters.
  Cluster(Spot("W3LPL", "7025.0", "JA9XYZ", std::string(30, 'x'), std::string(40, 'y')));
  EXPECT_EQ(RTrim(tables.allBeaconList[tables.allCount].Text()).size(), 75u);
}

TEST_F(Dx, LocationRepliesPlaceThePendingUser) {
  struct {
    const char* user;
    const char* location;
    const char* record;  // columns 18 on, "" for none
  } cases[] = {
      {"User  name     K1TTT info", "Location:      42 30 N 071 05 W",
       "*DXbase/4230.  N/07105.  W? From Cluster Database"},
      {"User  name     VK2ABC info", "Location:      33 52 S 151 12 E",
       "*DXbase/3352.  S/15112.  E? From Cluster Database"},
      {"User  name     K2BAD info", "Location:      4x 30 N 071 05 W", ""},
      {"User  name     K3BAD info", "Location:      95 30 N 071 05 W", ""},
      {"User  name     K4BAD info", "Location:      42 30", ""},
  };
  for (const auto& c : cases) {
    Cluster(c.user);
    std::string user = Mid(c.user, 16);
    user = user.substr(0, user.find(' '));
    EXPECT_EQ(dx.pendingUser, user);
    Cluster(c.location);
    EXPECT_EQ(dx.pendingUser, "xxxx");
    std::string rec = Posit(user);
    EXPECT_EQ(rec.empty() ? "" : rec.substr(17), c.record) << c.location;
  }
  // No user pending: nothing.
  Cluster("Location:      42 30 N 071 05 W");
  EXPECT_EQ(tables.positCount, 2);
}

TEST_F(Dx, MailListingStoredOnceSortedAndBounded) {
  // Message number, size, addressee, sender, date and time, subject.
  auto listing = [](int n) {
    std::string line = PadTo(std::to_string(1100 + n) + "  123  ALL", 22) + "  " + PadTo("W3LPL", 12);
    return line + "-" + "Mar 1200" + "Z " + "subject";
  };
  std::string l1 = listing(1);
  ASSERT_EQ(Mid(l1, 37, 1), "-");
  ASSERT_EQ(Mid(l1, 46, 2), "Z ");
  // From the monitor line itself (not a packet) and from an information field.
  Rx(l1);
  Rx(l1);
  Cluster(listing(3));
  Cluster(listing(2));
  EXPECT_EQ(lists.dxMailCount, 3);
  EXPECT_TRUE(dx.newListing);
  SortDxSpots();
  EXPECT_FALSE(dx.newListing);
  EXPECT_EQ(tables.headerTable[1].Mid(1, 4), "1103");
  EXPECT_EQ(tables.headerTable[3].Mid(1, 4), "1101");
  // A full listing drops its oldest line.
  for (int n = 4; n < 100; ++n) Rx(listing(n));
  EXPECT_EQ(lists.dxMailCount, tables.latestCapacity - 1);
  EXPECT_EQ(tables.headerTable[lists.dxMailCount].Mid(1, 4), "1199");
  // Outside DX mode the line is no listing.
  cfg.dxMode = false;
  EXPECT_FALSE(DxListingLine(listing(200)));
}

TEST_F(Dx, SpotsReadOutInMorse) {
  struct {
    bool freq;
    const char* khz;
    const char* said;
  } cases[] = {
      {false, "14025.0", "JA1ABC"},
      {true, "14025.0", "JA1ABC AT 14025"},
      {true, "14025.00", "JA1ABC AT 14025"},
      {true, "144.2000", "JA1ABC AT 144R200"},
  };
  int n = 0;
  for (const auto& c : cases) {
    cfg.cwOn = true;
    cfg.cwDxFreq = c.freq;
    backend.tones.clear();
    Cluster(Spot("W3LPL", c.khz, "JA1ABC", "cq " + std::to_string(++n)));
    auto heard = backend.tones;
    backend.tones.clear();
    SendCw(c.said);
    EXPECT_EQ(heard, backend.tones) << c.said;
  }
}

TEST_F(Dx, OddLinesNeverWriteOutsideRecords) {
  std::vector<std::string> lines = {
      "DX de ",
      "DX de " + std::string(500, 'A'),
      std::string("DX de W3LPL:     14025.0  \xff\x01\x80 ") + std::string(200, '\xfe'),
      "User  ",
      "Location:",
      "To ALL de : x",
      "To ALL de W3LPL:" + std::string(300, '\a'),
      Spot("W3LPL", "99999999", "", ""),
  };
  for (const std::string& l : lines) {
    Cluster("User  name     K1TTT");
    Cluster(l);
    Rx(l);
  }
  EXPECT_EQ(FindPosit(PadTo("", 10)), -1) << "no record for a blank call";
}

TEST_F(Dx, CallAreaNamesStandAtTheirPlacesOnTheMap) {
  struct {
    float lat, lon, range;  // the view
    const char* prefix;
    bool shown;
  } cases[] = {
      {15, 0, 8192, "JA", true},  {15, 0, 8192, "#6", true}, {15, 0, 8192, "TF", true},
      {15, 0, 8192, "ZR", true},  {15, 0, 8192, "VQ9", true},
      {15, 0, 8192, "ZK", true},  // at the right edge: no room for the name
      {50, -10, 1024, "JA", false}, {50, -10, 1024, "#6", false}, {50, -10, 1024, "LA", true},
  };
  for (const auto& c : cases) {
    view.viewLat = c.lat;
    view.viewLon = c.lon;
    view.range = c.range;
    ViewScales();
    ResetScreen();
    DrawCallAreas();
    const DxCallArea* e = Entry(c.prefix);
    ASSERT_NE(e, nullptr);
    double x = Xval(static_cast<float>(e->lon)), y = Yval(static_cast<float>(e->lat));
    bool inside = y > display.rowHeight && y < 349 && x > 8 && x < 616;
    EXPECT_EQ(inside, c.shown) << c.prefix;
    if (!inside) continue;
    // Each name at text row y / row height, column x / 8 + 3 of its point,
    // cut before pixel 616.
    int row = static_cast<int>(y / display.rowHeight), col = static_cast<int>(x / 8) + 3;
    std::string want = Left(e->prefix, std::max(0, 78 - col));
    EXPECT_EQ(Mid(ScreenRowText(row), col, 2), PadTo(want, 2)) << c.prefix;
  }
}

TEST_F(Dx, ModeSwitchForgetsTheMailListing) {
  lists.dxMailCount = 5;
  dx.newListing = true;
  DxModeSwitched();
  EXPECT_EQ(lists.dxMailCount, 0);
  EXPECT_FALSE(dx.newListing);
}

}  // namespace
