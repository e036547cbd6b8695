#include "transmit/own_report.h"

void OwnPosit() {}
