/*
 * Holds the shared seams; a reset drops the upward calls too.
 */
#include "core/seams.h"

Seams seams;

void ResetSeams() { seams = Seams{}; }
