// Map lists, map files in both forms, the four slots and the choice of map.
#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "decode/packet.h"
#include "maps_fixture.h"

namespace {

// Feeds map lists and map files to the parsers, either as text or through files written into the
// scratch station directory, and checks what lands in the shared maps, view, cfg and decode state.
// A list has to be written and loaded before LoadMap or ObtainSlot can resolve an entry number to
// a file. List entries, points and labels are numbered from 1, while the four slots are numbered
// from 0. Several tests check the screen as well, because the loaders report problems there.
struct MapListTest : MapsTest {};

// Values that are zero or negative have no power of two below them and give 8192. Fractions are
// rounded the same way as whole numbers, so 0.3 gives 0.25.
TEST_F(MapListTest, RangeLineRoundsDownToAPowerOfTwo) {
  struct {
    double value;
    float range;
  } cases[] = {{300, 256}, {256, 256}, {255.9, 128}, {1, 1}, {0.3, 0.25},
               {8192, 8192}, {0, 8192}, {-5, 8192}};
  for (auto& c : cases) EXPECT_EQ(PowerOfTwoRange(c.value), c.range) << c.value;
}

TEST_F(MapListTest, ListLinesDefaultsAndDisabledMaps) {
  // The first four lines carry latitude, longitude, range and the symbol text. Entries start only
  // after a line that is exactly the begin marker, so the one ending in "not yet" must not open
  // the list. The range of 300 is stored as 256.
  std::string text =
      "38.9, remark of 14 DEFAULT\r\n"  // "DEFAULT" begins at the remark's 15th character
      "77.125,lon\r\n"
      "300,range\r\n"
      "0,!TRAQ1<abcdefghijklmnopq\r\n"
      "any text\r\n"
      "* BEGIN * not yet\r\n"
      "* BEGIN *\r\n"
      "USA.MAP, 39, 96, 1500, whole country\r\n"
      "*OLD.MAP, 40, 75, 100, disabled\r\n"
      "\r\n"
      "AVERYLONGMAPNAME.MAP,38.9,77.0,8,cut to twelve\r\n";
  int counter = ParseMapList(text);
  // The returned counter is not the number of usable entries: it is 3 here while mapCount is 2.
  // Code that walks the entries has to go by mapCount.
  EXPECT_EQ(counter, 3);
  EXPECT_EQ(maps.mapCount, 2);
  EXPECT_TRUE(maps.mapListIsDefault);
  EXPECT_FLOAT_EQ(maps.defaultLat, 38.9f);
  EXPECT_FLOAT_EQ(maps.defaultLon, 77.125f);
  EXPECT_EQ(maps.defaultRange, 256);
  EXPECT_EQ(decode.ssidSymbols, "abcdefghijklmnopq");
  EXPECT_EQ(maps.entries[1].mapFileName, "USA.MAP     ");
  EXPECT_EQ(maps.entries[1].mapExtent, 1500);
  // The disabled line leaves no gap; the name is cut to 12 characters.
  EXPECT_EQ(maps.entries[2].mapFileName, "AVERYLONGMAP");
  EXPECT_FLOAT_EQ(maps.entries[2].lat, 38.9f);
  EXPECT_EQ(maps.entries[2].mapExtent, 8);

  // The remark is counted from just after the comma, its leading blank included: " 12345678901234"
  // is 15 characters, which puts DEFAULT at the 16th and is accepted, while " 123456789012" puts
  // it at the 14th and is refused. The symbol text needs its 7-character prefix plus 17 symbols,
  // 24 in all. A blank may separate it from the number, but a blank after a comma counts as its
  // first character and spoils the match.
  struct {
    const char* line1;
    const char* line4;
    bool isDefault;
    bool symbols;
  } cases[] = {
      {"1, DEFAULT", "0,!TRAQ1<abcdefghijklmnop", false, false},   // too early; 23 characters
      {"1, 12345678901234DEFAULT", "0, !TRAQ1<abcdefghijklmnopq", true, false},  // blank first
      {"1, 123456789012DEFAULT", "0 !TRAQ1<ABCDEFGHIJKLMNOPQ", false, true},  // 14th
  };
  for (auto& c : cases) {
    // A marker value shows whether the fourth line was taken, since a line that does not qualify
    // must leave the earlier symbols alone.
    decode.ssidSymbols = "unchanged";
    ParseMapList(std::string(c.line1) + "\r\n2\r\n3\r\n" + c.line4 + "\r\n* BEGIN *\r\n");
    EXPECT_EQ(maps.mapListIsDefault, c.isDefault) << c.line1;
    EXPECT_EQ(decode.ssidSymbols != "unchanged", c.symbols) << c.line4;
    EXPECT_EQ(maps.mapCount, 0);
  }
}

// The warning starts before the limit does: 168 lines already warn although 168 maps are kept, and
// only beyond 170 are entries dropped.
TEST_F(MapListTest, TooManyMapsWarnsAndKeepsAtMost170) {
  struct {
    int lines;
    int mapCount;
    bool warning;
  } cases[] = {{167, 167, false}, {168, 168, true}, {170, 170, true}, {400, 170, true}};
  for (auto& c : cases) {
    std::vector<std::string> lines;
    for (int i = 1; i <= c.lines; ++i) lines.push_back("M" + std::to_string(i) + ".MAP,38,77,10");
    WriteList(lines);
    // Wipes the warning of the preceding case, which the row search below would otherwise find
    // again.
    ClearScreen();
    double before = Seconds();
    LoadMapList();
    EXPECT_EQ(maps.mapCount, c.mapCount) << c.lines;
    bool warned = false;
    for (int row = 1; row <= 25; ++row)
      if (RTrim(ScreenRowText(row)) == Spaces(24) + "Too many MAPS in MAPLIST.map file") warned = true;
    EXPECT_EQ(warned, c.warning) << c.lines;
    // The warning has to stay up for at least four seconds, and a list without it must not cause
    // that delay.
    EXPECT_EQ(Seconds() - before >= 4, c.warning) << c.lines;
  }
}

TEST_F(MapListTest, StartUpTakesTheListViewUnlessOneWasConfigured) {
  WriteList({"USA.MAP,39,96,1500"});
  // A view centre of 0,0 stands for no configured view, so the list's own 38.9, 77 and 300
  // (rounded to 256) are taken over.
  view.viewLat = view.viewLon = 0;
  view.range = 8192;
  LoadMapList(false);
  EXPECT_FLOAT_EQ(view.viewLat, 38.9f);
  EXPECT_FLOAT_EQ(view.viewLon, 77.0f);
  EXPECT_EQ(view.range, 256);
  EXPECT_FLOAT_EQ(view.listView.lat, 38.9f);
  EXPECT_EQ(view.listView.range, 256);
  EXPECT_FLOAT_EQ(view.cursorLat, 38.9f);

  // A configured view stays (its range rounded down); the operator is told.
  view.viewLat = 42;
  view.viewLon = 71;
  // 100 is no power of two, so it becomes 64 although the configured centre stays as it is.
  view.range = 100;
  LoadMapList(true);
  EXPECT_EQ(view.viewLat, 42);
  EXPECT_EQ(view.range, 64);
  EXPECT_EQ(RTrim(ScreenRowText(25)),
            " Hit HOME to redraw map at new MAPLIST default  or ESC to return cursor here.");
}

TEST_F(MapListTest, AMissingListNeverEndsTheProgram) {
  // With a view centre: "FILE NOT FOUND", and the name falls back to USA.
  cfg.mapListName = "MAPLIST.XYZ";
  view.viewLat = 42;
  // This load leaves MAPLIST.USA as the name, and that file does not exist here either, so the
  // second load below fails on it and names it in its notice.
  LoadMapList();
  EXPECT_EQ(RTrim(ScreenRowText(1)), "FILE NOT FOUND");
  EXPECT_EQ(cfg.mapListName, "MAPLIST.USA");
  // Without one: the message, and the station goes on with an empty map.
  view.viewLat = view.viewLon = 0;
  LoadMapList(false);
  EXPECT_EQ(maps.notice, "Can't run without MAPLIST.USA file!");
  RedrawMap();
  EXPECT_EQ(keys.screenMode, "MAP");
  EXPECT_NE(ScreenRowText(12).find("Can't run without MAPLIST.USA file!"), std::string::npos);
  EXPECT_EQ(Mid(ScreenRowText(25), 16, 4), "|<--");
  EXPECT_EQ(Mid(ScreenRowText(25), 54, 15), "Track Memory is");
}

// The order of the cases matters. The switch to WLD comes first so that going back to USA is a
// real change, and the refused answers after it must leave the one-map USA list in use, not the
// two maps of WLD.
TEST_F(MapListTest, ChangeMapListTakesAnExtension) {
  WriteList({"A.MAP,0,0,100"});
  WriteList({"W1.MAP,0,0,20000", "W2.MAP,50,-10,3000"}, "MAPLIST.WLD");
  struct {
    const char* answer;
    const char* name;
    int mapCount;
  } cases[] = {{"wld", "MAPLIST.WLD", 2}, {"usa", "MAPLIST.USA", 1},
               {"toolong", "MAPLIST.USA", 1}, {"", "MAPLIST.USA", 1},
               {"../", "MAPLIST.USA", 1}};  // no file-name extension: refused
  for (auto& c : cases) {
    AnswerLine(c.answer);
    ChangeMapList();
    EXPECT_EQ(cfg.mapListName, c.name) << c.answer;
    EXPECT_EQ(maps.mapCount, c.mapCount) << c.answer;
  }
}

TEST_F(MapListTest, ChooseMapTakesTheLastFittingEntry) {
  ParseMapList(
      "0\r\n0\r\n8\r\n0\r\n* BEGIN *\r\n"
      "WORLD,0,0,20000\r\n"
      "USA,39,96,1500\r\n"
      "EAST,40,77,400\r\n"
      "WEST,40,118,400\r\n"
      "DC,38.9,77,20\r\n");
  // The alternate is the fitting entry listed before the chosen one. At 38.9, 77 with range 8, DC
  // fits (8 < 20) and EAST is the fitting entry before it, since WEST lies 41 degrees of longitude
  // away: 5 and 3. With range 20 DC drops out, which moves the pair up to EAST and USA.
  struct {
    float lat, lon, range;
    int current, alternate;
  } cases[] = {
      {38.9f, 77, 8, 5, 3},      // the smallest map that fits
      {38.9f, 77, 20, 3, 2},     // the range must stay inside: 20 + 0 < 20 fails
      {40, 118, 64, 4, 2},
      {10, 10, 64, 1, 1},        // only the world fits
      {-80, 170, 64, 1, 1},      // nothing but entry 1
  };
  for (auto& c : cases) {
    // Preset so that an alternate left by the preceding case cannot carry over into the cases
    // where only entry 1 fits.
    maps.alternateMap = 1;
    float cosLat = std::cos(c.lat / 57.296f);
    EXPECT_EQ(ChooseMap(c.lat, c.lon, c.range, cosLat), c.current) << c.lat << " " << c.range;
    EXPECT_EQ(maps.alternateMap, c.alternate) << c.lat << " " << c.range;
  }
  // None fits at all: entry 1.
  ParseMapList("0\r\n0\r\n8\r\n0\r\n* BEGIN *\r\nA,0,0,10\r\nB,50,50,10\r\n");
  // Entry 1 is returned even though its extent of 10 does not reach a place 20 degrees away, so
  // the result is a valid entry number but no promise that the map covers the view.
  EXPECT_EQ(ChooseMap(20, 20, 64, 1), 1);
}

TEST_F(MapListTest, FourSlotsThenTheLeastUsedGivesWay) {
  std::vector<std::string> list;
  for (int i = 1; i <= 5; ++i) {
    std::string name = "M" + std::to_string(i) + ".MAP";
    list.push_back(name + ",38,77,100");
    // Each file stores its own number as the y of its second record, so a slot's content tells
    // which file was read into it.
    WriteMap(name, 38, 77, 100, {"0,0", "3", "1," + std::to_string(i), "2,2"});
  }
  WriteList(list);
  LoadMapList();
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(ObtainSlot(i), i - 1);
  EXPECT_EQ(maps.nextSlot, 4);
  // Slots 1 and 2 tie for the lowest count, which tests the tie rule as well as the choice of the
  // least used.
  maps.slots[0].useCount = 5;
  maps.slots[1].useCount = 2;
  maps.slots[2].useCount = 2;
  maps.slots[3].useCount = 3;
  // A map already held is found by name, without loading.
  maps.slots[3].points[2].y = 99;
  // The file holds 4 at this point, so the 99 survives only if the slot is reused without reading
  // the file again.
  EXPECT_EQ(ObtainSlot(4), 3);
  EXPECT_EQ(maps.slots[3].points[2].y, 99);
  // The fifth goes to the least used slot (the lower of equals); all
  // counts restart at 1.
  EXPECT_EQ(ObtainSlot(5), 1);
  EXPECT_EQ(maps.slots[1].mapFileName, "M5.MAP      ");
  EXPECT_EQ(maps.slots[1].points[2].y, 5);
  for (const MapSlot& s : maps.slots) EXPECT_EQ(s.useCount, 1);
  EXPECT_EQ(maps.nextSlot, 2);
}

// Expected result of parsing one map file. A header and its colour line together make one point, x
// 0 with the colour as y, and the label header takes a point as well. The labels behind it are
// counted apart.
struct FileCase {
  const char* name;
  bool compressed;
  std::vector<std::string> records;
  std::vector<std::pair<int, int>> points;  // x, y of records 1..
  int labels;
};

TEST_F(MapListTest, BothFileFormsAndTheirEdges) {
  // Compressed: x = 16 c1 + q - 432, y = 8 c2 + r - 216, q and r from c3 - 27.
  std::string p1 = {char(30), char(30), char(27 + 8 * 2 + 3)};  // x = 48 + 2 - 432, y = 240 + 3 - 216
  std::string zero = {char(27), char(27), char(27)};            // decodes to x = 0: moved to 1
  // Compressed "0,0" shows the decoding: the character codes are 48, 44 and 48, and 48 - 27 = 21 =
  // 8 x 2 + 5, so x = 768 + 2 - 432 = 338 and y = 352 + 5 - 216 = 141. Only the leading blank
  // turns it into a header. A decoded x of 0 is moved to 1 because x 0 marks a header among the
  // stored points.
  FileCase cases[] = {
      {"plain segments", false, {"0,0", "3", "10,20", "-30,40", "0,0", "12", "5,5"},
       {{0, 3}, {10, 20}, {-30, 40}, {0, 12}, {5, 5}}, 0},
      {"plain, points before the first header are dropped", false, {"7,7", "8,8", "0,0", "6", "1,1"},
       {{0, 6}, {1, 1}}, 0},
      {"plain, numbers beyond 16 bits are held at its edge", false, {"0,0", "4", "99999,-99999"},
       {{0, 4}, {32767, -32768}}, 0},
      {"plain, a colour outside 0..15", false, {"0,0", "99", "1,1"}, {{0, 15}, {1, 1}}, 0},
      {"plain, a header on the last line has no colour line", false, {"0,0", "3", "1,1", "0,0"},
       {{0, 3}, {1, 1}, {0, 0}}, 0},
      {"plain labels", false, {"0,0", "3", "1,1", "0,-1", "15", "TOWN,38.5,77.5,64", "LONGERNAMETHAN12,1,2,3"},
       {{0, 3}, {1, 1}, {0, 15}}, 2},
      {"compressed", true, {" 0,0", "3", p1, " 0,-1", "15", "CITY,38,77,16"},
       {{0, 3}, {50, 27}, {0, 15}}, 1},
      {"compressed: 0,0 without the blank is a point", true, {" 0,0", "5", "0,0"},
       {{0, 5}, {338, 141}}, 0},
      {"compressed: a point of x 0 is no header", true, {" 0,0", "2", zero}, {{0, 2}, {1, 0}}, 0},
  };
  for (auto& c : cases) {
    MapSlot slot;
    // Seven header lines come before the line that names the form, so the records start at the
    // ninth line.
    std::string text = "38\r\n77\r\n100\r\n0\r\n0\r\n0\r\n0\r\n";
    text += c.compressed ? "Compressed\r\n" : "Plain\r\n";
    for (const std::string& r : c.records) text += r + "\r\n";
    ParseMapFile(text, slot);
    EXPECT_EQ(slot.mapExtent, 100) << c.name;
    // Stops the test on a wrong count, as the loop below would otherwise compare points that were
    // never filled.
    ASSERT_EQ(slot.pointCount, static_cast<int>(c.points.size())) << c.name;
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_EQ(slot.points[i + 1].x, c.points[i].first) << c.name << " record " << i + 1;
      EXPECT_EQ(slot.points[i + 1].y, c.points[i].second) << c.name << " record " << i + 1;
    }
    EXPECT_EQ(slot.labelCount, c.labels) << c.name;
  }
}

