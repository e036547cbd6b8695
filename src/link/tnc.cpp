// TNC set-up at start and after each mode change, the UNPROTO destination,
// the operator's settings put back at quit, and the command-mode exchange.
#include "link/tnc.h"

#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "core/recover.h"
#include "core/settings.h"
#include "core/vars.h"
#include "link/ports.h"
#include "link/tnc_driver.h"
#include "link/transmit_set.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "transmit/channel_modes.h"
#include "transmit/messages.h"

TncState tnc;

namespace {

// Maidenhead locator of the own station: the grid-square field when the
// own record carries one, otherwise computed from its position text.
std::string OwnGridSquare() {
  if (tables.positTable.empty()) return "JJ55LL";
  const Record& own = tables.positTable[0];
  if (own.At(25) == ']') return own.Mid(19, 6);
  double lat = Val(own.Mid(26, 2)) + Val(own.Mid(28, 5)) / 60;
  double lon = Val(own.Mid(35, 3)) + Val(own.Mid(38, 5)) / 60;  // west positive
  if (own.At(33) == 'S') lat = -lat;
  if (own.At(43) == 'E') lon = -lon;
  double e = 180 - lon;  // degrees east of 180 W
  double n = lat + 90;
  if (!(e >= 0 && e < 360 && n >= 0 && n < 180)) return "JJ55LL";
  std::string loc;
  loc += static_cast<char>('A' + static_cast<int>(e / 20));
  loc += static_cast<char>('A' + static_cast<int>(n / 10));
  loc += static_cast<char>('0' + static_cast<int>(std::fmod(e, 20) / 2));
  loc += static_cast<char>('0' + static_cast<int>(std::fmod(n, 10)));
  loc += static_cast<char>('a' + static_cast<int>(std::fmod(e, 2) * 12));
  loc += static_cast<char>('a' + static_cast<int>(std::fmod(n, 1) * 24));
  return loc;
}

}  // namespace

void ResetTncState() { tnc = TncState{}; }

std::string UnprotoDestination() {
  std::string dest = cfg.ignoreMode ? "UN SPCL" : "UN TRAQ";
  if (cfg.altNetMode) dest = "UN ALTNET";
  if (cfg.gridSquareMode) dest = "UN QTH";
  if (modes.mscatterMode || modes.spaceMode) {
    dest = "UN " + OwnGridSquare();
    if (modes.mscatterMode && PendingMessageCount() > 0)
      dest = "UN " + Mid(PendingMessageLine(), 4, 6);
  }
  if (cfg.gameMode) dest = "UN GAME";
  return dest;
}

void InitTnc() {
  ShowNotice(" * Initializing TNC *", 14);
  tnc.unprotoCmd = UnprotoDestination();
  // On HF the alias is an echo unless the operator chose ECHO/WIDE.
  if (cfg.hfBand && cfg.alias != "ECHO/WIDE") cfg.alias = cfg.kamTnc ? "ECHO/RELAY" : "ECHO";
  Tnc().setUp();
  ShowNotice(" ", 14);

  // A station that is itself a RELAY or ECHO digipeater does not ask for WIDE.
  if ((cfg.alias == "RELAY" || cfg.alias == "ECHO" || cfg.alias == "ECHO/RELAY") &&
      !tables.positTable.empty()) {
    Record& own = tables.positTable[0];
    if (Upper(own.Mid(45, 4)) == "WIDE") own.Put(45, "....");
    if (Upper(own.Mid(53, 4)) == "WIDE") own.Put(53, "....");
  }
}

void RestoreTnc() {
  // A station without a TNC has no beacon to set and nothing to restore:
  // asking the operator about one would only hold up the quit.
  if (!cfg.tncOn) return;
  Tnc().restore();
}

bool CommandModeExchange() { return Tnc().awaitPrompt(); }

void CommandAndDiscard(const std::string& command) {
  Tnc().sendCommand(command);
  Tnc().dropReply();
}

bool OwnPositionSet() {
  if (tables.positTable.empty()) return false;
  const Record& own = tables.positTable[0];
  std::string lat = Trim(own.Mid(26, 7)), lon = Trim(own.Mid(35, 8));
  return !((lat.empty() || lat == "0000.00") && (lon.empty() || lon == "00000.00"));
}

constexpr VarEntry kTncVars[] = {{"unprotoCmd", &tnc.unprotoCmd}};
void RegisterTncVars() { RegisterVars(kTncVars); }
