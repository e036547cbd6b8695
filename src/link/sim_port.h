// The TNC simulator as a port transport: "sim:FILE*SPEED" ports, and the
// simulator attached to an in-memory port (the headless --tnc-sim option,
// tests). The simulator runs on TRAQ's clock, so it is virtual headless.
#pragma once
#include "link/tnc_sim.h"

// Adds the "sim:" transport to the port services (once; OpenPorts does it).
void RegisterSimTransport();
// Makes an open port answer as the TNC simulator does.
void AttachTncSim(int n, const TncSimOptions& options);
// The simulator behind port n, or null.
TncSim* PortTncSim(int n);
