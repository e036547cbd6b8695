#include "transmit/own_report.h"

ReportState report;

void OwnPosit() {}
