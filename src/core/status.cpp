/*
 * Draws the text rows that show the program's state, building each from the current settings and
 * timers, printing it and then framing it in pixel coordinates worked out from display.rowHeight.
 * SettingsLine ends by drawing the status bar below it, so a caller needs only that one call for
 * both rows. Two functions do more than draw: StatusBar clears the automatic transmit setting
 * while the TNC is off, and TimerArea sends the pending query and re-arms the digipeat check.
 */
#include "core/status.h"

#include <cmath>

#include "core/display.h"
#include "core/loop_state.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/packet.h"
#include "link/transmit_set.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"
#include "transmit/channel_modes.h"
#include "transmit/messages.h"
#include "transmit/objects.h"
#include "transmit/own_report.h"

namespace {
// Number text of a whole count, for the countdown forms.
std::string CountText(double value) { return NumText(static_cast<float>(value)); }
}  // namespace

// Column 2 skips the sign place of the number text. 45 gives "45", 240 gives "4m" (240 / 60 = 4)
// and 599 gives "9m"; from 600 on, ">9" keeps the result to two characters, which the row in
// TimerArea relies on.
std::string CountdownText(double t) {
  if (t < 60) return Mid(CountText(t), 2, 2);
  if (t >= 600) return ">9";
  return Mid(CountText(std::floor(t / 60)), 2, 1) + "m";
}

void TimerArea() {
  double now = Seconds();
  double rh = display.rowHeight;
  int frame = 0;
  if (cfg.tncOn) {
    frame = cfg.autoXmt ? 12 : 13;
    // The label fills columns 60 to 65 and the blanks 66 to 80, so shorter countdowns leave no old
    // digits behind. The countdowns need at most those 15 columns: 3 for "B45" and 4 for each of
    // the other three, as in " P45".
    PrintAt(1, 60, std::string(cfg.autoXmt ? " ToGo:" : " OFF! ") + Spaces(15));
    std::string text = "B" + CountdownText(std::floor(xmt.nextBeaconTime - now));
    text += " P" + CountdownText(std::floor(report.nextPositTime - now));
    text += objects.objPending ? " O" + CountdownText(std::floor(objects.nextObjTime - now))
                               : Spaces(4);
    text += PendingMessageCount() > 0 && msgs.msgPending
                ? " M" + CountdownText(std::floor(msgs.nextMsgTime - now))
                : Spaces(4);
    PrintAt(1, 66, text);
    SendPendingQuery();
  }
  PrintAt(1, 52, "At " + Mid(stamps.timeStamp, 3, 4) + (cfg.utcClock ? "z" : " "));
  Box(404, 0, 639, rh, frame);
  if (cfg.streetsOut) PrintAt(1, 18, Spaces(31));
  if (tables.trackedIndex >= 0) {
    PrintAt(1, 23, " AUTO-TRACK MODE IS ON ");
    Box(180, 0, 354, rh, 14);
  }
  // Printed last because the columns are shared: this text fills 17 to 46 and so covers the
  // auto-track text at 23 to 45.
  if (cfg.timeSync) PrintAt(1, 17, " WAITING FOR NEXT GPS TIME... ");

  // Digipeat check: once per transmission, warn when the own packet was not
  // heard back through the first digipeater (a GATE path is not expected
  // to be heard back).
  if (now - xmt.lastAnnounceTime > 12 && cfg.autoXmt && cfg.tncOn &&
      xmt.lastVia.size() >= 8 && Mid(xmt.lastVia, 6, 4) != "GATE") {
    // A time 900 s ahead keeps the test above false for 912 s, unless it is set anew in between.
    // It is moved even when no warning follows, so one check uses up the transmission.
    xmt.lastAnnounceTime = now + 900;
    if (now - decode.lastDigiTime > 18 && !modes.mscatterMode) {
      PrintAt(display.bottomRow, 1, " TRAQ did not see a DIGIpeat of your last packet...  ");
      Box(1, rh * (display.bottomRow - 1), 408, rh * display.bottomRow - 1, 12);
    }
  }

  // Later tests win, so their order is the priority: with MASTER and NMEA logging both on, the box
  // says NMEA LOG. The mode names are padded to eight characters so that a new one covers the old.
  std::string label = " Mode is set to  ";
  std::string mode;
  if (cfg.dxMode) mode = "DXclustr";
  if (cfg.amtorMode) mode = "AMTOR   ";
  if (cfg.gridSquareMode) mode = "GridSQ  ";
  if (cfg.ignoreMode) mode = "IGNORE  ";
  if (cfg.masterSlave == -1) mode = "SLAVE   ";
  if (cfg.masterSlave == 1) mode = "MASTER  ";
  if (cfg.nmeaLogOn) mode = "NMEA LOG";
  if (modes.spaceMode) mode = modes.spaceSuccess ? "SUCCESS " : "ARMED ! ";
  if (cfg.altNetMode) mode = "Alt-NET ";
  if (modes.mscatterMode) {
    label = "MScat Sectr" + NumText(static_cast<float>(modes.mscatterSector)) +
            NumText(static_cast<float>(modes.mscatterDuty)) + "% Secs ";
    mode = Mid(TimeText(), 7, 2);
  }
  if (!mode.empty()) {
    PrintAt(2, 54, label + mode);
    Box(424, rh, 622, 2 * rh, 14);
  }
}

