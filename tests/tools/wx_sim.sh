#!/bin/sh
# The weather-station stand-in over a pseudo-terminal fills the own record:
# traq-wx sends a data line every half second (the wind veering from east,
# about 70 F, the gauge counting up); TRAQ, reading it in real time on
# COM2, writes the weather comment into record 0 with the rain of the last
# hour.
# usage: wx_sim.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
src=$2
work=$(mktemp -d)
sim=
trap 'kill $sim 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$src/tests/scripts/fixtures/wx_station" "$work/station"
"$build/traq-wx" --interval 0.5 --rain 16 --rain-step 1 > "$work/wx.out" &
sim=$!
for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
  [ -s "$work/wx.out" ] && break
  sleep 0.2
done
pty=$(head -1 "$work/wx.out")
[ -n "$pty" ] || { echo "traq-wx gave no terminal"; exit 1; }
printf 'set devRefresh 1\nwait 3\nget lastWxLine\nwait 4\ndump posits\nget lastWxLine\n' > "$work/s.script"
out=$("$build/traq" --headless --realtime --home "$work/station" --com2 "$pty" --script "$work/s.script")
echo "$out"
# A data line of the stand-in, then the comment in record 0: the first
# reading starts the rain history, later ones count the rain since.
echo "$out" | grep -Eq '^lastWxLine=!0[0-9A-F]{5}0000[0-9A-F]{4}$' || {
  echo "no data line was read"; exit 1; }
echo "$out" | grep -Eq '^0\|TEST      [0-9]{6} @[0-9]{6}/3854\.00N/07702\.00W_[0-9]{3}/01[0-2]/T07[0-2]/R0(0[1-9]|[1-9][0-9])/P0[0-9]{2}/U-II\(auto\)' || {
  echo "record 0 holds no reading with rain since the first"; exit 1; }
# --stdout: the lines themselves, 15 characters each.
"$build/traq-wx" --stdout --count 3 --interval 0 --kph --direction 0 --speed 16 --temp -6 \
  --rain 65534 > "$work/lines.txt"
printf '!#010320000FFFE\r\n!#011320000FFFF\r\n!#0123200000000\r\n' | cmp - "$work/lines.txt" || {
  echo "traq-wx --stdout lines differ"; cat "$work/lines.txt"; exit 1; }
echo "wx_sim: ok"
