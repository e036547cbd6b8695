#include "core/random.h"

#include <cstdint>
#include <cstring>

namespace {

// splitmix64: small, fast and reproducible, so that a test with a virtual
// clock sees the same draws every run.
uint64_t gRandomState = 0x9E3779B97F4A7C15ull;

uint64_t NextRandom() {
  uint64_t z = (gRandomState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

double Rnd() { return static_cast<double>(NextRandom() >> 11) * (1.0 / 9007199254740992.0); }

void Randomize(double seed) {
  uint64_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  gRandomState = bits ^ 0x2545F4914F6CDD1Dull;
}
