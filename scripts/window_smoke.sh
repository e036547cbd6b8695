#!/bin/sh
# window_smoke.sh [BUILD_DIR]: starts the window program under a virtual X
# display on a scratch station directory, lets it run a few seconds, takes
# a picture of the window and checks that the picture is not all black.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -p "$scratch/station"
cp tests/scripts/fixtures/station/CFIG73.QZV "$scratch/station/"

SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/traq" --home "$scratch/station" --exit-after 5 --screenshot "$scratch/window.png"

if [ ! -s "$scratch/window.png" ]; then
  echo "window smoke test: no screenshot was written" >&2
  exit 1
fi
# shellcheck disable=SC2046
set -- $("$build/traq-pngstat" "$scratch/window.png")
if [ "$3" -eq 0 ]; then
  echo "window smoke test: the window showed nothing (all black, $1x$2)" >&2
  exit 1
fi
echo "window smoke test passed: a $1x$2 picture with $3 lit pixels"