TEST_F(MapListTest, LabelsAndTheReducedModeScale) {
  MapSlot slot;
  display.vscale = 0.5714286f;
  ParseMapFile("38\r\n77\r\n100\r\n\r\n\r\n\r\n\r\nPlain\r\n0,0\r\n3\r\n10,7\r\n10,-7\r\n0,-1\r\n15\r\n"
               "$/5CAMP,38.25,77.5,8\r\n",
               slot);
  // Record 1 is the header with its colour, so the scaled points begin at 2. The scale applies to
  // y, and the negative value mirrors the positive one.
  EXPECT_EQ(slot.points[2].y, 4);   // 7 x 0.5714286 = 4.0
  EXPECT_EQ(slot.points[3].y, -4);
  ASSERT_EQ(slot.labelCount, 1);
  // The name is stored blank-padded to 12 characters with its "$/5" prefix still in place.
  EXPECT_EQ(slot.labels[1].text, "$/5CAMP     ");
  EXPECT_FLOAT_EQ(slot.labels[1].lat, 38.25f);
  EXPECT_FLOAT_EQ(slot.labels[1].lon, 77.5f);
  EXPECT_EQ(slot.labels[1].maxRange, 8);
}

TEST_F(MapListTest, AFileBeyondASlotsCapacityIsCut) {
  std::string text = "38\n77\n100\n0\n0\n0\n0\nPlain\n";
  // Each round gives three records, as the header and its colour share one: 1500 x 3 = 4500. The
  // label header makes 4501, of which 3000 fit and 1501 are cut.
  for (int i = 0; i < 1500; ++i) text += "0,0\n3\n1,1\n2,2\n";  // 4500 records
  text += "0,-1\n15\n";
  for (int i = 0; i < 250; ++i) text += "L" + std::to_string(i) + ",38,77,8\n";
  MapSlot slot;
  ParseMapFile(text, slot);
  EXPECT_EQ(slot.pointCount, 3000);
  EXPECT_EQ(slot.pointsCut, 1501);  // the label header did not fit either
  // Labels are still read after the points are full: 250 less the 199 kept leaves 51. Numbering
  // starts at 1, so label 199 is L198.
  EXPECT_EQ(slot.labelCount, 199);
  EXPECT_EQ(slot.labelsCut, 51);
  EXPECT_EQ(slot.labels[199].text, "L198        ");

  // Loaded through the list, the bottom row says so.
  WriteRaw("MAPS/BIG.MAP", text);
  WriteList({"BIG.MAP,38,77,100"});
  LoadMapList();
  LoadMap(1);
  EXPECT_EQ(RTrim(ScreenRowText(25)),
            " MAP BIG.MAP CUT: 1501 records over 3000 51 labels over 199");
}

