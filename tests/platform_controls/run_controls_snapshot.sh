#!/bin/bash
# The controls page's headless frame: two runs give byte-identical PNGs.
set -u
gallery=$1 work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
for n in 1 2; do
  "$gallery" --page controls --headless --snapshot "$work/run$n.png" >/dev/null ||
    { echo "FAIL: run $n" >&2; exit 1; }
done
cmp "$work/run1.png" "$work/run2.png" || { echo "FAIL: the two snapshots differ" >&2; exit 1; }
echo "controls snapshot repeatable"
