#!/bin/bash
# The gallery's headless frame: two runs give byte-identical PNGs showing the known colours.
set -u
gallery=$1 pixels=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

for n in 1 2; do
  "$gallery" --headless --snapshot "$work/run$n.png" || fail "gallery run $n failed"
done
cmp "$work/run1.png" "$work/run2.png" || fail "the two snapshots differ"

. "$(dirname "$0")/known_points.sh"
size=$("$pixels" "$work/run1.png" size)
[ "$size" = "$GALLERY_SIZE" ] || fail "snapshot size is $size, not $GALLERY_SIZE"
check_known_points "$pixels" "$work/run1.png" 0 0 || exit 1
echo "snapshot repeatable"