TEST_F(MapListTest, AFileFarLargerThanAnyMapIsReadOnlyInPart) {
  std::string text = "38\n77\n100\n0\n0\n0\n0\nPlain\n0,0\n3\n1,1\n2,2\n";
  text += std::string(17 << 20, ' ');  // a remark line of 17 MB
  WriteRaw("MAPS/HUGE.MAP", text);
  WriteList({"HUGE.MAP,38,77,100"});
  LoadMapList();
  LoadMap(1);
  EXPECT_TRUE(maps.mapLoaded);
  // The header and two points from the start of the file are kept, and the long run of blanks adds
  // no record.
  EXPECT_EQ(maps.slots[0].pointCount, 3);
  EXPECT_EQ(RTrim(ScreenRowText(25)), " MAP HUGE.MAP CUT: file over 16 MB");
}

TEST_F(MapListTest, AnyLineAndAnyBytesStayInsideTheSlot) {
  std::string junk = "38\n77\n100\n\n\n\n\nCompressed\n";
  // The factor 37 is odd, so the fill byte runs through all 256 values, line ends, commas and zero
  // bytes among them, in runs of 1 to 300.
  for (int i = 0; i < 5000; ++i) junk += std::string(1 + i % 300, static_cast<char>(i * 37));
  junk += "\n 0,-1\n";
  MapSlot slot;
  ParseMapFile(junk, slot);
  EXPECT_LE(slot.pointCount, 3000);
  EXPECT_LE(slot.labelCount, 199);
  // One endless line never gets past the file header, so no record may come out of it.
  ParseMapFile(std::string(100000, ','), slot);
  EXPECT_EQ(slot.pointCount, 0);
  // 70000 blank lines are more than a 16-bit line counter could hold.
  ParseMapList(std::string(70000, '\n') + junk);
  EXPECT_LE(maps.mapCount, 170);
}

