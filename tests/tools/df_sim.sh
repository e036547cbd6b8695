#!/bin/sh
# The DF unit simulator over a pseudo-terminal gives the own station its
# bearings: traq-df measures 90 degrees right of dead ahead; TRAQ, reading
# it in real time on COM2 with a vehicle heading of 90, writes the true
# bearing 180 into record 0 with the unit's tag. Both unit types.
# usage: df_sim.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
src=$2
work=$(mktemp -d)
sim=
trap 'kill $sim 2>/dev/null || true; rm -rf "$work"' EXIT

run() {  # the dfOn value, then the simulator's options
  dfon=$1
  shift
  rm -rf "$work/station" "$work/df.out"
  cp -r "$src/tests/scripts/fixtures/df_station" "$work/station"
  "$build/traq-df" "$@" > "$work/df.out" &
  sim=$!
  for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    [ -s "$work/df.out" ] && break
    sleep 0.2
  done
  pty=$(head -1 "$work/df.out")
  [ -n "$pty" ] || { echo "traq-df gave no terminal"; exit 1; }
  printf 'set dfOn %s\nset devRefresh 2\nset ownHeading 90\nwait 5\nget dfResult\ndump posits\n' "$dfon" \
    > "$work/s.script"
  "$build/traq" --headless --realtime --home "$work/station" --com2 "$pty" --script "$work/s.script" \
    > "$work/traq.out"
  kill $sim 2>/dev/null || true
  wait $sim 2>/dev/null || true
  cat "$work/traq.out"
}

out=$(run -1 --bearing 90 --rate 8 --noise 0.3 --duration 8)
echo "$out"
echo "$out" | grep -Eq '^0\|TEST      [0-9]{6} @[0-9]{6}/3854\.00N/07702\.00W\\TRAQ DF/180/[0-8]0[78]/Q7XZV DF' || {
  echo "letter unit: record 0 has not the simulator's bearing"; exit 1; }

out=$(run 99 --unit numbers --bearing 90 --spread 4 --rate 4 --duration 8)
echo "$out"
echo "$out" | grep -Eq '^0\|TEST      [0-9]{6} @[0-9]{6}/3854\.00N/07702\.00W\\TRAQ DF/1(7[6-9]|8[0-4])/[0-8]0[78]/DSInc DF' || {
  echo "number unit: record 0 has not the simulator's bearing"; exit 1; }
echo "df simulator: ok"
