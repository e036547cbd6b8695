// The key step: one keyboard poll per main-loop pass, the single-key and
// extended-key tables, and the notices shown after every key.
#include "core/key_commands.h"

#include <algorithm>
#include <cmath>

#include "core/config.h"
#include "core/display.h"
#include "core/help.h"
#include "core/keys.h"
#include "core/loop.h"
#include "core/menus.h"
#include "core/recover.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "core/setup_menus.h"
#include "core/status.h"
#include "core/vars.h"
#include "decode/current_forms.h"
#include "decode/dx.h"
#include "decode/packet.h"
#include "df/df_unit.h"
#include "link/paths.h"
#include "link/transmit_set.h"
#include "maps/draw.h"
#include "maps/view.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/commands.h"
#include "stations/lists.h"
#include "stations/tables.h"
#include "symbols/plot.h"
#include "telemetry/channel.h"
#include "transmit/channel_modes.h"
#include "transmit/messages.h"
#include "weather/wx_station.h"

namespace {

constexpr char kEnter = 13;
constexpr char kTab = 9;
constexpr char kEsc = 27;
constexpr char kCtrlN = 14;

// Extended keys by scan code. Ctrl-PgDn (118) arrives upper-cased as "V".
enum : unsigned char {
  kScanAltE = 18, kScanAltT = 20, kScanAltA = 30, kScanAltS = 31, kScanAltF = 33,
  kScanAltB = 48, kScanF1 = 59, kScanF3 = 61, kScanF4 = 62, kScanF5 = 63, kScanF6 = 64,
  kScanF7 = 65, kScanF8 = 66, kScanF9 = 67, kScanHome = 71, kScanUp = 72, kScanPgUp = 73,
  kScanLeft = 75, kScanRight = 77, kScanEnd = 79, kScanDown = 80, kScanPgDn = 81,
  kScanIns = 82, kScanCtrlPgDnUpper = 'V', kScanCtrlPgUp = 132,
};

// Pixels per degree for the cursor keys; the map drawing keeps it, and
// before the first drawing it follows from the range.
float CursorStep() {
  if (view.cursorStep > 0) return view.cursorStep;
  // A range of zero or less is replaced, so the division below cannot fail. With vscale 1, range
  // 8192 gives about 1.22 pixels per degree and range 32 gives 312.5.
  float range = view.range > 0 ? view.range : 8192;
  return 10000 / range * display.vscale;
}

// Space ends every symbol filter and overlay, then takes the cheaper way to the map. If page 0
// covers a map page that is still valid, flipping to page 1 is enough; in other cases, also when
// page 1 is already in view, the map is drawn anew.
void ShowMapPage() {
  keys.showAllSymbols = true;
  keys.symbolSelection.clear();
  mapDraw.bordersMode = false;
  mapDraw.hierarchy = false;
  df.plotOn = false;
  plot.phgPlot = 0;
  if (mapDraw.mapPageValid && display.twoPages == 1 && display.shownPage == 0) {
    SetPages(1, 1);
    display.shownPage = 1;
    keys.screenMode = screens::kMap;
  } else {
    RedrawMap();
  }
}

// Enter acts on what the current screen lists; on a screen without its own hooked menu it looks
// for an object at the map cursor.
void EnterKey() {
  if (keys.screenMode == screens::kPosits) PositsHookedMenu();
  else if (keys.screenMode == screens::kLatestList || keys.screenMode == screens::kHeardList || keys.screenMode == screens::kDigiList)
    LatestHookedMenu();
  else FindAtCursor();
}

void GotoKey() {
  // A negative trackedIndex means that nothing is tracked; entry 0 is shown then.
  int index = tables.trackedIndex >= 0 ? tables.trackedIndex : 0;
  tables.currentStation = index;
  if (keys.screenMode != screens::kMap) {
    keys.commandKey = " ";
    // Coming from another screen, a wide view is narrowed so that the station's surroundings can
    // be seen: range 128 becomes 32, while range 8 stays 8.
    if (view.range > 32) view.range = 32;
  }
  ShowStation(index);
}

// Expects a key already upper-cased by HandleKey, since the letter cases match capitals alone. The
// odd digits recall a stored view before the switch and then fall to its default; the even digits
// 2, 4, 6 and 8 move the cursor instead.
void SingleKey(char key) {
  if (key == '1' || key == '3' || key == '5' || key == '7' || key == '9') RecallView(key - '0');
  switch (key) {
    case kEnter: EnterKey(); break;
    case 'A': AllList(); break;
    case 'B': BulletinScreen(); break;
    case 'C': {
      // The menu returns the letter chosen in it, and the screen that follows from some of the
      // letters is drawn here, after the menu has ended.
      std::string letter = ControlsMenu();
      if (letter == "R" || letter == "F") PlotAllStations();
      else if (letter == "P") ShowPositsList();
      break;
    }
    case 'D':
      // D has two meanings, decided by the hook. Entry 0 is excluded by the > 0, so this key
      // cannot delete it, and AfterKeyNotices unhooks on every screen but the map, where D
      // therefore opens the list.
      if (tables.hookedIndex > 0) {
        if (DeletePosit(tables.hookedIndex)) RedrawMap();
      } else {
        DigiList();
      }
      break;
    case 'E': EraseOutMsg(); break;
    case 'F': FileMenu(); break;
    case 'G': GotoKey(); break;
    case 'H': HeardList(); break;
    case '?': HelpsMenu(); break;
    case 'I': InputsMenu(); break;
    case 'J': ShowJustMenu(); break;
    case 'K':
      // The same split as for D: a hooked object is killed, otherwise a received message is.
      if (tables.hookedIndex > 0) {
        KillObject(tables.hookedIndex);
        RedrawMap();
      } else {
        KillInMsg();
      }
      break;
    case 'L':
    case '>': LatestList(); break;
    case 'M': MapMenu(); break;
    case 'N': NextWxStation(); break;
    case 'O': OperationsMenu(); break;
    case 'P': ShowPositsList(); break;
    case 'Q': QuitDialog(); break;
    case 'R':
      ReadMsgs();
      keys.commandKey.clear();
      break;
    case 'S': EnterMsg(); break;
    case 'T': MailList(); break;
    case ' ': ShowMapPage(); break;
    case '#':
    case '*':
      // The restriction lasts until Space lifts it or a key leaves the operator on a screen other
      // than the map, where AfterKeyNotices sets the flag again.
      keys.showAllSymbols = false;
      RedrawMap();
      break;
    case 'U':
      keys.screenMode = screens::kPathHelp;
      // ShowTextFile finds the point within the last five characters and so adds no ".TXT"; mode 0
      // makes the name "SYSTEM\UNPROTO.sys". Its result is ignored, so the path can be entered
      // even when the help file is missing.
      recover.fileName = "UNPROTO.sys";
      ShowTextFile(0);
      PathEntry();
      break;
    case 'V': ViewScreen(true); break;
    case 'W': WxMenu(); break;
    case 'X': XmtMenu(); break;
    case 'Y':
      view.tilt3D = !view.tilt3D;
      RedrawMap();
      break;
    case '+': StepObjects(1); break;
    case '-': StepObjects(-1); break;
    // Longitudes count positive to the west: "6" (east) subtracts.
    case '6': view.cursorLon -= 20 / CursorStep(); PlotCur(); break;
    // Dividing 20 pixels by the pixels per degree makes a step look equally long at any zoom: at
    // range 32 with vscale 1 it is 20 / 312.5 = 0.064 degrees.
    case '4': view.cursorLon += 20 / CursorStep(); PlotCur(); break;
    case '8': view.cursorLat += 20 / CursorStep(); PlotCur(); break;
    case '2': view.cursorLat -= 20 / CursorStep(); PlotCur(); break;
    case kCtrlN: NetconSwitch(); break;
    case kTab: SettingsLine(); break;
    case kEsc:
      view.cursorLat = view.viewLat;
      view.cursorLon = view.viewLon;
      PlotCur();
      break;
    default: break;  // a key that belongs to no command does nothing
  }
}

// Home belongs here because it shares the last branch of PagingKey, which moves the view to the
// cursor.
bool IsPagingKey(unsigned char scan) {
  return scan == kScanPgUp || scan == kScanPgDn || scan == kScanCtrlPgUp ||
         scan == kScanCtrlPgDnUpper || scan == kScanHome;
}

void PagingKey(unsigned char scan) {
  // When PageKeys returns false, the current screen is left as it stands. Otherwise the list now
  // on the screen is drawn again by its own function, and any other screen leads to the map.
  if (!PageKeys(static_cast<char>(scan))) return;
  const std::string& mode = keys.screenMode;
  if (mode == screens::kLatestList) LatestList();
  else if (mode == screens::kDigiList || mode == screens::kDxMail) DigiList();
  else if (mode == screens::kHeardList) HeardList();
  else if (screens::IsPosits(mode)) ShowPositsList();  // the filtered view pages the list too
  else if (mode == screens::kAll) AllList();
  else {
    // Zooming and Home both centre the map on the cursor, so the place the operator points at
    // stays in view.
    view.viewLat = view.cursorLat;
    view.viewLon = view.cursorLon;
    RedrawMap();
  }
}

// The 25/43-row toggle; without 43 rows it toggles between 25 and 25.
void RowToggle() {
  // On a 43-row display this alternates between 25 rows of 14 pixels and 43 rows of 8, which fill
  // nearly the same height (350 and 344). On a 25-row display the test always picks the first
  // branch while bottomRow is 25.
  if (display.bottomRow == display.screenRows) {
    display.bottomRow = 25;
    display.rowHeight = 14 * display.vscale;
  } else {
    display.bottomRow = display.screenRows;
    display.rowHeight = 8 * display.vscale;
  }
  if (display.screenRows == 43) {
    // Both bottomRow and rowHeight must be set by now, as the edges are computed from them.
    ApplyRowLayout();
    // The stored map page was drawn for the old rows; marking it invalid makes ShowMapPage redraw
    // instead of flipping to it.
    mapDraw.mapPageValid = false;
  }
}

void ExtendedKey(unsigned char scan) {
  if (IsPagingKey(scan)) {
    PagingKey(scan);
    return;
  }
  switch (scan) {
    case kScanIns:
      // Unlike D and K, this accepts entry 0; -1 is the value for no hook.
      if (tables.hookedIndex >= 0) {
        PlotCur();
        MoveStation();
      }
      break;
    case kScanRight: MoveCursor(5, 0); break;
    case kScanLeft: MoveCursor(-5, 0); break;
    // While the on-screen command list is open, Up and Down scroll it; on
    // the lists with a selection marker the marker moves.
    case kScanUp:
      if (keys.onScreenHelp != 0) {
        // The list shows three entries at a time. Starting from 1 the index runs 1, 4, ... 31 and
        // so does not land on 0, which would mean closed. Up from 1 gives -2, which OnScreenWindow
        // wraps to 31 and writes back through its reference.
        keys.onScreenHelp -= 3;
        OnScreenWindow(keys.onScreenHelp);
      } else if (SelectionScreen()) {
        MoveSelection(-1);
      } else {
        MoveCursor(0, -5);
      }
      break;
    case kScanDown:
      if (keys.onScreenHelp != 0) {
        // Down from 31 gives 34, beyond the 33 entries, and OnScreenWindow sets the index back to
        // 1.
        keys.onScreenHelp += 3;
        OnScreenWindow(keys.onScreenHelp);
      } else if (SelectionScreen()) {
        MoveSelection(1);
      } else {
        MoveCursor(0, 5);
      }
      break;
    // GoHome and CentreOnAll redraw the map themselves.
    case kScanEnd: GoHome(); break;
    case kScanAltA: DXall(); break;
    case kScanAltB: EnterBeaconText(); break;
    case kScanAltE:
      if (keys.screenMode == screens::kBulletins) {
        // Erasing means setting the count to zero: the records stay in the table, but
        // BulletinScreen prints no further than the count. On other screens the key does nothing,
        // so bulletins cannot be erased unseen.
        tables.bulletinCount = 0;
        BulletinScreen();
      }
      break;
    case kScanAltF:
      ChooseDxSpotFilter();
      AllList();
      break;
    case kScanAltT: ShowTelemetry(true); break;
    case kScanAltS: {
      std::string answer = SetupMenu();
      // Cleared before the save, so that an error left over from the menu is not mistaken for one
      // from writing the file.
      recover.lastError = 0;
      if (answer == "SAVE") {
        SaveConfig();
      } else if (answer == "DoPos") {
        ShowPositsList();
        StatusBar();
      }
      break;
    }
    case kScanF1: HelpsMenu(); break;
    case kScanF3:
      mapDraw.bordersRange /= 2;
      ShowAllBorders();
      break;
    case kScanF4:
      mapDraw.bordersRange *= 2;
      ShowAllBorders();
      break;
    case kScanF5: {
      // NewFadePoint fills the record in place, and a blank key is the sign that no point came of
      // it. AddPosit must come before StorePosit because it supplies the index to store at.
      Record point(kPositLength);
      NewFadePoint(point);
      if (RTrim(posit::Key(point)).empty()) break;  // no point was made
      int index = AddPosit(posit::Key(point));
      StorePosit(index, point);
      break;
    }
    case kScanF6:
      cfg.qrtMode = !cfg.qrtMode;
      StatusBar();
      break;
    case kScanF7: RowToggle(); break;
    // No fix is read here; the key just resets the time of the last one, which the help screen
    // describes as forcing an instant fix.
    case kScanF8: nmea.lastGpsTime = 0; break;
    case kScanF9: CentreOnAll(); break;
    default: break;
  }
}

// Runs after the command, so the tests on screenMode see the screen that the command left behind,
// not the one on which the key was pressed.
void AfterKeyNotices(const std::string& key) {
  if (loop.connectedWarning) PrintAt(1, 17, " YOU MAY BE STILL CONNECTED...");
  if (modes.netconOn != 0)
    ShowPrompt(" ***  CAUTION!  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  ***",
               12);
  if (keys.screenMode != screens::kMap) {
    // The hook and the map overlays belong to the map; dropping them elsewhere keeps a later D or
    // K from acting on an object that is no longer in view.
    tables.hookedIndex = -1;
    mapDraw.bordersMode = false;
    mapDraw.hierarchy = false;
    keys.showAllSymbols = true;
  }
  if (keys.screenMode == screens::kView) ViewScreen(false);
  bool keepsHelp = key.size() == 2 && key[0] == '\0' &&
                   (static_cast<unsigned char>(key[1]) == kScanUp ||
                    static_cast<unsigned char>(key[1]) == kScanDown ||
                    static_cast<unsigned char>(key[1]) == kScanF1);
  // "?" opens the same HELPs menu as F1: the list it has just opened stays
  // open for the arrows, or its "use up/down" would be a false promise.
  if (key == "?" && keys.onScreenHelp == 1) keepsHelp = true;
  if (!keepsHelp) keys.onScreenHelp = 0;
  // The flag stays set until BulletinScreen clears it, so the alert returns after later keys, but
  // not within 10 seconds of the last one. The absolute difference lets it through after midnight
  // too: from 86399 to 5 is 86394.
  if (keys.newBulletinFlag && std::fabs(Seconds() - keys.lastBulletinAlertTime) > 10) {
    PrintAt(1, 18, " NEW BULLETIN! CK B-PAGE ");
    // Underlines the alert: its 25 characters at 8 pixels each make 200 pixels.
    Line(132, display.rowHeight - 1, 132 + 25 * 8, display.rowHeight - 1, 13);
    if (!cfg.beepsOff) {
      Tone(200, 3);
      Tone(700, 3);
      Tone(1500, 3);
    }
    keys.lastBulletinAlertTime = Seconds();
  }
}

}  // namespace

