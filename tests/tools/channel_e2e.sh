#!/bin/sh
# TRAQ's real start-up and main loop (headless, on the machine's clock)
# against traq-tnc on ephemeral TCP ports, replaying a small capture:
#  1. a text-mode TNC over tcp: and a KISS TNC over kiss-tcp: fill the
#     tables alike, and what TRAQ sends the KISS TNC arrives as UI frames;
#  2. feed: in the TNC's place logs in with the right line and passcode
#     (never written to a log), fills the tables, and reconnects after the
#     server drops it;
#  3. the feed beside a text-mode TNC (--feed) decodes each packet once.
# Every wait ends as soon as its condition holds (`until`), with generous
# limits for a loaded machine.
# usage: channel_e2e.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
src=$2
work=$(mktemp -d)
pids=
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A fresh station: the link test station with the capture beside it.
station() {
  rm -rf "$work/st"
  cp -r "$src/tests/scripts/fixtures/link_station" "$work/st"
  cp "$src/tests/tools/fixtures/channel.cap" "$work/st/"
}

# Starts traq-tnc with the options given; sets $where (tcp:HOST:PORT) and
# $tncpid. Its log is $work/$name.log.
serve() {
  name=$1
  shift
  rm -f "$work/$name.out" "$work/$name.log"
  "$build/traq-tnc" --tcp 0 --capture "$work/st/channel.cap" --replay-on-connect \
    --log "$work/$name.log" "$@" > "$work/$name.out" < /dev/null &
  tncpid=$!
  pids="$pids $tncpid"
  for i in $(seq 1 50); do
    [ -s "$work/$name.out" ] && break
    sleep 0.1
  done
  where=$(head -1 "$work/$name.out")
  case $where in tcp:127.0.0.1:*) ;; *) fail "traq-tnc $name gave no port" ;; esac
}

stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# Runs TRAQ on the station with the script given on standard input.
traq() {
  cat > "$work/s.script"
  "$build/traq" --headless --realtime --home "$work/st" --script "$work/s.script" "$@"
}

# The tables without their receive times (two runs may fall in two minutes)
# and the own record's stamp, and the traffic list's clock line.
tables() {
  sed -E -e 's/^([0-9]+\|.{10})[0-9]{6} /\1______ /' -e 's/^(0\|.{17}@)[0-9]{6}/\1______/' -e 's/TICK:.*/TICK:/'
}

fill='until positCount 7 40
wait 0.5
get positCount
dump posits
dump latest
dump bulletins
dump traffic'

# 1. Text-mode TNC and KISS TNC.
station
serve text --once
traq --com1 "$where" <<EOF > "$work/text.txt"
$fill
EOF
stop $tncpid
grep -q '^positCount=7$' "$work/text.txt" || { cat "$work/text.txt"; fail "text-mode TNC: the tables did not fill"; }

station
serve kiss --once --kiss --raw "$work/kiss.raw"
traq --com1 "kiss-tcp:${where#tcp:}" <<EOF > "$work/kiss.txt"
$fill
get linesTaken1
EOF
stop $tncpid
cat "$work/kiss.txt"
grep -v '^linesTaken1=' "$work/kiss.txt" | tables > "$work/kiss.tables"
tables < "$work/text.txt" > "$work/text.tables"
diff "$work/text.tables" "$work/kiss.tables" || fail "the KISS TNC filled the tables otherwise than the text-mode TNC"
grep -q '^linesTaken1=10$' "$work/kiss.txt" || fail "the KISS TNC's ten frames were not counted as lines taken"
# The beacon as a KISS data frame: FEND, port 0 data, destination TRAQ (its
# command bit set), source TEST, the last address RELAY (bit 0 set), UI
# control and no layer 3, then the beacon text.
od -An -tx1 -v "$work/kiss.raw" | tr -s ' \n' '  ' |
  grep -q 'c0 00 a8 a4 82 a2 40 40 e0 a8 8a a6 a8 40 40 60 a4 8a 98 82 b2 40 61 03 f0 40 31 30 31 32 30 30 2f 54 52 41 51 20 37 2e 33 61' ||
  fail "the beacon did not reach the KISS TNC as a UI frame"
grep -q '^tx:  TEST>TRAQ,RELAY:@101200/TRAQ 7.3a on line.$' "$work/kiss.log" || fail "traq-tnc did not log the beacon"

# 2. The feed in the TNC's place, with a passcode; dropped once.
station
printf 'passcode=24680\r\nfeedFilter=r/38.9/-77/50\r\n' > "$work/st/CHAN73.QZV"
# The capture loops: what is served while TRAQ is away comes round again.
serve feed --feed --passcode 24680 --drop-after 1
traq --com1 "feed:${where#tcp:}" <<EOF > "$work/feed.txt"
until reconnects1 1 40
$fill
get reconnects1
tx
EOF
stop $tncpid
cat "$work/feed.txt"
grep -q '^login: user TEST pass \*\*\*\*\* vers TRAQ 7.3a filter r/38.9/-77/50$' "$work/feed.log" ||
  fail "the feed server did not get the login line"
grep -q '^passcode: accepted$' "$work/feed.log" || fail "the feed server did not get the passcode"
grep -q 24680 "$work/feed.log" "$work/feed.txt" && fail "the passcode was written to a log or a dump"
[ "$(grep -c '^login: ' "$work/feed.log")" -ge 2 ] || fail "TRAQ did not log in again after the drop"
grep -q '^connection dropped$' "$work/feed.log" || fail "the feed server did not drop the connection"
grep -q '^reconnects1=[1-9]' "$work/feed.txt" || fail "the dropped feed did not reconnect"
# The stations, whatever order two sources brought them in.
posits() { sed -n '/^--- posits/,/^--- end/p' | grep '|' | tables | cut -d'|' -f2- | sort; }
posits < "$work/feed.txt" > "$work/feed.posits"
posits < "$work/text.txt" > "$work/text.posits"
diff "$work/text.posits" "$work/feed.posits" || fail "the feed filled the tables otherwise"

# 3. The feed beside a text-mode TNC: both bring the same packets.
station
serve text2 --once
tncwhere=$where
text2=$tncpid
serve feed2 --feed
traq --com1 "$tncwhere" --feed "${where#tcp:}" <<EOF > "$work/both.txt"
$fill
until feedCopies 7 40
get feedCopies
get linesTakenFeed
EOF
stop $text2
stop $tncpid
cat "$work/both.txt"
grep -q '^login: user TEST pass -1 vers TRAQ 7.3a filter r/38.90/-77.03/200$' "$work/feed2.log" ||
  fail "the feed beside the TNC did not log in receive-only"
posits < "$work/both.txt" > "$work/both.posits"
diff "$work/text.posits" "$work/both.posits" || fail "the feed beside the TNC changed the tables"
grep -q '^feedCopies=\([7-9]\|[1-9][0-9]\)$' "$work/both.txt" || fail "the copies from the feed were not counted"
grep -q 'tx:' "$work/feed2.log" && fail "something was sent to the feed beside the TNC"
echo "channel end to end: ok"
