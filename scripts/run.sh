#!/bin/sh
# Installs what is missing, builds TRAQ in build/ and runs it on a demo
# station directory of its own: in a window when a display is available,
# otherwise headless through a short demo that prints the screen and
# writes a screenshot. Extra arguments go to traq.
set -eu
cd "$(dirname "$0")/.."
. scripts/common.sh

build=${TRAQ_BUILD_DIR:-build}

# shellcheck disable=SC2086
install_missing $TRAQ_BUILD_PACKAGES
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
ninja -C "$build" -j"$(nproc)" traq
exec "$build/traq" --demo "$@"
