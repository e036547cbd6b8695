#!/bin/sh
# Stands in for GMT's `gmt coast ... -M` in the map maker's tests: for the
# box of -R it writes, in GMT's multi-segment text, a coastline along the
# box's diagonal with a sharp cape at its middle (-W, level 1), a lake ring
# (-W, level 2), a river (-I...) and a national border (-N1); nothing for
# -N2. The cape is at 38.9 N 77.0 W whenever the box holds it.
region=""; what=""
for a in "$@"; do
  case "$a" in
    -R*) region=${a#-R} ;;
    -W) what=coast ;;
    -I*) what=river ;;
    -N1) what=border ;;
    -N2) what=none ;;
  esac
done
[ "$1" = coast ] || exit 1
echo "$region" | awk -F/ -v what="$what" '
function pt(lon, lat) { printf "%.7f\t%.7f\n", lon, lat }
{
  w = $1; e = $2; s = $3; n = $4
  if (what == "coast") {
    print "> Shore Bin # 1, Level 1"
    for (i = 0; i <= 400; i++) {
      lon = w + (e - w) * i / 400; lat = s + (n - s) * i / 400
      pt(lon, lat + 0.0001 * ((i % 2) ? 1 : -1))
    }
    if (w < -77.0 && e > -77.0 && s < 38.9 && n > 38.9) {
      print "> Shore Bin # 2, Level 1"
      pt(-77.3, 38.7); pt(-77.2, 38.8); pt(-77.0, 38.9); pt(-76.9, 38.8); pt(-76.7, 38.7)
    }
    print "> Shore Bin # 3, Level 2"
    cx = (w + e) / 2; cy = (s + n) / 2; r = (n - s) / 8
    for (i = 0; i <= 36; i++) pt(cx + r * cos(i * 3.14159265 / 18), cy + r * sin(i * 3.14159265 / 18))
  } else if (what == "river") {
    print "> River Bin # 1, Level 1"
    for (i = 0; i <= 50; i++) pt(w + (e - w) * i / 50, (s + n) / 2)
  } else if (what == "border") {
    print "> Border Bin # 1, Level 1"
    for (i = 0; i <= 50; i++) pt((w + e) / 2, s + (n - s) * i / 50)
  }
}'
