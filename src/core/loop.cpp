// Start-up, the main loop, the periodic step, the hourly tick and quitting.
//
// Everything happens by polling in one thread: each pass of the main loop
// looks at the clock, the TNC port, the mouse, the keyboard and the second
// port in a fixed order. A pass that finds nothing to do lets the backend
// sleep until the next timer is due, so an idle station costs no CPU.
#include "core/channel_settings.h"
#include "core/loop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/config.h"
#include "core/display.h"
#include "core/key_commands.h"
#include "core/keys.h"
#include "core/options.h"
#include "core/random.h"
#include "core/recover.h"
#include "core/recover_handler.h"
#include "core/reset.h"
#include "core/screen_modes.h"
#include "core/seams.h"
#include "core/settings.h"
#include "core/status.h"
#include "core/vars.h"
#include "decode/current_forms.h"
#include "decode/dx.h"
#include "decode/packet.h"
#include "df/df_unit.h"
#include "link/backlog.h"
#include "link/feed_port.h"
#include "link/ports.h"
#include "link/shared_port.h"
#include "link/tnc.h"
#include "link/tnc_driver.h"
#include "link/transmit_set.h"
#include "maps/draw.h"
#include "maps/grid.h"
#include "maps/maplist.h"
#include "maps/view.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "sources/streets.h"
#include "stations/backup.h"
#include "stations/commands.h"
#include "stations/lists.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"
#include "telemetry/channel.h"
#include "transmit/channel_modes.h"
#include "transmit/messages.h"
#include "transmit/objects.h"
#include "weather/wx_station.h"

LoopState loop;

namespace {

constexpr int kTncPort = 1;
constexpr int kSecondPort = 2;
constexpr double kTickSpacing = 4.5;  // the periodic step runs 4.5 to 5.5 s apart
constexpr int kLinesPerPass = 100;    // TNC lines taken in one pass at most
constexpr double kPassSeconds = 0.2;  // and seconds spent on them

void Trace(std::string_view step) {
  if (seams.trace) seams.trace(step);
}
void TraceIndex(const char* what, int index) {
  if (seams.trace) seams.trace(std::string(what) + ":" + std::to_string(index));
}
void Store(int index, const Record& record) {
  if (seams.store) seams.store(index, record);
  else StorePosit(index, record);
}

// A box around text rows first..last in a colour, over the full width of
// the screen (FrameRow frames one row).
void FrameRows(int first, int last, int colour) {
  double h = display.rowHeight;
  Box(0, (first - 1) * h, kScreenWidth - 1, last * h - 1, colour);
}

bool ValidPosit(int index) {
  return index >= 0 && index < static_cast<int>(tables.positTable.size());
}

// Slot of the quarter-minute from the seconds digits of the time text,
// compared as text.
int MinuteSlot() {
  std::string sec = Mid(TimeText(), 7, 2);
  if (sec >= "15" && sec <= "29") return 1;
  if (sec >= "30" && sec <= "44") return 2;
  if (sec >= "45" && sec <= "59") return 3;
  return 0;
}

void MeteorBurst() {
  Locate(2, 54);
  Print(" TRANSMITTING MSCATTER");
  Box(424, display.rowHeight, 622, 2 * display.rowHeight, 14);
  if (!cfg.beepsOff) Beep();
  std::string text;
  if (!tables.latestTable.empty()) text = RTrim(tables.latestTable[0].Mid(latest::kBeaconText));
  if (PendingMessageCount() == 1) {
    std::string line = Mid(PendingMessageLine(), 14);
    text = line.size() >= 2 ? line.substr(0, line.size() - 2) : std::string();
  }
  double repeats = 8 + modes.mscatterDuty / 8.0;
  for (int count = 1; count <= repeats; ++count) SendInfo(text);
  Trace("burst");
}

void StoreHeldFix() {
  int index = tables.pendingStation;
  if (index >= 0) {
    TraceIndex("store:held", index);
    Store(index, nmea.pendingFix);
  }
  tables.pendingStation = -1;
  nmea.pendingTime = 0;
  nmea.fixTaken = false;
  if (ValidPosit(index)) ListLine(tables.positTable[index], " Pos");
}

// The decoder's leftovers go to the store in a fixed order: a displaced fix,
// a held fix completed by its VTG sentence, then the decoded record.
void StoreDecoded(int station) {
  if (nmea.displacedStation >= 0) {
    TraceIndex("store:displaced", nmea.displacedStation);
    Store(nmea.displacedStation, nmea.displacedFix);
    nmea.displacedStation = -1;
  }
  if (nmea.vtgArrived) {
    if (tables.pendingStation >= 0) {
      TraceIndex("store:pending", tables.pendingStation);
      Store(tables.pendingStation, nmea.pendingFix);
    }
    tables.pendingStation = -1;
    nmea.pendingTime = 0;
    nmea.fixTaken = false;
  }
  if (station >= 0 && nmea.storeNow) {
    TraceIndex("store:record", station);
    Store(station, decode.record);
  }
}


}  // namespace


