#include "platform/fault.h"

static FaultHandler gFaultHandler = nullptr;
static std::string gFaultSubject;

void SetFaultHandler(FaultHandler handler) { gFaultHandler = handler; }

FaultAction ReportFault(int number) { return ReportFault(number, {}); }

FaultAction ReportFault(int number, std::string_view subject) {
  if (!gFaultHandler) return FaultAction::Skip;
  // A handler may itself report a fault; the outer subject comes back after.
  std::string outer = std::move(gFaultSubject);
  gFaultSubject = std::string(subject);
  FaultAction action = gFaultHandler(number);
  gFaultSubject = std::move(outer);
  return action;
}

const std::string& FaultSubject() { return gFaultSubject; }