TEST_F(MapListTest, MissingMapFiles) {
  struct {
    // A bare name loses its padding and is placed under MAPS, while a name with a drive, a leading
    // backslash or leading dots is used as it stands.
    const char* name;
    const char* path;
  } paths[] = {{"USA.MAP     ", "MAPS\\USA.MAP"}, {"C:\\X.MAP", "C:\\X.MAP"},
               {"\\X.MAP", "\\X.MAP"}, {"..\\X.MAP", "..\\X.MAP"}};
  for (auto& p : paths) EXPECT_EQ(MapFilePath(p.name), p.path);

  // No map file ever opened: the message, and an empty map is drawn.
  WriteList({"GONE.MAP,38.9,77,100"});
  LoadMapList();
  double before = Seconds();
  // Failure gives -1 instead of a slot number, so a caller has to check the result before indexing
  // the slots with it. The notice also holds the program for at least a second.
  EXPECT_EQ(ObtainSlot(1), -1);
  EXPECT_GE(Seconds() - before, 1);
  EXPECT_FALSE(maps.mapLoaded);
  EXPECT_EQ(maps.notice, "Can't find MAPS!  Did you use PKUNZIP -d when you installed TRAQ???");
  RedrawMap();
  EXPECT_EQ(Mid(ScreenRowText(25), 16, 4), "|<--");
}

}  // namespace
