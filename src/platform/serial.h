// Serial port services.
//
// Ports are numbered 1 and 2 as the system uses them. A port is opened with
// a DOS-style port text, "COM1:9600,N,8,1,CS0,DS0,CD0": everything
// before the last ":" ahead of the first "," is the port name, then the rate.
// The name is COM1..COM4 (with or without its ":"), mapped to devices by
// --com1..--com4, or directly one of:
//   /dev/ttyUSB0 ...   a serial device (libserialport)
//   /dev/pts/7 ...     a pseudo-terminal (termios when libserialport refuses it)
//   tcp:HOST:PORT      a TNC reached over the network
//   sim:FILE*SPEED     the built-in TNC simulator replaying a capture file
//                      (docs/tnc-simulator.md; registered by link/)
// so "tcp:localhost:8001:9600,N,8,1,CS0,DS0,CD0" opens a TCP TNC. Each
// kind is a transport of its own (platform/port_transport.h), chosen by the
// start of the name.
//
// Received bytes are read without blocking into a receive buffer of the
// size given at opening, as far as it has room: what does not fit waits in
// the operating system's buffer for the next read. Bytes fed into a full
// in-memory port are lost and reported as fault 69. A port that fails to
// open is reported as fault 57 naming it (FaultSubject) and stays closed.
// A port that goes away later (TCP reset, USB unplugged) is reported once
// and reopened every few seconds until it is back (a network link waits
// longer after each attempt that fails, up to a minute); meanwhile it reads
// nothing and sends nowhere.
#pragma once
#include <string>
#include <string_view>

// Device paths of the COM names, set from the command line.
void SetComDevice(int com, std::string_view path);
std::string ComDevice(int com);

// Opens port n; a port that cannot be opened is reported as fault 57
// naming it, and stays closed. True when open.
bool OpenPort(int n, std::string_view portText, int bufferBytes);
// OpenPort for a network stream that may come later (a feed server that is
// down at start): a port that cannot be opened is reported as OpenPort
// does, then kept open but lost, and reopened as a lost one is.
bool OpenPortKeepTrying(int n, std::string_view portText, int bufferBytes);
// Opens the port a text names and closes it again at once, without a fault
// or a notice: whether it can be opened, and why not.
bool ProbePort(std::string_view portText, std::string& why);
void ClosePort(int n);
bool PortOpen(int n);
// True while an open port has no link (lost, or not yet made).
bool PortLost(int n);
// The name the port was opened under ("COM1", "tcp:host:8001" ...), and
// its rate.
std::string PortName(int n);
int PortRate(int n);
// Bytes handed to the port since it was opened.
long PortBytesSent(int n);
// Lines (carriage returns) taken from the port, and bytes lost to a full
// receive buffer, since the ports were reset.
long PortLinesRead(int n);
long PortBytesDropped(int n);
int BytesWaiting(int n);
std::string ReadBytes(int n, int count);
// ReadBytes for a port whose lines are not carriage-return text (KISS
// frames, a feed's line ends): the bytes are not counted as lines; the
// reader counts the lines it makes with AddPortLines.
std::string ReadPortBytes(int n, int count);
void AddPortLines(int n, long lines);
// Times a lost link of port n came back since the ports were reset.
long PortReconnects(int n);
void Send(int n, std::string_view text);
void ModemControl(int n, bool dtr, bool rts);
bool ModemStatus(int n);  // DSR
// The DTR and RTS levels last driven.
bool PortDtr(int n);
bool PortRts(int n);
// A descriptor that becomes readable when bytes arrive (-1 when the port
// has none: closed, in-memory or simulated). Backends poll it while idle.
int PortPollFd(int n);
// Seconds until an in-process port next has bytes to deliver (simulator
// replay), or a large value; lets an idle backend wake in time.
double PortNextEventIn(int n);

// Where the port-lost and port-back notices go (the core shows them on the
// screen); without a handler they are dropped.
void SetPortNoticeHandler(void (*handler)(std::string_view text));
// Called after a lost port came back (and its notice went out), before
// anything else is sent to it: the device behind it may have restarted.
void SetPortBackHandler(void (*handler)(int port));
// Reopens port n now when it was lost and its time to retry has come.
void ServicePort(int n);

// In-memory ports (the headless backend without --realtime): bytes fed in
// arrive as if received, bytes sent are kept until taken.
void UseMemoryPorts(bool on);
bool UsingMemoryPorts();
void FeedPort(int n, std::string_view bytes);
std::string TakeSent(int n);
// Called with every text handed to any port, whatever its transport (tests
// watch who writes to the TNC port); ResetPorts removes it.
void SetPortWriteWatch(void (*watch)(int port, std::string_view bytes));
// Called with every text sent to an in-memory (or simulated) port.
void SetPortResponder(int n, void (*responder)(int port, std::string_view sent));
// The DSR level an in-memory port reports (on by default).
void SetPortDsr(int n, bool dsr);
// Seconds between two attempts to reopen a lost port (5; tests shorten it).
void SetPortReopenSeconds(double seconds);
// Closes every port and forgets every in-memory byte and the port-back
// handler (tests).
void ResetPorts();
