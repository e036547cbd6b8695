#include "platform/fault.h"

static FaultHandler gFaultHandler = nullptr;

void SetFaultHandler(FaultHandler handler) { gFaultHandler = handler; }

FaultAction ReportFault(int number) {
  if (!gFaultHandler) return FaultAction::Skip;
  return gFaultHandler(number);
}
