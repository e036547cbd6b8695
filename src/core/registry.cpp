// Every subsystem's named state, registered for the headless script.
#include "core/channel_settings.h"
#include "core/config.h"
#include "core/display.h"
#include "core/help.h"
#include "core/key_commands.h"
#include "core/keys.h"
#include "core/loop.h"
#include "core/menus.h"
#include "core/recover.h"
#include "core/settings.h"
#include "core/setup_menus.h"
#include "core/status.h"
#include "core/unbuilt.h"
#include "core/vars.h"
#include "decode/dx.h"
#include "decode/packet.h"
#include "df/df_unit.h"
#include "link/backlog.h"
#include "link/feed_port.h"
#include "link/ports.h"
#include "link/shared_port.h"
#include "link/transmit_set.h"
#include "maps/draw.h"
#include "maps/maplist.h"
#include "maps/view.h"
#include "sources/nmea.h"
#include "stations/backup.h"
#include "stations/commands.h"
#include "stations/gis_export.h"
#include "stations/lists.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/plot.h"
#include "telemetry/channel.h"
#include "transmit/channel_modes.h"
#include "transmit/own_report.h"
#include "transmit/messages.h"
#include "transmit/objects.h"
#include "weather/wx_station.h"

// Runs each subsystem's registration on the first call and returns the names refused during that
// run. The static flag makes a second call harmless: it returns the same list without registering
// anything twice. The reference stays valid for the life of the program, because the list is
// static too.
const std::vector<std::string>& RegisterAllVars() {
  static bool done = false;
  static std::vector<std::string> refused;
  if (done) return refused;
  // Set before the registrations run, so the flag does not depend on how they turn out.
  done = true;
  // Names refused before this point belong to other callers, so their count marks where this run's
  // refusals begin.
  size_t before = RefusedVarNames().size();
  RegisterSettingsVars();
  RegisterLoopVars();
  RegisterUnbuiltDump();
  RegisterDisplayVars();
  RegisterRecoverVars();
  RegisterChannelModeVars();
  RegisterChannelLoadVars();
  RegisterDxVars();
  RegisterPlotVars();
  RegisterKeyVars();
  RegisterHelpVars();
  RegisterConfigVars();
  RegisterSetupVars();
  RegisterMenuVars();
  RegisterTableVars();
  RegisterListVars();
  RegisterTimeStampVars();
  RegisterLinkVars();
  RegisterTransmitSetVars();
  RegisterOwnReportVars();
  RegisterMessageVars();
  RegisterDecodeVars();
  RegisterViewVars();
  RegisterMapListVars();
  RegisterMapDrawVars();
  RegisterNmeaVars();
  RegisterSharedPortVars();
  RegisterBackupVars();
  RegisterChannelVars();
  RegisterExportCommand();
  RegisterBacklogVars();
  RegisterFeedPortVars();
  RegisterCommandVars();
  RegisterObjectVars();
  RegisterDfVars();
  RegisterWxVars();
  // Copies the tail of the refused list that grew during this run. With 2 names there before and 5
  // after, the last 3 are kept; with no new ones the result is empty.
  refused.assign(RefusedVarNames().begin() + static_cast<long>(before), RefusedVarNames().end());
  return refused;
}
