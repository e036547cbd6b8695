#!/bin/sh
# The GPS simulator over a pseudo-terminal drives the own position: traq-gps
# drives a route from 40 00.00 N, 75 00.00 W north at 900 knots (a quarter
# minute of latitude a second); TRAQ, reading it in real time on COM2, stores the
# fixes as record 0. Also a replay of a logged NMEA file.
# usage: gps_sim.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
src=$2
work=$(mktemp -d)
gps=
trap 'kill $gps 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$src/tests/scripts/fixtures/gps_station" "$work/station"

run() {  # the simulator's options; COM2 is what it serves (or $com2 when set)
  rm -f "$work/gps.out"
  "$build/traq-gps" "$@" > "$work/gps.out" &
  gps=$!
  for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    [ -s "$work/gps.out" ] && break
    sleep 0.2
  done
  pty=$(head -1 "$work/gps.out")
  [ -n "$pty" ] || { echo "traq-gps gave no terminal"; exit 1; }
  case $pty in tcp:*) pty="gpsd:${pty#tcp:}" ;; esac
  [ -z "${com2:-}" ] || pty=$com2
  printf 'set devRefresh 1\nwait 4\ndump posits\nget gpsLinesRead\n' > "$work/s.script"
  "$build/traq" --headless --realtime --home "$work/station" --com2 "$pty" --script "$work/s.script" \
    > "$work/traq.out"
  kill $gps 2>/dev/null || true
  wait $gps 2>/dev/null || true
  cat "$work/traq.out"
}

out=$(run --route "40.0,-75.0;41.0,-75.0" --speed 900 --interval 0.5 --duration 10)
echo "$out"
# Record 0 is somewhere on the route north of its start, with its course.
echo "$out" | grep -Eq '^0\|TEST      [0-9]{6} @[0-9]{6}z40[0-5][0-9]\.[0-9]{2}N/07500\.00W-000/900' || {
  echo "route: record 0 did not follow the simulator"; exit 1; }

printf '%s\r\n' "W1XYZ     \$GPRMC,120000,A,4230.500,N,07112.250,W,010.0,045.0,251226,,*0E" > "$work/log.nmea"
out=$(run --replay "$work/log.nmea" --interval 0.2 --loop --duration 8)
echo "$out"
echo "$out" | grep -q '^0|TEST      [0-9]\{6\} @[0-9]\{6\}z4230\.50N/07112\.25W-045/010/TRAQ/good RMC Fix' || {
  echo "replay: record 0 is not the logged fix"; exit 1; }
# A GPS daemon: TRAQ asks the stand-in for its NMEA stream and reads it.
out=$(run --gpsd --tcp 0 --route "40.0,-75.0;41.0,-75.0" --speed 900 --interval 0.5 --duration 10)
echo "$out"
echo "$out" | grep -Eq '^0\|TEST      [0-9]{6} @[0-9]{6}z40[0-5][0-9]\.[0-9]{2}N/07500\.00W-000/900' || {
  echo "gpsd stand-in: record 0 did not follow the simulator"; exit 1; }

# The real daemon, when Debian's gpsd is installed, fed by the simulator.
gpsd_bin=$(command -v gpsd || true)
[ -n "$gpsd_bin" ] || [ ! -x /usr/sbin/gpsd ] || gpsd_bin=/usr/sbin/gpsd
if [ -n "$gpsd_bin" ]; then
  rm -f "$work/feed.out"
  "$build/traq-gps" --route "40.0,-75.0;41.0,-75.0" --speed 900 --interval 0.5 --duration 20 > "$work/feed.out" &
  feed=$!
  sleep 1
  port=$((20000 + $$ % 20000))
  "$gpsd_bin" -N -n -b -S $port "$(head -1 "$work/feed.out")" &
  daemon=$!
  sleep 1
  com2="gpsd:127.0.0.1:$port"
  out=$(run --route "0,0" --duration 1)
  kill $daemon $feed 2>/dev/null || true
  echo "$out"
  echo "$out" | grep -Eq '^0\|TEST      [0-9]{6} @[0-9]{6}z40[0-5][0-9]\.[0-9]{2}N/07500\.00W' || {
    echo "gpsd: record 0 did not follow the simulator through the daemon"; exit 1; }
else
  echo "SKIPPED: the real GPS daemon (Debian's gpsd is not installed)"
fi
echo "gps simulator: ok"
