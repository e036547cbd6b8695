#!/bin/sh
# Installs what is missing, then builds and runs the whole test suite:
# the tests in build/, the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, the real-window smoke test
# under Xvfb, and the fuzz run when there is one. Fails when any step fails.
set -eu
cd "$(dirname "$0")/.."
. scripts/common.sh
jobs=$(nproc)
# The build directories (settable, so that several builds can share a tree).
build=${TRAQ_BUILD_DIR:-build}
asan=${TRAQ_ASAN_BUILD_DIR:-build-asan}

# shellcheck disable=SC2086
install_missing $TRAQ_BUILD_PACKAGES $TRAQ_TEST_PACKAGES

echo "== Tests ($build/)"
configure_build "$build"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

echo "== Tests with AddressSanitizer and UndefinedBehaviorSanitizer ($asan/)"
configure_build "$asan" -DTRAQ_SANITIZE=ON -DTRAQ_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$asan" --output-on-failure -j"$jobs"

echo "== Window smoke test (Xvfb)"
scripts/window_smoke.sh "$build"

if [ -f scripts/fuzz.sh ] && [ -z "${TRAQ_SKIP_FUZZ:-}" ]; then
  echo "== Fuzz run"
  sh scripts/fuzz.sh
fi
echo "== All tests passed"
