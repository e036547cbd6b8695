// Serial port services.
//
// Ports are numbered 1 and 2 as the system uses them. A port is opened with
// a DOS-style specification, "COM1:9600,N,8,1,CS0,DS0,CD0": the name before
// the first ":" (COM1: to COM4:, mapped to devices by --com1..--com4) or a
// device path, a pseudo-terminal or tcp:HOST:PORT, then the rate.
#pragma once
#include <string>
#include <string_view>

// Device paths of the COM names, set from the command line.
void SetComDevice(int com, std::string_view path);
std::string ComDevice(int com);

// Opens port n; a port that cannot be opened is reported as fault 57 with
// fileName naming it, and stays closed. True when open.
bool OpenPort(int n, std::string_view spec, int bufferBytes);
void ClosePort(int n);
bool PortOpen(int n);
int BytesWaiting(int n);
std::string ReadBytes(int n, int count);
void Send(int n, std::string_view text);
void ModemControl(int n, bool dtr, bool rts);
bool ModemStatus(int n);  // DSR

// In-memory ports (the headless backend without --realtime): bytes fed in
// arrive as if received, bytes sent are kept until taken.
void UseMemoryPorts(bool on);
bool UsingMemoryPorts();
void FeedPort(int n, std::string_view bytes);
std::string TakeSent(int n);
// Called with every text sent to an in-memory port (the TNC stand-in of
// --tnc-sim answers through FeedPort).
void SetPortResponder(int n, void (*responder)(int port, std::string_view sent));
// Closes every port and forgets every in-memory byte (tests).
void ResetPorts();