void ResetLoopState() {
  loop = LoopState{};
}

// ---------------------------------------------------------------------------
// Start-up

// Display selection. A refused mode is fault 5; until start-up switches on
// the general fault handling the recovery handler only notes it, and each
// refusal is handled right here.
void SelectDisplay() {
  startupModeFaults = true;
  auto refused = [](auto&& attempt, auto&& accepted) {
    recover.lastError = 0;
    attempt();
    return recover.lastError == kFaultUnavailable || !accepted();
  };
  if (refused([] { SetMode(ScreenMode::Main); }, [] { return screen.mode == ScreenMode::Main; }))
    display.displayKind = "EGA";
  else
    SetPalette(6, 6);
  if (display.displayKind == "EGA" &&
      refused([] { SetMode(ScreenMode::Reduced); }, [] { return screen.mode == ScreenMode::Reduced; }))
    display.displayKind = "CGA";
  if (display.displayKind == "CGA") {
    display.centreY = 100;
    display.vscale = 0.5714286f;
    display.rowHeight = 14 * display.vscale;
    if (refused([] { SetMode(ScreenMode::Reduced); },
                [] { return screen.mode == ScreenMode::Reduced; })) {
      display.monoFallback = true;
      SetMode(ScreenMode::Mono);
    }
  } else {
    display.screenRows = 43;
    if (refused([] { SetRows(43); }, [] { return screen.textRows == 43; })) display.screenRows = 25;
    SetRows(25);
    SetPalette(6, 6);
    display.twoPages = 1;
    if (refused([] { SetPages(0, 1); }, [] { return screen.showPage == 1; })) display.twoPages = 0;
    SetPages(0, 0);
    display.shownPage = 0;
  }
}