void StatusBar() {
  // This changes the setting itself, not just the display; switching the TNC on again does not
  // restore it here.
  if (!cfg.tncOn) cfg.autoXmt = false;
  // The choices for each field are equally wide, so later fields keep their columns: 50 before the
  // path, 79 with it when the path fits its 28.
  std::string bar = cfg.autoXmt ? " XMT " : " xmt ";
  bar += cfg.qrtMode ? "| QRT " : cfg.logOn ? "| LOG " : "| log ";
  bar += cfg.uplinksOn ? "| UP " : "| up ";
  bar += cfg.deadReckoning ? "| DR " : "| dr ";
  bar += cfg.cwDxFreq ? "|FREQ" : cfg.useWxSymbols ? "| WX " : cfg.cwOn ? "| CW " : "| cw ";
  // Reads the other way round from its neighbours: lower case while posFilter is set.
  bar += cfg.posFilter ? "|pfl" : "|PFL";
  bar += cfg.dxMode            ? "| *DX* "
         : cfg.gdsqFilter      ? "| GDSQ "
         : !cfg.otherBcnsFilter ? "| othr "
         : cfg.ignoreMode      ? "|*SPCL*"
                               : "| BCNS ";
  bar += cfg.twoPort ? "| 2*" : "|   ";
  bar += cfg.hfBand ? "HF  " : "VHF ";
  bar += plot.fadeOn ? "|FADE" : "|fade";
  bar += "|" + PadTo(Mid(cfg.unprotoVia, 2), 28);
  PrintAt(display.bottomRow - 1, 1, bar);
  double rh = display.rowHeight;
  Box(0, rh * (display.bottomRow - 2), 639, rh * (display.bottomRow - 1) - 1, 12);
}

void SettingsLine() {
  std::string line = cfg.dfspMode ? " DFS " : Spaces(5);
  // There is room for one device, and the last flag that is set wins: with wxOn and gpsOn the
  // field reads "| GPS ". offGps is tested after the capitals and replaces whatever was chosen.
  std::string device = "| TNC ";
  if (cfg.wxOn) device = "| wx  ";
  if (cfg.mouseOn) device = "| T/M ";
  if (cfg.dfOn != 0) device = "| df  ";
  if (cfg.spmMode) device = "| spm ";
  if (cfg.hspMode) device = "| hsp ";
  if (cfg.gpsOn) device = "| gps ";
  if (cfg.streetsOut) device = "|strts";
  if (cfg.arnavOn) device = "|arnav";
  if (cfg.otherDev) device = "|dlrme";
  if (cfg.gpsOn || cfg.spmMode || cfg.dfOn != 0 || cfg.wxOn || cfg.streetsOut || cfg.otherDev ||
      cfg.arnavOn)
    device = Upper(device);
  if (cfg.offGps) device = "| OFF ";
  line += device;
  line += loop.screenSaverOn ? "| SCRNSVR " : "| ScrnSvr ";
  line += "|" + NumText(cfg.cwSpeed) + " ";
  line += cfg.hfGateFilter ? "|GFL" : "|gfl";
  line += cfg.directFilter ? "|DIRECT" : cfg.junkFilter ? "| JUNK " : "| junk ";
  line += "|" + Right(NumText(cfg.devRefresh) + "/" + NumField(cfg.devXmt), 7);
  line += cfg.dgpsOpt ? "|DGPS" : "|dgps";
  line += "|MYA " + PadTo(cfg.alias, 11);
  line += "| " + Mid(cfg.mapListName + "   ", 9, 4);
  line += cfg.beepsOff ? "| beeps " : "| BEEPS ";
  // The whole row, so that a shorter line leaves nothing of a longer one.
  PrintAt(display.bottomRow - 2, 1, PadTo(Left(line, 80), 80));
  StatusBar();
  double rh = display.rowHeight;
  // Drawn after StatusBar because the lower edge lies on the first pixel line of the status bar's
  // row, where printing that row would touch it.
  Box(0, rh * (display.bottomRow - 3) - 1, 639, rh * (display.bottomRow - 2), 12);
}