void KeyStep() {
  // A key text already waiting in keys.keyText is used as it is, and the keyboard is not read in
  // that pass.
  if (keys.keyText.empty()) keys.keyText = ReadKey();
  if (!loop.pendingKey.empty()) {
    // The key kept by the map drawing goes first; one read meanwhile is lost.
    keys.keyText = loop.pendingKey;
    loop.pendingKey.clear();
  }
  // A readout put off by a cursor move is drawn once 0.1 seconds have passed since the last key,
  // so that a held arrow key is not slowed by it. This must stand before the return for an empty
  // key, as it is due when no key arrives.
  if (view.readoutPending && std::fabs(Seconds() - keys.lastKeyTime) > 0.1) PlotCur();
  if (keys.keyText.empty()) return;
  // A key clears an emergency that held the bottom row.
  EmergencyKey();
  // A copy, because HandleKey takes a reference and overwrites keys.keyText, then clears it.
  std::string key = keys.keyText;
  HandleKey(key);
}

// One character is a plain key; two are an extended key with the scan code second. Upper-casing
// covers both: "g" becomes "G", and scan code 118 becomes 86, the 'V' that ExtendedKey knows as
// Ctrl-PgDn. An empty or longer text runs no command but still gets the notices.
void HandleKey(const std::string& key) {
  keys.keyText = Upper(key);
  keys.commandKey = keys.keyText;
  // Commands may change keyText and commandKey while they run, as GotoKey does; this copy keeps
  // the key itself for AfterKeyNotices.
  std::string handled = keys.keyText;
  if (handled.size() == 1) SingleKey(handled[0]);
  else if (handled.size() == 2) ExtendedKey(static_cast<unsigned char>(handled[1]));
  // Every key is done with here: a key text left over would run again at
  // the next pass, and a menu answer left in commandKey ("X") would force
  // the next transmit set.
  keys.keyText.clear();
  keys.commandKey.clear();
  // Taken after the command, so time spent in a menu or dialog does not count as time since the
  // last key.
  keys.lastKeyTime = Seconds();
  AfterKeyNotices(handled);
}

