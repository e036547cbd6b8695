// The table of TNC kinds and the one write to the TNC port.
#include "link/tnc_driver.h"

#include "core/settings.h"
#include "link/ports.h"
#include "link/tnc.h"
#include "platform/serial.h"

namespace {

const TncDriver* const kDrivers[] = {&kTextTnc, &kKissTnc, &kFeedTnc};
const TncDriver* current = &kTextTnc;
int writing = 0;
bool settingUp = false;

}  // namespace

const TncDriver& Tnc() { return *current; }

bool SelectTncDriver(std::string_view name) {
  for (const TncDriver* driver : kDrivers) {
    if (name == driver->name) {
      current = driver;
      return true;
    }
  }
  return false;
}

void UseTncDriver(const TncDriver* driver) { current = driver ? driver : &kTextTnc; }

void TncPortWrite(std::string_view bytes) {
  ++writing;
  Send(kPortTnc, bytes);
  --writing;
}

bool TncDriverWriting() { return writing > 0; }

void TncLinkBack(int port) {
  if (port != kPortTnc || !cfg.tncOn) return;
  // The set-up itself writes to the port; a loss and return inside it
  // starts it once more when it is done.
  static bool again = false;
  if (settingUp) {
    again = true;
    return;
  }
  settingUp = true;
  for (int round = 0; round < 3; ++round) {
    again = false;
    InitTnc();
    if (!again) break;
  }
  settingUp = false;
}
