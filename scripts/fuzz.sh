#!/bin/sh
# Fuzzes the packet decoder, the map readers and the NMEA reader for 30 s
# each (or $1 seconds each), and the DF unit and weather-station readers
# for at most 20 s each, under
# AddressSanitizer and UndefinedBehaviorSanitizer, starting from the seed
# corpora. Exits non-zero when a fuzzer finds a
# crash, a leak or undefined behaviour.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TRAQ_FUZZ_BUILD:-"$root/build-fuzz"}  # another build directory may be given
seconds=${1:-30}
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRAQ_FUZZ=ON -DTRAQ_SANITIZE=ON -DTRAQ_BENCH=OFF >/dev/null
ninja -C "$build" decode_fuzz maps_fuzz nmea_fuzz df_fuzz wx_fuzz
cd "$build"
# Each target: its name, the longest input, its seed corpus (and a time of
# its own, when shorter).
run() {
  time=${4:-$seconds}
  [ "$time" -le "$seconds" ] || time=$seconds
  work="$build/corpus-$1"
  mkdir -p "$work"
  echo "== $1 for $time s"
  ./"$1" -max_total_time="$time" -max_len="$2" -timeout=10 -print_final_stats=1 \
    "$work" "$root/tests/fuzz/$3"
}
run decode_fuzz 512 corpus
run maps_fuzz 8192 maps_corpus
run nmea_fuzz 1024 nmea_corpus
run df_fuzz 2048 df_corpus 20
run wx_fuzz 1024 wx_corpus 20
