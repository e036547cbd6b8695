// TNC initialisation and restore.
#pragma once
#include <string>

std::string UnprotoDestination();
void InitTnc();
void RestoreTnc();
