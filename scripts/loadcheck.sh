#!/bin/sh
# How many monitor lines TRAQ loses under load: traq-loadcheck at 1,000 and
# 5,000 lines/s for three minutes each, own report and beacon at most 60 s
# apart. It runs on the machine's clock and is not part of the test suite.
set -e
build=${1:-build}
for rate in 1000 5000; do
  "$build/traq-loadcheck" --rate "$rate" --seconds 180 --report-every 60
done
