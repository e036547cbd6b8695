#!/bin/sh
# idle_cpu.sh [BUILD_DIR] [SECONDS]: runs the window program idle under a
# virtual X display for SECONDS (default 60) and prints the CPU it used,
# as a percentage of one core.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-60}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -p "$scratch/station"
cp tests/scripts/fixtures/station/CFIG73.QZV "$scratch/station/"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
  /usr/bin/time -f "%U %S %e" -o "$scratch/time.txt" \
  "$build/traq" --home "$scratch/station" --exit-after "$seconds"
read -r user sys elapsed < "$scratch/time.txt"
awk -v u="$user" -v s="$sys" -v e="$elapsed" 'BEGIN {
  printf "idle CPU: %.2f%% of one core (user %.2f s, system %.2f s over %.1f s)\n", (u + s) * 100 / e, u, s, e }'
