#!/bin/sh
# Fuzzes the packet decoder for 60 s (or $1 seconds) under AddressSanitizer
# and UndefinedBehaviorSanitizer, starting from the seed corpus. Exits
# non-zero when the fuzzer finds a crash, a leak or undefined behaviour.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TRAQ_FUZZ_BUILD:-"$root/build-fuzz"}  # another build directory may be given
seconds=${1:-60}
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRAQ_FUZZ=ON -DTRAQ_SANITIZE=ON -DTRAQ_BENCH=OFF >/dev/null
ninja -C "$build" decode_fuzz
work="$build/corpus"
mkdir -p "$work"
cd "$build"
exec ./decode_fuzz -max_total_time="$seconds" -max_len=512 -timeout=10 -print_final_stats=1 \
  "$work" "$root/tests/fuzz/corpus"
