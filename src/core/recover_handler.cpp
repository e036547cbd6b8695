// The recovery handler: a message in the fault area (row 1 from column 52),
// then retry, skip, or stop with a dump of the working variables.
#include "core/recover_handler.h"

#include <cmath>
#include <string>

#include "core/keys.h"
#include "core/recover.h"
#include "core/settings.h"
#include "link/shared_port.h"
#include "maps/view.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {

// Numbers as the dump prints them: number text and one blank each.
std::string Numbers(std::initializer_list<double> values) {
  std::string out;
  for (double v : values) out += NumText(static_cast<float>(v)) + " ";
  return out;
}

[[noreturn]] void Fatal(int number) {
  // Taken first: the projection below sets a location text of its own.
  // Terminal mode keeps its state in the same diagnostic text.
  const std::string state =
      sharedPort.terminalState.empty() ? recover.diagText : sharedPort.terminalState;
  CloseAll();
  PrintLine("");
  PrintLine("***");
  if (number == kFaultOutOfMemory) {
    PrintLine("OUT OF MEMORY!  TRY ELIMINATING SOME TSR's...");
  } else {
    const int* c = recover.dumpCounters;
    PrintLine("LM,PM:" + Numbers({double(recover.dumpLatestIndex), double(recover.dumpPositIndex)}));
    PrintLine("a,I,J,K,fdx,LDx:" +
              Numbers({double(c[0]), double(c[1]), double(c[2]), double(c[3]), double(c[4]),
                       double(c[5])}));
    // The last drawing position and the map cursor's place on the screen.
    PrintLine("X,Y,X1,Y1" + Numbers({screen.lastX, screen.lastY, Xval(view.cursorLon),
                                     Yval(view.cursorLat)}));
    PrintLine("A$");
    PrintLine(keys.keyText);
    PrintLine("c$ " + LastInputLine());
    PrintLine("ES$ " + state);
  }
  Print("OOOPS! ERR number " + std::to_string(number) + "  Hit ENTER to return to DOS");
  InputLine();
  throw ProgramExit{1};
}

FaultAction DeviceFault() {
  Print("  I/O-glitch-");
  double now = Seconds();
  if (recover.deviceRetries > 0 && std::fabs(now - recover.lastDeviceFault) <= kDeviceRetryWindow)
    ++recover.deviceRetries;
  else
    recover.deviceRetries = 1;
  recover.lastDeviceFault = now;
  if (recover.deviceRetries > kMaxDeviceRetries) {
    recover.deviceRetries = 0;
    return FaultAction::Skip;
  }
  return FaultAction::Retry;
}

FaultAction Handle(int number) {
  // While start-up selects the display, a refused mode is handled where it
  // was tried.
  if (startupModeFaults && number == kFaultUnavailable) {
    recover.lastError = number;
    return FaultAction::Skip;
  }

  recover.lastError = number;
  Locate(1, 52);
  ++recover.errorCount;
  if (number != kFaultDeviceIo) recover.deviceRetries = 0;

  if (number == kFaultDeviceIo) return DeviceFault();

  if (number == kFaultBufferOverflow) {
    if (!cfg.gpsOn) Print(" Comm-buffer-overflow");
    if (sharedPort.terminalState == "TNCcomms") {
      sharedPort.terminalState.clear();
      return FaultAction::Skip;
    }
    return FaultAction::Retry;
  }

  // Reading past the end is the normal end of a short file: no tones, or a
  // short configuration file would sound once for every value not read.
  if (number == kFaultPastEnd) return FaultAction::Skip;

  if (!cfg.beepsOff) {
    Tone(800, 3);
    Tone(400, 3);
  }
  switch (number) {
    case kFaultFileNotFound:
    case kFaultBadFileNumber:
    case kFaultBadFileName:
      Print(recover.fileName + (number == kFaultFileNotFound   ? "-NotFound"
                             : number == kFaultBadFileNumber ? "-Bad#"
                                                             : "-BadName"));
      Close(3);
      Close(5);
      return FaultAction::Skip;
    case kFaultPastEnd:
      return FaultAction::Skip;
    case kFaultSyntax:
      Print("SYNTAX-error");
      Fatal(number);
    case kFaultPathNotFound:
      Print("ERROR! Check your TRAQ SUBDIRECTORIES");
      return FaultAction::Skip;
    default:
      Fatal(number);
  }
}

struct DepthGuard {
  DepthGuard() { ++recover.depth; }
  ~DepthGuard() { --recover.depth; }
};

}  // namespace

FaultAction RecoverError(int number) {
  // A fault that names what failed (a port) shows that name in the message.
  if (!FaultSubject().empty()) recover.fileName = FaultSubject();
  // A fault raised while the handler itself prints or closes files is only
  // noted: handling it would recurse.
  if (recover.depth > 0) {
    recover.lastError = number;
    return FaultAction::Skip;
  }
  DepthGuard guard;
  return Handle(number);
}

void InstallRecoveryHandler() { SetFaultHandler(RecoverError); }
