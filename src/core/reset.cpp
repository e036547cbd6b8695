// A module with state adds its reset here (docs/architecture.md).
#include "core/reset.h"

#include "core/channel_settings.h"
#include "core/config.h"
#include "core/display.h"
#include "core/help.h"
#include "core/keys.h"
#include "core/loop.h"
#include "core/menus.h"
#include "core/options.h"
#include "core/recover.h"
#include "core/seams.h"
#include "core/settings.h"
#include "core/setup_menus.h"
#include "core/status.h"
#include "core/unbuilt.h"
#include "decode/current_forms.h"
#include "decode/dx.h"
#include "decode/messages.h"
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
#include "sources/arnav.h"
#include "sources/nmea.h"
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
#include "transmit/own_report.h"
#include "weather/wx_station.h"

void ResetAllState() {
  // The settings first: some resets below start from them.
  ResetOptions();
  ResetSettings();
  ResetChannelSettings();
  ResetConfigState();
  ResetSetupState();
  ResetMenuState();
  ResetKeyState();
  ResetHelpState();
  ResetLoopState();
  ResetDisplayGeometry();
  layout = RowLayout{};
  ResetRecover();
  ResetSeams();
  ResetUnbuilt();
  // The time stamps before the tables: the own record is built with one.
  ResetTimeStamps();
  tables.ownCall = kNoOwnCall;  // the tables keep the own call across their reset
  ResetTables();
  ResetListState();
  ResetBackupState();
  ResetDecode();
  ResetReceivedMessages();
  ResetCurrentForms();
  ResetLinkState();
  ResetBacklog();
  ResetFeedPort();
  ResetTncState();
  UseTncDriver(nullptr);  // the text-mode TNC, until a port asks for another kind
  ResetTransmitState();
  sharedPort = SharedPortState{};
  ResetReportState();
  ResetMessageState();
  ResetObjectState();
  SetObjSendObserver(nullptr);
  ResetCommandState();
  ResetChannelModes();
  ResetNmea();
  ResetArnav();
  ResetView();
  ResetMapState();
  ResetMapDraw();
  ResetGridState();
  ResetPlotState();
  df = DfState{};
  ResetChannelLoad();
  ResetDxState();
  ResetWxState();
  InstallUpwardCalls();
}

void InstallUpwardCalls() {
  seams.statusBar = StatusBar;
  seams.settingsLine = SettingsLine;
  seams.periodicTasks = PeriodicTasks;
  seams.afterMapDrawn = [](bool showList) {
    if (config.firstRunHint) QthPrompt(showList);
  };
}