void StartUp() {
  InstallRecoveryHandler();
  InstallUpwardCalls();

  // Empty tables and view first: everything after this may read them. The
  // geometry of a plain VGA screen stands until the display selection
  // corrects it.
  ResetTables();
  ResetView();
  ResetMapState();
  ResetMapDraw();
  ResetGridState();
  ClearScreen();
  keys.screenMode = screens::kOther;
  display.bottomRow = 25;
  display.screenRows = 25;
  display.displayKind = "VGA";
  display.centreY = 175;
  display.vscale = 1;
  display.rowHeight = 14 * display.vscale;

  // Find out what the display offers before anything is drawn on it.
  SelectDisplay();

  // The map cursor: a yellow ring captured for exclusive-or puts, while the
  // screen is still blank so that the capture holds the ring alone.
  Circle(4, 3, 4, 14);
  view.cursorImage = Capture(0, 0, 8, 6);

  // The display is settled: from here on every fault gets the general handling.
  startupModeFaults = false;
  recover.lastError = 0;

  // Switches, settings defaults, banner and command list; then the defaults
  // of the map view and the symbols. All before the configuration file,
  // which overrides them.
  InitSettings(options.startSwitch);
  InitViewDefaults();
  InitSymbolDefaults();

  // The configuration file; when it cannot be read, the first-run questions
  // make one.
  recover.lastError = 0;
  ReadConfig();
  if (recover.lastError != 0) {
    recover.lastError = 0;
    FirstRun(loop.versionText);
    loop.firstRunRan = true;
  }

  // The station tables take the size asked for (command line, then the
  // channel setting) while they hold only the own station's records.
  int tableSize = options.tables > 0 ? options.tables : channel.tableSize;
  if (tableSize != tables.positCapacity) ResizeTables(tableSize);

  // The map list, once the configuration has given the home view.
  LoadMapList(!(view.viewLat == 0 && view.viewLon == 0));

  // /B: reload the saved session before the ports open, so that the first
  // packets land in the restored tables.
  bool backupLoaded = false;
  if (cfg.reloadBackupAtStart) {
    recover.fileName = backup.backupPath + "BACKUP.BK";
    backupLoaded = LoadBackup(recover.fileName);
    mapDraw.mapPageValid = false;
  }

  // With a GPS the own position comes from it: blank the typed one and start
  // on the POSITS list. Otherwise start on the map, unless a backup was
  // reloaded.
  if (cfg.spmMode || cfg.gpsOn) {
    if (!tables.positTable.empty()) tables.positTable[0].Put(posit::kPosition.col, "0000.00N/00000.00");
    ShowPositsList();
    mapDraw.mapPageValid = false;
  } else if (!backupLoaded) {
    RedrawMap();
  }

  // Ports and TNC last: nothing arrives before the tables, settings and
  // screen are ready for it.
  tables.hookedIndex = -1;
  OpenPorts();

  // After a first run, say where the map was centred; otherwise show the
  // settings line.
  if (loop.firstRunRan) {
    int row = display.bottomRow - 2;
    Locate(row, 1);
    Print("** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.USA file **");
    Locate(row + 1, 1);
    Print("** Non-US stations should use text editor to center this map on your country **");
    FrameRows(row, row + 1, 12);
  } else {
    SettingsLine();
  }

  // What the TNC answered while it was set up is no monitor line: drop it
  // before the loop starts decoding.
  DrainTnc();
  recover.fileName = "COMM";
}

// ---------------------------------------------------------------------------
// Main loop

double IdleSeconds() {
  double now = Seconds();
  double t = loop.nextTickTime + kTickSpacing - now;
  if (now < loop.nextTickTime - kTickSpacing) t = 0;  // clock ran back: due at once
  if (view.readoutPending) t = std::min(t, keys.lastKeyTime + 0.1 - now);
  if (nmea.pendingTime != 0) t = std::min(t, nmea.pendingTime + 2.3 - now);
  return std::clamp(t, 0.001, 0.5);
}

void MainLoop() {
  for (;;) {
    if (!MainLoopPass()) CurrentBackend().Idle(IdleSeconds());
  }
}

