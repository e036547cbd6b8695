// The program's one random generator: the start-up seeds it from the clock,
// the loop, the decoder and the DX spots draw from it.
#pragma once

// A pseudo-random number in [0, 1).
double Rnd();
void Randomize(double seed);
