// How platform operations report faults.
//
// Every device, file and arithmetic fault is reported with its number to the
// one recovery handler that the core installs at start-up. The handler says
// whether the failed operation is tried again or skipped; a fatal fault ends
// the program by throwing ProgramExit, which main() catches.
#pragma once
#include <string>
#include <string_view>

enum class FaultAction { Retry, Skip };

// Fault numbers used by the platform.
enum FaultNumber {
  kFaultSyntax = 2,          // syntax error while reading a number
  kFaultUnavailable = 5,     // function or mode not available
  kFaultOutOfMemory = 7,
  kFaultBadFileNumber = 52,
  kFaultFileNotFound = 53,
  kFaultDeviceIo = 57,
  kFaultPastEnd = 62,        // input past end of file
  kFaultBadFileName = 64,
  kFaultBufferOverflow = 69, // communication buffer overflow
  kFaultPathNotFound = 76,
};

using FaultHandler = FaultAction (*)(int number);

// Installs the handler; without one every fault is skipped.
void SetFaultHandler(FaultHandler handler);
// Reports a fault and returns what the handler decided. The subject names
// what failed (a port, a file); the handler reads it with FaultSubject()
// while it runs, and it is empty for a fault reported without one.
FaultAction ReportFault(int number);
FaultAction ReportFault(int number, std::string_view subject);
const std::string& FaultSubject();

// Thrown to end the program (quit sequence, fatal fault, end of a script).
struct ProgramExit {
  int code = 0;
};
