#!/bin/sh
# The demo station as a weather station: builds TRAQ and traq-wx, starts
# the weather-station stand-in on a pseudo-terminal and runs the demo with
# its weather configuration (/WX: the station on COM2, rain in hundredths)
# reading it. Extra arguments go to traq (--headless --script FILE ...).
set -eu
cd "$(dirname "$0")/.."
build=${TRAQ_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" traq traq-wx
out=$(mktemp)
"$build/traq-wx" --interval 2 > "$out" &
sim=$!
trap 'kill $sim 2>/dev/null || true; rm -f "$out"' EXIT INT TERM
for i in 1 2 3 4 5 6 7 8 9 10; do
  [ -s "$out" ] && break
  sleep 0.2
done
pty=$(head -1 "$out")
[ -n "$pty" ] || { echo "traq-wx gave no terminal" >&2; exit 1; }
"$build/traq" --demo /WX --realtime --com2 "$pty" "$@"