bool MainLoopPass() {
  CurrentBackend().LoopTick();
  bool busy = false;

  // Each pass starts with no fault noted, so a step sees only its own.
  recover.lastError = 0;
  // A background save that could not be made is made again here, where its
  // fault can be reported.
  SettleSaves();

  // The periodic step, when the clock has moved more than its spacing from
  // the last one, either way (a clock set back runs it too).
  if (std::fabs(Seconds() - loop.nextTickTime) > kTickSpacing) {
    Trace("periodic");
    PeriodicTasks();
    busy = true;
  }

  // A held GPS fix whose VTG sentence never came is stored without it.
  if (nmea.pendingTime != 0 && Seconds() - nmea.pendingTime > 2.3) {
    Trace("heldfix");
    StoreHeldFix();
    busy = true;
  }

  // TNC lines, also those already gathered in the line buffer. While a DF
  // unit sharing the TNC's line holds it (DSR low), its bytes are the
  // unit's and wait for the device step.
  if (cfg.tncOn && cfg.firstPortRole == "TNC" && !DfUnitHoldsTncLine() && Tnc().lineWaiting()) {
    Trace("tnc");
    TncLineLoop();
    busy = true;
  }

  // The network feed beside the TNC, through the same decoder.
  if (FeedLineWaiting()) {
    Trace("feed");
    FeedLineLoop();
    busy = true;
  }

  // Serial mouse: a report is three bytes.
  if (cfg.mouseOn) {
    int waiting = BytesWaiting(kSecondPort);
    if (waiting > 2) {
      Trace("mouse");
      ReadMouse();
      if (BytesWaiting(kSecondPort) < waiting) busy = true;
    }
  }

  // The window's mouse does what the serial mouse does.
  if (MouseWaiting()) {
    Trace("mouse");
    WindowMouse();
    busy = true;
  }

  // Keyboard: one key per pass, after the lines, so a command works on the
  // tables as they now stand.
  if (!keys.keyText.empty() || !loop.pendingKey.empty() || KeyWaiting()) busy = true;
  Trace("key");
  KeyStep();

  // The GPS on the second port, or the switching of a port the GPS shares
  // with the TNC.
  if (cfg.gpsOn && !cfg.offGps) {
    Trace("gps");
    GpsPortReader();
  } else {
    Trace("shared");
    SharedPortSwitch();
  }

  // Weather station, DF unit and the street-map export.
  Trace("device");
  DeviceService();
  return busy;
}

namespace {

// Lines taken from one source in one pass: those that arrived together,
// but only so many and for so long, so keys, the periodic step and the
// quit dialog come round within a fraction of a second however busy the
// channel is; what is left waits in the port's buffers for the next pass.
void HeardLines(bool (*waiting)(), bool (*take)(std::string&), bool fromFeed) {
  if (tables.viewBuffer.size() != static_cast<size_t>(kViewLines))
    tables.viewBuffer.resize(kViewLines);
  // Lines that arrived while a prompt held the loop are decoded now; the
  // operator hears of any that did not fit.
  ReportBacklogLoss();
  double start = Seconds();
  for (int taken = 0; taken < kLinesPerPass && waiting(); ++taken) {
    if (taken > 0 && std::fabs(Seconds() - start) > kPassSeconds) break;
    // Each line starts with nothing to store and the plain tag.
    nmea.storeNow = false;
    nmea.vtgArrived = false;
    decode.moveFlag = false;
    decode.lineTag = "Hrd:";
    std::string line;
    // Nothing whole yet: the bytes wait for a later pass.
    if (!take(line)) break;
    // The TNC was heard, whatever the line turns out to be.
    if (!fromFeed) loop.lastTncLineTime = Seconds();
    // A packet the other source brought within 30 s is decoded once.
    if (ChannelCopy(line, fromFeed)) continue;
    // The feed's lines are decoded as what they are (today's long fields),
    // and nothing they ask for goes out on the radio.
    LineSource tncSource = currentForms.source;
    if (fromFeed) currentForms.source = LineSource::Feed;
    feedPort.lineInHand = fromFeed;
    for (;;) {
      // Into the view buffer before decoding, so that the VIEW screen keeps
      // every line, decoded or not.
      if (tables.viewSlot < 0 || tables.viewSlot >= kViewLines) tables.viewSlot = 0;
      tables.viewBuffer[tables.viewSlot] = line;
      feedPort.viewFromFeed[tables.viewSlot] = fromFeed;
      tables.viewSlot = (tables.viewSlot + 1) % kViewLines;
      // The channel's load is the radio's.
      if (!fromFeed) CountChannelLine();
      decode.remainder.clear();
      if (seams.trace) seams.trace("line:" + line);
      if (seams.decode) seams.decode(line);
      else DoRcvPkt(line);
      int station = tables.currentStation;
      StoreDecoded(station);
      // A second line found inside this one is taken next. It is always
      // shorter, so the chain ends.
      std::string next;
      next.swap(decode.remainder);
      if (next.empty() || next.size() >= line.size()) break;
      line = std::move(next);
    }
    feedPort.lineInHand = false;
    currentForms.source = tncSource;
  }
  // The monitor row shows the last line of the pass.
  SettleScreen();
}

bool TncWaiting() { return Tnc().lineWaiting(); }
bool TncTake(std::string& line) { return Tnc().takeLine(line); }

}  // namespace

