#!/bin/bash
# Kills the crash worker right after its k-th data-file write, for several k, and
# checks what it left.  Usage: crash.sh TARN SHIM WORKDIR
set -e
TARN=$1; SHIM=$2; WORK=$3
HERE=$(cd "$(dirname "$0")" && pwd)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
total=0
for k in 3 17 60 150 333 420 555 700 811 1003 1250 1500 1800 2100 2500 3000 4000; do
  rm -rf "$WORK/$k"; mkdir -p "$WORK/$k"; cd "$WORK/$k"
  set +e
  TARN_DIE_AFTER_WRITES=$k LD_PRELOAD="$SHIM" "$TARN" run "$HERE/crash_worker.prg" > /dev/null 2>&1
  rc=$?
  set -e
  [ -f datos.dbf ] || continue   # died before the table existed
  out=$("$TARN" run "$HERE/crash_check.prg" 2>&1) || { echo "k=$k: check failed: $out"; exit 1; }
  want=$(printf '\nrecords .T.\nreindexed .T.')
  [ "$out" == "$want" ] || { echo "k=$k (exit $rc): $out"; exit 1; }
  total=$((total + 1))
done
echo "crashes checked: $total"