void NetconSwitch() {
  if (modes.netconOn != 0) {
    modes.netconOn = 0;
    // Removes the caution that AfterKeyNotices puts up after every key while the mode is on.
    ShowPrompt("", 0);
    return;
  }
  // The mode is on before the question is asked, so it is already in force while the operator
  // types the period.
  modes.netconOn = 1;
  double period = Val(AskLine("Enter cycle period"));
  // An infinite or not-a-number answer is stored as 0.
  modes.netconPeriod = std::isfinite(period) ? static_cast<float>(period) : 0;
}

void BulletinScreen() {
  // Spacing lines between bulletins of different senders, unless they did
  // not fit last time; 43 rows always have room.
  if (display.bottomRow == 43 || !(keys.bulletinSpacingLines + tables.bulletinCount > 22)) {
    keys.bulletinSpacing = true;
    keys.bulletinSpacingLines = 0;
  } else {
    // The line count of the last spaced drawing is kept here, so spacing stays off until the list
    // shrinks: 5 lines and 18 bulletins make 23 and are too many, 5 and 17 make 22 and fit again.
    keys.bulletinSpacing = false;
  }
  // Wipes the 25-column bulletin alert from the page in view. ClearScreen clears page 0 alone, so
  // an alert printed on the map page would otherwise still be there when Space flips back.
  PrintAt(1, 18, Spaces(25));
  ClearScreen();
  keys.screenMode = screens::kBulletins;
  double rh = display.rowHeight;
  FilledBox(0, 0, kScreenWidth - 1, 2.3 * rh, 5);
  FilledBox(5, 5, kScreenWidth - 6, 2.3 * rh - 5, 2);
  int fg = screen.fg, bg = screen.bg;
  Colour(15, 2);
  PrintAt(2, 3, " BULLETINS OF GENERAL INTEREST  ");
  PrintAt(2, 52, " alt-E to ERASE Bltns ");
  Colour(fg, bg);
  Locate(4, 1);
  int count = tables.bulletinCount;
  // Bulletins are numbered from 1, so the last valid index is the size less one; a larger count
  // would read past the table.
  if (count > static_cast<int>(tables.bulletinTable.size()) - 1)
    count = static_cast<int>(tables.bulletinTable.size()) - 1;
  for (int i = 1; i <= count; ++i) {
    const Record& bulletin = tables.bulletinTable[i];
    // A change of sender from one entry to the next starts a new group. The first bulletin is
    // compared with entry 0, which is not printed itself.
    if (keys.bulletinSpacing &&
        bulletin.Mid(bulletin::kSender) != tables.bulletinTable[i - 1].Mid(bulletin::kSender)) {
      PrintLine("");
      ++keys.bulletinSpacingLines;
    }
    PrintLine(RTrim(bulletin.Mid(1, 80)));
  }
  // Having seen the page, the operator needs no more alerts until another bulletin sets the flag.
  keys.newBulletinFlag = false;
}

constexpr VarEntry kKeyVars[] = {
    {"keyText", &keys.keyText},
    {"onScreenHelp", &keys.onScreenHelp},
    {"showAllSymbols", &keys.showAllSymbols},
    {"symbolSelection", &keys.symbolSelection},
    {"bulletinSpacingLines", &keys.bulletinSpacingLines},
    {"bulletinSpacing", &keys.bulletinSpacing},
    {"commandKey", &keys.commandKey},
    {"screenMode", &keys.screenMode},
    {"lastKeyTime", &keys.lastKeyTime},
    {"newBulletinFlag", &keys.newBulletinFlag},
    {"lastBulletinAlertTime", &keys.lastBulletinAlertTime},
    // Values of other modules that the keys change.
    {"currentStation", &tables.currentStation},
};

void RegisterKeyVars() {
  RegisterVars(kKeyVars);
}
