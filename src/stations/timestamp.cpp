#include "stations/timestamp.h"
TimeStamps stamps;
void MakeTimeStamp() {}
void StampOwnRecord() {}
void RegisterTimeStampVars() {}