void TncLineLoop() { HeardLines(TncWaiting, TncTake, false); }

void FeedLineLoop() { HeardLines(FeedLineWaiting, TakeFeedLine, true); }

bool DfUnitHoldsTncLine() {
  return cfg.dfspMode && PortOpen(kTncPort) && !ModemStatus(kTncPort);
}

void DeviceService() {
  double elapsed = std::fabs(Seconds() - loop.lastDeviceRead);
  bool read = false;
  if (cfg.wxOn || cfg.dfOn != 0) {
    if (BytesWaiting(kSecondPort) > 1 && elapsed > cfg.devRefresh && !cfg.offGps) {
      loop.lastDeviceRead = Seconds();
      if (!tables.positTable.empty()) {
        Record own = tables.positTable[0];
        if (cfg.wxOn) {
          Trace("wx");
          ReadWxStation(own);
        } else {
          Trace("df:2");
          ReadDfUnit(own, elapsed, kSecondPort);
        }
        Store(0, own);
      }
      read = true;
    }
  }
  // The DF unit on the TNC port signals a bearing by pulling DSR low (a
  // closed port has no DSR to sense).
  if (!read && DfUnitHoldsTncLine()) {
    Wait(4);
    if (!tables.positTable.empty()) {
      Record own = tables.positTable[0];
      Trace("df:1");
      ReadDfUnit(own, elapsed, kTncPort);
      Store(0, own);
    }
  }
  if (cfg.streetsOut && std::fabs(Seconds() - nmea.lastGpsTime) > cfg.devRefresh) {
    Trace("streets");
    StreetsExport();
    nmea.lastGpsTime = Seconds();
  }
}

// ---------------------------------------------------------------------------
// Periodic step

