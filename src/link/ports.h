// Serial ports and device roles; TNC line input and command pacing.
#pragma once
#include <string>

struct LinkState {
  std::string tncBuffer;  // bytes from the TNC not yet forming a line
  // When the main loop began taking an unfinished line in tncBuffer (0: it
  // is not; what a command exchange left there waits for more bytes).
  double partialSince = 0;
};
extern LinkState tncLink;

// Platform port numbers and receive buffers of the two roles.
constexpr int kPortTnc = 1;
constexpr int kPortSecond = 2;
constexpr int kTncBufferBytes = 2048;
constexpr int kSecondBufferBytes = 1024;

void ResetLinkState();
// The last step of start-up: the home view, both ports, the TNC, the first
// beacon and report times.
void OpenPorts();
// Opens the TNC port (again) and sets the TNC up, for the kind its name
// asks for: at start-up and when the operator names another port.
void OpenTncPort();
// The text a port is opened with: name + rate + ",N,8,1,CS0,DS0,CD0"
// (a ":" is put between a name that does not end in one and the rate).
std::string PortOpenText(const std::string& name, const std::string& rate);
// True when a second-port device is configured.
bool SecondPortWanted();
// One line from the TNC port, waiting at most 1 s.
std::string ReadTncLine();
// The main loop's line input, which never waits: true with a whole line
// when the TNC port holds one. A line that has stayed unfinished for 1 s,
// or has grown to the longest a line may be, is delivered as it is, as
// ReadTncLine would after its second.
bool TakeTncLine(std::string& line);
// True when the main loop has something to take: more than 9 bytes
// waiting, a whole line gathered, or the start of one and more bytes (or
// its second is up).
bool TncLineWaiting();
void DrainTnc();
void TncPause(double seconds);
void Wait(double seconds);
// The modem lines of the TNC port: DTR and RTS driven and read back, DSR sensed.
void SetTncModemLines(bool dtr, bool rts);
bool TncDtr();
bool TncRts();
bool TncDsr();
void RegisterLinkVars();