void PeriodicTasks() {
  // The next step falls 4.5 to 5.5 s from now. Time stamps first: everything
  // below stamps with them.
  loop.nextTickTime = Seconds() + Rnd();
  MakeTimeStamp();
  Randomize(Seconds());

  // A temporary DF bearing gives way three hours after it was typed, not
  // up to an hour later at the next hourly tick.
  LapseBeamHeading();

  // The TNC has been quiet for 9 s: the GPS fix may be taken again, and the
  // DX spots are sorted while nothing arrives.
  if (Seconds() - loop.lastTncLineTime > 9) {
    nmea.fixTaken = false;
    if (cfg.dxMode) SortDxSpots();
  }

  // The shared data file a network master writes for its slaves.
  if (std::fabs(Seconds() - backup.lastNetDataTime) > backup.backupInterval && !backup.backupPath.empty()) {
    backup.lastNetDataTime = Seconds();
    recover.fileName = backup.backupPath + "TRAQ.DAT";
    if (cfg.masterSlave == 1) {
      Trace("netdata");
      WriteStationData(recover.fileName);
    }
  }

  // NETCON: each step moves the scan start on by one record, so that the
  // live objects are retransmitted in turn.
  if (modes.netconOn != 0 && Seconds() - modes.lastNetconTime > modes.netconPeriod) {
    // Past the last record (or any value that is no record) wraps to 1.
    modes.netconOn =
        modes.netconOn > 0 && modes.netconOn < tables.positCount ? modes.netconOn + 1 : 1;
    int last = std::min(tables.positCount, static_cast<int>(tables.positTable.size()) - 1);
    for (int i = modes.netconOn; i <= last; ++i) {
      if (posit::Type(tables.positTable[i]) == '*') {
        TraceIndex("netcon", i);
        keys.commandKey = "X";
        ObjSend(i, '+');
        keys.commandKey.clear();
        break;
      }
    }
    modes.lastNetconTime = Seconds();
  }

  // A new hour: the heard counts move on to the next slot.
  if (static_cast<int>(Val(Mid(stamps.timeStamp, 3, 2))) != CurrentSlotHour()) {
    Trace("hourly");
    HourlyTick();
  }

  // The alarm station moved: sound it on every step, show it once.
  if (tables.alarmRaised) {
    Trace("alarm");
    if (!cfg.beepsOff) {
      for (int i = 0; i < 8; ++i) {
        Tone(2000, 1);
        Wait(0.1);
      }
    }
    if (!loop.alarmShown) {
      loop.alarmShown = true;
      if (tables.alarmIndex >= 0) ShowStation(tables.alarmIndex);
    }
  }

  // Screen saver after five minutes without a key.
  if (loop.screenSaverOn && std::fabs(Seconds() - keys.lastKeyTime) > 300) {
    Trace("saver");
    ClearScreen();
    Locate(1, 1);
    Print("ScrnSaved...");
  }

  // Timed transmissions, then the timer area, which shows what they left due.
  Trace("transmit");
  TransmitSet();
  TimerArea();

  // The band factor (2 on HF) spreads query replies and message retries.
  loop.bandFactor = cfg.hfBand ? 2 : 1;

  // A TNC command left for later goes out 30 s after it was left.
  if (!loop.pendingTncCommand.empty() &&
      std::fabs(Seconds() - loop.pendingTncCommandTime) > 30) {
    Trace("tnccmd");
    Tnc().sendCommand(loop.pendingTncCommand);
    loop.pendingTncCommand.clear();
  }

  // Log files on request.
  if (backup.saveLogsRequest) {
    Trace("logs");
    backup.saveLogsRequest = false;
    loop.pendingTncCommandTime = 0;
    WriteLogFiles();
  }

  // Channel-load meter, every 15 s.
  if (std::fabs(Seconds() - channelLoad.lastChannelLoadTime) > 15) {
    Trace("chanload");
    ChannelLoad();
  }

  // Fading comes back on by itself after a long time.
  if (std::fabs(Seconds() - plot.fadeOffTime) > 9999) plot.fadeOn = true;

  // Space mode: hearing the space station restarts the beacon decay.
  double now = Seconds();
  if (modes.spaceMode && !modes.spaceSuccess && std::fabs(now - modes.spaceHeardTime) < 9 &&
      now > 10) {
    Trace("space");
    modes.spaceHeardTime = 0;
    xmt.beaconInterval = 4;
    xmt.nextBeaconTime = now + Rnd() * 15;
  } else if (now > 600 && std::fabs(now - modes.spaceSuccessTime) > 600) {
    modes.spaceSuccess = false;
  }

  // Meteor scatter. Sectors 1-3 own the quarter-minutes from second 15
  // on; sector 4 (NW) takes the remaining quarter, seconds 00-14.
  if (modes.mscatterMode && cfg.autoXmt) {
    int slot = MinuteSlot();
    double divisor = modes.mscatterDuty + 1 > 0 ? 100.0 / (modes.mscatterDuty + 1) : 3;
    if (divisor > 3) divisor = 3;
    if (slot == modes.mscatterSector % 4 && IntPart(Rnd() * divisor) == 0) MeteorBurst();
    modes.mscatterLastSlot = slot;
  }
}

void HourlyTick() {
  AdvanceHourSlot(static_cast<int>(Val(Mid(stamps.timeStamp, 3, 2))));

  // A DF beam heading lapses after three hours (counted across midnight).
  LapseBeamHeading();

  // Time mark in the traffic list; two marks in a row share one record.
  if (static_cast<int>(tables.trafficTable.size()) < kTrafficRecords) return;
  if (tables.trafficSlot < 0 || tables.trafficSlot > 23) tables.trafficSlot = 0;
  if (tables.trafficSlot > 0) {
    int before = tables.trafficSlot == 1 ? 23 : tables.trafficSlot - 1;
    bool twoMarks = tables.trafficTable[tables.trafficSlot].At(6) == '*' &&
                    tables.trafficTable[before].At(6) == '*';
    if (!twoMarks && ++tables.trafficSlot > 23) tables.trafficSlot = 1;
  } else {
    tables.trafficSlot = 1;
  }
  tables.trafficTable[tables.trafficSlot].Assign("TIME * TICK:" + DateText() + " " + TimeText());
}

// ---------------------------------------------------------------------------
// Quit

void QuitDialog() {
  // The operator's TNC settings to put back, opened first so that the notice
  // can say when they are missing.
  recover.fileName = "SYSTEM\\RESTORE.TNC";
  bool restoreFile = OpenFile(kRestoreTncFile, recover.fileName, FileMode::Read);

  // The notice. A missing restore file is reported after the screen is
  // cleared, so that the operator actually sees it.
  ClearScreen();
  Locate(1, 1);
  PrintLine(" All current data will be saved in BACKUP.BK for re-Load using the FILE-LOAD");
  PrintLine(" command.  To also save a Track History and Beacon log, you must give a name");
  PrintLine(" other than BACKUP or do a FILE-SAVE before you Quit, so that unique BK, LOG");
  PrintLine(" and HST files are saved.   Default filenames include  date/time as follows:");
  PrintLine("");
  PrintLine("       BKddhhmm.BK,      BLddhhmm.LOG     and     TKddhhmm.HST");
  if (!restoreFile) {
    Locate(display.bottomRow - 4, 2);
    Print("File " + recover.fileName + " not found!...");
  }
  // 0.4 of 25 or 43 rows is never a tie, so nearest rounding is exact.
  int row = static_cast<int>(RoundInt(0.4 * display.bottomRow));
  Locate(row, 1);
  Print(" Hit RETURN to go back to program.  Hit Q to quit..");
  FrameRow(row, 14);

  // Anything but Q goes back to the loop.
  std::string key = WaitKey();
  if (Upper(key) != "Q") {
    if (restoreFile) Close(kRestoreTncFile);
    ResumedNotice();
    return;
  }

  // Put the TNC back as the operator had it.
  Locate(row, 1);
  Print(Spaces(kTextCols));
  RestoreTnc();

  // Ports 3 and 4 are reached by their own device names here, so no
  // serial driver address was changed at opening and none is set back.
  Close(kRestoreTncFile);

  // Save everything and end.
  recover.fileName = "BACKUP.BK";
  if (SaveBackup(recover.fileName)) throw ProgramExit{0};
  // The session's tables are only in memory now: stay, so that the operator
  // can free space or save them elsewhere (FILE Save) and quit again. The
  // TNC was already put back for the operator; the driver sets it up again.
  Locate(row + 2, 1);
  PrintLine(" The backup was NOT saved, so TRAQ keeps running.  Free some space, or use");
  PrintLine(" FILE-SAVE with another name, then quit again.   Hit any key to go back..");
  if (cfg.tncOn && PortOpen(kTncPort)) Tnc().setUp();
  WaitKey();
  ResumedNotice();
}

// ---------------------------------------------------------------------------
// Named state for the headless script

constexpr VarEntry kLoopVars[] = {
    {"versionText", &loop.versionText},
    {"nextTickTime", &loop.nextTickTime},
    {"pendingKey", &loop.pendingKey},
    {"lastTncLineTime", &loop.lastTncLineTime},
    {"alarmShown", &loop.alarmShown},
    {"screenSaverOn", &loop.screenSaverOn},
    {"pendingTncCommand", &loop.pendingTncCommand},
    {"pendingTncCommandTime", &loop.pendingTncCommandTime},
    {"connectedWarning", &loop.connectedWarning},
    {"bandFactor", &loop.bandFactor},
};

void RegisterLoopVars() {
  RegisterVars(kLoopVars);
}
